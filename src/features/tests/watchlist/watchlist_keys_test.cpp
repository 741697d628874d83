// The watchlist from the keyboard: cursor moves that stop at the ends, pages by the visible rows,
// a link 180 ms after the last move, the list switch, the order actions and the body's keys.
#include <kovex/features/watchlist/watchlist_keys.h>

#include "watchlist_harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace kovex::features::watchlist {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::list;
using testing::WatchlistHarness;

// Drives the widget by action name and by raw keystroke, then reads back the cursor, the sort, the
// selected list and the events it emitted. `run` hands an action to the shortcut handler inside an
// update of the view and returns whether the action was taken; a refused one gives false. Moving
// the cursor selects at once, but the link event waits on the driven clock, so a test sees it in
// `events` after `advance` has passed the delay. Tests also write view fields directly, such as
// `visible_rows` and `manage_open`, to set up states without drawing or clicking.
bool run(WatchlistHarness& w, std::string_view action)
{
    return w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        return run_watchlist_shortcut(view, action, w.harness.window, cx);
    });
}

// Filters the harness's event log down to link events. The log is not cleared between calls, so an
// expectation names the whole run of links since the harness was made, not just the newest one.
std::vector<std::string> chosen(WatchlistHarness& w)
{
    std::vector<std::string> symbols;
    for (auto const& event : w.events) {
        if (auto const* picked = std::get_if<WatchlistSymbolChosen>(&event))
            symbols.push_back(picked->symbol);
    }
    return symbols;
}

// The lists are delivered after the base constructor has opened the view, so they reach a live
// widget. The first one is selected, which gives rows S0 to S9 at indices 0 to 9.
struct TenRows : WatchlistHarness {
    TenRows() { lists({ list(1, "Default", testing::numbered_symbols(10)), list(2, "Tech", { "NVDA" }) }); }
};

// The last argument, 3 here, is the page step itself: pagedown from 1 gives 4 and pageup from 4
// gives 1, while pageup from 2 is clamped to 0. Without a current row, any move but `end` lands on
// row 0. An empty result means there is nowhere to go, either because the key does not navigate or
// because the list has no rows.
TEST(WatchlistNavIndex, StopsAtTheEndsAndStartsAtTheFirstRow)
{
    struct Case {
        std::string_view key;
        std::optional<std::size_t> current;
        std::size_t count;
        std::optional<std::size_t> expected;
    };
    for (auto const& c : std::array<Case, 13> { {
             { "down", std::nullopt, 5, 0 },
             { "up", std::nullopt, 5, 0 },
             { "end", std::nullopt, 5, 4 },
             { "home", 3, 5, 0 },
             { "down", 4, 5, 4 },
             { "up", 0, 5, 0 },
             { "down", 1, 5, 2 },
             { "pagedown", 1, 5, 4 },
             { "pageup", 2, 5, 0 },
             { "pageup", 4, 5, 1 },
             { "pagedown", std::nullopt, 5, 0 },
             { "left", 1, 5, std::nullopt },
             { "down", std::nullopt, 0, std::nullopt },
         } })
        EXPECT_EQ(list_nav_index(c.key, c.current, c.count, 3), c.expected)
            << c.key << " from " << (c.current ? std::to_string(*c.current) : "none") << " of " << c.count;
}

TEST(WatchlistKeys, PagesMoveOneRowLessThanAreVisible)
{
    TenRows w;
    // The range is set by hand. Five visible rows make a page step of 4, which takes the cursor
    // from S0 to S4 below and keeps one row of overlap.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>&) { view.visible_rows = { 0, 5 }; });
    EXPECT_TRUE(run(w, "page_down"));
    EXPECT_EQ(w.read().selected_symbol, "S0") << "nothing selected: the first row";
    EXPECT_TRUE(run(w, "page_down"));
    EXPECT_EQ(w.read().selected_symbol, "S4");
    // One visible row would make the step 0 and leave the cursor stuck, so a page still moves by
    // at least one row: S4 to S5.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>&) { view.visible_rows = { 0, 1 }; });
    EXPECT_TRUE(run(w, "page_down"));
    EXPECT_EQ(w.read().selected_symbol, "S5");
    EXPECT_TRUE(run(w, "last_row"));
    EXPECT_EQ(w.read().selected_symbol, "S9");
    // The action counts as handled even though the cursor has no row left to move to.
    EXPECT_TRUE(run(w, "next_row"));
    EXPECT_EQ(w.read().selected_symbol, "S9") << "the cursor stops at the end";
    EXPECT_TRUE(run(w, "first_row"));
    EXPECT_TRUE(run(w, "prev_row"));
    EXPECT_EQ(w.read().selected_symbol, "S0");
}

