// Wheel zoom and pan, the plain wheel's routing and its hold, and the pinch.
#include <kovex/features/main_view/canvas_wheel.h>

#include <kovex/features/main_view/canvas_geometry.h>
#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/canvas_save.h>
#include <kovex/features/main_view/canvas_web_pages.h>

#include <algorithm>

namespace kovex::features {

namespace {

// Decides whether a wheel event zooms the canvas, pans it or stays with the widget under the
// pointer, and applies pinches. Control zooms about the pointer and Alt pans at once, while the
// plain wheel goes through `canvas_wheel_gate`, which keeps its choice for a run of events. A
// plain wheel pan is a state with a start and an end: the gate sets `wheel_panning` and tells the
// web pages, and a timer or a later choice for the widgets ends it. `wheel_decided_at`,
// `wheel_to_canvas` and `wheel_pan_generation` are shared between the gate and that timer.
gui::Point<float> viewport_origin(MainView const& view)
{
    auto const& viewport = view.canvas_bounds->viewport;
    return viewport ? viewport->origin : gui::Point<float> {};
}

void zoom_about_pointer(MainView& view, gui::Point<float> pointer, float step, gui::Context<MainView>& cx)
{
    // The pointer is in window coordinates while the zoom wants a point within the viewport: with
    // the viewport at x 200, a pointer at x 500 becomes 300. If no viewport is measured, the
    // origin counts as zero.
    zoom_canvas_about(view.canvas, pointer - viewport_origin(view), step);
    save_canvas_soon(view, cx);
    cx.notify();
}

void pan_by_wheel(MainView& view, gui::Point<float> delta, gui::Context<MainView>& cx)
{
    pan_canvas_by(view.canvas, delta);
    save_canvas_soon(view, cx);
    cx.notify();
}

bool over_surface(MainView const& view, gui::Point<float> pointer, gui::Window const& window)
{
    auto const& hitbox = view.canvas_bounds->surface_hitbox;
    // Until the surface has a hitbox the pointer counts as over it, so early wheel events are not
    // lost.
    if (!hitbox)
        return true;
    auto const under = window.hitboxes_at(pointer);
    return std::find(under.begin(), under.end(), *hitbox) != under.end();
}

void end_wheel_pan(MainView& view, gui::Context<MainView>& cx)
{
    // The pages have the plain wheel to themselves again.
    view.wheel_panning = false;
    broadcast_canvas_pan(view, false, cx.app());
    update_hovered_canvas_window(view, cx);
    cx.notify();
}

// Ends the wheel pan once 400 ms passed since the last wheel event the canvas took.
void schedule_wheel_pan_end(gui::WeakEntity<MainView> self, std::uint64_t generation, gui::Instant due, gui::App& app)
{
    // The timer holds the view weakly, so a waiting one does not keep the view alive.
    app.foreground().schedule_at(due, [self, generation, &app] {
        self.update(app, [&](MainView& view, gui::Context<MainView>& cx) {
            // Each new pan takes a new generation, so a timer left from an earlier pan finds
            // another number and does not end the current one.
            if (view.wheel_pan_generation != generation)
                return;
            // Events during a pan only move `wheel_decided_at`; they do not start timers. If a pan
            // begins at 0 ms and its last event comes at 250 ms, the timer due at 400 finds the
            // quiet lasting until 650 and schedules itself again for then.
            if (view.wheel_decided_at && view.wheel_to_canvas) {
                auto const quiet_until = *view.wheel_decided_at + canvas_wheel_hold;
                if (quiet_until > app.clock().now()) {
                    schedule_wheel_pan_end(self, generation, quiet_until, app);
                    return;
                }
            }
            if (view.wheel_panning)
                end_wheel_pan(view, cx);
        });
    });
}

} // namespace

// Returns true when the canvas took the event, and false to leave it to the widgets. The modifiers
// are tested first, so Control and Alt work over a window too.
bool handle_canvas_wheel(
    MainView& view, gui::ScrollWheelEvent const& event, gui::Window& window, gui::Context<MainView>& cx)
{
    auto const pointer = event.position;
    // A pointer over neither the bare surface nor a canvas window is over something else, and its
    // wheel is not the canvas's.
    if (!over_surface(view, pointer, window) && !canvas_window_at(view.canvas, view.canvas_bounds->viewport, pointer))
        return false;
    auto const delta = event.delta.pixel_delta();
    if (event.modifiers.control) {
        zoom_about_pointer(view, pointer, canvas_wheel_zoom_step(delta.y), cx);
        return true;
    }
    // With Alt held the gate is not called at all, so such a pan neither sets nor prolongs the
    // hold and tells the pages nothing.
    if (!event.modifiers.alt && !canvas_wheel_gate(view, event, cx))
        return false;
    pan_by_wheel(view, delta, cx);
    return true;
}

// Answers whether a plain wheel event belongs to the canvas. The answer sticks for as long as
// events keep coming, so a pan that brings a window under the pointer does not suddenly scroll
// that window's content.
bool canvas_wheel_gate(MainView& view, gui::ScrollWheelEvent const& event, gui::Context<MainView>& cx)
{
    auto& app = cx.app();
    auto const now = app.clock().now();
    // The hold slides with each event: with events at 0, 300 and 600 ms the choice made at 0 still
    // rules at 600, as no gap exceeds 400 ms. A `Started` phase marks a new touch and forces a
    // fresh choice even within the hold.
    if (view.wheel_decided_at && now - *view.wheel_decided_at <= canvas_wheel_hold
        && event.phase != gui::TouchPhase::Started) {
        view.wheel_decided_at = now;
        return view.wheel_to_canvas;
    }
    auto const& viewport = view.canvas_bounds->viewport;
    bool const inside = viewport && viewport->contains(event.position);
    // The canvas gets the wheel over bare ground, or anywhere in the viewport while the hand tool
    // is on. Without a measured viewport the answer is no.
    bool const to_canvas
        = inside && (view.pan_tool || !canvas_window_at(view.canvas, viewport, event.position).has_value());
    view.wheel_decided_at = now;
    view.wheel_to_canvas = to_canvas;
    if (!to_canvas) {
        // A fresh choice for the widgets ends a running pan at once instead of waiting for its
        // timer.
        if (view.wheel_panning)
            end_wheel_pan(view, cx);
        return false;
    }
    // The pan's timer is already running and will find the new `wheel_decided_at`, so neither a
    // second timer nor another broadcast is needed.
    if (view.wheel_panning)
        return true;
    view.wheel_panning = true;
    // A page the pointer reaches while the pan lasts hands its plain wheel back to the canvas.
    broadcast_canvas_pan(view, true, app);
    // The generation is raised before the timer is scheduled, so that the timer carries this pan's
    // number.
    auto const generation = ++view.wheel_pan_generation;
    update_hovered_canvas_window(view, cx);
    schedule_wheel_pan_end(cx.weak_entity(), generation, now + canvas_wheel_hold, app);
    return true;
}

void canvas_window_wheel(MainView& view, gui::ScrollWheelEvent const& event, gui::Context<MainView>& cx)
{
    // Over a window only Control and the wheel act here; a plain wheel changes nothing on the
    // canvas.
    if (event.modifiers.control)
        zoom_about_pointer(view, event.position, canvas_wheel_zoom_step(event.delta.pixel_delta().y), cx);
}

// Here the wheel skips the gate and its hold: whatever is not a Control zoom pans the canvas
// directly.
void pan_overlay_wheel(MainView& view, gui::ScrollWheelEvent const& event, gui::Context<MainView>& cx)
{
    auto const delta = event.delta.pixel_delta();
    if (event.modifiers.control)
        zoom_about_pointer(view, event.position, canvas_wheel_zoom_step(delta.y), cx);
    else
        pan_by_wheel(view, delta, cx);
}

void apply_pinch_zoom(MainView& view, gui::PinchEvent const& event, gui::Context<MainView>& cx)
{
    auto const& viewport = view.canvas_bounds->viewport;
    if (!viewport || !viewport->contains(event.position))
        return;
    // The delta is a relative change, so 0.2 zooms by a factor of 1.2. The clamp keeps a single
    // event between half and one and a half: a delta of 0.9 gives 1.5 and one of -0.8 gives 0.5.
    zoom_canvas_about(view.canvas, event.position - viewport->origin, std::clamp(1 + event.delta, 0.5F, 1.5F));
    // A pinch sends many events, so the save waits for the closing one while each event still asks
    // for a new frame.
    if (event.phase == gui::TouchPhase::Ended)
        save_canvas_soon(view, cx);
    cx.notify();
}

} // namespace kovex::features
