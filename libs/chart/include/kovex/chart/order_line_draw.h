// The chart-trading host's order lines as horizontal lines across the main pane's plot.
#pragma once

#include <kovex/chart/draw.h>
#include <kovex/chart/order_line.h>

#include <span>

namespace kovex::chart {

// One line per order line inside the pane, on a pixel centre; without any, not even the clip.
void draw_order_lines(DisplayList& list, std::span<OrderLine const> order_lines, DrawContext const& context);

} // namespace kovex::chart
