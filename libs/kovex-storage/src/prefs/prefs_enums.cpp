// Stored names, default column lists and normalisation of the tables' column choices.
#include <kovex/storage/prefs/prefs_enums.h>

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace kovex::storage {

namespace {

constexpr std::array<std::string_view, 3> tape_column_names { "time", "price", "size" };

constexpr std::array<std::string_view, 10> order_column_names { "status", "side", "type", "tif", "qty", "filled",
    "avg_fill", "limit", "stop", "updated" };

constexpr std::array<std::string_view, core::position_column_count> position_column_names { "qty", "last", "avg_cost",
    "take_profit", "stop_loss", "pnl_open", "pnl_today", "pnl_realized", "market_value", "cost_basis", "close",
    "net_change", "open", "high", "low", "bid", "bid_size", "bid_exchange", "ask", "ask_size", "ask_exchange", "mark",
    "spread", "tick", "trade_time", "quote_time", "avg_volume", "dividend", "market_cap", "pe" };

constexpr std::array<std::string_view, core::chain_column_count> chain_column_names { "Delta", "Iv", "OpenInterest",
    "Volume", "Last", "Bid", "Ask" };

constexpr std::array<std::string_view, 3> view_mode_names { "auto", "compact", "columns" };

// kovex-core keeps the sort key names itself; this sizes their table here.
constexpr std::size_t sort_key_count = static_cast<std::size_t>(SortKey::RegularLast) + 1;

// Views of names that kovex-core hands out as strings; built once and kept for the program's life.
template<typename Enum, std::size_t count, typename NameOf>
std::array<std::string_view, count> const& names_from_core(NameOf name_of)
{
    static std::array<std::string, count> const texts = [&] {
        std::array<std::string, count> all;
        for (std::size_t i = 0; i < count; ++i)
            all[i] = name_of(static_cast<Enum>(i));
        return all;
    }();
    static std::array<std::string_view, count> const views = [] {
        std::array<std::string_view, count> all;
        for (std::size_t i = 0; i < count; ++i)
            all[i] = texts[i];
        return all;
    }();
    return views;
}

// The first entry of each column in stored order, then every missing column in numeric order.
template<typename Pref, typename Enum, typename DefaultVisible>
std::vector<Pref> normalize_columns(std::vector<Pref> columns, DefaultVisible default_visible)
{
    auto const count = enum_value_count<Enum>();
    std::vector<bool> seen(count, false);
    std::vector<Pref> normalized;
    normalized.reserve(count);
    for (auto& pref : columns) {
        auto const index = static_cast<std::size_t>(pref.column);
        if (index >= count || seen[index])
            continue;
        seen[index] = true;
        normalized.push_back(std::move(pref));
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (!seen[index])
            normalized.push_back(Pref { static_cast<Enum>(index), default_visible(index) });
    }
    return normalized;
}

constexpr auto always_shown = [](std::size_t) { return true; };

} // namespace

template<>
std::span<std::string_view const> stored_names<TapeColumn>()
{
    return tape_column_names;
}

template<>
std::span<std::string_view const> stored_names<OrderColumn>()
{
    return order_column_names;
}

template<>
std::span<std::string_view const> stored_names<PositionColumn>()
{
    return position_column_names;
}

template<>
std::span<std::string_view const> stored_names<WatchlistColumn>()
{
    return names_from_core<WatchlistColumn, core::watchlist_column_count>(core::watchlist_column_name);
}

template<>
std::span<std::string_view const> stored_names<ChainColumn>()
{
    return chain_column_names;
}

template<>
std::span<std::string_view const> stored_names<SortKey>()
{
    return names_from_core<SortKey, sort_key_count>(core::sort_key_name);
}

template<>
std::span<std::string_view const> stored_names<WatchlistViewMode>()
{
    return view_mode_names;
}

TapeColumnList default_tape_column_prefs()
{
    return normalize_tape_columns({});
}

OrderColumnList default_order_column_prefs()
{
    return normalize_order_columns({});
}

PositionColumnList default_position_column_prefs()
{
    return normalize_position_columns({});
}

WatchlistColumnList default_watchlist_column_prefs()
{
    return normalize_watchlist_columns({});
}

TapeColumnList normalize_tape_columns(TapeColumnList columns)
{
    return normalize_columns<TapeColumnPref, TapeColumn>(std::move(columns), always_shown);
}

OrderColumnList normalize_order_columns(OrderColumnList columns)
{
    return normalize_columns<OrderColumnPref, OrderColumn>(std::move(columns), always_shown);
}

PositionColumnList normalize_position_columns(PositionColumnList columns)
{
    return normalize_columns<PositionColumnPref, PositionColumn>(
        std::move(columns), core::positions_column_default_visible);
}

WatchlistColumnList normalize_watchlist_columns(WatchlistColumnList columns)
{
    return core::normalize_column_prefs(std::move(columns));
}

std::vector<ColumnSet> normalize_column_sets(std::vector<ColumnSet> sets)
{
    for (auto& set : sets)
        set.columns = normalize_watchlist_columns(std::move(set.columns));
    return sets;
}

// ---- Stored forms --------------------------------------------------------------------------

template<>
std::string_view enum_type_name<TapeColumn>()
{
    return "TapeColumn";
}

template<>
std::string_view enum_type_name<OrderColumn>()
{
    return "OrderColumn";
}

template<>
std::string_view enum_type_name<PositionColumn>()
{
    return "PositionColumn";
}

template<>
std::string_view enum_type_name<WatchlistColumn>()
{
    return "WatchlistColumn";
}

template<>
std::string_view enum_type_name<ChainColumn>()
{
    return "ChainColumn";
}

template<>
std::string_view enum_type_name<SortKey>()
{
    return "SortKey";
}

template<>
std::string_view enum_type_name<WatchlistViewMode>()
{
    return "WatchlistViewMode";
}

template<typename Enum>
ReadResult<Enum> read_stored_enum(Node node)
{
    auto const index = KX_TRY(read_name_index(node, enum_type_name<Enum>(), stored_names<Enum>()));
    return static_cast<Enum>(index);
}

template<typename Enum>
Value stored_enum_value(Enum value)
{
    return Value(std::string(stored_name(value)));
}

#define KOVEX_STORED_ENUM(Enum)                                                                                        \
    template ReadResult<Enum> read_stored_enum<Enum>(Node);                                                            \
    template Value stored_enum_value<Enum>(Enum);

KOVEX_STORED_ENUM(TapeColumn)
KOVEX_STORED_ENUM(OrderColumn)
KOVEX_STORED_ENUM(PositionColumn)
KOVEX_STORED_ENUM(WatchlistColumn)
KOVEX_STORED_ENUM(ChainColumn)
KOVEX_STORED_ENUM(SortKey)
KOVEX_STORED_ENUM(WatchlistViewMode)
#undef KOVEX_STORED_ENUM

namespace {

constexpr std::array<std::string_view, 2> column_pref_keys { "column", "visible" };
constexpr std::array<std::string_view, 2> column_set_keys { "name", "columns" };
constexpr std::array<std::string_view, 2> chain_columns_keys { "calls", "puts" };
constexpr std::array<std::string_view, 2> watchlist_sort_keys { "key", "descending" };

template<typename Pref>
ReadResult<std::vector<Pref>> read_column_list(Node node)
{
    return read_list(node, read_column_pref<Pref>);
}

ReadResult<ChainColumnOrder> read_chain_side(Node node)
{
    return read_fixed_list<core::chain_column_count>(node, read_stored_enum<ChainColumn>);
}

} // namespace

template<typename Pref>
ReadResult<Pref> read_column_pref(Node node)
{
    auto const record = KX_TRY(RecordReader::open(node, "ColumnPref", column_pref_keys, ArrayForm::Accepted));
    Pref pref;
    auto const read
        = record.read_required("column", pref.column, read_stored_enum<decltype(pref.column)>).and_then([&] {
              return record.read_required("visible", pref.visible, read_bool);
          });
    if (!read)
        return read_failure(read.error());
    return pref;
}

template<typename Pref>
Value column_pref_value(Pref const& pref)
{
    Value object = Value::object();
    object["column"] = stored_enum_value(pref.column);
    object["visible"] = pref.visible;
    return object;
}

template<typename Pref>
Value column_list_value(std::vector<Pref> const& columns)
{
    Value list = Value::array();
    for (auto const& pref : columns)
        list.push_back(column_pref_value(pref));
    return list;
}

#define KOVEX_COLUMN_PREF(Pref)                                                                                        \
    template ReadResult<Pref> read_column_pref<Pref>(Node);                                                            \
    template Value column_pref_value<Pref>(Pref const&);                                                               \
    template Value column_list_value<Pref>(std::vector<Pref> const&);

KOVEX_COLUMN_PREF(TapeColumnPref)
KOVEX_COLUMN_PREF(OrderColumnPref)
KOVEX_COLUMN_PREF(PositionColumnPref)
KOVEX_COLUMN_PREF(WatchlistColumnPref)
#undef KOVEX_COLUMN_PREF

ReadResult<TapeColumnList> read_tape_columns(Node node)
{
    return read_column_list<TapeColumnPref>(node);
}

ReadResult<OrderColumnList> read_order_columns(Node node)
{
    return read_column_list<OrderColumnPref>(node);
}

ReadResult<PositionColumnList> read_position_columns(Node node)
{
    return read_column_list<PositionColumnPref>(node);
}

ReadResult<WatchlistColumnList> read_watchlist_columns(Node node)
{
    return read_column_list<WatchlistColumnPref>(node);
}

ReadResult<ColumnSet> read_column_set(Node node)
{
    auto const record = KX_TRY(RecordReader::open(node, "ColumnSet", column_set_keys, ArrayForm::Accepted));
    ColumnSet set;
    auto const read = record.read_required("name", set.name, read_text).and_then([&] {
        return record.read_required("columns", set.columns, read_watchlist_columns);
    });
    if (!read)
        return read_failure(read.error());
    return set;
}

ReadResult<std::vector<ColumnSet>> read_column_sets(Node node)
{
    return read_list(node, read_column_set);
}

ReadResult<ChainColumns> read_chain_columns(Node node)
{
    auto const record = KX_TRY(RecordReader::open(node, "ChainColumns", chain_columns_keys, ArrayForm::Accepted));
    ChainColumns columns;
    auto const read = record.read("calls", columns.calls, read_chain_side).and_then([&] {
        return record.read("puts", columns.puts, read_chain_side);
    });
    if (!read)
        return read_failure(read.error());
    return columns;
}

ReadResult<WatchlistSort> read_watchlist_sort(Node node)
{
    auto const record = KX_TRY(RecordReader::open(node, "WatchlistSort", watchlist_sort_keys, ArrayForm::Accepted));
    WatchlistSort sort;
    auto const read = record.read("key", sort.key, read_stored_enum<SortKey>).and_then([&] {
        return record.read("descending", sort.descending, read_bool);
    });
    if (!read)
        return read_failure(read.error());
    return sort;
}

ReadResult<WatchlistViewMode> read_watchlist_view_mode(Node node)
{
    return read_stored_enum<WatchlistViewMode>(node);
}

Value column_set_value(ColumnSet const& set)
{
    Value object = Value::object();
    object["name"] = set.name;
    object["columns"] = column_list_value(set.columns);
    return object;
}

Value column_sets_value(std::vector<ColumnSet> const& sets)
{
    Value list = Value::array();
    for (auto const& set : sets)
        list.push_back(column_set_value(set));
    return list;
}

Value chain_columns_value(ChainColumns const& columns)
{
    auto const side = [](ChainColumnOrder const& order) {
        Value list = Value::array();
        for (auto column : order)
            list.push_back(stored_enum_value(column));
        return list;
    };
    Value object = Value::object();
    object["calls"] = side(columns.calls);
    object["puts"] = side(columns.puts);
    return object;
}

Value watchlist_sort_value(WatchlistSort const& sort)
{
    Value object = Value::object();
    object["key"] = stored_enum_value(sort.key);
    object["descending"] = sort.descending;
    return object;
}

Value watchlist_view_mode_value(WatchlistViewMode mode)
{
    return stored_enum_value(mode);
}

} // namespace kovex::storage
