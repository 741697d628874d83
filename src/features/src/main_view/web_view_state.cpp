// The per-frame updates of a widget's native web page.
#include <kovex/features/main_view/web_view_state.h>

#include <kovex/features/web_chart/page_web_view.h>

namespace kovex::features {

namespace {

// Goes through the page_zoom kept in the state, so both the canvas and the maximized paths compare
// and store against the same value.
void set_page_zoom(WebViewPlacementState& state, double zoom, gui::PlatformWebView* view)
{
    web_chart::apply_page_zoom(state.page_zoom, zoom, view);
}

void set_shown(WebViewPlacementState& state, bool shown, gui::PlatformWebView* view)
{
    state.shown = shown;
    apply_web_view_visibility(state, view);
}

} // namespace

// A popped-out page is visible whatever the other flags say. Otherwise coverage hides it only once
// the snapshot is ready: shown and covered without a snapshot stays visible, and the same page
// with one is hidden.
bool web_view_visible(WebViewPlacementState const& state)
{
    return state.popped_out || (state.shown && !(state.covered && state.snapshot_ready));
}

void apply_web_view_visibility(WebViewPlacementState& state, gui::PlatformWebView* view)
{
    bool const visible = web_view_visible(state);
    // The native view is told only when the result changes, so the per-frame callers can run this
    // freely.
    if (visible == state.applied_visible)
        return;
    state.applied_visible = visible;
    if (view)
        view->set_visible(visible);
}

bool web_view_hide_update(WebViewPlacementState& state, gui::PlatformWebView* view)
{
    set_shown(state, false, view);
    return !state.popped_out;
}

bool web_view_dock_update(WebViewPlacementState& state, bool shown, gui::PlatformWebView* view)
{
    // A popped-out page keeps its last canvas geometry untouched; only the shown flag below is
    // still recorded, for when it is back.
    if (!state.popped_out) {
        state.canvas_frame.reset();
        state.clip_rects.clear();
    }
    set_shown(state, shown, view);
    return !state.popped_out;
}

bool web_view_canvas_update(WebViewPlacementState& state, CanvasWebViewPlacement placement, gui::PlatformWebView* view)
{
    if (!state.popped_out) {
        state.canvas_zoom = placement.zoom;
        // A canvas zoomed out below 1.0 leaves the page at 1.0.
        set_page_zoom(state, web_chart::canvas_page_zoom(placement.zoom), view);
        state.canvas_frame = placement.frame;
        state.clip_rects = std::move(placement.clip_rects);
        state.corner_radii = placement.corner_radii;
    }
    set_shown(state, placement.on_screen && !placement.settings_shown, view);
    return !state.popped_out;
}

bool web_view_maximized_update(WebViewPlacementState& state, bool settings_shown, gui::PlatformWebView* view)
{
    // Runs before the popped-out return so that the flag is up to date even while the page is in
    // its own window.
    set_shown(state, !settings_shown, view);
    if (state.popped_out)
        return false;
    state.canvas_frame.reset();
    state.clip_rects.clear();
    state.corner_radii = { 0, 0, 0, 0 };
    state.canvas_zoom = 1;
    set_page_zoom(state, 1.0, view);
    return true;
}

} // namespace kovex::features
