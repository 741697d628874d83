// The watchlist widget in the signed-in window: the dock's Watchlist tab shows the live widget
// over the application's stores, and a row clicked there hands its symbol to the link group.
#include "../main_view/workspace_harness.h"

#include <kovex/features/watchlist/watchlist_view.h>

#include <gtest/gtest.h>

#include <variant>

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

} // namespace
} // namespace kovex::features::watchlist
