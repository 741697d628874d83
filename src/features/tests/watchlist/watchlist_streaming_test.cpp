// The streamed rows of a watchlist widget: the window around the visible rows, the background
// sweep of the rest (held at most 3 s a batch, a pass at most every 15 s, paused while no live
// value orders the rows) and the redraw filter of market ticks.
#include <kovex/features/watchlist/watchlist_streaming.h>

#include "watchlist_harness.h"

#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_rows_state.h>
#include <kovex/testing/captured_log.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace kovex::features::watchlist {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::numbered_symbols;
using testing::WatchlistHarness;

// Symbols `from` to `to` (excluded) of the numbered list, as the registry lists them.
std::vector<std::string> sorted_slice(std::vector<std::string> const& symbols, std::size_t from, std::size_t to)
{
    // Both ends are row indexes and `to` is left out, so 90 to 130 gives 40 symbols. `to` must not
    // exceed the size of the list, as nothing clamps it here.
    std::vector<std::string> slice(
        symbols.begin() + static_cast<std::ptrdiff_t>(from), symbols.begin() + static_cast<std::ptrdiff_t>(to));
    // The sort is by text, so "S10" comes before "S2". The comparisons with subscribed() are
    // between ordered vectors, and a slice left in list order would fail them although it holds
    // the same symbols.
    std::sort(slice.begin(), slice.end());
    return slice;
}

// Calls what a frame calls to get its rows and drops the result: the tests want its side effect,
// the move of the stream window and of the subscription that follows it.
void show_rows(WatchlistHarness& w, RowRange rows)
{
    w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        prepare_watchlist_rows(view, rows, RowsPane::Rail, cx);
    });
}

// Sorts in the direction starts_descending() gives for the key, so callers name the key alone. The
// key also decides whether the sweep runs, which is why most sweep tests call this before they
// advance the clock.
void sort_by(WatchlistHarness& w, SortKey key)
{
    w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        set_watchlist_sort(view, starts_descending(key), key, cx);
    });
}

// The window is the visible rows plus ten on either side, cut to the list. It stays put while the
// visible rows are well inside it, so that small scrolls cost no new subscription.
TEST(WatchlistStreamWindow, ReCentresOnlyNearItsEdges)
{
    struct Case {
        RowRange visible;
        RowRange current;
        std::size_t count;
        RowRange expected;
    };
    // In order: no window yet, so 0..20 grows to 0..30; a list of 8 cuts it; a far jump gives
    // 100-10 to 120+10; ten rows spare on both sides keep 0..40; four spare at the end (36 of 40)
    // move it to 6..46; a visible row before the window moves it, with 5-10 held at 0; a list
    // shrunk to 12 cuts a window that reached 30.
    for (auto const& c : std::array<Case, 7> { {
             { { 0, 20 }, { 0, 0 }, 500, { 0, 30 } },
             { { 0, 20 }, { 0, 0 }, 8, { 0, 8 } },
             { { 100, 120 }, { 0, 30 }, 500, { 90, 130 } },
             { { 10, 30 }, { 0, 40 }, 500, { 0, 40 } },
             { { 16, 36 }, { 0, 40 }, 500, { 6, 46 } },
             { { 5, 25 }, { 6, 46 }, 500, { 0, 35 } },
             { { 0, 20 }, { 0, 30 }, 12, { 0, 12 } },
         } }) {
        auto const got = recentred_stream_window(c.visible, c.current, c.count);
        // The message spells out the ranges and the count because the cases share one loop and
        // carry no name of their own.
        EXPECT_EQ(got, c.expected) << c.visible.first << ".." << c.visible.end << " in " << c.current.first << ".."
                                   << c.current.end << " of " << c.count << ": " << got.first << ".." << got.end;
    }
}

