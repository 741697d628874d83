// Axis ticks and compact number texts for the charts inside assistant answers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kovex::core {

inline constexpr std::size_t max_axis_ticks = 20;

// Round tick values (steps of 1, 2, 2.5 or 5 times a power of ten) from the minimum to the
// maximum, at most max_axis_ticks.
std::vector<double> nice_axis_ticks(double minimum, double maximum, int wanted_count);

// "1.2T", "-2.5M", "12.3K", "250", "12.5", "0.1235".
std::string format_abbrev_amount(double value);

// The labels of an axis's ticks: format_abbrev_amount of each, unless two different ticks would
// read the same; then each keeps as many more decimals as tell them all apart, and no more
// (5123.5, 5124 and 5124.5 read "5123.5", "5124.0", "5124.5"; at most six more decimals).
std::vector<std::string> abbrev_axis_labels(std::span<double const> ticks);

// "$12.50" below 1000, "$1,235" from 1000.
std::string format_chat_chart_value(double value);

} // namespace kovex::core
