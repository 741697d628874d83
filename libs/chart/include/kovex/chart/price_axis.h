// The value side of a frame: the price axis's border and labels, the oscillator panes'
// horizontal grid, and the order lines' tags on the axis and captions in the plot.
#pragma once

#include <kovex/chart/axis_labels.h>
#include <kovex/chart/draw.h>
#include <kovex/chart/order_line.h>
#include <kovex/chart/price_ticks.h>
#include <kovex/chart/studies.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kovex::chart {

// Border line right of the plot and, when labels are on, the tick labels that lie within the
// pane's top + 6 .. bottom − 4.
void draw_price_axis(DisplayList& list, DrawContext const& context, std::span<PriceTick const> ticks, Rgba text_color);

// One layer-0 line per tick strictly inside an oscillator pane.
void draw_horizontal_grid(DisplayList& list, DrawContext const& context, std::span<PriceTick const> ticks);

// The frame of an oscillator pane in two halves: the separator, the axis and the study's label
// (drawn with the frame); and the series values at `bar` after the label, in the series colours
// (drawn with the pointer, so that they follow the hovered bar).
void draw_sub_pane_caption(DisplayList& list, DrawContext const& context, std::span<PriceTick const> ticks,
    StudyOutput const& output, double widget_width);
void draw_sub_pane_values(DisplayList& list, DrawContext const& context, StudyOutput const& output, std::size_t bar);

void draw_order_line_tags(DisplayList& list, DrawContext const& context, std::span<PriceAxisLabel const> tags);

struct OrderLineCaption {
    std::string text;
    double y { 0 };
    Rgba color;

    bool operator==(OrderLineCaption const&) const = default;
};

// None for a line without a label text or whose price lies outside the main pane.
std::optional<OrderLineCaption> order_line_caption(DrawContext const& context, OrderLine const& line);

void draw_order_line_captions(DisplayList& list, DrawContext const& context, std::span<OrderLine const> lines);

// A layer-2 text, vertically centred and left-aligned at (x, y), weight 400.
void push_axis_text(DisplayList& list, std::string_view text, double x, double y, double font_size, Rgba color);

// The value with 2 to 8 decimals, more for a narrower span |hi − lo|.
std::string format_with_span_decimals(double value, double lo, double hi);

// Black or white, whichever reads better on a box of the given colour over the background.
Rgba label_text_color(Rgba box, Rgba background);

} // namespace kovex::chart
