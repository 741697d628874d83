// Order lines across the main pane.
#include <kovex/chart/order_line_draw.h>

#include "pixel_snap.h"

#include <algorithm>
#include <cmath>

namespace kovex::chart {

namespace {

// The order line's y on a pixel centre, when it lies within the pane.
std::optional<double> line_y(OrderLine const& line, DrawContext const& context)
{
    // The pane test below applies to the snapped y, with both edges counted as inside. In a pane
    // from 0 to 100, a raw y of 100 snaps to 100.5 and is dropped, while 99.4 snaps to 99.5 and
    // stays.
    double const y = snap_line(value_to_y(context.range, context.pane_top, context.pane_height, line.price));
    if (!std::isfinite(y) || y < context.pane_top || y > context.pane_top + context.pane_height)
        return std::nullopt;
    return y;
}

// An unset, non-finite, zero or negative width falls back to 1.
double line_width(OrderLine const& line)
{
    if (line.width && std::isfinite(*line.width) && *line.width > 0)
        return *line.width;
    return 1;
}

} // namespace

void draw_order_lines(DisplayList& list, std::span<OrderLine const> order_lines, DrawContext const& context)
{
    double const plot_width = context.scale.plot_width;
    if (!std::isfinite(plot_width) || !(plot_width > 0))
        return;
    // Looks for a visible line before the clip opens, so that no empty ClipBegin and ClipEnd pair
    // enters the list.
    if (std::none_of(order_lines.begin(), order_lines.end(),
            [&](OrderLine const& line) { return line_y(line, context).has_value(); }))
        return;

    push_draw_command(list, layer_plot, ClipBegin { 0, context.pane_top, plot_width, context.pane_height });
    for (auto const& line : order_lines) {
        auto const y = line_y(line, context);
        if (!y)
            continue;
        push_draw_command(list, layer_plot,
            Line { 0, *y, plot_width, *y, line.color.value_or(context.chrome.text), line_width(line),
                line_dash(line.line_style) });
    }
    // The early returns all lie before ClipBegin, which keeps the pair balanced.
    push_draw_command(list, layer_plot, ClipEnd {});
}

} // namespace kovex::chart
