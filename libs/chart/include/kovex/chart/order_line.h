// An order-line overlay of the chart-trading host: a horizontal line at a price with an
// optional caption in the plot and an optional tag on the price axis.
#pragma once

#include <kovex/chart/color.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::chart {

struct OrderLine {
    double price { 0 };
    std::optional<double> width {}; // px; 1 when absent or unusable
    std::optional<Rgba> color {}; // absent: the chrome text colour
    std::uint8_t line_style { 0 }; // as `line_dash`
    std::optional<std::string> label {}; // the caption at the plot's left edge
    bool include_in_auto_scale { false }; // widens the auto price range to the price
    bool show_axis_label { false }; // a tag with the price on the price axis

    bool operator==(OrderLine const&) const = default;
};

} // namespace kovex::chart
