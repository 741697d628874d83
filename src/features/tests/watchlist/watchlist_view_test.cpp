// The watchlist widget's own state: selecting a symbol sent by a linked widget, the notice, the
// state a frame's rows are drawn from (claiming missing names only after the frame), the flash
// redraw, and the life of its tasks.
#include <kovex/features/watchlist/watchlist_view.h>

#include "watchlist_harness.h"

#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_rows_state.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/elements/div.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace kovex::features::watchlist {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::WatchlistHarness;

// Asks for the rows as a frame would. The call has side effects the tests look at later, such as
// the flash timer and the claim of missing names, so some callers drop the result.
WatchlistRows rows_of(WatchlistHarness& w, RowRange range, RowsPane pane = RowsPane::Rail)
{
    return w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        return prepare_watchlist_rows(view, range, pane, cx);
    });
}

// Groups the symbols by command, so a test can tell one lookup of two names from two lookups.
// Reading the commands also takes them: a second call reports just what was sent since the first.
std::vector<std::vector<std::string>> name_lookups(WatchlistHarness& w)
{
    std::vector<std::vector<std::string>> lookups;
    for (auto const& command : w.commands()) {
        // Commands of other kinds are skipped, so saves or subscriptions cannot disturb the name
        // checks.
        if (auto const* names = std::get_if<net::command::ResolveSymbolNames>(&command))
            lookups.push_back(names->symbols);
    }
    return lookups;
}

TEST(WatchlistSelect, ALinkedSymbolSelectsItsRowIgnoringCaseAndBlanks)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", testing::numbered_symbols(50)) });
    // The blanks are trimmed and the case is folded before the lookup: "  s42 " must find S42, the
    // row with index 42.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { watchlist_select_symbol(view, "  s42 ", cx); });
    EXPECT_EQ(w.read().selected_symbol, "S42");
    EXPECT_EQ(w.read().list_scroll.shared()->pending_scroll->first, 42u) << "brought into view";

    // A symbol that is not listed clears the selection, because keeping S42 would show a row the
    // linked widget no longer points at.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { watchlist_select_symbol(view, "QQQ", cx); });
    EXPECT_EQ(w.read().selected_symbol, std::nullopt) << "not listed: the selection clears";
    EXPECT_EQ(w.store().lists.front().symbols.size(), 50u) << "and nothing is added";
    // Selecting is local to the widget: neither the hit nor the miss may send a command, a save of
    // the lists above all.
    EXPECT_THAT(w.commands(), IsEmpty());
}

// The first notice would end at 4 s; the second starts at 3 s and ends at 7 s. At 6 s the second
// must still show, which fails if the first timer lives on and clears whatever notice is up. At 7
// s it is gone.
TEST(WatchlistNotice, EveryNoticeShowsForFourSecondsFromItsOwnStart)
{
    WatchlistHarness w;
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { show_watchlist_notice(view, "first", cx); });
    w.advance(3s);
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { show_watchlist_notice(view, "second", cx); });
    w.advance(3s);
    EXPECT_EQ(w.notice(), "second") << "the first notice's expiry was cancelled";
    w.advance(1s);
    EXPECT_EQ(w.notice(), std::nullopt);
}

TEST(WatchlistRows, TheRowsOfARangeCarryTheirQuotesAndTheAddRow)
{
    WatchlistHarness w;
    // One symbol for each source of a row's quote: a live quote, a kept copy, and neither of them.
    w.lists({ testing::list(1, "Default", { "LIVE", "COPY", "NONE" }) });
    auto live = testing::quote_of("LIVE");
    live.last = 10;
    w.quote(live);
    w.keep_copy("COPY", [](core::Quote& copy) { copy.bid = 4; });
    // The symbol is still pending when the rows are read: it shows in pending_symbol and is not
    // yet counted among the three rows.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { add_watchlist_symbol(view, "NEW", cx); });

    // Three symbols take the indexes 0 to 2 and the add row has index 3. The range 0..4 therefore
    // reaches it, and 0..3 stops just short.
    auto const rows = rows_of(w, { 0, 4 });
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].quote.quote.last, 10);
    EXPECT_EQ(rows.rows[1].quote.quote.bid, 4);
    // A symbol without any quote still gets its row, with a default quote in it, so the row count
    // always matches the symbols in range.
    EXPECT_EQ(rows.rows[2].quote.quote.symbol, "") << "an empty quote";
    EXPECT_TRUE(rows.add_row) << "the range reaches the empty last row";
    EXPECT_EQ(rows.pending_symbol, "NEW");
    EXPECT_THAT(rows.columns, IsEmpty()) << "the compact list shows no columns";
    EXPECT_FALSE(rows_of(w, { 0, 3 }).add_row);
    // The same range asked for the other pane brings the columns along, so the pane decides this
    // and not the range.
    EXPECT_EQ(rows_of(w, { 0, 4 }, RowsPane::Cells).columns.size(), 19u);
}

