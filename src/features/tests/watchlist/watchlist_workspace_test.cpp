// The watchlist widget in the signed-in window: the dock's Watchlist tab shows the live widget
// over the application's stores, a row clicked there hands its symbol to the link group, and a
// symbol or contract dragged onto it from another widget is added.
#include "../main_view/workspace_harness.h"
#include "../positions/positions_records.h"

#include <kovex/features/main_view/contract_drop.h>
#include <kovex/features/positions/positions_view.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_view.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::watchlist {
namespace {

TEST(WatchlistWorkspace, TheWatchlistTabShowsTheLiveWidget)
{
    features::testing::Workspace w;
    w.sign_in();
    auto const* view = std::get_if<gui::Entity<WatchlistView>>(&w.view().primaries.at(core::PanelKind::Watchlist));
    ASSERT_TRUE(view) << "the primary watchlist widget is the live view";
    EXPECT_TRUE(w.shows(gui::ElementId("watchlist")));
    EXPECT_TRUE(w.drew_text("Loading watchlists\u2026"));

    w.harness->deliver(net::event::WatchlistsLoaded { { core::Watchlist { 1, "Default", { "KVXA", "BRKT" } } } });
    w.redraw();
    EXPECT_TRUE(w.drew_text("2 symbols"));
    EXPECT_TRUE(w.drew_text("KVXA"));
    EXPECT_EQ(net::subscription_current(view->read(w.app()).subscription).size(), 2U)
        << "the rows in view are streamed";
}

TEST(WatchlistWorkspace, AContractDroppedOnTheWatchlistIsAddedOrRefusedWithAWord)
{
    features::testing::Workspace w;
    w.sign_in();
    auto drop = [&] {
        ContractDrag const drag { std::make_shared<std::string const>("AAPL240315C00150000"), "AAPL", {} };
        w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
            drop_symbol_on_widget(
                v, widget_ref::Primary { core::PanelKind::Watchlist }, dropped_symbol(drag), window, cx);
        });
    };
    w.harness->deliver(net::event::WatchlistsLoaded { {} });
    drop();
    std::vector<std::string> warnings;
    auto const root = kit::root_of(w.window(), w.app());
    for (auto const& shown : root->read(w.app()).notification_list.read(w.app()).notifications)
        warnings.push_back(shown.read(w.app()).message.value_or(""));
    EXPECT_EQ(warnings, std::vector<std::string> { std::string(drop_without_list_message) });

    w.harness->deliver(net::event::WatchlistsLoaded { { core::Watchlist { 1, "Default", { "KVXA" } } } });
    w.harness->take_commands();
    drop();
    std::vector<std::string> sent;
    for (auto const& command : w.harness->take_commands())
        sent.emplace_back(net::command_name(command));
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SaveWatchlists"), sent.end()) << "the contract is added";
}

TEST(WatchlistWorkspace, APositionsRowDroppedOnTheWatchlistAddsItsSymbol)
{
    features::testing::Workspace w;
    w.sign_in();
    w.harness->deliver(net::event::WatchlistsLoaded { { core::Watchlist { 1, "Default", { "KVXA" } } } });
    w.harness->read().positions_store.update(w.app(), [](app::PositionsStore& store, auto& cx) {
        app::apply_positions_snapshot(store, { positions::testing::holding("BRKT", 100, 180.5) }, cx);
    });
    w.redraw();
    w.harness->take_commands();

    auto const from = w.centre(gui::ElementId("frozen-row", 0));
    auto const to = w.centre("watchlist");
    w.test().mouse_down(w.window(), from);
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
    ASSERT_EQ(commands.size(), 1u);
    auto const* save = std::get_if<net::command::SaveWatchlists>(&commands.front());
    ASSERT_TRUE(save);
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

} // namespace
} // namespace kovex::features::watchlist