TEST(WatchlistKeys, AQuickRunOfMovesLinksOnlyTheRowWhereItStops)
{
    // The presses fall at 0, 100 and 200 ms, and each restarts the 180 ms wait. Had the first wait
    // kept running, S0 or a later row would have been linked at 180 ms. The loop ends at 300 ms,
    // so the further 80 ms reach 380 ms, exactly 180 after the last press.
    TenRows w;
    for (int press = 0; press < 3; ++press) {
        EXPECT_TRUE(run(w, "next_row"));
        w.advance(100ms);
    }
    EXPECT_THAT(chosen(w), IsEmpty());
    EXPECT_EQ(w.read().selected_symbol, "S2");
    w.advance(80ms);
    EXPECT_THAT(chosen(w), ElementsAre("S2")) << "180 ms after the last press";
    w.advance(1s);
    EXPECT_THAT(chosen(w), ElementsAre("S2"));

    // The move to S3 starts a new wait, and activating the row links S3 immediately. If the wait
    // were left running, S3 would appear a second time after the next second.
    EXPECT_TRUE(run(w, "next_row"));
    EXPECT_TRUE(run(w, "activate_row"));
    EXPECT_THAT(chosen(w), ElementsAre("S2", "S3")) << "at once, and the pending link is dropped";
    w.advance(1s);
    EXPECT_THAT(chosen(w), ElementsAre("S2", "S3"));
}

TEST(WatchlistKeys, NothingMovesInAnEmptyListOrWithTheManagementPanelOpen)
{
    // A list is selected here but holds no symbols, so the refusals come from the missing rows and
    // not from a missing list.
    WatchlistHarness empty;
    empty.lists({ list(1, "Default") });
    for (auto const* action : { "next_row", "prev_row", "first_row", "last_row", "page_up", "page_down" })
        EXPECT_FALSE(run(empty, action)) << action;

    TenRows w;
    w.update([](WatchlistView& view, gui::Context<WatchlistView>&) { view.manage_open = true; });
    EXPECT_FALSE(run(w, "next_row"));
    EXPECT_FALSE(run(w, "add_symbols"));
    // The order actions are refused without a selection anyway. Selecting S1 first makes the open
    // panel the reason for the refusals that follow.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { set_selected_symbol(view, "S1", cx); });
    EXPECT_FALSE(run(w, "buy_selected"));
    EXPECT_FALSE(run(w, "sell_selected"));
    EXPECT_FALSE(run(w, "activate_row"));
    EXPECT_FALSE(run(w, "no_such_action"));
}

TEST(WatchlistKeys, OrderActionsStageTheSelectedSymbolAtItsBidOrAsk)
{
    TenRows w;
    EXPECT_FALSE(run(w, "buy_selected")) << "nothing selected";
    // The quote has an ask and a last but no bid. Buying therefore takes the ask, 10.02, and
    // selling falls back to the last, 10.01.
    auto quote = testing::quote_of("S1");
    quote.ask = 10.02;
    quote.last = 10.01;
    w.quote(quote);
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { set_selected_symbol(view, "S1", cx); });
    EXPECT_TRUE(run(w, "buy_selected"));
    EXPECT_TRUE(run(w, "sell_selected"));
    // The `true` asks for a sell. A symbol with no quote is still staged, with an empty price
    // instead of zero.
    w.update(
        [](WatchlistView& view, gui::Context<WatchlistView>& cx) { stage_watchlist_order(view, "NONE", true, cx); });
    // The match covers the full event log, so it also shows that the refused buy at the start left
    // no event behind.
    EXPECT_THAT(w.events,
        ElementsAre(WatchlistEvent { WatchlistStageOrder { "S1", core::OrderSide::Buy, 10.02 } },
            WatchlistEvent { WatchlistStageOrder { "S1", core::OrderSide::Sell, 10.01 } },
            WatchlistEvent { WatchlistStageOrder { "NONE", core::OrderSide::Sell, std::nullopt } }));
}

