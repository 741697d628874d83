// The reset of the dock or of the live canvas tab.
#include <kovex/features/main_view/reset_layout.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <vector>

namespace kovex::features {

void prune_chart_slots(MainView const& view)
{
    if (!view.files)
        return;
    std::vector<std::uint64_t> open;
    auto collect = [&](std::vector<core::CanvasWindow> const& windows) {
        for (auto const& window : windows)
            if (window.kind == core::PanelKind::Chart)
                open.push_back(window.id);
    };
    collect(view.canvas.windows);
    for (auto const& tab : view.canvas.tabs)
        collect(tab.windows);
    storage::retain_canvas_charts(open, view.files->chart_state_store());
}

void reset_workspace_layout(MainView& view, gui::Context<MainView>& cx)
{
    view.focused.reset();
    if (auto const was = std::exchange(view.locked, std::nullopt)) {
        view.released_locks.push_back(*was);
        view.focus_dirty = true;
    }
    if (view.mode == core::WorkspaceMode::Canvas) {
        // No canvas viewport is drawn yet, so none was recorded.
        core::reset_canvas_tab(view.canvas, main_view_font_scale(view), std::nullopt);
        if (view.files)
            storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
        prune_chart_slots(view);
    } else {
        auto const instances = view.dock.next_instance;
        view.dock = core::default_dock_layout();
        view.dock.next_instance = instances;
        save_dock(view);
        if (view.files)
            storage::retain_dock_extra_charts({}, view.files->chart_state_store());
    }
    cx.notify();
}

} // namespace kovex::features
