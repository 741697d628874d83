// The positions table's column catalogue: the key and default width of each of the thirty
// optional columns, the leading frozen symbol column, and the column drawn at a display
// position of the table (0 is the symbol column, p ≥ 1 the p-th visible column).
#pragma once

#include <kovex/core/accounts/positions.h>
#include <kovex/kit/table/table_model.h>
#include <kovex/storage/prefs/prefs_enums.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kovex::features::positions {

using core::PositionColumn;

// The key inside the table: element ids and the width memory ("avg" for the average cost,
// "tp" and "sl" for the exits).
std::string_view position_column_key(PositionColumn column);
// Logical pixels before the zoom.
float position_column_width(PositionColumn column);

kit::ColumnDef symbol_column_def();
// End-aligned, not frozen.
kit::ColumnDef position_column_def(PositionColumn column);

// The column at a display position of a table showing `columns`; none for the symbol
// column (position 0) and for a position past the end of the list.
std::optional<PositionColumn> column_at_position(std::span<PositionColumn const> columns, std::size_t position);
kit::ColumnDef positions_column_def(std::span<PositionColumn const> columns, std::size_t position);

// The visible entries of a saved column list, in list order.
std::vector<PositionColumn> visible_position_columns(storage::PositionColumnList const& list);

} // namespace kovex::features::positions
