// The watchlist column catalogue, column lists and sets, and the sort values.
#include <kovex/core/market/watchlist_columns.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kovex::core {

namespace {

// Maps a watchlist column to its fixed texts and to a value taken from a quote, and keeps column
// lists complete. A column's enum value is its index into the text table, so both must share one
// order. The order of a list is its display order, and normalizing leaves every column in it
// exactly once, shown or hidden. Named sets are matched by what they show. Quote values stay
// optional throughout, and sort values reuse the calculations behind the cells.
struct ColumnInfo {
    std::string_view name;
    std::string_view title;
    std::string_view long_name;
};

using enum WatchlistColumn;

// Rows stand in the order of the enum, because info() and watchlist_column_names() index by its
// value. A missing last row would still compile and leave that column with empty texts.
constexpr std::array<ColumnInfo, watchlist_column_count> column_infos { {
    { "price", "Price", "Price" },
    { "last", "Last", "Last" },
    { "net_change", "Net Chg", "Net Chng" },
    { "bid", "Bid", "Bid" },
    { "ask", "Ask", "Ask" },
    { "open", "Open", "Open" },
    { "close", "Close", "Close" },
    { "high", "High", "High" },
    { "low", "Low", "Low" },
    { "bid_size", "Bid Sz", "Bid Size" },
    { "bid_exchange", "Bid Ex", "Bid Exchange" },
    { "ask_size", "Ask Sz", "Ask Size" },
    { "ask_exchange", "Ask Ex", "Ask Exchange" },
    { "mid_price", "Mid", "Mid Price" },
    { "spread", "Spread", "Spread" },
    { "tick", "Tick", "Tick" },
    { "total_volume", "Vol", "Total Volume" },
    { "trade_time", "Trd Time", "Trade Timestamp" },
    { "quote_time", "Qte Time", "Quote Timestamp" },
    { "change_percent", "% Chg", "Chg %" },
    { "avg_volume", "Avg Vol", "Avg Volume" },
    { "market_cap", "Mkt Cap", "Market Cap" },
    { "pe", "P/E", "P/E" },
    { "high52", "52W Hi", "52 Wk High" },
    { "low52", "52W Lo", "52 Wk Low" },
    { "off52_high", "% Off Hi", "% Off 52W High" },
    { "dividend", "Div", "Dividend" },
    { "div_yield", "Yield", "Div Yield (est.)" },
    { "shares_out", "Shs Out", "Shares Out" },
    { "ssr", "SSR", "SSR" },
} };

// A value past the table falls back to row 0, the price column, so a bad cast gives the wrong
// texts but no read out of bounds.
ColumnInfo const& info(WatchlistColumn column)
{
    auto const index = static_cast<std::size_t>(column);
    return column_infos[index < column_infos.size() ? index : 0];
}

std::vector<WatchlistColumn> visible_columns(ColumnList const& columns)
{
    std::vector<WatchlistColumn> visible;
    for (auto const& pref : columns) {
        if (pref.visible)
            visible.push_back(pref.column);
    }
    return visible;
}

// NaN compares false with every number, which would break the strict ordering a sort needs, so NaN
// and infinities count as no value.
std::optional<double> finite_or_none(std::optional<double> value)
{
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<double> regular_last_or_last(Quote const& quote)
{
    return quote.regular_last ? quote.regular_last : quote.last;
}

} // namespace

std::array<WatchlistColumn, watchlist_column_count> const& watchlist_columns()
{
    static constexpr std::array<WatchlistColumn, watchlist_column_count> columns = [] {
        std::array<WatchlistColumn, watchlist_column_count> all {};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<WatchlistColumn>(i);
        return all;
    }();
    return columns;
}

std::string watchlist_column_title(WatchlistColumn column)
{
    return std::string(info(column).title);
}

std::string watchlist_column_name(WatchlistColumn column)
{
    return std::string(info(column).name);
}

std::string watchlist_column_long_name(WatchlistColumn column)
{
    return std::string(info(column).long_name);
}

EnumNames<WatchlistColumn, watchlist_column_count> const& watchlist_column_names()
{
    static constexpr auto names = [] {
        EnumNames<WatchlistColumn, watchlist_column_count> all {};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = { static_cast<WatchlistColumn>(i), column_infos[i].name };
        return all;
    }();
    return names;
}

// Built once, on the first call. Each set holds the full catalogue: the columns named here come
// first, shown in this order, and the others follow hidden.
std::vector<ColumnSet> const& builtin_column_sets()
{
    static std::vector<ColumnSet> const sets {
        { "Default",
            column_prefs_from_visible({ Price, Last, NetChange, Bid, Ask, Open, Close, High, Low, BidSize, BidExchange,
                AskSize, AskExchange, MidPrice, Spread, Tick, TotalVolume, TradeTime, QuoteTime }) },
        { "Quotes",
            column_prefs_from_visible(
                { Price, NetChange, ChangePercent, Bid, Ask, BidSize, AskSize, Spread, TotalVolume }) },
        { "Day range",
            column_prefs_from_visible({ Price, ChangePercent, Open, High, Low, Close, TotalVolume, AvgVolume }) },
        { "52-week", column_prefs_from_visible({ Price, ChangePercent, High52, Low52, Off52High, TotalVolume }) },
        { "Fundamentals",
            column_prefs_from_visible(
                { Price, ChangePercent, MarketCap, Pe, SharesOut, Dividend, DivYield, AvgVolume }) },
    };
    return sets;
}

// The first entry for a column wins: Bid hidden, Bid shown, Last shown becomes Bid hidden, Last
// shown, then the missing columns. An empty list yields every column in enum order with its
// default visibility.
ColumnList normalize_column_prefs(ColumnList columns)
{
    std::array<bool, watchlist_column_count> seen {};
    ColumnList normalized;
    normalized.reserve(watchlist_column_count);
    for (auto const& pref : columns) {
        auto const index = static_cast<std::size_t>(pref.column);
        // The range test must come first, since it guards the read of seen[index]. Unknown and
        // repeated columns are dropped.
        if (index >= seen.size() || seen[index])
            continue;
        seen[index] = true;
        normalized.push_back(pref);
    }
    // Missing columns go to the end in enum order, shown only if they come before
    // first_hidden_column.
    for (auto column : watchlist_columns()) {
        if (!seen[static_cast<std::size_t>(column)])
            normalized.push_back({ column, column < first_hidden_column });
    }
    return normalized;
}

ColumnList column_prefs_from_visible(std::vector<WatchlistColumn> const& visible)
{
    ColumnList columns;
    columns.reserve(visible.size() + watchlist_column_count);
    for (auto column : visible)
        columns.push_back({ column, true });
    // The rest must be added as hidden here. Left out, those before first_hidden_column would be
    // switched on by normalize_column_prefs.
    for (auto column : watchlist_columns()) {
        if (std::find(visible.begin(), visible.end(), column) == visible.end())
            columns.push_back({ column, false });
    }
    return normalize_column_prefs(std::move(columns));
}

// Names are compared without their outer blanks and without regard to ASCII case, so " quotes " is
// refused as a built-in name. A refusal leaves user_sets unchanged. The columns are stored as
// given, without normalizing.
SaveColumnSetResult save_column_set(std::vector<ColumnSet>& user_sets, std::string_view name, ColumnList columns)
{
    auto const trimmed = trim(name);
    if (trimmed.empty())
        return SaveColumnSetResult::EmptyName;
    auto const same_name = [&](ColumnSet const& set) { return equals_ignore_ascii_case(set.name, trimmed); };
    auto const& builtin = builtin_column_sets();
    if (std::any_of(builtin.begin(), builtin.end(), same_name))
        return SaveColumnSetResult::BuiltInName;
    auto existing = std::find_if(user_sets.begin(), user_sets.end(), same_name);
    // Replacing in place keeps the set's position while its name takes the new spelling: saving
    // "SCALP" over "Scalp" leaves one set.
    if (existing != user_sets.end()) {
        existing->name = std::string(trimmed);
        existing->columns = std::move(columns);
    } else {
        user_sets.push_back({ std::string(trimmed), std::move(columns) });
    }
    return SaveColumnSetResult::Saved;
}

std::optional<std::string> matching_column_set(
    std::vector<ColumnSet> const& user_sets, std::vector<ColumnSet> const& builtin_sets, ColumnList const& current)
{
    auto const shown = visible_columns(current);
    // User sets are searched first, so one that shows the same columns as a built-in set gives its
    // name. Hidden columns play no part, but the order of the shown ones does: Price, Bid does not
    // match Bid, Price.
    for (auto const* sets : { &user_sets, &builtin_sets }) {
        for (auto const& set : *sets) {
            if (visible_columns(set.columns) == shown)
                return set.name;
        }
    }
    return std::nullopt;
}

std::optional<double> quote_change_percent(Quote const& quote)
{
    if (!quote.last || !quote.net_change)
        return std::nullopt;
    // The change is measured against the price before it: last 105 and change 5 give a base of
    // 100, so 5 percent.
    double const previous_close = *quote.last - *quote.net_change;
    // A base of zero would divide to infinity or NaN. A NaN input passes this test, and
    // sort_key_value drops it later.
    if (std::abs(previous_close) < std::numeric_limits<double>::epsilon())
        return std::nullopt;
    return *quote.net_change / previous_close * 100.0;
}

std::optional<double> quote_dividend_yield(Quote const& quote)
{
    auto const price = quote_price(quote);
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (!price || !quote.dividend || !(*price > 0.0) || !(*quote.dividend > 0.0))
        return std::nullopt;
    // Counts the dividend as one of four equal payments a year: 0.50 on a price of 50 gives 4
    // percent.
    return *quote.dividend * 4.0 / *price * 100.0;
}

std::optional<double> watchlist_column_number(WatchlistColumn column, Quote const& quote)
{
    switch (column) {
    case Price: return quote_price(quote);
    case Last: return regular_last_or_last(quote);
    case NetChange: return quote.net_change;
    case Bid: return quote.bid;
    case Ask: return quote.ask;
    case Open: return quote.open;
    case Close: return quote.close;
    case High: return quote.high;
    case Low: return quote.low;
    case BidSize: return quote.bid_size;
    case AskSize: return quote.ask_size;
    case MidPrice: return quote.mid_price;
    case Spread: return quote.spread;
    case TotalVolume: return quote.volume;
    case ChangePercent: return quote_change_percent(quote);
    case AvgVolume: return quote.avg_volume;
    case MarketCap: return quote.market_cap;
    case Pe: return quote.pe;
    case High52: return quote_high52(quote);
    case Low52: return quote_low52(quote);
    case Off52High: return quote_pct_off_high(quote);
    // A dividend of zero, below zero or NaN gives no value, which csv_cell_text writes as an empty
    // cell.
    case Dividend: return quote.dividend && *quote.dividend > 0.0 ? quote.dividend : std::nullopt;
    case DivYield: return quote_dividend_yield(quote);
    case SharesOut: return quote.shares_out;
    // These columns have no number here; csv_cell_text takes their texts from the quote's own
    // fields without calling this function.
    case BidExchange:
    case AskExchange:
    case Tick:
    case TradeTime:
    case QuoteTime:
    case Ssr: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> sort_key_value(SortKey key, Quote const& quote)
{
    switch (key) {
    case SortKey::Manual:
    case SortKey::Symbol: return std::nullopt;
    // The Last key sorts by quote_price, the value of the Price column; the value of the Last
    // column belongs to RegularLast.
    case SortKey::Last: return finite_or_none(quote_price(quote));
    case SortKey::ChangePercent: return finite_or_none(quote_change_percent(quote));
    case SortKey::Volume: return finite_or_none(quote.volume);
    case SortKey::AvgVolume: return finite_or_none(quote.avg_volume);
    case SortKey::MarketCap: return finite_or_none(quote.market_cap);
    case SortKey::Pe: return finite_or_none(quote.pe);
    case SortKey::Off52High: return finite_or_none(quote_pct_off_high(quote));
    case SortKey::DivYield: return finite_or_none(quote_dividend_yield(quote));
    case SortKey::RegularLast: return finite_or_none(regular_last_or_last(quote));
    }
    return std::nullopt;
}

std::optional<std::string> sort_value_text(SortKey key, Quote const& quote)
{
    auto const value = sort_key_value(key, quote);
    if (!value)
        return std::nullopt;
    switch (key) {
    case SortKey::Volume:
    case SortKey::AvgVolume: return format_abbrev(*value);
    case SortKey::MarketCap: return "$" + format_abbrev(*value);
    case SortKey::Pe: return format_fixed(*value, 1);
    case SortKey::Off52High:
    case SortKey::DivYield: return format_fixed(*value, 2) + "%";
    // Last, ChangePercent and RegularLast have a sort value but get no text here.
    default: return std::nullopt;
    }
}

} // namespace kovex::core
