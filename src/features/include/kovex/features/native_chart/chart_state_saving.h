// The native chart's saves into its slot record of the chart state: each replaces a few fields
// of one cell's record and asks the writer for a save only when the record changed.
#pragma once

#include <kovex/features/native_chart/interval_text.h>
#include <kovex/storage/chart_state/chart_state_records.h>
#include <kovex/storage/chart_state/chart_state_store.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kovex::features::native_chart {

// Cell 0 is the slot record itself, 1 to 3 its cells (larger numbers count as 3).
struct ChartCellRef {
    storage::ChartSlot slot;
    std::size_t cell { 0 };
};

// Each returns whether the stored record changed (and a save was asked for).
bool save_cell_layout(storage::ChartStateStore& store, ChartCellRef where, std::size_t layout);
bool save_cell_unlinked(storage::ChartStateStore& store, ChartCellRef where, bool linked);
bool save_cell_indicators(
    storage::ChartStateStore& store, ChartCellRef where, std::vector<storage::ChartIndicator> indicators);
bool save_cell_symbol_interval(
    storage::ChartStateStore& store, ChartCellRef where, std::string symbol, ChartInterval interval);
bool save_cell_appearance(storage::ChartStateStore& store, ChartCellRef where, storage::ChartValueMap appearance);

} // namespace kovex::features::native_chart
