// The dot grid's spacing and painting.
#include <kovex/features/main_view/canvas_grid.h>

#include <kovex/features/main_view/canvas_geometry.h>

#include <gui/scene.h>

#include <cmath>

namespace kovex::features {

namespace {

// Paints dots at whole multiples of a step that doubles until neighbours are at least 40 pixels
// apart on screen; at zoom 0.5 it is 80.
constexpr float grid_start = 40;
constexpr float grid_least_screen_step = 40;
constexpr float dot_size = 2;

} // namespace

float canvas_grid_step(float zoom)
{
    float const z = canvas_zoom_divisor(zoom);
    float step = grid_start;
    while (z * step < grid_least_screen_step)
        step *= 2;
    return step;
}

void paint_canvas_grid(float zoom, float pan_x, float pan_y, gui::Bounds bounds, gui::Hsla color, gui::Window& window)
{
    // With a value that is not finite, the comparisons that end the loops below could stay false
    // forever.
    if (!std::isfinite(zoom) || !std::isfinite(pan_x) || !std::isfinite(pan_y))
        return;
    float const z = canvas_zoom_divisor(zoom);
    float const step = canvas_grid_step(zoom);
    // Counts in steps and multiplies later, so rounding does not add up from dot to dot. Pan -50
    // with step 40 gives column -1, at canvas x -40, drawn 10 from the left edge at zoom 1.
    float const first_column = std::ceil(pan_x / step);
    float const first_row = std::ceil(pan_y / step);
    gui::Quad dot;
    dot.background = color;
    dot.bounds.size = { dot_size, dot_size };
    for (float row = first_row;; ++row) {
        float const y = (row * step - pan_y) * z;
        if (y > bounds.size.height)
            break;
        for (float column = first_column;; ++column) {
            float const x = (column * step - pan_x) * z;
            if (x > bounds.size.width)
                break;
            dot.bounds.origin = { bounds.origin.x + x, bounds.origin.y + y };
            window.paint_quad(dot);
        }
    }
}

} // namespace kovex::features