TEST(WatchlistKeys, ListsCycleWrappingAndSkipUnsavedOnes)
{
    WatchlistHarness w;
    // The second list has no id and the selection is kept by id, so the cycle is 1, 2, 3 and back
    // to 1. Stepping back from 1 wraps to 3.
    w.lists({ list(1, "Default"), core::Watchlist { std::nullopt, "Unsaved", {} }, list(2, "Tech"), list(3, "Index") });
    EXPECT_TRUE(run(w, "next_list"));
    EXPECT_EQ(w.store().selected, 2);
    EXPECT_TRUE(run(w, "next_list"));
    EXPECT_TRUE(run(w, "next_list"));
    EXPECT_EQ(w.store().selected, 1) << "wrapped";
    EXPECT_TRUE(run(w, "prev_list"));
    EXPECT_EQ(w.store().selected, 3);

    // With one saved list there is no other to switch to, and the action is reported as not
    // handled.
    WatchlistHarness single;
    single.lists({ list(1, "Default") });
    EXPECT_FALSE(run(single, "next_list"));
}

TEST(WatchlistKeys, AddSymbolsOpensTheAddRowAndSortKeysChangeTheSort)
{
    TenRows w;
    EXPECT_TRUE(run(w, "add_symbols"));
    EXPECT_EQ(w.read().symbol_edit, SymbolEdit { symbol_edit::AddRow {} });
    // The ten symbols fill indices 0 to 9, so index 10 is the row right after them, where the
    // symbol field is shown.
    EXPECT_EQ(w.read().list_scroll.shared()->pending_scroll->first, 10u) << "the add row";

    EXPECT_TRUE(run(w, "cycle_sort"));
    EXPECT_EQ(w.read().sort_key, SortKey::Symbol);
    // Symbol starts ascending, so one flip makes it descending.
    EXPECT_TRUE(run(w, "flip_sort"));
    EXPECT_TRUE(w.read().descending);

    WatchlistHarness none;
    EXPECT_FALSE(run(none, "add_symbols")) << "no list selected";
}

TEST(WatchlistBodyKeys, PlainArrowsMoveTheCursorAndEscapeClosesTheRowMenu)
{
    TenRows w;
    // `parse` returns a variant, and `std::get` throws if the text is not a valid keystroke, so a
    // mistyped key fails the test instead of passing as an ignored one.
    auto key = [&](std::string_view text) {
        auto const parsed = gui::Keystroke::parse(text);
        return w.update([&](WatchlistView& view, gui::Context<WatchlistView>& cx) {
            return watchlist_body_key(view, std::get<gui::Keystroke>(parsed), cx);
        });
    };
    EXPECT_TRUE(key("down"));
    EXPECT_EQ(w.read().selected_symbol, "S0");
    EXPECT_FALSE(key("shift-down")) << "a held modifier leaves the key alone";
    EXPECT_FALSE(key("pagedown")) << "only arrows, Home and End";
    EXPECT_TRUE(key("end"));
    EXPECT_EQ(w.read().selected_symbol, "S9");

    w.update([](WatchlistView& view, gui::Context<WatchlistView>&) { view.row_menu = RowMenu { "S1", { 10, 10 } }; });
    EXPECT_TRUE(key("escape"));
    EXPECT_FALSE(w.read().row_menu);
    // With the menu gone there is nothing left to close, so Escape is reported as unhandled.
    EXPECT_FALSE(key("escape"));

    w.update([&](WatchlistView& view, gui::Context<WatchlistView>&) { view.symbol_edit = symbol_edit::AddRow {}; });
    EXPECT_FALSE(key("up")) << "typing in the symbol field never moves the cursor";
}

TEST(WatchlistFocus, FocusSelectsTheFirstRowOnlyWhenNothingIsSelected)
{
    TenRows w;
    auto focus = [&](bool focused) {
        w.update(
            [&](WatchlistView& view, gui::Context<WatchlistView>& cx) { select_first_on_focus(view, focused, cx); });
    };
    // Losing focus selects nothing, and neither does gaining it while the management panel is
    // open. The first row is taken once both conditions are right.
    focus(false);
    EXPECT_EQ(w.read().selected_symbol, std::nullopt);
    w.update([](WatchlistView& view, gui::Context<WatchlistView>&) { view.manage_open = true; });
    focus(true);
    EXPECT_EQ(w.read().selected_symbol, std::nullopt);
    w.update([](WatchlistView& view, gui::Context<WatchlistView>&) { view.manage_open = false; });
    focus(true);
    EXPECT_EQ(w.read().selected_symbol, "S0");
    EXPECT_THAT(chosen(w), IsEmpty()) << "no link event";

    WatchlistHarness empty;
    empty.lists({ list(1, "Default") });
    empty.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { select_first_on_focus(view, true, cx); });
    EXPECT_EQ(empty.read().selected_symbol, std::nullopt);
}

} // namespace
} // namespace kovex::features::watchlist
