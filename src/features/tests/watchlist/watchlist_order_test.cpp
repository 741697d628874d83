// The display order of a watchlist widget: the keys, values before no values in both
// directions, byte order of symbols, the one-second cache, header clicks and cycling.
#include <kovex/features/watchlist/watchlist_order.h>

#include "watchlist_harness.h"

#include <kovex/storage/prefs/prefs_accessors.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace kovex::features::watchlist {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::WatchlistHarness;

// Feeds quotes into the market store, sets a sort on the widget and compares the symbols it would
// show, top to bottom. `change` builds a quote whose percent change follows from its last and net
// change, `sort` sets key and direction, and `sorted` asks the view for its order. That order is
// cached for up to a second of the driven clock, so a new quote alone need not change what
// `sorted` returns. Other tests check the pure ordering and key functions, or the ways a header
// click, a cycle or a menu choice picks key and direction.
core::Quote change(std::string symbol, double last, std::optional<double> net_change)
{
    auto quote = testing::quote_of(std::move(symbol));
    quote.last = last;
    quote.net_change = net_change;
    return quote;
}

std::vector<std::string> sorted(WatchlistHarness& w)
{
    return w.update(
        [](WatchlistView& view, gui::Context<WatchlistView>& cx) { return watchlist_sorted_symbols(view, cx); });
}

void sort(WatchlistHarness& w, SortKey key, bool descending)
{
    w.update(
        [&](WatchlistView& view, gui::Context<WatchlistView>& cx) { set_watchlist_sort(view, descending, key, cx); });
}

// The percent is taken against the previous close, which is last minus net change: UP gives 10 /
// (110 - 10), or +10 %. ZERO gives 10 - 10 = 0 as the close, so there is nothing to divide by and
// it counts as having no value, like NONE with its missing net change. NONE stays ahead of ZERO in
// both directions, so descending is not simply the ascending result reversed.
TEST(WatchlistOrder, ASymbolWithoutAValueGoesLastInBothDirections)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "NONE", "UP", "DOWN", "FLAT", "ZERO" }) });
    w.quote(change("UP", 110, 10)); // +10 %
    w.quote(change("NONE", 50, std::nullopt));
    w.quote(change("DOWN", 90, -10)); // -10 %
    w.quote(change("FLAT", 100, 0));
    w.quote(change("ZERO", 10, 10)); // no previous close: no value

    sort(w, SortKey::ChangePercent, true);
    EXPECT_THAT(sorted(w), ElementsAre("UP", "FLAT", "DOWN", "NONE", "ZERO"));
    sort(w, SortKey::ChangePercent, false);
    EXPECT_THAT(sorted(w), ElementsAre("DOWN", "FLAT", "UP", "NONE", "ZERO"))
        << "no values keep their list order at the end";
}

TEST(WatchlistOrder, ValuesOrderByTheTotalOrderOfDoublesAndKeepTiesInListOrder)
{
    // The results are indices into this vector. In the total order -0.0 is below 0.0, so index 2
    // comes before 0 when ascending; a plain `<` would call them equal and leave 0 first. The two
    // 2.5 values stay as 3, 4 in both directions, and the empty ones, 1 and 6, stay at the end.
    std::vector<std::optional<double>> const values { 0.0, std::nullopt, -0.0, 2.5, 2.5, -1e300, std::nullopt };
    EXPECT_THAT(value_order(values, false), ElementsAre(5, 2, 0, 3, 4, 1, 6));
    EXPECT_THAT(value_order(values, true), ElementsAre(3, 4, 0, 2, 5, 1, 6));
}

TEST(WatchlistOrder, TheSymbolKeyIsByteOrder)
{
    WatchlistHarness w;
    // Uppercase ASCII letters have smaller byte values than lowercase ones, so B comes before a,
    // and a prefix comes before the longer symbol. No two symbols are equal, so descending is the
    // exact reverse.
    w.lists({ testing::list(1, "Default", { "ab", "AB", "B", "A", "a", "ABC" }) });
    sort(w, SortKey::Symbol, false);
    EXPECT_THAT(sorted(w), ElementsAre("A", "AB", "ABC", "B", "a", "ab"));
    sort(w, SortKey::Symbol, true);
    EXPECT_THAT(sorted(w), ElementsAre("ab", "a", "B", "ABC", "AB", "A"));
}

TEST(WatchlistOrder, ManualIsTheListOrderInEitherDirection)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "C", "A", "B" }) });
    // A is the one symbol with a quote, and it still keeps its place: the manual order looks at
    // neither values nor direction.
    w.quote(change("A", 1, 0));
    sort(w, SortKey::Manual, true);
    EXPECT_THAT(sorted(w), ElementsAre("C", "A", "B"));
}

