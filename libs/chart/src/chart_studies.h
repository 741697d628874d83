// What the chart's state asks of its studies: recomputation, the panes they take and their
// share of the main pane's auto range.
#pragma once

#include <kovex/chart/chart.h>

#include <cstddef>
#include <optional>

namespace kovex::chart {

// Rebuilds every study output from the bars and the order-flow prints.
void recompute_study_outputs(ChartEngineState& state);

// After the last bar changed or one bar was appended: the studies that can resume update their
// last value, the others are computed again.
void update_last_bar_studies(ChartEngineState& state);

// Visible studies whose output is not an overlay, each of which gets a pane of its own.
std::size_t own_pane_count(ChartEngineState const& state);

// The union of the value ranges over bars first..last of the main-pane studies whose range
// overlaps lo..hi; none when no study counts.
std::optional<PriceRange> main_pane_study_range(
    ChartEngineState const& state, std::size_t first, std::size_t last, double lo, double hi);

} // namespace kovex::chart
