// The canvas's dot grid: a 2 × 2 px dot at every grid point in view, the grid 40 canvas units
// apart and doubled until its dots stand at least 40 px apart on screen.
#pragma once

#include <gui/app.h>
#include <gui/color.h>
#include <gui/geometry.h>
#include <gui/window.h>

namespace kovex::features {

// The grid's spacing in canvas units at the zoom.
float canvas_grid_step(float zoom);
// Paints the dots inside `bounds` (the viewport) for the pan and zoom captured at render.
void paint_canvas_grid(float zoom, float pan_x, float pan_y, gui::Bounds bounds, gui::Hsla color, gui::Window& window);

} // namespace kovex::features
