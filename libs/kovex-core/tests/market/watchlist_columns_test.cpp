// The watchlist column catalogue, column lists and sets, and the sort values and their texts.
#include <kovex/core/market/watchlist_columns.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// Lets a failed comparison of column lists show the stored names.
void PrintTo(ColumnPref const& pref, std::ostream* out)
{
    *out << watchlist_column_name(pref.column) << (pref.visible ? "" : "(hidden)");
}

} // namespace kovex::core

using namespace kovex::core;
using enum WatchlistColumn;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Finds a built-in set by its exact name, case included, and gives nullptr for a name that is not
// among them.
ColumnSet const* builtin_set(std::string_view name)
{
    for (auto const& set : builtin_column_sets()) {
        if (set.name == name)
            return &set;
    }
    return nullptr;
}

} // namespace

// Checks samples of the three texts a column has: the stored name, the short title and the long
// name. Then it walks the whole catalogue, where the position of a column must equal its enum
// value.
TEST(WatchlistColumnCatalogue, NamesEveryColumnOnceInCatalogueOrder)
{
    struct Case {
        WatchlistColumn column;
        std::string_view name;
        std::string_view title;
        std::string_view long_name;
    };
    for (auto const& [column, name, title, long_name] : std::array<Case, 6> { {
             { Price, "price", "Price", "Price" },
             { NetChange, "net_change", "Net Chg", "Net Chng" },
             { TotalVolume, "total_volume", "Vol", "Total Volume" },
             { ChangePercent, "change_percent", "% Chg", "Chg %" },
             { DivYield, "div_yield", "Yield", "Div Yield (est.)" },
             { Ssr, "ssr", "SSR", "SSR" },
         } }) {
        EXPECT_EQ(watchlist_column_name(column), name);
        EXPECT_EQ(watchlist_column_title(column), title) << name;
        EXPECT_EQ(watchlist_column_long_name(column), long_name) << name;
    }

    auto const& all = watchlist_columns();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(all[i]), i);
        // Looking up each name must lead back to its own column. This also proves the names
        // unique, because of two columns that shared a name one would get the other back.
        EXPECT_EQ(enum_from_name(watchlist_column_name(all[i]), watchlist_column_names()), all[i]) << i;
    }
    // Stored names are matched with their case, so the title "Price" does not find "price".
    EXPECT_EQ(enum_from_name("Price", watchlist_column_names()), std::nullopt);
    EXPECT_EQ(enum_from_name("", watchlist_column_names()), std::nullopt);
}

// The result lists the whole catalogue: first the given columns, visible and in the given order,
// then the others, hidden and in catalogue order. The second Price is dropped, so Price and Bid
// take the first two places and the rest starts at the third.
TEST(ColumnPrefsFromVisible, ShowsTheGivenColumnsOnceThenHidesTheRest)
{
    auto const columns = column_prefs_from_visible({ Price, Bid, Price });
    ASSERT_EQ(columns.size(), watchlist_column_count);
    EXPECT_EQ(columns[0], (ColumnPref { Price, true }));
    EXPECT_EQ(columns[1], (ColumnPref { Bid, true }));
    ColumnList rest;
    for (auto column : watchlist_columns()) {
        if (column != Price && column != Bid)
            rest.push_back({ column, false });
    }
    EXPECT_EQ(ColumnList(columns.begin() + 2, columns.end()), rest);
}

// The given entries come first and keep their visibility, and of the two Ssr entries the first one
// wins, so Ssr stays visible. Missing columns follow by catalogue number, visible if the Default
// set shows them and hidden otherwise.
TEST(NormalizeColumnPrefs, KeepsFirstEntriesAndAppendsMissingColumnsByCatalogueNumber)
{
    auto const normalized = normalize_column_prefs({ { Ssr, true }, { Bid, false }, { Ssr, false } });
    ASSERT_EQ(normalized.size(), watchlist_column_count);
    EXPECT_EQ(normalized[0], (ColumnPref { Ssr, true }));
    EXPECT_EQ(normalized[1], (ColumnPref { Bid, false }));
    EXPECT_EQ(normalized[2], (ColumnPref { Price, true }));
    // Default shows 19 columns. Without Bid, which was given, 18 of them are appended, and after
    // the two given entries they fill places 2 to 19, ending with QuoteTime. The hidden ones start
    // at 20.
    EXPECT_EQ(normalized[19], (ColumnPref { QuoteTime, true }));
    EXPECT_EQ(normalized[20], (ColumnPref { ChangePercent, false }));
    EXPECT_EQ(normalized[29], (ColumnPref { SharesOut, false }));

    ASSERT_NE(builtin_set("Default"), nullptr);
    // Normalizing an empty list yields the Default set, so a layout without stored columns looks
    // like the default.
    EXPECT_EQ(builtin_set("Default")->columns, normalize_column_prefs({}));
}

