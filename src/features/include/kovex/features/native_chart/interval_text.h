// A chart interval as text: its one written form, the tolerant reader of stored texts, the
// strict reader of a timeframe typed on the chart, the interval's length in minutes, and the
// multi-chart cell layout codes.
#pragma once

#include <kovex/features/widget_helpers/live_chart_bars.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::native_chart {

using chart_bars::ChartInterval;
using chart_bars::IntervalUnit;

// Minutes as the bare count; days, weeks and months as the count and "D", "W" or "M".
std::string format_chart_interval(ChartInterval interval);
// Reads every text the formatter writes; hours read as minutes; a blank text is 1 minute.
std::optional<ChartInterval> parse_chart_interval(std::string_view text);
// A typed timeframe: 1 to 5 digits without a leading zero and at most one letter, minutes up to
// a day, days and weeks only 1, months only 1, 3, 6 or 12.
std::optional<ChartInterval> parse_timeframe_entry(std::string_view text);

// Count times the unit's minutes (1, 1440, 10080, 43200).
std::uint64_t interval_minutes(ChartInterval interval);

// The cell layout index 0 to 5 of a saved code; anything unknown is the single chart.
std::size_t parse_chart_cell_layout(std::optional<std::string_view> code);
// The saved code of a layout index; none for the single chart (and any index past 5).
std::optional<std::string> chart_cell_layout_code(std::size_t layout);

} // namespace kovex::features::native_chart
