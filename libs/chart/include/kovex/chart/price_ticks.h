// Tick values of a value axis at round numbers, and the decimals of its labels.
#pragma once

#include <kovex/chart/price_scale.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::chart {

struct PriceTick {
    std::string label;
    double value { 0 };

    bool operator==(PriceTick const&) const = default;
};

// Multiples of a step of 1, 2 or 5 times a power of ten, about `wanted` of them over min..max;
// empty unless min < max, both finite, and at most 1000 ticks fit.
std::vector<double> linear_price_ticks(double min, double max, double wanted);

// The step that linear_price_ticks takes for the range and count; none without a usable range.
std::optional<double> linear_price_step(double min, double max, double wanted);

// The fewest decimals (0 to 8) that write x to within a millionth of itself; 2 when x is not
// positive and finite.
int decimals_needed(double x);

// About one tick per 50 px of pane height, between 2 and 16.
double wanted_price_ticks(double pane_height);

// The label of a value on a pane's axis: decimals from the tick size when there is one, else
// from the tick step of the range.
std::string price_label(PriceRange range, double pane_height, double value, std::optional<double> tick_size);

std::vector<PriceTick> price_axis_ticks(PriceRange range, double pane_height, std::optional<double> tick_size);

} // namespace kovex::chart
