// The canvas workspace's frame.
#include <kovex/features/main_view/canvas_render.h>

#include <kovex/core/log.h>

#include <kovex/features/main_view/canvas_chrome_actions.h>
#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_help.h>
#include <kovex/features/main_view/canvas_input.h>
#include <kovex/features/main_view/canvas_minimap.h>
#include <kovex/features/main_view/canvas_outline.h>
#include <kovex/features/main_view/canvas_overlays.h>
#include <kovex/features/main_view/canvas_reconcile.h>
#include <kovex/features/main_view/canvas_surface.h>
#include <kovex/features/main_view/canvas_tool_rail.h>
#include <kovex/features/main_view/canvas_toolbar.h>
#include <kovex/features/main_view/canvas_web_pages.h>
#include <kovex/features/main_view/canvas_windows.h>
#include <kovex/features/main_view/tv_widgets.h>
#include <kovex/features/main_view/widget_picker_panel.h>

namespace kovex::features {

// Brings the widgets up to date and then builds the frame from back to front: a child added later
// is drawn over the earlier ones, so the order of the calls is also the stacking order.
gui::AnyElement render_main_canvas(MainView& view, gui::Window& window, gui::Context<MainView>& cx)
{
    // The exchange sets the flag and returns its former value, so the message is logged when the
    // canvas comes into view and not on each frame.
    if (!std::exchange(view.canvas_shown, true))
        core::logger("kovex::features::main_view")
            ->debug("canvas workspace shown: {} windows", view.canvas.windows.size());
    // Must come first, as the windows drawn below rely on the widgets made here.
    reconcile_canvas_widgets(view, window, cx);
    place_canvas_web_pages(view, cx.app());
    sync_tv_webview_visibility(view, false, cx);
    park_tv_views(primary_and_dock_tv_views(view), cx.app());

    auto const actions = canvas_chrome_actions();
    auto container = render_canvas_viewport(view, cx);
    // These bounds were recorded while an earlier frame was laid out. On the first frame they are
    // missing, and then no window is left out.
    auto const& viewport = view.canvas_bounds->viewport;
    for (std::size_t i = 0; i < view.canvas.windows.size(); ++i) {
        // A culled window is only left out of the drawing; its widget stays in the map with its
        // state. The loop index remains the window's place in the full list, which is what the
        // window's handlers need.
        if (viewport && canvas_window_culled(canvas_window_rect(view.canvas.windows[i], view.canvas), viewport->size))
            continue;
        container.child(render_canvas_window(view, i, actions, window, cx));
    }
    // The pending rectangle is in canvas units like the windows, so it gets the same pan and zoom.
    // It is added after them so that no window hides it.
    if (view.pending_geometry)
        container.child(render_canvas_outline(
            *view.pending_geometry, std::nullopt, view.canvas.pan_x, view.canvas.pan_y, view.canvas.zoom, cx.app()));
    // Both overlays go above the windows, to take their presses, and below the tools added later,
    // which therefore stay usable while an overlay is up.
    if (auto placement = render_placement_overlay(view, cx))
        container.child(std::move(*placement));
    if (auto pan = render_pan_overlay(view, cx))
        container.child(std::move(*pan));
    // The floating tools above the windows, the picker above them all.
    auto const state = canvas_chrome_state(view);
    container.child(render_canvas_tool_rail(view, state, actions, window, cx));
    container.child(render_canvas_zoom_toolbar(view, state, actions, window, cx));
    container.child(render_canvas_hand_tool(view, state, actions, window, cx));
    container.child(render_canvas_minimap(view, state, actions, window, cx));
    container.child(render_canvas_help_button(view, window, cx));
    if (auto picker = render_widget_picker(view, canvas_widget_picker_actions(), window, cx))
        container.child(std::move(*picker));
    // Added whether or not an overlay or the picker is showing.
    container.child(render_canvas_listeners(cx.weak_entity()));
    return gui::AnyElement(std::move(container));
}

} // namespace kovex::features
