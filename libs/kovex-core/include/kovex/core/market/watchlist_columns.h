// The watchlist's column catalogue, column lists and named column sets, and its sort keys
// with their values and texts.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/market/quote.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// In catalogue order, which is also the default display order.
enum class WatchlistColumn : std::uint8_t {
    Price = 0,
    Last = 1,
    NetChange = 2,
    Bid = 3,
    Ask = 4,
    Open = 5,
    Close = 6,
    High = 7,
    Low = 8,
    BidSize = 9,
    BidExchange = 10,
    AskSize = 11,
    AskExchange = 12,
    MidPrice = 13,
    Spread = 14,
    Tick = 15,
    TotalVolume = 16,
    TradeTime = 17,
    QuoteTime = 18,
    ChangePercent = 19,
    AvgVolume = 20,
    MarketCap = 21,
    Pe = 22,
    High52 = 23,
    Low52 = 24,
    Off52High = 25,
    Dividend = 26,
    DivYield = 27,
    SharesOut = 28,
    Ssr = 29,
};

inline constexpr std::size_t watchlist_column_count = 30;

// Columns from this one on are hidden when a column list gains them.
inline constexpr WatchlistColumn first_hidden_column = WatchlistColumn::ChangePercent;

std::array<WatchlistColumn, watchlist_column_count> const& watchlist_columns();

// The header text of the table column ("Net Chg").
std::string watchlist_column_title(WatchlistColumn column);

// The name stored in the preferences ("net_change").
std::string watchlist_column_name(WatchlistColumn column);

// The stored names of all columns in catalogue order, taken from the catalogue.
EnumNames<WatchlistColumn, watchlist_column_count> const& watchlist_column_names();

// The name in the column chooser and the CSV header ("Net Chng").
std::string watchlist_column_long_name(WatchlistColumn column);

struct ColumnPref {
    WatchlistColumn column { WatchlistColumn::Price };
    bool visible { true };

    bool operator==(ColumnPref const&) const = default;
};

// A column list holds every catalogue column once; its order is the display order.
using ColumnList = std::vector<ColumnPref>;

struct ColumnSet {
    std::string name;
    ColumnList columns;

    bool operator==(ColumnSet const&) const = default;
};

// "Default", "Quotes", "Day range", "52-week" and "Fundamentals", in that order.
std::vector<ColumnSet> const& builtin_column_sets();

// Keeps the first entry of each column, then appends the missing columns in catalogue order,
// visible before `first_hidden_column` and hidden from it on.
ColumnList normalize_column_prefs(ColumnList columns);

// The given columns visible in the given order, then every other column hidden.
ColumnList column_prefs_from_visible(std::vector<WatchlistColumn> const& visible);

enum class SaveColumnSetResult : std::uint8_t {
    EmptyName = 0,
    BuiltInName = 1,
    Saved = 2,
};

// Saves under the trimmed name, replacing (and renaming) a user set whose name matches it
// ignoring ASCII case; a blank name or the name of a built-in set saves nothing.
SaveColumnSetResult save_column_set(std::vector<ColumnSet>& user_sets, std::string_view name, ColumnList columns);

// The first set, user sets before built-in ones, that shows the same columns in the same
// order as `current`; hidden entries do not count.
std::optional<std::string> matching_column_set(
    std::vector<ColumnSet> const& user_sets, std::vector<ColumnSet> const& builtin_sets, ColumnList const& current);

// The net change against the previous close (`last` - `net_change`) in percent.
std::optional<double> quote_change_percent(Quote const& quote);

// The estimated yield in percent of a quarterly dividend at the current price.
std::optional<double> quote_dividend_yield(Quote const& quote);

// The number behind a column of decimal values; none for the tick, exchange, time and flag columns.
std::optional<double> watchlist_column_number(WatchlistColumn column, Quote const& quote);

enum class SortKey : std::uint8_t {
    Manual = 0,
    Symbol = 1,
    Last = 2,
    ChangePercent = 3,
    Volume = 4,
    AvgVolume = 5,
    MarketCap = 6,
    Pe = 7,
    Off52High = 8,
    DivYield = 9,
    RegularLast = 10,
};

inline constexpr std::size_t sort_key_count = 11;

// The stored names of the sort keys, in numeric order.
inline constexpr EnumNames<SortKey, sort_key_count> sort_key_names { {
    { SortKey::Manual, "manual" },
    { SortKey::Symbol, "symbol" },
    { SortKey::Last, "last" },
    { SortKey::ChangePercent, "change_percent" },
    { SortKey::Volume, "volume" },
    { SortKey::AvgVolume, "avg_volume" },
    { SortKey::MarketCap, "market_cap" },
    { SortKey::Pe, "pe" },
    { SortKey::Off52High, "off52_high" },
    { SortKey::DivYield, "div_yield" },
    { SortKey::RegularLast, "regular_last" },
} };

// None for the manual and symbol keys and for a value that is not finite.
std::optional<double> sort_key_value(SortKey key, Quote const& quote);

// The value as the sort indicator shows it ("1.23M", "$2.87T", "15.3", "-12.34%"); none for
// keys whose value is not shown.
std::optional<std::string> sort_value_text(SortKey key, Quote const& quote);

} // namespace kovex::core
