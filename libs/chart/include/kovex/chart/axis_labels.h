// Placement of axis labels: order-line tags pushed apart on the price axis, time labels kept
// clear of the plot's edges, and the labelled tick lists of the value axes.
#pragma once

#include <kovex/chart/bar_time.h>
#include <kovex/chart/chart.h>
#include <kovex/chart/chrome.h>
#include <kovex/chart/color.h>
#include <kovex/chart/draw.h>
#include <kovex/chart/order_line.h>
#include <kovex/chart/price_scale.h>
#include <kovex/chart/price_ticks.h>
#include <kovex/chart/time_ticks.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::chart {

// The tag of one order line on the price axis; y is its centre.
struct PriceAxisLabel {
    std::string text;
    double y { 0 };
    Rgba color;

    bool operator==(PriceAxisLabel const&) const = default;
};

// The tags of the order lines that ask for one and lie in the pane, at least 16 px apart and
// none below the pane's bottom less half a tag.
std::vector<PriceAxisLabel> price_axis_labels(PriceRange range, double pane_top, double pane_height,
    std::span<OrderLine const> order_lines, std::optional<double> price_increment, ChartChromeStyle const& chrome);

// The ticks whose x lies at least 20 px inside both edges of the plot, with their label extents.
std::vector<TimeLabelCandidate> time_label_candidates(std::span<TimeTick const> ticks, TimeScale const& scale,
    TextMeasurer const& measurer, double font_size, double plot_width);

// One (text, value) pair per tick value.
std::vector<PriceTick> tick_label_list(
    std::span<double const> values, PriceRange range, double pane_height, std::optional<double> price_increment);

// The labelled ticks of each oscillator pane, in pane order.
std::vector<std::vector<PriceTick>> pane_tick_labels(std::span<SubPane const> panes);

} // namespace kovex::chart
