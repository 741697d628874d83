// The crosshair over the plot: a vertical line on the nearest bar slot, a horizontal line at
// the pointer, the value label of the pane under it and the time label of the slot.
#pragma once

#include <kovex/chart/chart.h>
#include <kovex/chart/draw.h>

#include <cstdint>
#include <string_view>

namespace kovex::chart {

// The lines, the main pane's value label and the time label, on layer 3.
void draw_crosshair(DisplayList& list, DrawContext const& context, HoverPoint hover);

// The value label of one oscillator pane while the pointer is inside it.
void draw_pane_crosshair_label(DisplayList& list, DrawContext const& context, HoverPoint hover);

enum class LabelAnchor : std::uint8_t {
    LeftMiddle, // x is the box's left edge, y its middle
    CentreTop, // x is the box's centre, y its top
};

// A 16 px high box 8 px wider than its text on layer 3, with black or white text, whichever
// contrasts more with the box over the backdrop.
void axis_label_box(DisplayList& list, double x, double y, std::string_view text, Rgba box_color, LabelAnchor anchor,
    Rgba backdrop, double font_size, std::uint16_t weight, TextMeasurer const& measurer);

} // namespace kovex::chart