// The sets are compared as full lists, so their hidden columns count too and must stand in the
// order column_prefs_from_visible gives them. The order of the sets themselves is fixed as well.
TEST(BuiltinColumnSets, ShowTheirColumnsInOrder)
{
    struct Case {
        std::string_view name;
        std::vector<WatchlistColumn> visible;
    };
    auto const& sets = builtin_column_sets();
    std::array<Case, 5> const cases { {
        { "Default",
            { Price, Last, NetChange, Bid, Ask, Open, Close, High, Low, BidSize, BidExchange, AskSize, AskExchange,
                MidPrice, Spread, Tick, TotalVolume, TradeTime, QuoteTime } },
        { "Quotes", { Price, NetChange, ChangePercent, Bid, Ask, BidSize, AskSize, Spread, TotalVolume } },
        { "Day range", { Price, ChangePercent, Open, High, Low, Close, TotalVolume, AvgVolume } },
        { "52-week", { Price, ChangePercent, High52, Low52, Off52High, TotalVolume } },
        { "Fundamentals", { Price, ChangePercent, MarketCap, Pe, SharesOut, Dividend, DivYield, AvgVolume } },
    } };
    // A difference in count ends the test here, before the loop indexes both lists with the same
    // number.
    ASSERT_EQ(sets.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(sets[i].name, cases[i].name);
        EXPECT_EQ(sets[i].columns, column_prefs_from_visible(cases[i].visible)) << cases[i].name;
    }
}

// Names are trimmed before they are judged: " \t" counts as empty and " Fundamentals " as built
// in. The comparison with built-in names ignores case, so "day RANGE" is refused too, and the
// refused saves add no set.
TEST(SaveColumnSet, RefusesBlankAndBuiltInNamesAndReplacesByNameIgnoringCase)
{
    auto const columns = column_prefs_from_visible({ Price, Pe });
    std::vector<ColumnSet> sets { { "Tech", column_prefs_from_visible({ Bid }) } };

    EXPECT_EQ(save_column_set(sets, " \t", columns), SaveColumnSetResult::EmptyName);
    EXPECT_EQ(save_column_set(sets, " Fundamentals ", columns), SaveColumnSetResult::BuiltInName);
    EXPECT_EQ(save_column_set(sets, "day RANGE", columns), SaveColumnSetResult::BuiltInName);
    EXPECT_EQ(sets.size(), 1u);

    // Saving "tech" over "Tech" replaces the set and takes over the new spelling; a second entry
    // that differs just in case must not appear.
    EXPECT_EQ(save_column_set(sets, "tech", columns), SaveColumnSetResult::Saved);
    EXPECT_EQ(sets, (std::vector<ColumnSet> { { "tech", columns } }));

    // A new name is appended at the end and stored without the spaces around it.
    EXPECT_EQ(save_column_set(sets, " Growth ", columns), SaveColumnSetResult::Saved);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].name, "Growth");
}

// A set matches if its visible columns are the same in the same order; where hidden columns stand
// does not matter.
TEST(MatchingColumnSet, ComparesVisibleColumnsInOrderUserSetsFirst)
{
    auto const& builtin = builtin_column_sets();
    // Starts with the nine columns of the Quotes set plus Ssr and Tick in places 9 and 10. Hiding
    // these two leaves the nine, and swapping place 9 with place 20, hidden as well, changes the
    // hidden order alone, so "Quotes" is still found.
    auto quotes = column_prefs_from_visible(
        { Price, NetChange, ChangePercent, Bid, Ask, BidSize, AskSize, Spread, TotalVolume, Ssr, Tick });
    quotes[9].visible = false;
    quotes[10].visible = false;
    std::swap(quotes[9], quotes[20]);
    EXPECT_EQ(matching_column_set({}, builtin, quotes), "Quotes");

    // Bid and Ask change places here. Both are visible, so the same columns in another order match
    // no set.
    std::swap(quotes[3], quotes[4]);
    EXPECT_EQ(matching_column_set({}, builtin, quotes), std::nullopt);

    // "My quotes" repeats the columns of the built-in Quotes set, so both fit, and the user's name
    // has to be returned.
    std::vector<ColumnSet> const user { { "Mine", column_prefs_from_visible({ Bid }) },
        { "My quotes", builtin_set("Quotes")->columns } };
    EXPECT_EQ(matching_column_set(user, builtin, builtin_set("Quotes")->columns), "My quotes");
    EXPECT_EQ(matching_column_set(user, builtin, normalize_column_prefs({})), "Default");
    // A list with all columns hidden equals none of the sets and has no name.
    EXPECT_EQ(matching_column_set(user, builtin, column_prefs_from_visible({})), std::nullopt);
}