// A kept copy stands in for a symbol that has no live quote, as for COPY with 5. BOTH has a live
// quote that lacks a volume, so it counts as having no value and goes last. Were its copy's 1,000
// used, it would come first, ahead of LIVE with 10.
TEST(WatchlistOrder, ALiveQuoteWithoutTheValueIsNotLookedUpInTheCopies)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "LIVE", "COPY", "BOTH" }) });
    auto live = testing::quote_of("LIVE");
    live.volume = 10;
    w.quote(live);
    w.quote(testing::quote_of("BOTH")); // a live quote without a volume
    w.keep_copy("COPY", [](core::Quote& copy) { copy.volume = 5; });
    w.keep_copy("BOTH", [](core::Quote& copy) { copy.volume = 1'000; });
    sort(w, SortKey::Volume, true);
    EXPECT_THAT(sorted(w), ElementsAre("LIVE", "COPY", "BOTH"));
}

TEST(WatchlistOrder, LiveValuesReorderAtMostOnceASecond)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "A", "B" }) });
    w.quote(change("A", 10, 0));
    w.quote(change("B", 20, 0));
    sort(w, SortKey::Last, true);
    EXPECT_THAT(sorted(w), ElementsAre("B", "A"));

    // A now beats B by 30 to 20, but the order computed before this quote stays in use through 999
    // ms and is computed anew at exactly 1,000 ms. This keeps rows from jumping about with each
    // tick.
    w.quote(change("A", 30, 0));
    w.advance(999ms);
    EXPECT_THAT(sorted(w), ElementsAre("B", "A")) << "the cached order";
    w.advance(1ms);
    EXPECT_THAT(sorted(w), ElementsAre("A", "B"));

    w.quote(change("B", 40, 0));
    sort(w, SortKey::Last, false);
    EXPECT_THAT(sorted(w), ElementsAre("A", "B")) << "a sort change computes anew";
}

TEST(WatchlistOrder, NewListsFromTheServerAreSortedAtOnce)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "B", "A" }) });
    sort(w, SortKey::Symbol, false);
    EXPECT_THAT(sorted(w), ElementsAre("A", "B"));
    // The list id and the sort are unchanged and the clock has not moved, so a cache judged by
    // those alone would still return A and B without C. New symbols must drop the cached order.
    w.lists({ testing::list(1, "Default", { "C", "B", "A" }) });
    EXPECT_THAT(sorted(w), ElementsAre("A", "B", "C")) << "the same list's new symbols, with no time gone by";
    // A repeated delivery must not let the server's order, C, B, A, show through.
    w.lists({ testing::list(1, "Default", { "C", "B", "A" }) });
    EXPECT_THAT(sorted(w), ElementsAre("A", "B", "C")) << "the same symbols again";
}

TEST(WatchlistOrder, SortValuesFollowTheirKeys)
{
    core::Quote quote;
    quote.last_trade = 50;
    quote.last = 49;
    quote.high52 = 40;
    quote.dividend = 0.25;
    EXPECT_EQ(core::sort_key_value(SortKey::Last, quote), 50) << "the price is preferred to the last";
    // The high of 40 is below the price of 50, so the distance from it is held at 0 and does not
    // turn negative.
    EXPECT_EQ(core::sort_key_value(SortKey::Off52High, quote), 0) << "a high below the price";
    // 0.25 × 4 / 50 × 100 = 2: the dividend counts as a quarterly amount, and the yield is a
    // percentage of the preferred price, 50, not of the last, 49.
    EXPECT_EQ(core::sort_key_value(SortKey::DivYield, quote), 2);
    EXPECT_EQ(core::sort_key_value(SortKey::RegularLast, quote), 49);
    // Symbols are compared as text, so this key has no number to give.
    EXPECT_EQ(core::sort_key_value(SortKey::Symbol, quote), std::nullopt);
}

TEST(WatchlistOrder, TheSortIsStoredAndReadByTheNextWidget)
{
    WatchlistHarness w;
    sort(w, SortKey::Pe, true);
    EXPECT_EQ(storage::prefs_watchlist_sort(*w.prefs), (storage::WatchlistSort { SortKey::Pe, true }));
    // The second widget shares the preferences store, so it takes up the sort when it is created,
    // without any call to set it.
    auto next = w.open_view();
    EXPECT_EQ(next.read(w.app()).sort_key, SortKey::Pe);
    EXPECT_TRUE(next.read(w.app()).descending);
}

