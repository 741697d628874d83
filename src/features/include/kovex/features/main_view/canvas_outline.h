// The dashed box that previews where a canvas window will land (the snap preview of a move or a
// resize, the ghost of a kind waiting to be placed), with its rounded size above its top-left
// corner and an optional label in its centre; and the small chip both texts sit on.
#pragma once

#include <kovex/core/workspace/canvas_layout.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::features {

// A value rounded to the nearest integer, halves away from zero; not a number gives 0 and values
// beyond the 32-bit range saturate.
std::int32_t canvas_rounded_length(float value);
// "400 × 300" (the multiplication sign between spaces).
std::string canvas_size_text(float w, float h);

// The text on one line in a small chip: 11 px, weight 600, on the popover fill with a border.
gui::Div canvas_label_chip(std::string text, gui::App& app);

// The box over `rect` (canvas units) as the canvas surface shows it through the pan and zoom,
// placed absolutely in the surface. Its border stays 1 px and its size chip 24 px above it at
// every zoom; its corners round by 6 × zoom.
gui::AnyElement render_canvas_outline(
    core::CanvasRect rect, std::optional<std::string> label, float pan_x, float pan_y, float zoom, gui::App& app);

} // namespace kovex::features