// Each row fills an otherwise empty quote, so whatever its function does not set is absent. Manual
// and Symbol have no figure to sort by, and a figure that comes out as NaN is dropped, because NaN
// has no place in an ordering.
TEST(SortKeyValue, ReadsTheKeysFigureAndDropsValuesThatAreNotFinite)
{
    struct Case {
        std::string_view what;
        SortKey key;
        void (*fill)(Quote&);
        std::optional<double> expected;
    };
    for (auto const& [what, key, fill, expected] : std::array<Case, 19> { {
             { "manual", SortKey::Manual, [](Quote& q) { q.last = 5; }, std::nullopt },
             { "symbol", SortKey::Symbol,
                 [](Quote& q) {
                     q.symbol = "AAPL";
                     q.last = 5;
                 },
                 std::nullopt },
             { "last prefers last_trade", SortKey::Last,
                 [](Quote& q) {
                     q.last = 5;
                     q.last_trade = 6;
                 },
                 6 },
             { "last falls back to last", SortKey::Last, [](Quote& q) { q.last = 5; }, 5 },
             { "regular_last prefers regular_last", SortKey::RegularLast,
                 [](Quote& q) {
                     q.last = 5;
                     q.last_trade = 6;
                     q.regular_last = 7;
                 },
                 7 },
             { "regular_last falls back to last", SortKey::RegularLast,
                 [](Quote& q) {
                     // Without regular_last the fallback is last and not last_trade, so 5 is
                     // expected and not 6.
                     q.last = 5;
                     q.last_trade = 6;
                 },
                 5 },
             { "change from last, not last_trade", SortKey::ChangePercent,
                 [](Quote& q) {
                     // The previous close is last minus net change, 105 - 5 = 100, and 5 / 100 is
                     // 5%. Taking last_trade instead would give 5 / 295, about 1.7%.
                     q.last = 105;
                     q.last_trade = 300;
                     q.net_change = 5;
                 },
                 5 },
             { "change without a previous close", SortKey::ChangePercent,
                 [](Quote& q) {
                     // Here last and net change are equal, so the previous close is 0 and there is
                     // nothing to divide by.
                     q.last = 5;
                     q.net_change = 5;
                 },
                 std::nullopt },
             { "change without net change", SortKey::ChangePercent, [](Quote& q) { q.last = 5; }, std::nullopt },
             { "change of infinite last", SortKey::ChangePercent,
                 [](Quote& q) {
                     // The test for finite values applies to the result, not to the input: 5
                     // divided by infinity is 0, a finite figure that is kept.
                     q.last = infinity;
                     q.net_change = 5;
                 },
                 0 },
             { "change of NaN last", SortKey::ChangePercent,
                 [](Quote& q) {
                     q.last = not_a_number;
                     q.net_change = 5;
                 },
                 std::nullopt },
             { "volume", SortKey::Volume, [](Quote& q) { q.volume = 1234567; }, 1234567 },
             { "market cap NaN", SortKey::MarketCap, [](Quote& q) { q.market_cap = not_a_number; }, std::nullopt },
             { "pe", SortKey::Pe, [](Quote& q) { q.pe = 15.26; }, 15.26 },
             { "off high", SortKey::Off52High,
                 [](Quote& q) {
                     q.last = 150;
                     q.high52 = 200;
                 },
                 -25 },
             { "yield", SortKey::DivYield,
                 [](Quote& q) {
                     // The dividend counts four times a year: 0.5 * 4 / 200 * 100 = 1%.
                     q.last = 200;
                     q.dividend = 0.5;
                 },
                 1 },
             { "yield of zero price", SortKey::DivYield,
                 [](Quote& q) {
                     // A price of zero gives none rather than an infinite yield, which would
                     // otherwise sort above all real ones.
                     q.last = 0;
                     q.dividend = 0.5;
                 },
                 std::nullopt },
             { "yield without dividend", SortKey::DivYield,
                 [](Quote& q) {
                     q.last = 200;
                     q.dividend = 0;
                 },
                 std::nullopt },
             { "avg volume absent", SortKey::AvgVolume, [](Quote&) {}, std::nullopt },
         } }) {
        Quote quote;
        fill(quote);
        EXPECT_EQ(sort_key_value(key, quote), expected) << what;
    }
}

