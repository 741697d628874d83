// The placement overlay with its ghost, and the hand tool's overlay.
#include <kovex/features/main_view/canvas_overlays.h>

#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_handler.h>
#include <kovex/features/main_view/canvas_outline.h>
#include <kovex/features/main_view/canvas_placement.h>
#include <kovex/features/main_view/canvas_wheel.h>
#include <kovex/features/main_view/panel_labels.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <string>

namespace kovex::features {

namespace {

// Fills its nearest positioned ancestor and occludes what lies beneath, so presses and hovers go
// to this layer instead of the windows under it. The caller adds the cursor and the listeners.
gui::Div covering_layer(char const* id)
{
    auto layer = gui::div();
    layer.id(id).absolute().inset(gui::px(0)).occlude();
    return layer;
}

} // namespace

// Gives nothing while no widget kind waits for a place. Otherwise the holder stacks the ghost
// first and the listening layer second, so the ghost never comes between the pointer and the
// layer.
std::optional<gui::AnyElement> render_placement_overlay(MainView& view, gui::Context<MainView>& cx)
{
    if (!view.placement)
        return std::nullopt;
    // The listeners hold the view weakly, so an element left from an earlier frame does not keep
    // it alive.
    auto const self = cx.weak_entity();
    auto holder = gui::div();
    holder.absolute().inset(gui::px(0));
    // The ghost needs a known pointer and a preview, which is empty while the pointer is outside
    // the viewport. The layer below is added either way, so a press is still caught without a
    // ghost.
    if (view.canvas_pointer)
        if (auto const ghost = placement_preview(view, *view.canvas_pointer))
            holder.child(render_canvas_outline(*ghost, std::string(panel_title(*view.placement)), view.canvas.pan_x,
                view.canvas.pan_y, view.canvas.zoom, cx.app()));
    auto overlay = covering_layer("canvas-placement-overlay");
    overlay.cursor(gui::CursorStyle::Crosshair)
        .on_mouse_down(gui::MouseButton::Left,
            in_canvas_view<gui::MouseDownEvent>(self,
                [](MainView& v, gui::MouseDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                    w.stop_propagation();
                    // The rectangle is worked out again from the position of this press, not taken
                    // from the ghost, which shows the pointer as it was at the last render.
                    place_widget_at(v, event.position, vcx);
                }))
        .on_mouse_down(gui::MouseButton::Right,
            in_canvas_view<gui::MouseDownEvent>(
                self, [](MainView& v, gui::MouseDownEvent const&, gui::Window& w, gui::Context<MainView>& vcx) {
                    // A right press ends the placement and goes no further, so it does not also
                    // count as a right press on something behind the overlay.
                    w.stop_propagation();
                    cancel_placement(v, vcx);
                }));
    holder.child(std::move(overlay));
    return gui::AnyElement(std::move(holder));
}

// While the hand tool is on, this layer covers the windows, so a left press over a window pans the
// canvas instead of acting on the widget.
std::optional<gui::AnyElement> render_pan_overlay(MainView& view, gui::Context<MainView>& cx)
{
    if (!view.pan_tool)
        return std::nullopt;
    auto const self = cx.weak_entity();
    // The drag slot can hold other gestures as well, so its kind is tested before the closed hand
    // is shown; an empty slot gives the open hand.
    bool const panning = view.canvas_drag && view.canvas_drag->kind == CanvasGestureKind::Pan;
    auto overlay = covering_layer("canvas-pan-overlay");
    overlay.cursor(panning ? gui::CursorStyle::ClosedHand : gui::CursorStyle::OpenHand)
        .on_mouse_down(gui::MouseButton::Left,
            in_canvas_view<gui::MouseDownEvent>(self,
                [](MainView& v, gui::MouseDownEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                    begin_canvas_pan(v, event.position);
                    w.stop_propagation();
                    // Asks for a new frame, in which the cursor above is chosen again from the
                    // drag state.
                    vcx.notify();
                }))
        .on_scroll_wheel(in_canvas_view<gui::ScrollWheelEvent>(
            self, [](MainView& v, gui::ScrollWheelEvent const& event, gui::Window& w, gui::Context<MainView>& vcx) {
                // The layer hides the windows from the wheel too, so scrolling is handled here and
                // then stopped.
                pan_overlay_wheel(v, event, vcx);
                w.stop_propagation();
            }));
    return gui::AnyElement(std::move(overlay));
}

} // namespace kovex::features
