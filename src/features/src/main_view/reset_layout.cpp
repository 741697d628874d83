// The reset of the dock or of the live canvas tab.
#include <kovex/features/main_view/reset_layout.h>

#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/features/main_view/canvas_chrome.h>
#include <kovex/features/main_view/canvas_view_actions.h>
#include <kovex/features/main_view/popout_windows.h>
#include <kovex/features/main_view/widget_views.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/stores.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <optional>
#include <vector>

namespace kovex::features {

namespace {

// Pop-outs (and openings) of the widgets the reset replaces come back into the main window
// first, collected before any is brought back.
void bring_back_popouts_where(MainView& view, auto&& taken, gui::Context<MainView>& cx)
{
    std::vector<WidgetRef> back;
    for (auto const& [ref, entry] : view.popouts)
        if (taken(ref))
            back.push_back(ref);
    for (auto const& [ref, token] : view.pending_popouts)
        if (taken(ref) && !view.popouts.contains(ref))
            back.push_back(ref);
    for (auto const& ref : back)
        bring_back_popout(view, ref, cx);
}

} // namespace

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
        // The primary widgets and every window of the shown tab: the reset drops those windows,
        // so a pop-out of one would be left showing a widget that is gone.
        bring_back_popouts_where(
            view,
            [&](WidgetRef const& ref) {
                if (std::holds_alternative<widget_ref::Primary>(ref))
                    return true;
                auto const* canvas = std::get_if<widget_ref::Canvas>(&ref);
                return canvas && widget_ref_live(view, ref);
            },
            cx);
        std::optional<core::CanvasArea> area;
        if (auto const size = canvas_viewport_size(view))
            area = core::CanvasArea { size->width, size->height };
        core::reset_canvas_tab(view.canvas, main_view_font_scale(view), area, canvas_fit_insets(view));
        if (view.files)
            storage::save_canvas_layout(view.canvas, view.files->sync_channel(), view.files->clock());
        prune_chart_slots(view);
    } else {
        bring_back_popouts_where(
            view, [](WidgetRef const& ref) { return std::holds_alternative<widget_ref::Dock>(ref); }, cx);
        auto const instances = view.dock.next_instance;
        // The primary widgets stay, with the symbols they show.
        auto symbols = std::move(view.dock.symbols);
        std::erase_if(symbols, [](auto const& entry) { return entry.first.instance != 0; });
        view.dock = core::default_dock_layout();
        view.dock.next_instance = instances;
        view.dock.symbols = std::move(symbols);
        save_dock(view);
        if (view.files)
            storage::retain_dock_extra_charts({}, view.files->chart_state_store());
    }
    cx.notify();
}

} // namespace kovex::features
