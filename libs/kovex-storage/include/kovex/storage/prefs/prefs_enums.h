// The stored vocabulary of the tables' column choices: column, sort and view enumerations with
// their stored names, the column-list records, their defaults and their normalisation.
#pragma once

#include <kovex/core/accounts/positions.h>
#include <kovex/core/market/option_chain_columns.h>
#include <kovex/core/market/watchlist_columns.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/stored_record.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {

// The watchlist's columns, sort keys and the option chain's columns live in kovex-core, where
// the views use them; the positions table's columns too. They are stored here by name.
using core::ChainColumn;
using core::ChainColumnOrder;
using core::ChainColumns;
using core::PositionColumn;
using core::SortKey;
using core::WatchlistColumn;

// The time-and-sales tape's columns; the number is the numeric order of defaults.
enum class TapeColumn : std::uint8_t {
    Time = 0,
    Price = 1,
    Size = 2,
};

// The order history table's columns.
enum class OrderColumn : std::uint8_t {
    Status = 0,
    Side = 1,
    Type = 2,
    Tif = 3,
    Qty = 4,
    Filled = 5,
    AvgFill = 6,
    Limit = 7,
    Stop = 8,
    Updated = 9,
};

// How the watchlist shows its rows.
enum class WatchlistViewMode : std::uint8_t {
    Auto = 0, // the watchlist chooses between the compact and the columns form
    Compact = 1,
    Columns = 2,
};

// ---- Names and titles ------------------------------------------------------------------------
// One name table per enumeration serves reading and writing alike. The columns of the tape and
// the order history are listed once here with their stored names and the titles their tables
// show; the option chain's and the positions table's are kovex-core's, beside their columns.

using core::column_names_of;
using core::column_title;
using core::ColumnName;
using core::ColumnVocabulary;

inline constexpr ColumnVocabulary<TapeColumn, 3> tape_column_vocabulary { {
    { TapeColumn::Time, "time", "Time" },
    { TapeColumn::Price, "price", "Price" },
    { TapeColumn::Size, "size", "Size" },
} };

inline constexpr ColumnVocabulary<OrderColumn, 10> order_column_vocabulary { {
    { OrderColumn::Status, "status", "Status" },
    { OrderColumn::Side, "side", "Side" },
    { OrderColumn::Type, "type", "Type" },
    { OrderColumn::Tif, "tif", "TIF" },
    { OrderColumn::Qty, "qty", "Qty" },
    { OrderColumn::Filled, "filled", "Filled" },
    { OrderColumn::AvgFill, "avg_fill", "Avg Fill" },
    { OrderColumn::Limit, "limit", "Limit" },
    { OrderColumn::Stop, "stop", "Stop" },
    { OrderColumn::Updated, "updated", "Updated" },
} };

using core::chain_column_vocabulary;

inline constexpr EnumNames<TapeColumn, 3> tape_column_names = column_names_of(tape_column_vocabulary);
inline constexpr EnumNames<OrderColumn, 10> order_column_names = column_names_of(order_column_vocabulary);
inline constexpr EnumNames<ChainColumn, core::chain_column_count> chain_column_names
    = column_names_of(chain_column_vocabulary);

inline constexpr EnumNames<PositionColumn, core::position_column_count> position_column_names
    = column_names_of(core::position_column_vocabulary);
inline constexpr EnumNames<WatchlistViewMode, 3> watchlist_view_mode_names { {
    { WatchlistViewMode::Auto, "auto" },
    { WatchlistViewMode::Compact, "compact" },
    { WatchlistViewMode::Columns, "columns" },
} };

// The name table of each stored enumeration and the name of its type in error messages
// ("PositionColumn"). The watchlist's columns and sort keys have their tables in kovex-core.
template<typename Enum>
struct StoredEnum;

#define KOVEX_STORED_ENUM(Enum, table)                                                                                 \
    template<>                                                                                                         \
    struct StoredEnum<Enum> {                                                                                          \
        static constexpr std::string_view type = #Enum;                                                                \
        static auto const& names() { return table; }                                                                   \
    };

KOVEX_STORED_ENUM(TapeColumn, tape_column_names)
KOVEX_STORED_ENUM(OrderColumn, order_column_names)
KOVEX_STORED_ENUM(PositionColumn, position_column_names)
KOVEX_STORED_ENUM(WatchlistColumn, core::watchlist_column_names())
KOVEX_STORED_ENUM(ChainColumn, chain_column_names)
KOVEX_STORED_ENUM(SortKey, core::sort_key_names)
KOVEX_STORED_ENUM(WatchlistViewMode, watchlist_view_mode_names)
#undef KOVEX_STORED_ENUM

// The name table of a stored enumeration, in numeric order.
template<typename Enum>
auto const& stored_names()
{
    return StoredEnum<Enum>::names();
}

// The number of values of an enumeration.
template<typename Enum>
std::size_t enum_value_count()
{
    return stored_names<Enum>().size();
}

// The stored name of a value ("avg_fill", "OpenInterest"); empty for a value outside the table.
template<typename Enum>
std::string_view stored_name(Enum value)
{
    return enum_name(value, stored_names<Enum>());
}