TEST(WatchlistOrder, HeaderClicksSortByTheirColumnsKey)
{
    WatchlistHarness w;
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        view.sort_menu_open = true;
        // The net change column has no key of its own and sorts by percent change. A click on the
        // percent column afterwards therefore meets the key already in use and flips the
        // direction, even though it is a different column.
        sort_by_watchlist_column(view, WatchlistColumn::NetChange, cx);
    });
    EXPECT_EQ(w.read().sort_key, SortKey::ChangePercent);
    EXPECT_TRUE(w.read().descending);
    EXPECT_FALSE(w.read().sort_menu_open);

    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        sort_by_watchlist_column(view, WatchlistColumn::ChangePercent, cx);
    });
    EXPECT_EQ(w.read().sort_key, SortKey::ChangePercent);
    EXPECT_FALSE(w.read().descending) << "the same key flips";

    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        sort_by_watchlist_column(view, WatchlistColumn::Bid, cx);
    });
    EXPECT_EQ(w.read().sort_key, SortKey::ChangePercent) << "the bid column does not sort";
    EXPECT_FALSE(w.read().descending);

    struct Case {
        WatchlistColumn column;
        std::optional<SortKey> key;
    };
    // Column and key names do not line up: the Price column sorts by `Last`, while the Last column
    // sorts by `RegularLast`. An empty key marks a column whose header does not sort.
    for (auto const& c : std::array<Case, 6> { {
             { WatchlistColumn::Price, SortKey::Last },
             { WatchlistColumn::Last, SortKey::RegularLast },
             { WatchlistColumn::TotalVolume, SortKey::Volume },
             { WatchlistColumn::DivYield, SortKey::DivYield },
             { WatchlistColumn::High52, std::nullopt },
             { WatchlistColumn::Ssr, std::nullopt },
         } })
        EXPECT_EQ(column_sort_key(c.column), c.key) << core::watchlist_column_name(c.column);
}

TEST(WatchlistOrder, CyclingWalksTheKeysUpToDividendYieldThenBackToManual)
{
    struct Case {
        SortKey from;
        SortKey to;
        bool descending;
    };
    // The expected direction is the one the new key starts in. `RegularLast` lies outside the
    // cycle, so cycling from it goes back to Manual, as it does from the last key in the cycle.
    for (auto const& c : std::array<Case, 5> { {
             { SortKey::Manual, SortKey::Symbol, false },
             { SortKey::Symbol, SortKey::Last, true },
             { SortKey::Off52High, SortKey::DivYield, true },
             { SortKey::DivYield, SortKey::Manual, false },
             { SortKey::RegularLast, SortKey::Manual, false },
         } }) {
        WatchlistHarness w;
        // The old key is set against its own starting direction. Manual, for example, is set to
        // descending, and Symbol must still come out ascending.
        sort(w, c.from, !starts_descending(c.from));
        w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
            view.sort_menu_open = true;
            cycle_watchlist_sort(view, cx);
        });
        EXPECT_EQ(w.read().sort_key, c.to) << core::enum_name(c.from, core::sort_key_names);
        EXPECT_EQ(w.read().descending, c.descending) << core::enum_name(c.from, core::sort_key_names);
        EXPECT_FALSE(w.read().sort_menu_open);
    }
}

TEST(WatchlistOrder, ChoosingAKeyAnewStartsInItsDirectionAndTheSameKeyKeepsIt)
{
    WatchlistHarness w;
    auto choose = [&](SortKey key) {
        w.update(
            [&](WatchlistView& view, gui::Context<WatchlistView>& cx) { choose_watchlist_sort_key(view, key, cx); });
    };
    choose(SortKey::MarketCap);
    EXPECT_TRUE(w.read().descending);
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { flip_watchlist_sort(view, cx); });
    EXPECT_FALSE(w.read().descending);
    // Choosing the current key again leaves the flipped direction alone, unlike a header click,
    // which would turn it round.
    choose(SortKey::MarketCap);
    EXPECT_FALSE(w.read().descending);
    choose(SortKey::Symbol);
    EXPECT_FALSE(w.read().descending);
}

TEST(WatchlistOrder, ASortChangeBringsTheSelectedRowIntoView)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "C", "A", "B" }) });
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        set_selected_symbol(view, "C", cx);
        set_watchlist_sort(view, false, SortKey::Symbol, cx);
    });
    // C is first in the list but third once sorted, so the scroll must go to index 2, its place in
    // the new order, and not to its old index 0. The assertion stops the test before an empty
    // scroll request could be read.
    auto const pending = w.read().list_scroll.shared()->pending_scroll;
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->first, 2u);
}

} // namespace
} // namespace kovex::features::watchlist