TEST(WatchlistStreaming, SubscribesTheRowsAroundTheVisibleOnesBeforeAnySweep)
{
    // The resubscription line is logged at debug, so the level must be lowered before the widget
    // does anything, or there would be nothing to capture.
    core::logger("kovex::features::watchlist::streaming")->set_level(spdlog::level::debug);
    kovex::testing::CapturedLog log("kovex::features::watchlist::streaming");
    WatchlistHarness w;
    auto const symbols = numbered_symbols(500);
    w.lists({ testing::list(1, "Default", symbols) });
    EXPECT_EQ(w.subscribed(), sorted_slice(symbols, 0, 30)) << "rows 0..20 at start";

    // A jump far outside 0..30 replaces the window as a whole: the first thirty symbols leave the
    // subscription and rows 90 to 130 take their place.
    show_rows(w, { 100, 120 });
    EXPECT_EQ(w.subscribed(), sorted_slice(symbols, 90, 130));
    EXPECT_EQ(w.read().stream_window, (RowRange { 90, 130 }));
    // The clock has not been advanced, so what is subscribed here comes from the window alone.
    EXPECT_TRUE(w.read().sweep_batch.empty()) << "no sweep tick has run";
    auto const lines = log.at(spdlog::level::debug);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "watchlist streams 40 of 500 symbol(s) (rows 90..130, sweep batch 0)");

    // Six rows are still spare at the end (124 of 130), which is enough to stay; the table of
    // cases above shows that four are not.
    show_rows(w, { 104, 124 });
    EXPECT_EQ(w.read().stream_window, (RowRange { 90, 130 })) << "clear of the edges: nothing moves";
    // The count of debug lines stands for the count of resubscriptions: an equal count shows that
    // the call sent none, which the unchanged window alone would not prove.
    EXPECT_EQ(log.at(spdlog::level::debug).size(), lines.size()) << "nothing resubscribed";

    // With fewer symbols than the window can hold, the whole list is streamed and the range ends
    // at the list's size.
    WatchlistHarness small;
    small.lists({ testing::list(1, "Default", numbered_symbols(8)) });
    EXPECT_EQ(small.subscribed(), sorted_slice(numbered_symbols(8), 0, 8));
}

TEST(WatchlistStreaming, TheEntriesAskForQuotesOnlyAndMarkOptionSymbols)
{
    std::vector<std::string> const symbols { "AAPL", "AAPL240315C00150000" };
    // The entries keep the order of the symbols. The second field turns to 1 for the option
    // symbol, the third is 1 for both, and the last two stay 0.
    EXPECT_THAT(watchlist_quote_entries(symbols),
        ElementsAre(
            app::MarketDataWish { "AAPL", 0, 1, 0, 0 }, app::MarketDataWish { "AAPL240315C00150000", 1, 1, 0, 0 }));
}

TEST(WatchlistSweep, ABatchWithoutQuotesIsReleasedAfterThreeSecondsAndPassesAreFifteenSecondsApart)
{
    WatchlistHarness w;
    auto const symbols = numbered_symbols(100);
    w.lists({ testing::list(1, "Default", symbols) });
    // The sweep needs a sort that reads live values; without this call no batch would start.
    sort_by(w, SortKey::Last);

    // The ticks of the first 20 s: when each batch started and what it held.
    struct Batch {
        // Measured from the moment before the first tick, so a batch started by that tick has 250
        // ms here, not zero.
        gui::Duration at;
        std::vector<std::string> symbols;
    };
    std::vector<Batch> batches;
    std::optional<gui::Instant> seen;
    auto const start = w.app().clock().now();
    // 80 ticks of 250 ms make 20 s: long enough for the second pass at 15.25 s and its second
    // batch at 18.25 s, too short for a third pass.
    for (int tick = 1; tick <= 80; ++tick) {
        w.advance(250ms);
        auto const& view = w.read();
        // A new start time marks a new batch. Comparing the symbols instead would not do, since a
        // later pass sweeps the same ones again.
        if (view.sweep_started && view.sweep_started != seen) {
            seen = view.sweep_started;
            batches.push_back({ *view.sweep_started - start, view.sweep_batch });
        }
    }
    // Of 100 symbols 30 are streamed and 70 are left, which makes a batch of 50 and one of 20 per
    // pass. No quote is delivered in this test, so each batch is held for its full 3 s.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].at, 250ms) << "the first pass starts at the first tick";
    EXPECT_EQ(batches[0].symbols, std::vector<std::string>(symbols.begin() + 30, symbols.begin() + 80))
        << "the streamed rows are not swept";
    EXPECT_EQ(batches[1].at, 3250ms) << "released 3 s after it started, the next batch on the same tick";
    EXPECT_EQ(batches[1].symbols, std::vector<std::string>(symbols.begin() + 80, symbols.end()));
    // The 15 s count from the start of the first pass (0.25 + 15), not from the end of its last
    // batch at 6.25 s.
    EXPECT_EQ(batches[2].at, 15250ms) << "the second pass, 15 s after the first began";
    EXPECT_EQ(batches[2].symbols, std::vector<std::string>(symbols.begin() + 30, symbols.begin() + 80));
    EXPECT_EQ(batches[3].at, 18250ms);
}

