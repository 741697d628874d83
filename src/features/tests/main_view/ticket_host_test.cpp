// The main view's order ticket docked: a watchlist row's Buy stages it and shows it in the
// sidebar, a held "b" in a locked watchlist stages it once and its quantity takes the keys in
// either host, the toggles hide and show it, sign-out closes it, order answers reach it, and the
// shown flags follow where it is; a linked child's contract search is drawn in its card, asks the
// server and lists its answers.
#include "workspace_harness.h"

#include "../shared/drawn_text.h"

#include <kovex/features/main_view/focus_upkeep.h>
#include <kovex/features/main_view/ticket_host.h>
#include <kovex/features/main_view/widget_ticket_intents.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/features/order_ticket/linked_orders.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/time_and_sales/time_sales_view.h>
#include <kovex/features/watchlist/watchlist_view.h>

#include <kovex/app/program/app_handlers.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <utility>

namespace kovex::features {
namespace {

using testing::stage_from_watchlist;
using testing::Workspace;

TEST(TicketHost, AWatchlistOrderOpensTheTicketDockedInTheSidebar)
{
    // The main view, the ticket, the platform and the preference store are all reached through
    // this one harness object, and each test builds its own, so no preference or open window
    // carries over from one test to the next.
    Workspace w;
    w.sign_in();
    // The preference starts out as floating, so it is turned off before anything is staged.
    // Otherwise the order would open a window of its own and the sidebar checks below would fail.
    storage::set_ticket_floating(false, w.files->prefs_store());
    // Signing in is enough for the ticket to exist, so its presence says nothing about whether it
    // is shown. The two checks that follow pin down that difference.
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

    // Staging while the ticket is open reuses it: AAPL Buy becomes MSFT Sell, the last argument
    // choosing the side, and the ticket stays open rather than toggling shut.
    stage_from_watchlist(w, "MSFT", true);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "MSFT");
    EXPECT_EQ(w.view().ticket->read(w.app()).side, core::OrderSide::Sell);
    EXPECT_TRUE(w.view().ticket_open);

    // Hiding has to reach three places that must agree: the main view's open flag, the ticket's
    // own shown flag and the docked query built for other widgets.
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    w.redraw();
    EXPECT_FALSE(w.view().ticket_open);
    EXPECT_FALSE(w.view().ticket->read(w.app()).ticket_shown);
    EXPECT_FALSE(order_ticket::ticket_docked_and_shown(w.app()));

    // The second toggle brings the ticket back with no new order staged.
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    EXPECT_TRUE(w.view().ticket_open);
}

TEST(TicketHost, TheMainViewFollowsOnlyTheTicketsShownFlag)
{
    Workspace w;
    w.sign_in();
    ASSERT_TRUE(w.view().ticket);
    // A copy of the handle, so that the ticket can be changed below without an update of the main
    // view, which could notify by itself and spoil the count.
    auto const ticket = *w.view().ticket;
    int notices = 0;
    // The observation is held in a named variable until the test ends, since both counts below
    // depend on it.
    auto const counting = w.app().observe(w.entity(), [&](gui::Entity<MainView>, gui::App&) { ++notices; });

    stage_from_watchlist(w, "AAPL", false);
    ASSERT_TRUE(w.view().ticket_shown_copy);

    // A ticket change that leaves the flag alone redraws the ticket, not the main view.
    notices = 0;
    ticket.update(w.app(), [](order_ticket::OrderTicket& t, gui::Context<order_ticket::OrderTicket>& cx) {
        t.focus_quantity = true;
        cx.notify();
    });
    // Pending work is run before the count is read, so that a notice arriving late would still be
    // caught and zero really means none.
    w.test().run_until_parked();
    EXPECT_EQ(notices, 0);

    // Now the flag itself changes, so the main view's copy must follow and its observers must hear
    // of it. The count only has to be above zero, as the number of notices is not part of the
    // rule.
    w.update([](MainView& v, gui::Context<MainView>& cx) { hide_order_ticket(v, cx); });
    w.redraw();
    EXPECT_FALSE(w.view().ticket_shown_copy);
    EXPECT_GT(notices, 0);
}

// In either host the staged ticket takes the keyboard: its quantity field holds the focus, and
// what is typed next goes there.
TEST(TicketHost, HoldingBInALockedWatchlistStagesOneBuyTicketWhoseQuantityTakesTheKeys)
{
    // Each host gets a fresh workspace, so the staged count, the focus and the ticket window of
    // the first pass cannot help the second.
    for (bool const floating : { false, true }) {
        SCOPED_TRACE(floating ? "in its own window" : "in the sidebar");
        Workspace w;
        w.sign_in();
        storage::set_ticket_floating(floating, w.files->prefs_store());
        kit::bind_text_input_keys(w.app()); // as the program binds them at start
        auto const handlers = app::register_main_window_handlers(w.app(), w.window().id(), gui::FocusHandle {});
        // The pointer is null if the watchlist's place holds another kind of view, which the
        // assert catches. If there is no such place at all, at() throws first.
        auto const* list
            = std::get_if<gui::Entity<watchlist::WatchlistView>>(&w.view().primaries.at(core::PanelKind::Watchlist));
        ASSERT_TRUE(list);
        // The key carries no symbol of its own; the AAPL expected in the ticket comes from this
        // selection.
        list->update(w.app(),
            [](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>&) { v.selected_symbol = "AAPL"; });
        // The count is shared with the callback because the subscription is kept in the main view,
        // which outlives this local variable.
        auto staged = std::make_shared<int>(0);
        w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
            v.subscriptions.push_back(cx.subscribe(*list,
                [staged](MainView&, gui::Entity<watchlist::WatchlistView>, watchlist::WatchlistEvent const& event,
                    gui::Context<MainView>&) {
                    *staged += std::holds_alternative<watchlist::WatchlistStageOrder>(event);
                }));
            // No row is clicked before the key is sent to the window, so it is the lock that lets
            // a plain "b" reach the watchlist.
            lock_widget(v, widget_ref::Primary { core::PanelKind::Watchlist }, true, window, cx);
        });
        w.redraw();

