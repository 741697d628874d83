// The wheel and the pinch on the canvas. With Ctrl the wheel zooms about the pointer, with Alt it
// pans; a plain wheel pans over the empty surface (or anywhere while the hand tool is on) and is
// left to the widget under the pointer over a window, and a scroll keeps the target it started
// with while its events come less than 400 ms apart. A pinch zooms about the pointer. The view
// they leave is written through the delayed save.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/executor.h>
#include <gui/input.h>
#include <gui/window.h>

#include <chrono>

namespace kovex::features {

// How long a plain wheel's decision holds while its events keep coming.
inline constexpr gui::Duration canvas_wheel_hold = std::chrono::milliseconds(400);

// The window-wide wheel, before any element sees it; whether the canvas took it (the caller then
// stops it).
bool handle_canvas_wheel(
    MainView& view, gui::ScrollWheelEvent const& event, gui::Window& window, gui::Context<MainView>& cx);
// Whether a plain wheel event belongs to the canvas rather than the widget under the pointer.
bool canvas_wheel_gate(MainView& view, gui::ScrollWheelEvent const& event, gui::Context<MainView>& cx);
// A wheel that reached a window's own listener: zooms about the pointer with Ctrl.
void canvas_window_wheel(MainView& view, gui::ScrollWheelEvent const& event, gui::Context<MainView>& cx);
// A wheel over the hand tool's overlay: zooms with Ctrl, else pans.
void pan_overlay_wheel(MainView& view, gui::ScrollWheelEvent const& event, gui::Context<MainView>& cx);
// A pinch inside the viewport zooms about the pointer; its end writes canvas.json.
void apply_pinch_zoom(MainView& view, gui::PinchEvent const& event, gui::Context<MainView>& cx);

} // namespace kovex::features