// Between passes an idle list wakes nobody: the ticks rest until the next pass is due (not at
// all while the sweep is paused), and a change that may give them work starts them again.
TEST(WatchlistSweep, TheTicksRestUntilTheNextPassWhileTheyHaveNothingToDo)
{
    // One key orders by a live value and one does not, so the loop covers both ways of resting:
    // with a pass to wake for and with none.
    for (auto const key : { SortKey::Last, SortKey::Manual }) {
        WatchlistHarness w;
        w.lists({ testing::list(1, "Default", numbered_symbols(8)) });
        sort_by(w, key);
        // The first tick finds nothing to sweep, and after the second the ticks must be at rest.
        w.advance(250ms);
        w.advance(250ms);
        ASSERT_TRUE(w.read().stream_resting) << "every row is streamed, so the pass had nothing to sweep";
        auto const due = w.app().foreground().next_timer_due();
        if (key == SortKey::Manual)
            EXPECT_EQ(due, std::nullopt) << "a paused sweep has no pass to wake for";
        else
            EXPECT_EQ(due, w.read().next_sweep) << "the next wake is the next pass";

        // Read before the sort changes, so that the last check can tell whether the pass ran at
        // the time already set.
        auto const passes_at = w.read().next_sweep;
        // Both branches change to a live sort, Last to Volume and Manual to Last, and either
        // change must start the ticks again.
        sort_by(w, key == SortKey::Last ? SortKey::Volume : SortKey::Last);
        EXPECT_FALSE(w.read().stream_resting) << "a new sort starts the ticks";
        w.advance(250ms);
        EXPECT_TRUE(w.read().stream_resting);
        if (key == SortKey::Last) {
            // Advances by exactly what is left until the due time. A next_sweep later than the old
            // one then shows that the resting widget woke by itself and ran the pass.
            w.advance(passes_at - w.app().clock().now());
            EXPECT_GT(w.read().next_sweep, passes_at) << "the wake ran the pass when it was due";
        }
    }
}

TEST(WatchlistSweep, ABatchWhoseQuotesAllCameIsCopiedAtTheNextTick)
{
    WatchlistHarness w;
    auto const symbols = numbered_symbols(40);
    w.lists({ testing::list(1, "Default", symbols) });
    sort_by(w, SortKey::Volume);
    w.advance(250ms);
    // 40 symbols less the 30 of the window leave 10, below the cap of 50, so one batch takes them
    // all.
    ASSERT_EQ(w.read().sweep_batch.size(), 10u);
    EXPECT_EQ(w.subscribed().size(), 40u) << "the batch is subscribed with the window";
    for (auto const& symbol : w.read().sweep_batch) {
        auto quote = testing::quote_of(symbol);
        quote.volume = 1000;
        w.quote(quote);
    }
    // Only 500 ms have gone by, far less than the 3 s limit, so it is the arrival of the quotes
    // that releases the batch here and not its age.
    w.advance(250ms);
    EXPECT_TRUE(w.read().sweep_batch.empty());
    // The copies outlive the subscription: once the batch has left it, the snapshots are where the
    // sort finds these values.
    EXPECT_EQ(w.read().quote_snapshots.size(), 10u);
    EXPECT_EQ(w.read().quote_snapshots.at("S35").volume, 1000);
    EXPECT_EQ(w.subscribed().size(), 30u) << "the batch left the subscription";
}

TEST(WatchlistSweep, PausesWhileNoLiveValueOrdersTheRows)
{
    // Neither the user's own order nor the order by symbol depends on a quote, so sweeping for
    // them would fetch values that cannot move a row.
    for (auto const key : { SortKey::Manual, SortKey::Symbol }) {
        WatchlistHarness w;
        w.lists({ testing::list(1, "Default", numbered_symbols(100)) });
        sort_by(w, key);
        // 20 s is longer than the 15 s between passes, so a sweep that was merely waiting for its
        // next pass would show up within the loop.
        for (int tick = 0; tick < 80; ++tick) {
            w.advance(250ms);
            EXPECT_TRUE(w.read().sweep_batch.empty()) << core::enum_name(key, core::sort_key_names) << " tick " << tick;
        }
        EXPECT_EQ(w.subscribed().size(), 30u) << core::enum_name(key, core::sort_key_names);

        sort_by(w, SortKey::ChangePercent);
        w.advance(250ms);
        // 70 symbols lie outside the window, and the batch stops at its cap of 50.
        EXPECT_EQ(w.read().sweep_batch.size(), 50u) << "a live sort resumes the sweep at the next tick";

        // A batch out when the sort turns manual goes at the next tick.
        sort_by(w, SortKey::Manual);
        // The batch is 250 ms old at this tick, so it is the pause that drops it, not the 3 s
        // limit.
        w.advance(250ms);
        EXPECT_TRUE(w.read().sweep_batch.empty());
        EXPECT_EQ(w.subscribed().size(), 30u);
    }
}

