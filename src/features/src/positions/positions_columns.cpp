// The positions column catalogue: keys, widths and the definitions the data table draws.
#include <kovex/features/positions/positions_columns.h>

#include <array>
#include <string>

namespace kovex::features::positions {

namespace {

struct ColumnEntry {
    std::string_view key;
    // If position_column_count grows without a new catalogue entry, the last entry is filled in
    // with an empty key and this width.
    float width { 84 };
};

// In catalogue order, one entry per value of PositionColumn.
constexpr std::array<ColumnEntry, core::position_column_count> catalogue { {
    { "qty", 70 },
    { "last", 84 },
    { "avg", 84 },
    { "tp", 96 },
    { "sl", 96 },
    { "pnlOpen", 100 },
    { "pnlToday", 100 },
    { "pnlRealized", 104 },
    { "marketValue", 112 },
    { "costBasis", 104 },
    { "close", 84 },
    { "netChange", 84 },
    { "open", 84 },
    { "high", 84 },
    { "low", 84 },
    { "bid", 84 },
    { "bidSize", 72 },
    { "bidExchange", 84 },
    { "ask", 84 },
    { "askSize", 72 },
    { "askExchange", 84 },
    { "mark", 84 },
    { "spread", 72 },
    { "tick", 60 },
    { "tradeTime", 96 },
    { "quoteTime", 96 },
    { "avgVolume", 96 },
    { "dividend", 84 },
    { "marketCap", 84 },
    { "pe", 60 },
} };

ColumnEntry const& entry_of(PositionColumn column)
{
    // The enum value is the index, so the catalogue must keep the enum's order. A value out of
    // range falls back to the first entry instead of reading past the array.
    auto const index = static_cast<std::size_t>(column);
    return catalogue[index < catalogue.size() ? index : 0];
}

} // namespace

std::string_view position_column_key(PositionColumn column)
{
    return entry_of(column).key;
}

float position_column_width(PositionColumn column)
{
    return entry_of(column).width;
}

kit::ColumnDef symbol_column_def()
{
    return { "symbol", "Symbol", 232, true, 0 };
}

kit::ColumnDef position_column_def(PositionColumn column)
{
    return { std::string(position_column_key(column)), core::positions_column_title(column),
        position_column_width(column), false, kit::column_align_end };
}

// Table position 0 is the symbol column, which is not part of the list, so the list is shifted by
// one: position 1 is columns[0], and with five columns position 5 is the last. Position 0 and
// anything past the end give no column.
std::optional<PositionColumn> column_at_position(std::span<PositionColumn const> columns, std::size_t position)
{
    if (position == 0 || position > columns.size())
        return std::nullopt;
    return columns[position - 1];
}

// Whatever column_at_position cannot map gets the symbol definition, so this always returns
// something to draw.
kit::ColumnDef positions_column_def(std::span<PositionColumn const> columns, std::size_t position)
{
    if (auto const column = column_at_position(columns, position))
        return position_column_def(*column);
    return symbol_column_def();
}

// Keeps the order of the saved list, which becomes the order of the columns on screen.
std::vector<PositionColumn> visible_position_columns(storage::PositionColumnList const& list)
{
    std::vector<PositionColumn> visible;
    visible.reserve(list.size());
    for (auto const& pref : list)
        if (pref.visible)
            visible.push_back(pref.column);
    return visible;
}

} // namespace kovex::features::positions
