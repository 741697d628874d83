// The watchlist widget in the signed-in window: the dock's Watchlist tab shows the live widget
// over the application's stores, and a row clicked there hands its symbol to the link group.
#include "../main_view/workspace_harness.h"

#include <kovex/features/main_view/contract_drop.h>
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
            drop_symbol_on_widget(v, widget_ref::Primary { core::PanelKind::Watchlist }, drag, window, cx);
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

} // namespace
} // namespace kovex::features::watchlist