TEST(WatchlistSweep, ANewPassForgetsTheCopiesOfSymbolsNoLongerListed)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "AAA", "BBB" }) });
    // Both copies must be in place before the first live pass, because the start of a pass is what
    // prunes them. The two listed symbols fit the window, so the pruning happens even when there
    // is nothing to sweep.
    w.keep_copy("GONE");
    w.keep_copy("AAA");
    sort_by(w, SortKey::Last);
    w.advance(250ms);
    EXPECT_FALSE(w.read().quote_snapshots.contains("GONE"));
    EXPECT_TRUE(w.read().quote_snapshots.contains("AAA"));
}

TEST(WatchlistSweep, SymbolsLeavingTheSubscriptionKeepTheirLastQuote)
{
    WatchlistHarness w;
    auto const symbols = numbered_symbols(200);
    w.lists({ testing::list(1, "Default", symbols) });
    // S3 lies in the starting window 0..30, so its quote is a live one at the time the window
    // moves away.
    auto first = testing::quote_of("S3");
    first.last = 12.5;
    first.volume = 100;
    w.quote(first);
    // An older copy that overlaps the live quote in volume but also has a pe, which the live one
    // lacks: the two fields show both halves of the merge.
    w.keep_copy("S3", [](core::Quote& older) {
        older.pe = 17;
        older.volume = 5;
    });
    // The window becomes 140..180 and S3 leaves the subscription; at that moment its live quote is
    // merged into the copy.
    show_rows(w, { 150, 170 });
    auto const& snapshot = w.read().quote_snapshots.at("S3");
    EXPECT_EQ(snapshot.last, 12.5);
    EXPECT_EQ(snapshot.volume, 100) << "the live fields replace the copy's";
    EXPECT_EQ(snapshot.pe, 17) << "fields the live quote lacks keep the copy's value";
}

TEST(WatchlistRedraw, OnlyTicksOfStreamedSymbolsRedrawTheWidget)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", numbered_symbols(100)) });
    int redraws = 0;
    // Counts the notifications of the view, each of which stands for one redraw of the widget.
    auto const counting = w.app().observe(w.view, [&](gui::Entity<WatchlistView>, gui::App&) { ++redraws; });

    auto quote = testing::quote_of("S80");
    quote.last = 10;
    w.quote(quote);
    EXPECT_EQ(redraws, 0) << "S80 is not streamed";

    // The same quote under a symbol inside 0..30 does redraw, so the zero above is due to the
    // symbol and not to the contents of the quote.
    quote.symbol = "S2";
    w.quote(quote);
    EXPECT_EQ(redraws, 1);

    // A burst within one update redraws once.
    w.harness.read().market_store.update(w.app(), [](app::MarketStore& store, gui::Context<app::MarketStore>& cx) {
        // Three ticks in one store update give one notification, so the count goes from 1 to 2 and
        // not to 4.
        for (double price : { 11.0, 12.0, 13.0 }) {
            auto tick = testing::quote_of("S4");
            tick.last = price;
            app::apply_quote(store, tick, cx);
        }
    });
    // Lets the pending work run before the count is read; the store is updated directly here, not
    // through the harness's quote().
    w.harness.test.run_until_parked();
    EXPECT_EQ(redraws, 2);
}

TEST(WatchlistRedraw, TwoWidgetsShareTheListsAndKeepTheirOwnWindows)
{
    WatchlistHarness w;
    // Opened before the lists arrive, so both widgets get them from the shared store and start
    // with the same window.
    auto second = w.open_view();
    auto const symbols = numbered_symbols(300);
    w.lists({ testing::list(1, "Default", symbols) });
    w.update(second, [](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        prepare_watchlist_rows(view, { 200, 220 }, RowsPane::Rail, cx);
        set_selected_symbol(view, "S210", cx);
    });
    // The first widget must be untouched by the other's scroll and selection: its subscription is
    // still 0..30 while the second has moved to 190..230.
    EXPECT_EQ(w.subscribed(), sorted_slice(symbols, 0, 30));
    EXPECT_EQ(w.subscribed(second), sorted_slice(symbols, 190, 230));
    EXPECT_EQ(w.read().selected_symbol, std::nullopt);
    EXPECT_EQ(second.read(w.app()).selected_symbol, "S210");
}

} // namespace
} // namespace kovex::features::watchlist