TEST(WatchlistRows, MissingNamesAreClaimedAfterTheFrameOnceEach)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "AAPL", "ZZZA", "AAPL240315C00150000", "ZZZB", "ZZZC" }) });
    // ZZZC is learnt before the first frame, so it has to be missing from the lookup although it
    // is neither built in nor an option.
    w.harness.read().watchlist_store.update(w.app(), [](app::WatchlistStore& store, auto& cx) {
        std::vector<std::pair<std::string, std::string>> const names { { "ZZZC", "Zed C" } };
        app::learn_symbol_names(store, names, cx);
    });

    std::size_t claimed_while_drawing = 0;
    // The rows are prepared inside a real draw, since the point is when the claim happens: the
    // count is taken before the frame ends, and the store must not have changed by then.
    w.harness.test.draw({ 300, 300 }, [&] {
        rows_of(w, { 0, 5 });
        claimed_while_drawing = w.store().name_requests.size();
        return gui::div();
    });
    EXPECT_EQ(claimed_while_drawing, 0u) << "drawing never writes the store";
    EXPECT_THAT(w.store().name_requests, ::testing::UnorderedElementsAre("ZZZA", "ZZZB"));
    // One command carries both names, in list order. The store's own set of requests is compared
    // without regard to order.
    EXPECT_THAT(name_lookups(w), ElementsAre(ElementsAre("ZZZA", "ZZZB")))
        << "built-in names, option symbols and learnt names are not asked for";

    // ZZZA and ZZZB still have no name at this point, as no answer has come; it is the recorded
    // request that keeps the second call from asking again. Waiting until parked gives a deferred
    // claim its chance to show.
    rows_of(w, { 0, 5 });
    w.harness.test.run_until_parked();
    EXPECT_THAT(name_lookups(w), IsEmpty()) << "each name is asked for once";

    w.harness.deliver(net::event::SymbolNames { { { "ZZZA", "Zed A" } } });
    EXPECT_EQ(app::symbol_display_name(w.store(), "ZZZA"), "Zed A");
}

TEST(WatchlistRows, AMoveUnder600MillisecondsOldStartsOneFlashRedraw)
{
    WatchlistHarness w;
    w.lists({ testing::list(1, "Default", { "A", "B" }) });
    auto quote = testing::quote_of("A");
    quote.last = 10;
    w.quote(quote);
    rows_of(w, { 0, 3 });
    EXPECT_FALSE(w.read().flash_timer_pending) << "a first quote is no move";

    // A move needs an earlier price to compare with, so this second quote is the first that can
    // flash.
    quote.last = 10.5;
    w.quote(quote);
    auto const rows = rows_of(w, { 0, 3 });
    ASSERT_TRUE(rows.now);
    EXPECT_TRUE(w.read().flash_timer_pending);
    int redraws = 0;
    auto const counting = w.app().observe(w.view, [&](gui::Entity<WatchlistView>, gui::App&) { ++redraws; });
    // Another move while the timer is pending must not start a second one, which would show up
    // later as an extra redraw.
    quote.last = 10.75;
    w.quote(quote);
    rows_of(w, { 0, 3 });
    // The quote just sent has redrawn the widget itself, so the count is cleared to leave the
    // timer's redraw alone in it.
    redraws = 0;
    // The timer fires 640 ms after it was set, past the 600 ms a move counts as recent, so the
    // redraw finds the tint expired. Nothing may happen at 639 ms.
    w.advance(639ms);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(w.read().flash_timer_pending) << "one redraw waits at a time";
    w.advance(1ms);
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(w.read().flash_timer_pending);

    storage::set_watchlist_flash(false, *w.prefs);
    // A fresh move that would flash if the preference were on, so the missing time and timer are
    // due to the setting.
    quote.last = 11;
    w.quote(quote);
    EXPECT_FALSE(rows_of(w, { 0, 3 }).now.has_value()) << "flashes off: no tint";
    EXPECT_FALSE(w.read().flash_timer_pending);
}

} // namespace
} // namespace kovex::features::watchlist
