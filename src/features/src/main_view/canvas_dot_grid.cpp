// The canvas's dot grid.
#include <kovex/features/main_view/canvas_dot_grid.h>

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/scene.h>

#include <algorithm>
#include <cmath>

namespace kovex::features {

namespace {

// Paints a lattice of small square dots fixed to canvas coordinates, so it travels with the pan
// and gets coarser as the zoom falls. render_canvas_dot_grid looks up the colour and wraps a paint
// callback that hands the layer's bounds to paint_canvas_grid, which asks canvas_grid_step for the
// spacing.
constexpr float base_step = 40;
constexpr float min_zoom = 0.0001f;
constexpr float dot_side = 2;

} // namespace

float canvas_grid_step(float zoom)
{
    float const z = std::max(zoom, min_zoom);
    float step = base_step;
    // Doubles until neighbouring dots are at least 40 apart on screen: at zoom 0.3 the step goes
    // 40, 80, 160, because 80 would still give only 24. The floor on z lets the loop end at zero
    // zoom.
    while (z * step < base_step)
        step *= 2;
    return step;
}

void paint_canvas_grid(gui::Bounds layer, float pan_x, float pan_y, float zoom, gui::Hsla color, gui::Window& window)
{
    // A view that is not a number would never reach the layer's edge.
    if (!std::isfinite(zoom) || !std::isfinite(pan_x) || !std::isfinite(pan_y))
        return;
    // Worked in doubles: a pan far from the origin leaves a float too coarse for the dots' places.
    double const z = std::max(zoom, min_zoom);
    double const step = canvas_grid_step(zoom);
    // The first multiple of the step at or past the pan. Pan 50 with step 40 gives 80, which lands
    // 30 from the layer's left edge at zoom 1.
    double const first_x = std::ceil(pan_x / step) * step;
    double const first_y = std::ceil(pan_y / step) * step;
    gui::Quad dot;
    dot.background = color;
    for (double gy = first_y;; gy += step) {
        double const sy = (gy - pan_y) * z;
        if (sy > layer.size.height)
            break;
        for (double gx = first_x;; gx += step) {
            double const sx = (gx - pan_x) * z;
            if (sx > layer.size.width)
                break;
            dot.bounds = { { layer.origin.x + static_cast<float>(sx), layer.origin.y + static_cast<float>(sy) },
                { dot_side, dot_side } };
            window.paint_quad(dot);
        }
    }
}

gui::AnyElement render_canvas_dot_grid(float pan_x, float pan_y, float zoom, gui::App& app)
{
    auto const color = kit::theme_color(&kit::ThemePalette::divider, app);
    auto layer = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
        [pan_x, pan_y, zoom, color](gui::Bounds bounds, gui::Window& window, gui::App&) {
            paint_canvas_grid(bounds, pan_x, pan_y, zoom, color, window);
        });
    layer.size_full();
    return gui::AnyElement(std::move(layer));
}

} // namespace kovex::features
