// Saving a native chart cell's layout, linking, indicators, symbol, interval and appearance.
#include <kovex/features/native_chart/chart_state_saving.h>

#include <utility>

namespace kovex::features::native_chart {

namespace {

// The edit gets only the preferences of the addressed cell within the slot; the result is the
// store's own. The callbacks capture by reference and some move their value out, so the store has
// to run them before it returns, and no more than once.
template<typename Edit>
bool update_cell(storage::ChartStateStore& store, ChartCellRef where, Edit&& edit)
{
    return store.update_chart_prefs(
        where.slot, [&](storage::ChartPrefs& prefs) { edit(storage::chart_cell_prefs_mut(prefs, where.cell)); });
}

} // namespace

// Stores the layout's code, not the index that is passed in.
bool save_cell_layout(storage::ChartStateStore& store, ChartCellRef where, std::size_t layout)
{
    return update_cell(store, where, [&](storage::ChartPrefs& cell) { cell.layout = chart_cell_layout_code(layout); });
}

// The stored flag is the inverse of the argument: linked = false is saved as unlinked = true.
bool save_cell_unlinked(storage::ChartStateStore& store, ChartCellRef where, bool linked)
{
    return update_cell(store, where, [&](storage::ChartPrefs& cell) { cell.unlinked = !linked; });
}

bool save_cell_indicators(
    storage::ChartStateStore& store, ChartCellRef where, std::vector<storage::ChartIndicator> indicators)
{
    return update_cell(store, where, [&](storage::ChartPrefs& cell) { cell.indicators = std::move(indicators); });
}

// Both values go into one edit, so a new symbol is not stored beside the old interval.
bool save_cell_symbol_interval(
    storage::ChartStateStore& store, ChartCellRef where, std::string symbol, ChartInterval interval)
{
    return update_cell(store, where, [&](storage::ChartPrefs& cell) {
        cell.symbol = std::move(symbol);
        cell.interval = format_chart_interval(interval);
    });
}

// Replaces the cell's whole map; entries absent from the new one are gone.
bool save_cell_appearance(storage::ChartStateStore& store, ChartCellRef where, storage::ChartValueMap appearance)
{
    return update_cell(store, where, [&](storage::ChartPrefs& cell) { cell.appearance = std::move(appearance); });
}

} // namespace kovex::features::native_chart