        // The key goes down once, then repeats while it is held.
        auto const b = std::get<gui::Keystroke>(gui::Keystroke::parse("b"));
        // The last field tells a first press (false) from a repeat (true), which is how one held
        // key can be told from six presses.
        w.window().dispatch_key_down(gui::KeyDownEvent { b, "b", false });
        w.test().run_until_parked();
        // Pending work runs after every repeat, so the later ones arrive with the ticket already
        // open, as they would from a key really held down.
        for (int i = 0; i < 5; ++i) {
            w.window().dispatch_key_down(gui::KeyDownEvent { b, "b", true });
            w.test().run_until_parked();
        }
        w.window().dispatch_key_up(gui::KeyUpEvent { b });
        w.redraw();
        w.test().advance_clock(std::chrono::seconds(1));
        w.redraw();

        EXPECT_EQ(*staged, 1) << "the repeats stage nothing";
        EXPECT_TRUE(w.view().ticket_open);
        auto const ticket = [&]() -> order_ticket::OrderTicket const& { return w.view().ticket->read(w.app()); };
        EXPECT_EQ(ticket().symbol, "AAPL");
        EXPECT_EQ(ticket().side, core::OrderSide::Buy);
        // This must hold before the next line, which reads the ticket window's handle whenever the
        // floating case is tested.
        ASSERT_EQ(w.view().ticket_window.has_value(), floating);
        auto* host = floating ? w.app().window(*w.view().ticket_window) : &w.window();
        ASSERT_TRUE(host);
        // Several frames are drawn because the focus has to survive redraws, not just be right at
        // the moment of staging.
        for (int frame = 0; frame < 3; ++frame) {
            host->refresh();
            w.redraw();
        }
        EXPECT_EQ(ticket().window_handle, host->id());
        EXPECT_TRUE(kit::input_focus_handle(ticket().quantity_input.read(w.app())).is_focused(*host))
            << "the quantity holds the focus";
        // Selecting everything first makes "7" replace whatever quantity was there, so the field
        // must read exactly "7".
        w.test().press(*host, "ctrl-a");
        w.test().type(*host, "7");
        EXPECT_EQ(order_ticket::field_text(ticket().quantity_input, w.app()), "7") << "and takes the keys";
        EXPECT_EQ(*staged, 1) << "the letters typed stage nothing";
    }
}

