// The canvas transform, hit test, zoom, pan and bounding box.
#include <kovex/features/main_view/canvas_geometry.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::features {

// Converts between canvas units and screen pixels, and builds hit testing, zooming, panning and
// the bounding box on that one transform: screen equals canvas position minus pan, times zoom.
// Code that multiplies uses the raw zoom, while code that divides goes through
// canvas_zoom_divisor. The functions that change the view edit the layout in place and leave
// saving and repainting to the caller.
float canvas_zoom_divisor(float zoom)
{
    return std::max(zoom, canvas_least_zoom_divisor);
}

gui::Bounds canvas_window_rect(core::CanvasWindow const& window, core::CanvasLayout const& layout)
{
    float const zoom = layout.zoom;
    // The result is relative to the viewport's origin, not the gui window's. With pan 50 and zoom
    // 2, a window at x 100 starts at 100.
    return { { (window.x - layout.pan_x) * zoom, (window.y - layout.pan_y) * zoom },
        { window.w * zoom, window.h * zoom } };
}

gui::Bounds canvas_window_on_device_pixels(gui::Bounds rect, gui::Point<float> viewport_origin, float scale)
{
    if (!(scale > 0))
        return rect;
    // Rounds in gui window coordinates, then takes the origin off again. Each edge is rounded by
    // itself, not the width, so two windows sharing an edge still share it afterwards. At scale
    // 1.5 and origin 0, edge 10.3 becomes 15.45, then 15, then 10.
    auto const snap
        = [scale](float edge, float origin) { return std::round((origin + edge) * scale) / scale - origin; };
    float const left = snap(rect.left(), viewport_origin.x);
    float const top = snap(rect.top(), viewport_origin.y);
    float const right = snap(rect.right(), viewport_origin.x);
    float const bottom = snap(rect.bottom(), viewport_origin.y);
    return { { left, top }, { std::max(0.0F, right - left), std::max(0.0F, bottom - top) } };
}

bool canvas_window_culled(gui::Bounds rect, gui::Size<float> viewport)
{
    return rect.left() - canvas_cull_margin >= viewport.width || rect.top() - canvas_cull_margin >= viewport.height
        || rect.right() + canvas_cull_margin <= 0 || rect.bottom() + canvas_cull_margin <= 0;
}

bool canvas_window_on_screen(gui::Bounds rect, gui::Size<float> viewport)
{
    return rect.left() < viewport.width && rect.top() < viewport.height && rect.right() > 0 && rect.bottom() > 0;
}

core::CanvasPoint canvas_point_at(
    core::CanvasLayout const& layout, gui::Point<float> viewport_origin, gui::Point<float> point)
{
    float const zoom = canvas_zoom_divisor(layout.zoom);
    return { layout.pan_x + (point.x - viewport_origin.x) / zoom, layout.pan_y + (point.y - viewport_origin.y) / zoom };
}

std::optional<std::uint64_t> canvas_window_at(
    core::CanvasLayout const& layout, std::optional<gui::Bounds> viewport, gui::Point<float> point)
{
    if (!viewport || !viewport->contains(point))
        return std::nullopt;
    // Walks from the back of the list, so where windows overlap the later one wins.
    for (auto it = layout.windows.rbegin(); it != layout.windows.rend(); ++it) {
        auto rect = canvas_window_rect(*it, layout);
        rect.origin = rect.origin + viewport->origin;
        if (rect.contains(point))
            return it->id;
    }
    return std::nullopt;
}

float canvas_wheel_zoom_step(float dy)
{
    // Zero leaves the zoom as it is, 60 gives 1.2, and anything beyond 150 either way is held at
    // 1.5 or 0.5.
    return std::clamp(1 + dy / 300, 0.5F, 1.5F);
}

void zoom_canvas_about(core::CanvasLayout& layout, gui::Point<float> focus, float step)
{
    float const before = canvas_zoom_divisor(layout.zoom);
    float const after = core::clamp_canvas_zoom(layout.zoom * step);
    // Keeps the canvas point under the focus in place; the focus is relative to the viewport.
    // Zooming 1 to 2 about 100 adds 100 - 50 = 50 to the pan. Using the clamped zoom means the pan
    // stays put when the clamp leaves the zoom unchanged.
    layout.pan_x += focus.x / before - focus.x / after;
    layout.pan_y += focus.y / before - focus.y / after;
    layout.zoom = after;
}

void pan_canvas_by(core::CanvasLayout& layout, gui::Point<float> delta)
{
    float const zoom = canvas_zoom_divisor(layout.zoom);
    layout.pan_x -= delta.x / zoom;
    layout.pan_y -= delta.y / zoom;
}

void step_canvas_zoom(core::CanvasLayout& layout, bool zoom_in, std::optional<gui::Size<float>> viewport)
{
    // With no viewport the focus stays at the top left corner, which leaves the pan unchanged.
    gui::Point<float> half {};
    if (viewport)
        half = { viewport->width / 2, viewport->height / 2 };
    zoom_canvas_about(layout, half, zoom_in ? canvas_zoom_in_factor : canvas_zoom_out_factor);
}

std::optional<core::CanvasRect> canvas_windows_box(std::span<core::CanvasWindow const> windows)
{
    // Without this, an empty list would give a box made of infinities.
    if (windows.empty())
        return std::nullopt;
    float left = std::numeric_limits<float>::infinity();
    float top = left;
    float right = -left;
    float bottom = -left;
    for (auto const& window : windows) {
        left = std::min(left, window.x);
        top = std::min(top, window.y);
        right = std::max(right, window.x + window.w);
        bottom = std::max(bottom, window.y + window.h);
    }
    return core::CanvasRect { left, top, right - left, bottom - top };
}

} // namespace kovex::features
