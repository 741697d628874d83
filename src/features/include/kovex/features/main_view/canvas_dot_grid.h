// The canvas surface's background: a grid of 2 px dots at canvas points spaced 40 units apart,
// the spacing doubled until the dots stand at least 40 px apart on screen.
#pragma once

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

namespace kovex::features {

// 40 canvas units, doubled while zoom × spacing < 40 (the zoom taken as at least 0.0001): 80 at
// zoom 0.5, 160 at 0.25.
float canvas_grid_step(float zoom);

// Paints the dots whose screen places, (i × step − pan) × zoom from the layer's origin, lie in
// the layer; each a 2 × 2 px square with its top-left corner there.
void paint_canvas_grid(gui::Bounds layer, float pan_x, float pan_y, float zoom, gui::Hsla color, gui::Window& window);

// A layer of 100 % width and height painting the grid in the divider colour, for the pan and
// zoom it was built with.
gui::AnyElement render_canvas_dot_grid(float pan_x, float pan_y, float zoom, gui::App& app);

} // namespace kovex::features
