// The watchlist widget in the signed-in window: the dock's Watchlist tab shows the live widget
// over the application's stores, a row clicked there hands its symbol to the link group, a
// symbol or contract dragged onto it from another widget is added, a long list moves under the
// wheel, and its list menu keeps every item within reach.
#include "../main_view/workspace_harness.h"
#include "../positions/positions_records.h"
#include "kit_harness.h"
#include "watchlist_harness.h"

#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/positions/positions_view.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_view.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::watchlist {
namespace {

TEST(WatchlistWorkspace, TheWatchlistTabShowsTheLiveWidget)
{
    features::testing::Workspace w;
    w.sign_in();
    // The primaries hold a variant of widgets, so get_if doubles as the check that this slot has
    // the live view. The pointer refers into that map entry.
    auto const* view = std::get_if<gui::Entity<WatchlistView>>(&w.view().primaries.at(core::PanelKind::Watchlist));
    ASSERT_TRUE(view) << "the primary watchlist widget is the live view";
    EXPECT_TRUE(w.shows(gui::ElementId("watchlist")));
    EXPECT_TRUE(w.drew_text("Loading watchlists\u2026"));

    w.harness->deliver(net::event::WatchlistsLoaded { { core::Watchlist { 1, "Default", { "KVXA", "BRKT" } } } });
    w.redraw();
    EXPECT_TRUE(w.drew_text("2 symbols"));
    EXPECT_TRUE(w.drew_text("KVXA"));
    // Two symbols fit into the smallest window, so both are subscribed as soon as they are drawn.
    EXPECT_EQ(net::subscription_current(view->read(w.app()).subscription).size(), 2U)
        << "the rows in view are streamed";
}

TEST(WatchlistWorkspace, AContractDroppedOnTheWatchlistIsAddedOrRefusedWithAWord)
{
    features::testing::Workspace w;
    w.sign_in();
    // The same drop is made twice, without a list and with one, so the store's state alone
    // explains the different outcomes.
    auto drop = [&] {
        ContractDrag const drag { std::make_shared<std::string const>("AAPL240315C00150000"), "AAPL", {} };
        w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
            drop_symbol_on_widget(
                v, widget_ref::Primary { core::PanelKind::Watchlist }, dropped_symbol(drag), window, cx);
        });
    };
    // An empty answer means loaded but without any list, which is not the loading state: the drop
    // has nowhere to go and must say so.
    w.harness->deliver(net::event::WatchlistsLoaded { {} });
    drop();
    std::vector<std::string> warnings;
    auto const root = kit::root_of(w.window(), w.app());
    // All notifications are gathered, those without a message as "", so the comparison also fails
    // if a second one appears.
    for (auto const& shown : root->read(w.app()).notification_list.read(w.app()).notifications)
        warnings.push_back(shown.read(w.app()).message.value_or(""));
    EXPECT_EQ(warnings, std::vector<std::string> { std::string(drop_without_list_message) });

    w.harness->deliver(net::event::WatchlistsLoaded { { core::Watchlist { 1, "Default", { "KVXA" } } } });
    // Throws away the commands sent up to here, so that what is taken after the drop was caused by
    // it.
    w.harness->take_commands();
    drop();
    std::vector<std::string> sent;
    for (auto const& command : w.harness->take_commands())
        sent.emplace_back(net::command_name(command));
    // Looks for the save among the commands and does not ask for it to be the only one.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SaveWatchlists"), sent.end()) << "the contract is added";
}