// The enumeration's name in error messages ("PositionColumn").
template<typename Enum>
std::string_view enum_type_name()
{
    return StoredEnum<Enum>::type;
}

// One entry of a column list: the column and whether the table shows it. The watchlist's
// entry is kovex-core's `ColumnPref`, which has the same two fields.
template<typename Column>
struct TableColumnPref {
    Column column {};
    bool visible { true };

    bool operator==(TableColumnPref const&) const = default;
};

using TapeColumnPref = TableColumnPref<TapeColumn>;
using OrderColumnPref = TableColumnPref<OrderColumn>;
using PositionColumnPref = TableColumnPref<PositionColumn>;
using WatchlistColumnPref = core::ColumnPref;

// A column list: left-to-right order of the table's columns, hidden ones included.
using TapeColumnList = std::vector<TapeColumnPref>;
using OrderColumnList = std::vector<OrderColumnPref>;
using PositionColumnList = std::vector<PositionColumnPref>;
using WatchlistColumnList = core::ColumnList;

// A named watchlist column set (kovex-core's record: `name`, `columns`).
using core::ColumnSet;

struct WatchlistSort {
    SortKey key { SortKey::Manual };
    bool descending { false };

    bool operator==(WatchlistSort const&) const = default;
};

// The default lists: every column in numeric order with its default visibility.
TapeColumnList default_tape_column_prefs(); // all shown
OrderColumnList default_order_column_prefs(); // all shown
PositionColumnList default_position_column_prefs(); // qty to market_value shown, the rest hidden
WatchlistColumnList default_watchlist_column_prefs(); // price to quote_time shown, the rest hidden

// The complete list a table shows: the first entry of each column in stored order, then every
// missing column in numeric order with its default visibility. An empty list gives the default.
TapeColumnList normalize_tape_columns(TapeColumnList columns);
OrderColumnList normalize_order_columns(OrderColumnList columns);
PositionColumnList normalize_position_columns(PositionColumnList columns);
WatchlistColumnList normalize_watchlist_columns(WatchlistColumnList columns);

// The sets in stored order with their names, each set's columns normalised.
std::vector<ColumnSet> normalize_column_sets(std::vector<ColumnSet> sets);

// The option chain's orders are normalised by kovex-core's `normalise_item_orders`: a side that
// is not an order of all seven columns becomes that side's default.

// ---- Stored forms --------------------------------------------------------------------------
// Readers follow the stored-record rules of codec.h; every reader fails as a whole (one bad
// element fails the list) so that the preferences store can drop the member that holds it.

// An enumeration value: the text of its stored name, or {"<name>": null}. Another text is the
// unknown-name error listing the names in numeric order.
template<typename Enum>
ReadResult<Enum> read_stored_enum(Node node)
{
    return read_enum(node, enum_type_name<Enum>(), stored_names<Enum>());
}

// The JSON text of the value's stored name.
template<typename Enum>
Value stored_enum_value(Enum value)
{
    return Value(std::string(stored_name(value)));
}

// The member codec of a stored enumeration (stored_record.h).
template<typename Enum>
struct StoredEnumCodec {
    ReadResult<Enum> read(Node node) const { return read_stored_enum<Enum>(node); }
    std::optional<Value> write(Enum value) const { return stored_enum_value(value); }
};

template<typename Enum>
inline constexpr StoredEnumCodec<Enum> stored_enum_of {};

// A column entry: {"column": name, "visible": bool} (both required, other keys skipped) or
// [name, bool]. Defined for the four entry types above.
template<typename Pref>
ReadResult<Pref> read_column_pref(Node node);

// A column list: a JSON array of entries in display order; null is the wrong type.
ReadResult<TapeColumnList> read_tape_columns(Node node);
ReadResult<OrderColumnList> read_order_columns(Node node);
ReadResult<PositionColumnList> read_position_columns(Node node);
ReadResult<WatchlistColumnList> read_watchlist_columns(Node node);

// {"name": text, "columns": watchlist column list} (both required) or [name, columns].
ReadResult<ColumnSet> read_column_set(Node node);

// {"calls": [7 names], "puts": [7 names]} or [calls, puts]; a missing side takes its default
// order. A side is not checked for repeats here (see `normalise_item_orders`).
ReadResult<ChainColumns> read_chain_columns(Node node);
// Both sides in the same order.
bool chain_columns_equal(ChainColumns const& left, ChainColumns const& right);

// {"key": name, "descending": bool} or [key, descending]; missing members take "manual" and false.
ReadResult<WatchlistSort> read_watchlist_sort(Node node);

// Writers: every member always written, in declared order. The templates are defined for the
// four entry types.
template<typename Pref>
Value column_pref_value(Pref const& pref);
template<typename Pref>
Value column_list_value(std::vector<Pref> const& columns);

Value column_set_value(ColumnSet const& set);
Value chain_columns_value(ChainColumns const& columns);
Value watchlist_sort_value(WatchlistSort const& sort);

} // namespace kovex::storage