TEST(TicketHost, ALinkedChildsContractSearchIsDrawnInItsCardAndListsTheServersAnswers)
{
    using namespace std::chrono_literals;
    Workspace w;
    w.sign_in();
    storage::set_ticket_floating(false, w.files->prefs_store());
    stage_from_watchlist(w, "AAPL", false);
    auto const ticket = *w.view().ticket;
    std::uint64_t id = 0;
    ticket.update(w.app(), [&](order_ticket::OrderTicket& t, gui::Context<order_ticket::OrderTicket>& cx) {
        t.order_class = core::LinkKind::Oto;
        // The child is put in by hand, so the ticket's input subscriptions are set up again after
        // it to take in the new fields. Its id is kept because the chip and the search toggle
        // address a child by id, not by position.
        t.linked_children.push_back(order_ticket::new_linked_child_order(t, 0, w.window(), cx.app()));
        order_ticket::resubscribe_ticket_inputs(t, w.window(), cx);
        id = t.linked_children[0].id;
    });
    w.redraw();
    auto const child = [&]() -> order_ticket::LinkedChild const& { return ticket.read(w.app()).linked_children[0]; };
    gui::ElementId const chip("oet-leg-chip-" + std::to_string(id));
    ASSERT_TRUE(w.shows(chip));
    // Seen before the toggle, the hint's absence is what gives its later appearance a meaning.
    EXPECT_FALSE(w.drew_text("Symbol or option (OCC)"));

    // The chip's click (which lies below the sidebar's fold here) toggles the search.
    auto const toggle = [&] {
        ticket.update(w.app(), [&](order_ticket::OrderTicket& t, gui::Context<order_ticket::OrderTicket>& cx) {
            order_ticket::toggle_child_search(t, id, w.window(), cx);
        });
        w.redraw();
    };
    toggle();
    ASSERT_TRUE(child().leg_search);
    EXPECT_TRUE(w.drew_text("Symbol or option (OCC)")) << "the search is drawn in the child's card";
    EXPECT_TRUE(w.drew_text("Choose"));
    EXPECT_TRUE(w.drew_text("Cancel"));

    // With no answers listed the arrows still belong to the search, not the child's price.
    kit::bind_text_input_keys(w.app()); // as the program binds them at start
    // The text is returned by value, so the price kept on the next line is a snapshot that later
    // edits cannot change.
    auto const price = [&] { return *kit::input_text(child().price_input.read(w.app())); };
    auto const price_before = price();
    w.test().press(w.window(), "up");
    w.redraw();
    EXPECT_EQ(price(), price_before);

    // Taking the commands empties the list, so only what the typing sends is left to be collected
    // below.
    w.harness->take_commands();
    w.test().type(w.window(), "ms");
    w.test().advance_clock(200ms);
    std::vector<std::string> queries;
    for (auto const& command : w.harness->take_commands())
        if (auto const* search = std::get_if<net::command::SearchSymbols>(&command))
            queries.push_back(search->query);
    // Two letters give one query: "ms" is asked for after the pause, and no separate "m" goes out
    // before it.
    ASSERT_EQ(queries, std::vector<std::string> { "ms" });
    // The answers name the query they belong to. Two are sent so that picking the second can be
    // told from taking the first.
    w.harness->deliver(net::event::SymbolSearchResults {
        "ms", { { "MSFT", "Microsoft", "stock", "" }, { "MSTR", "MicroStrategy", "stock", "" } } });
    w.redraw();
    EXPECT_TRUE(w.drew_text("MSTR")) << "the server's answers listed under the field";
    EXPECT_EQ(child().instrument.symbol, "AAPL") << "nothing picked yet";
    EXPECT_EQ(ticket.read(w.app()).symbol, "AAPL");

    // The arrows move through the answers, not the child's price; Enter picks the second.
    for (auto const* key : { "down", "down", "enter" }) {
        w.test().press(w.window(), key);
        w.redraw();
    }
    EXPECT_EQ(child().instrument.symbol, "MSTR");
    EXPECT_EQ(price(), price_before);
    EXPECT_EQ(ticket.read(w.app()).symbol, "AAPL") << "the parent keeps its symbol";

    // Picking an answer may or may not close the search, and the test accepts both. It is opened
    // again if needed, so the next toggle is surely the closing one.
    if (!child().leg_search)
        toggle();
    toggle();
    EXPECT_FALSE(child().leg_search) << "a second toggle closes it";
    EXPECT_FALSE(w.drew_text("Symbol or option (OCC)"));
    EXPECT_TRUE(w.view().ticket_open);
}

TEST(TicketHost, NothingOpensBeforeSignInAndSignOutClosesTheTicket)
{
    Workspace w;
    // Before sign-in both ways in, staging and the toggle, must leave the ticket closed.
    stage_from_watchlist(w, "AAPL", false);
    EXPECT_FALSE(w.view().ticket_open) << "not signed in";
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    EXPECT_FALSE(w.view().ticket_open);

    w.sign_in();
    stage_from_watchlist(w, "AAPL", false);
    ASSERT_TRUE(w.view().ticket_open);
    auto holder = std::dynamic_pointer_cast<MainViewHolder>(w.harness->read().views.main_view);
    // The holder is told of the sign-out directly. Both the main view's flag and the ticket's own
    // must drop, and the ticket can still be read afterwards.
    holder->on_signed_out(w.app());
    w.redraw();
    EXPECT_FALSE(w.view().ticket_open);
    EXPECT_FALSE(w.view().ticket->read(w.app()).ticket_shown);
}

TEST(TicketHost, TheFloatingToggleOnlyFlipsThePreferenceWhereThereIsNoTicketWindow)
{
    Workspace w;
    w.sign_in();
    // This makes the harness act as a platform without ticket windows. It comes before the
    // staging, since the preference starts as floating and the ticket would otherwise open its own
    // window.
    w.update([](MainView& v, gui::Context<MainView>&) { v.floating_ticket_windows = false; });
    stage_from_watchlist(w, "AAPL", false);
    bool const before = storage::prefs_ticket_floating(w.files->prefs_store());
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_ticket_floating(v, cx); });
    EXPECT_EQ(storage::prefs_ticket_floating(w.files->prefs_store()), before) << "no floating host on this platform";
    // The ticket is docked although the preference was never set to docked here: what the platform
    // can do outranks the preference.
    EXPECT_TRUE(order_ticket::ticket_docked_and_shown(w.app()));
}

} // namespace
} // namespace kovex::features
