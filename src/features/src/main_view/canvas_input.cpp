// The canvas's window-wide listeners and its Escape.
#include <kovex/features/main_view/canvas_input.h>

#include <kovex/core/overloaded.h>
#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_placement.h>
#include <kovex/features/main_view/canvas_wheel.h>

#include <gui/elements/canvas.h>

#include <memory>

namespace kovex::features {

namespace {

// Feeds mouse, wheel and pinch events from the whole gui window to the canvas's gesture code.
// render_canvas_listeners returns an empty full-size layer whose painting registers one shared
// listener; that listener forwards capture-phase events to this function, which picks a handler by
// event type. Escape takes a separate path through handle_canvas_key.
void hear(MainView& view, gui::MouseEvent const& event, gui::Window& window, gui::Context<MainView>& cx)
{
    std::visit(core::Overloaded {
                   [&](gui::MouseMoveEvent const& move) {
                       // A left drag goes through the frame queue, a move with no button updates
                       // the hover, and a move with another button held is ignored.
                       if (move.pressed_button == gui::MouseButton::Left)
                           queue_canvas_drag_move(view, move.position, window, cx);
                       else if (!move.pressed_button)
                           canvas_pointer_moved(view, move.position, cx);
                   },
                   [&](gui::MouseUpEvent const& up) { end_canvas_gesture(view, up.position, cx); },
                   [&](gui::ScrollWheelEvent const& wheel) {
                       // Only a wheel event the canvas takes is stopped; the rest go on to the
                       // elements under the pointer.
                       if (handle_canvas_wheel(view, wheel, window, cx))
                           window.stop_propagation();
                   },
                   [&](gui::PinchEvent const& pinch) { apply_pinch_zoom(view, pinch, cx); },
                   [](gui::MouseDownEvent const&) {},
               },
        event);
}

} // namespace

gui::AnyElement render_canvas_listeners(gui::WeakEntity<MainView> self)
{
    auto listener = std::make_shared<gui::MouseListener const>(
        [self](gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window& window, gui::App& app) {
            // Heard before any element, so that nothing in front can keep a release or a wheel
            // from the canvas.
            if (phase != gui::DispatchPhase::Capture)
                return;
            self.update(app, [&](MainView& view, gui::Context<MainView>& cx) { hear(view, event, window, cx); });
        });
    auto layer = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [listener](gui::Bounds, gui::Window& window, gui::App&) { window.on_mouse_event(listener); });
    layer.absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return gui::AnyElement(std::move(layer));
}

bool handle_canvas_key(MainView& view, gui::KeyDownEvent const& event, gui::Context<MainView>& cx)
{
    // Escape is claimed only while a placement is under way in canvas mode; false tells the caller
    // the key was not used.
    if (view.mode != core::WorkspaceMode::Canvas || !view.placement || event.keystroke.to_string() != "escape")
        return false;
    cancel_placement(view, cx);
    return true;
}

} // namespace kovex::features