TEST(WatchlistWorkspace, APositionsRowDroppedOnTheWatchlistAddsItsSymbol)
{
    features::testing::Workspace w;
    w.sign_in();
    w.harness->deliver(net::event::WatchlistsLoaded { { core::Watchlist { 1, "Default", { "KVXA" } } } });
    // The holding gives the positions widget one row, the source of the drag. Its symbol is not
    // yet in the list, so the first drop must add it.
    w.harness->read().positions_store.update(w.app(), [](app::PositionsStore& store, auto& cx) {
        app::apply_positions_snapshot(store, { positions::testing::holding("BRKT", 100, 180.5) }, cx);
    });
    w.redraw();
    w.harness->take_commands();

    // Both points are taken after the redraw, since the row has no bounds until the positions have
    // been drawn.
    auto const from = w.centre(gui::ElementId("frozen-row", 0));
    auto const to = w.centre("watchlist");
    // The drag is played by hand, not with drag(), so the test can look at the preview while the
    // button is still down.
    w.test().mouse_down(w.window(), from);
    // Four moves, at a quarter, half, three quarters and the whole of the way. The last one ends
    // on the target, and the left button is passed as held in each of them.
    for (int step = 1; step <= 4; ++step) {
        float const t = static_cast<float>(step) / 4;
        w.test().mouse_move(
            w.window(), { from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t }, gui::MouseButton::Left);
    }
    ASSERT_TRUE(w.window().has_active_drag()) << "a press and a move on the row pick its symbol up";
    EXPECT_TRUE(w.shows("symbol-drag-preview"));
    w.test().mouse_up(w.window(), to);
    w.redraw();
    EXPECT_FALSE(w.shows("symbol-drag-preview"));

    auto const commands = w.harness->take_commands();
    // Exactly one command: the drop saves the lists and sends nothing else.
    ASSERT_EQ(commands.size(), 1u);
    auto const* save = std::get_if<net::command::SaveWatchlists>(&commands.front());
    ASSERT_TRUE(save);
    // The new symbol goes to the end, and the save carries the full list, not just the change.
    EXPECT_EQ(save->watchlists.front().symbols, (std::vector<std::string> { "KVXA", "BRKT" }));

    // The server's lists come back; the same row dropped again selects its symbol instead.
    w.harness->deliver(net::event::WatchlistsLoaded { save->watchlists });
    w.redraw();
    w.harness->take_commands();
    w.drag(w.centre(gui::ElementId("frozen-row", 0)), w.centre("watchlist"));
    for (auto const& command : w.harness->take_commands())
        EXPECT_FALSE(std::holds_alternative<net::command::SaveWatchlists>(command)) << "nothing is saved again";
    auto const* view = std::get_if<gui::Entity<WatchlistView>>(&w.view().primaries.at(core::PanelKind::Watchlist));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->read(w.app()).selected_symbol, "BRKT");
}

// std::get throws if the slot holds something other than the live view, so a wrong setup stops the
// test here and does not give a misleading scroll offset.
WatchlistView const& primary_watchlist(features::testing::Workspace& w)
{
    return std::get<gui::Entity<WatchlistView>>(w.view().primaries.at(core::PanelKind::Watchlist)).read(w.app());
}

// The rows' area of the layout the widget is in.
gui::ElementId rows_area(features::testing::Workspace& w)
{
    // The widget draws its rows in one of two layouts, each with its own element id; the wheel
    // needs the one on screen. Call it after a draw, as it goes by what is shown.
    return w.shows(gui::ElementId("wl-table-area")) ? gui::ElementId("wl-table-area")
                                                    : gui::ElementId("wl-quotes-area");
}