// Large figures are shortened with K, M or T and up to two decimals, without trailing zeros, so
// 456000 is "456K". Market cap adds "$", the P/E has one decimal, and the percentages have two.
// Last has a sort value but no text here, unlike the other keys with a figure in this table.
TEST(SortValueText, WritesAbbreviationsDecimalsAndPercentSigns)
{
    struct Case {
        SortKey key;
        void (*fill)(Quote&);
        std::optional<std::string> expected;
    };
    for (auto const& [key, fill, expected] : std::array<Case, 10> { {
             { SortKey::Volume, [](Quote& q) { q.volume = 1234567; }, "1.23M" },
             { SortKey::AvgVolume, [](Quote& q) { q.avg_volume = 456000; }, "456K" },
             { SortKey::MarketCap, [](Quote& q) { q.market_cap = 999; }, "$999" },
             { SortKey::MarketCap, [](Quote& q) { q.market_cap = 2.87e12; }, "$2.87T" },
             { SortKey::Pe, [](Quote& q) { q.pe = 15.26; }, "15.3" },
             { SortKey::Off52High,
                 [](Quote& q) {
                     q.last = 87.66;
                     q.high52 = 100;
                 },
                 "-12.34%" },
             { SortKey::DivYield,
                 [](Quote& q) {
                     // Four dividends of 0.13 make 0.52 a year, which on a price of 100 is
                     // "0.52%".
                     q.last = 100;
                     q.dividend = 0.13;
                 },
                 "0.52%" },
             { SortKey::Last, [](Quote& q) { q.last = 5; }, std::nullopt },
             { SortKey::Symbol, [](Quote& q) { q.symbol = "AAPL"; }, std::nullopt },
             { SortKey::Pe, [](Quote&) {}, std::nullopt },
         } }) {
        Quote quote;
        fill(quote);
        EXPECT_EQ(sort_value_text(key, quote), expected) << enum_name(key, sort_key_names);
    }
}

// The names are what gets stored, so renaming one would make saved sort settings unreadable. As
// with the column names, case matters in the lookup.
TEST(SortKeyNames, RoundTripTheStoredNames)
{
    EXPECT_EQ(enum_name(SortKey::ChangePercent, sort_key_names), "change_percent");
    EXPECT_EQ(enum_name(SortKey::RegularLast, sort_key_names), "regular_last");
    // The codes 0 to 10 cover the eleven keys used in the sort value test. The bound is written by
    // hand, so a key added after them needs a higher one to be checked.
    for (std::uint8_t code = 0; code <= 10; ++code) {
        auto const key = static_cast<SortKey>(code);
        EXPECT_EQ(enum_from_name(enum_name(key, sort_key_names), sort_key_names), key) << int(code);
    }
    EXPECT_EQ(enum_from_name("Manual", sort_key_names), std::nullopt);
}

// One quote with three different prices shows which one a column reads: Price takes last_trade,
// 102, and Last takes regular_last, 101. ChangePercent works from last, 100, with a previous close
// of 100 - 4 = 96.
TEST(WatchlistColumnNumber, GivesTheValueBehindEachNumberColumn)
{
    Quote quote;
    quote.last = 100;
    quote.last_trade = 102;
    quote.regular_last = 101;
    quote.net_change = 4;
    quote.bid = 99;
    // A negative dividend must come out as no value, not as -1.
    quote.dividend = -1;
    // The stored high lies below the last trade, so the High52 column must show the widened 102,
    // as quote_high52 does.
    quote.high52 = 101;
    quote.low52 = 90;
    // Tick and ssr are set here, so nullopt for their columns means that they are not number
    // columns, not that data is absent.
    quote.tick = 1;
    quote.ssr = true;
    struct Case {
        WatchlistColumn column;
        std::optional<double> expected;
    };
    for (auto const& [column, expected] : std::array<Case, 11> { {
             { Price, 102 },
             { Last, 101 },
             { NetChange, 4 },
             { Bid, 99 },
             { Ask, std::nullopt },
             { ChangePercent, 4.0 / 96.0 * 100.0 },
             { High52, 102 },
             { Low52, 90 },
             { Dividend, std::nullopt },
             { Tick, std::nullopt },
             { Ssr, std::nullopt },
         } })
        EXPECT_EQ(watchlist_column_number(column, quote), expected) << watchlist_column_name(column);
}
