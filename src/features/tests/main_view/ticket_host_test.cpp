// The main view's order ticket: a watchlist row's Buy stages it and shows it docked in the
// sidebar, the toggles hide and show it, sign-out closes it, order answers reach it, and the
// shown flags follow where it is.
#include "workspace_harness.h"

#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/watchlist/watchlist_view.h>

#include <gtest/gtest.h>

namespace kovex::features {
namespace {

using testing::Workspace;

void stage_from_watchlist(Workspace& w, std::string symbol, bool sell)
{
    auto const* list
        = std::get_if<gui::Entity<watchlist::WatchlistView>>(&w.view().primaries.at(core::PanelKind::Watchlist));
    ASSERT_TRUE(list);
    list->update(w.app(), [&](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>& cx) {
        watchlist::stage_watchlist_order(v, symbol, sell, cx);
    });
    w.redraw();
    w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
    w.redraw();
}

TEST(TicketHost, AWatchlistOrderOpensTheTicketDockedInTheSidebar)
{
    Workspace w;
    w.sign_in();
    ASSERT_TRUE(w.view().ticket);
    EXPECT_FALSE(order_ticket::ticket_docked_and_shown(w.app())) << "never shown yet";
    EXPECT_FALSE(w.shows("oet"));

    stage_from_watchlist(w, "AAPL", false);
    EXPECT_TRUE(w.view().ticket_open);
    auto const& ticket = w.view().ticket->read(w.app());
    EXPECT_EQ(ticket.symbol, "AAPL");
    EXPECT_EQ(ticket.side, core::OrderSide::Buy);
    EXPECT_TRUE(ticket.ticket_shown);
    EXPECT_TRUE(order_ticket::ticket_docked_and_shown(w.app()));
    EXPECT_TRUE(w.shows("order-sidebar-slot"));
    EXPECT_TRUE(w.shows("oet"));
    EXPECT_TRUE(w.shows("oet-submit"));
    EXPECT_FALSE(w.view().ticket_window) << "the sidebar is the host here";

    stage_from_watchlist(w, "MSFT", true);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "MSFT");
    EXPECT_EQ(w.view().ticket->read(w.app()).side, core::OrderSide::Sell);
    EXPECT_TRUE(w.view().ticket_open);

    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    w.redraw();
    EXPECT_FALSE(w.view().ticket_open);
    EXPECT_FALSE(w.view().ticket->read(w.app()).ticket_shown);
    EXPECT_FALSE(order_ticket::ticket_docked_and_shown(w.app()));

    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    EXPECT_TRUE(w.view().ticket_open);
}

TEST(TicketHost, NothingOpensBeforeSignInAndSignOutClosesTheTicket)
{
    Workspace w;
    stage_from_watchlist(w, "AAPL", false);
    EXPECT_FALSE(w.view().ticket_open) << "not signed in";
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    EXPECT_FALSE(w.view().ticket_open);

    w.sign_in();
    stage_from_watchlist(w, "AAPL", false);
    ASSERT_TRUE(w.view().ticket_open);
    auto holder = std::dynamic_pointer_cast<MainViewHolder>(w.harness->read().views.main_view);
    holder->on_signed_out(w.app());
    w.redraw();
    EXPECT_FALSE(w.view().ticket_open);
    EXPECT_FALSE(w.view().ticket->read(w.app()).ticket_shown);
}

TEST(TicketHost, TheFloatingToggleOnlyFlipsThePreferenceWhereThereIsNoTicketWindow)
{
    Workspace w;
    w.sign_in();
    stage_from_watchlist(w, "AAPL", false);
    bool const before = storage::prefs_ticket_floating(w.files->prefs_store());
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_ticket_floating(v, cx); });
    EXPECT_EQ(storage::prefs_ticket_floating(w.files->prefs_store()), before) << "no floating host on this platform";
    EXPECT_TRUE(order_ticket::ticket_docked_and_shown(w.app()));
}

} // namespace
} // namespace kovex::features
