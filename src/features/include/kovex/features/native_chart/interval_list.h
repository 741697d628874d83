// The intervals a chart's timeframe strip offers (the standard ones and the user's saved
// timeframes, shortest first) and the interval a new cell of a multi-chart widget starts on.
#pragma once

#include <kovex/features/native_chart/interval_text.h>

#include <span>
#include <string>
#include <vector>

namespace kovex::features::native_chart {

// 1, 5, 15, 30, 60 and 240 minutes and 1 day.
std::vector<ChartInterval> standard_chart_intervals();
bool is_standard_chart_interval(ChartInterval interval);

// The built-in intervals with the saved texts that read as intervals (days and weeks only 1,
// months only 1, 3, 6 and 12) and are not yet in the list, sorted by length, stable.
std::vector<ChartInterval> merge_sorted_pairs(
    std::span<ChartInterval const> built_in, std::span<std::string const> saved);

// One day unless a cell shows it; else the first of 60, 15, 5, 1, 240 and 30 minutes no cell
// shows; one day again when every one is shown.
ChartInterval new_cell_interval(std::span<ChartInterval const> cells);

} // namespace kovex::features::native_chart