TEST(WatchlistWorkspace, TheWheelMovesAFiveThousandSymbolListThatIsNotLocked)
{
    features::testing::Workspace w({ .dock = std::nullopt, .size = { 1280, 720 }, .seed = {} });
    w.sign_in();
    w.harness->deliver(net::event::WatchlistsLoaded { { testing::list(1, "Long", testing::numbered_symbols(5'000)) } });
    w.redraw();
    ASSERT_TRUE(w.drew_text("5000 symbols"));
    // Checked before and after the wheel: a lock that was already on would make the later check
    // say nothing about scrolling.
    ASSERT_FALSE(w.view().locked) << "no widget holds the keyboard lock";

    auto const area = w.centre(rows_area(w));
    // A negative y moves down the list. The pointer stays at one place while the rows pass under
    // it.
    for (int notch = 0; notch < 60; ++notch)
        w.test().scroll_wheel(w.window(), area, gui::ScrollDelta::lines({ 0, -1 }));
    w.redraw();
    auto const& list = primary_watchlist(w);
    // One line is 24 px, so 60 notches give -1440. The exact value shows that no notch was lost or
    // counted twice.
    EXPECT_EQ(list.list_scroll.scroll().offset().y, -60 * 24) << "60 notches of one line";
    auto const first = list.list_scroll.visible_range().first;
    EXPECT_GT(first, 0U) << "the rows in view moved on";
    EXPECT_TRUE(w.drew_text("S" + std::to_string(first + 1)));
    EXPECT_FALSE(w.view().locked) << "the wheel locked nothing";

    for (int notch = 0; notch < 30; ++notch)
        w.test().scroll_wheel(w.window(), area, gui::ScrollDelta::lines({ 0, 1 }));
    // 30 notches up take 720 px off the 1440, which leaves -720.
    EXPECT_EQ(primary_watchlist(w).list_scroll.scroll().offset().y, -30 * 24) << "and back";
}

TEST(WatchlistWorkspace, TheListMenuAt1280By720ReachesExportToCsvByTheWheelAndTheKeys)
{
    features::testing::Workspace w({ .dock = std::nullopt, .size = { 1280, 720 }, .seed = {} });
    w.sign_in();
    // Three lists make the menu longer than the window has room for, which is the case under test.
    w.harness->deliver(net::event::WatchlistsLoaded { {
        testing::list(1, "Default", { "KVXA", "BRKT" }),
        testing::list(2, "Tech", { "QQQN" }),
        testing::list(3, "Energy", { "SPX5" }),
    } });
    w.redraw();
    w.test().click(w.window(), gui::ElementId("wl-list-trigger"));
    w.test().advance_clock(std::chrono::seconds(1)); // the menu's enter slide comes to rest
    w.redraw();
    // Taken once and used for the rest of the test: the menu's box stays in place while its
    // contents scroll.
    auto const menu = w.bounds(gui::ElementId("wl-list-menu"));
    ASSERT_TRUE(menu) << "the list menu opened";
    // The menu keeps 8 px from the window's top and bottom, so it has to lie between 8 and 712.
    EXPECT_GE(menu->top(), 8) << "inside the window";
    EXPECT_LE(menu->bottom(), 720 - 8) << "inside the window";
    // Cut to the window, the menu keeps its bar drawn long after it opened.
    w.test().advance_clock(std::chrono::seconds(5));
    w.redraw();
    EXPECT_EQ(kit::testing::scroll_thumbs(w.window(), *menu, kit::ScrollbarAxis::Vertical).size(), 1U)
        << "the menu shows that it scrolls";

    // True when the item lies wholly inside the menu's box, with half a pixel of slack at the
    // bottom for rounding. An item without bounds counts as not reached.
    auto const reached = [&](char const* id) {
        auto const item = w.bounds(gui::ElementId(id));
        return item && item->top() >= menu->top() && item->bottom() <= menu->bottom() + 0.5f;
    };
    // Stops as soon as the last item is in, with 20 notches as the limit, so a menu that does not
    // scroll fails the checks below and does not loop for ever.
    for (int notch = 0; notch < 20 && !reached("wl-list-flash"); ++notch)
        w.test().scroll_wheel(w.window(), menu->center(), gui::ScrollDelta::lines({ 0, -1 }));
    EXPECT_TRUE(reached("wl-list-export")) << "the wheel brings \"Export to CSV\u2026\" into the menu";
    EXPECT_TRUE(reached("wl-list-flash")) << "and the last item";

    // From the top again, Up goes round to the last item and on to Export.
    for (int notch = 0; notch < 20; ++notch)
        w.test().scroll_wheel(w.window(), menu->center(), gui::ScrollDelta::lines({ 0, 1 }));
    // The first Up wraps round to the flash item, the second goes one up to Export. The wheel has
    // just put the menu back at its top, so it is the keys that bring the item into view.
    w.test().press(w.window(), "up");
    w.test().press(w.window(), "up");
    w.redraw();
    EXPECT_TRUE(reached("wl-list-export")) << "the highlighted item is scrolled into view";
    EXPECT_TRUE(w.drew_text("Export to CSV\u2026"));
    w.test().press(w.window(), "enter");
    // The open save dialog proves which item Enter chose, and the menu must have closed with the
    // choice.
    EXPECT_EQ(w.test().platform().save_dialogs.size(), 1U) << "Enter chose Export to CSV\u2026";
    EXPECT_FALSE(w.shows(gui::ElementId("wl-list-menu")));
}

} // namespace
} // namespace kovex::features::watchlist
