// The canvas transform and the arithmetic of its view: a canvas point p is drawn at the
// viewport's origin + (p − pan) × zoom. Where windows land on screen, which are left out of a
// frame or stop streaming, the top-most window under a point, zooming about a point, panning by
// a wheel, the zoom steps of the toolbar and keys, and the windows' bounding box that fitting
// and the minimap use.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>

#include <gui/geometry.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovex::features {

// Screen pixels beyond the viewport in which windows are still built.
inline constexpr float canvas_cull_margin = 32;
// The zoom's step of the toolbar and keys, both ways; the second is the float nearest to 1/1.2.
inline constexpr float canvas_zoom_in_factor = 1.2F;
inline constexpr float canvas_zoom_out_factor = 0.8333333F;
// What a division by the zoom takes at least.
inline constexpr float canvas_least_zoom_divisor = 0.0001F;

float canvas_zoom_divisor(float zoom);

// The window's rectangle relative to the viewport's origin.
gui::Bounds canvas_window_rect(core::CanvasWindow const& window, core::CanvasLayout const& layout);
// The rectangle with each edge moved to the nearest device pixel edge of the window, given the
// viewport's origin in window pixels and the window's scale: a frame between device pixels would
// paint its border's outermost pixel in part, where a press would miss the frame and its handles.
gui::Bounds canvas_window_on_device_pixels(gui::Bounds rect, gui::Point<float> viewport_origin, float scale);
// Wholly outside the viewport widened by the cull margin: not built this frame.
bool canvas_window_culled(gui::Bounds rect, gui::Size<float> viewport);
// Overlapping the viewport itself: the window's market data streams.
bool canvas_window_on_screen(gui::Bounds rect, gui::Size<float> viewport);

// The canvas point under a window point.
core::CanvasPoint canvas_point_at(
    core::CanvasLayout const& layout, gui::Point<float> viewport_origin, gui::Point<float> point);
// The id of the top-most live window drawn under a window point; none outside the viewport or
// while it is unknown.
std::optional<std::uint64_t> canvas_window_at(
    core::CanvasLayout const& layout, std::optional<gui::Bounds> viewport, gui::Point<float> point);

// A wheel's zoom step from its vertical delta in pixels: 1 + dy / 300, within 0.5 and 1.5.
float canvas_wheel_zoom_step(float dy);
// Multiplies the zoom by `step` (the result kept within 0.2 and 1.2), keeping the canvas point at
// `focus` (relative to the viewport's origin) where it is.
void zoom_canvas_about(core::CanvasLayout& layout, gui::Point<float> focus, float step);
// The content follows the wheel: pan −= delta / zoom.
void pan_canvas_by(core::CanvasLayout& layout, gui::Point<float> delta);
// The toolbar's and keys' step in or out, about the viewport's centre (its top-left while its
// size is unknown).
void step_canvas_zoom(core::CanvasLayout& layout, bool zoom_in, std::optional<gui::Size<float>> viewport);

// The smallest rectangle holding every window; none without windows.
std::optional<core::CanvasRect> canvas_windows_box(std::span<core::CanvasWindow const> windows);

} // namespace kovex::features
