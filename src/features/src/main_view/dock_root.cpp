// The dock root: the reconcile, then the tree.
#include <kovex/features/main_view/dock_root.h>

#include <kovex/core/log.h>
#include <kovex/core/workspace/dock_operations.h>
#include <kovex/features/main_view/dock_actions.h>
#include <kovex/features/main_view/dock_add_menu.h>
#include <kovex/features/main_view/dock_reconcile.h>
#include <kovex/features/main_view/dock_split.h>
#include <kovex/features/main_view/presets_hosting.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/workspace_elements.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>

namespace kovex::features {

namespace {

auto log()
{
    return core::logger("kovex::features::main_view");
}

} // namespace

gui::AnyElement render_dock_root(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    // The exchange sets the flag as it tests it, so the tab count is logged once and later renders
    // stay quiet while the flag holds.
    if (!std::exchange(view.dock_shown, true))
        log()->debug("dock workspace shown: {} tabs", core::dock_all_tabs(view.dock).size());
    // Comes before the root is copied below, so any change it makes to the layout is drawn in this
    // same frame.
    reconcile_dock_widgets(view, window, cx);
    sync_tv_webview_visibility(view, true, cx);
    park_tv_views(canvas_tv_views(view), app);
    // A drag that ended without a drop leaves its target and insertion place behind; clearing them
    // before the tabs are built keeps their markers from lingering.
    if (!window.has_active_drag()) {
        view.dock_drop_target = std::monostate {};
        view.strip_insertion.reset();
    }
    keep_dock_menus_registered(view, window, cx);
    // Takes the previous frame's measurements and leaves an empty record for this frame's
    // recorders to fill, so splits and tabs that are gone leave no entries. On the first frame the
    // result is empty.
    auto const last = std::exchange(*view.bounds, WorkspaceBounds {});

    auto const root = view.dock.root;
    auto container = gui::div();
    container.id("dock-root")
        .relative()
        .flex()
        .flex_row()
        .size_full()
        .overflow_hidden()
        .bg(kit::theme_color(&kit::ThemePalette::background, app))
        .child(bounds_recorder([bounds = view.bounds](gui::Bounds b) { bounds->dock_area = b; }))
        .child(render_dock_node(view, root, last.splits, window, cx))
        .on_drop<DraggedTab>([self = cx.weak_entity()](DraggedTab const& dragged, gui::Window& w, gui::App& a) {
            self.update(a, [&](MainView& v, gui::Context<MainView>& vcx) { apply_dock_drop(v, dragged, w, vcx); });
        });
    // Only an edge target is drawn here, and it is added after the tree so that it lies above it.
    if (auto const* edge = std::get_if<EdgeDropTarget>(&view.dock_drop_target))
        container.child(render_drop_indicator(edge->side, DOCK_EDGE_DROP_FRACTION, app));
    // Placed by the previous frame's dock area, since this frame's is measured only after the
    // elements are built.
    if (auto popover = render_presets_slot(view, last.dock_area, window, app))
        container.child(std::move(*popover));
    return gui::AnyElement(std::move(container));
}

} // namespace kovex::features
