// The main view's order ticket in its own window and from other widgets: where the platform gives
// it a window, a staged order floats the ticket there, its fields with it, until its dock button
// brings it back; after a placement it closes unless pinned, its Cancel closes it, its pin is
// drawn in the accent; the positions', blotter's, tape's and native chart's requests reach it.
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

using testing::emit_from_primary;
using testing::stage_from_watchlist;
using testing::Workspace;

TEST(TicketHost, WhereThePlatformGivesItAWindowTheTicketFloatsWarnsThereAndDocksBack)
{
    Workspace w;
    w.sign_in();
    EXPECT_TRUE(w.view().floating_ticket_windows) << "the harness's platform gives windows native ones";
    storage::set_ticket_floating(true, w.files->prefs_store());
    // The toggle opens the ticket with no order staged, so the choice of host is shown to rest on
    // the preference and the platform, not on what is in the ticket.
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    w.redraw();
    ASSERT_TRUE(w.view().ticket_window);
    auto* floating = w.app().window(*w.view().ticket_window);
    ASSERT_TRUE(floating);
    EXPECT_TRUE(w.view().ticket->read(w.app()).ticket_shown);
    EXPECT_FALSE(order_ticket::ticket_docked_and_shown(w.app())) << "floating";
    EXPECT_FALSE(w.shows("oet")) << "the sidebar no longer draws it";

    // The event is emitted from the ticket itself, so the test covers the way from there to the
    // notice without needing a real feed to pause.
    w.view().ticket->update(w.app(), [](order_ticket::OrderTicket&, gui::Context<order_ticket::OrderTicket>& cx) {
        cx.emit(order_ticket::TicketEvent { order_ticket::ticket_event::Notification { "Quote feed paused" } });
    });
    w.test().run_until_parked();
    // The ticket's window is refreshed in its own right, so that the text looked for next comes
    // from a frame drawn after the notice.
    floating->refresh();
    w.redraw();
    EXPECT_TRUE(testing::drew_text(*floating, w.app(), "Quote feed paused")) << "warned in the ticket's own window";

    // The same call works in both directions: here it docks a floating ticket, and further down it
    // floats a docked one.
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_ticket_floating(v, cx); });
    w.redraw();
    w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
    w.redraw();
    EXPECT_FALSE(w.view().ticket_window);
    EXPECT_TRUE(w.view().ticket_open) << "docking keeps the ticket shown";
    EXPECT_TRUE(order_ticket::ticket_docked_and_shown(w.app()));
    EXPECT_TRUE(w.shows("oet"));

    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_ticket_floating(v, cx); });
    w.redraw();
    ASSERT_TRUE(w.view().ticket_window);
    // Docking ended the first window, so the pointer to it is not used again and the new window is
    // looked up by its own handle.
    auto* again = w.app().window(*w.view().ticket_window);
    ASSERT_TRUE(again);
    again->refresh();
    w.test().run_until_parked();
    // Closing and docking both end the window, but only closing also hides the ticket, so the open
    // flag is what tells them apart.
    w.test().click(*again, gui::ElementId("oet-close"));
    w.redraw();
    EXPECT_FALSE(w.view().ticket_window);
    EXPECT_FALSE(w.view().ticket_open) << "closing the window hides the ticket";
    EXPECT_FALSE(w.view().ticket->read(w.app()).ticket_shown);
}

TEST(TicketHost, AStagedOrderFloatsInTheTicketsWindowWhereItsFieldsTakeTheKeysUntilItsDockButtonDocksIt)
{
    Workspace w;
    w.sign_in();
    // The test never sets the preference and relies on floating being the default, so it checks
    // that first.
    ASSERT_TRUE(storage::prefs_ticket_floating(w.files->prefs_store())) << "the host setting's default";
    kit::bind_text_input_keys(w.app()); // as the program binds them at start
    auto const handlers = app::register_main_window_handlers(w.app(), w.window().id(), gui::FocusHandle {});
    stage_from_watchlist(w, "AAPL", false);
    ASSERT_TRUE(w.view().ticket_window);
    auto* floating = w.app().window(*w.view().ticket_window);
    ASSERT_TRUE(floating);
    auto const floating_id = floating->id(); // the window goes when it docks
    // The platform's own record of the window is asked, because ownership by the main window is
    // settled there and not in the ticket's state.
    auto const* native = w.test().platform().native(*floating);
    ASSERT_TRUE(native);
    EXPECT_EQ(native->owner, std::optional(w.window().id())) << "the main window owns it: kept above it";
    floating->refresh();
    w.test().run_until_parked();
    // The ticket is read anew at each use, since the checks span typing and a change of host.
    auto const ticket = [&]() -> order_ticket::OrderTicket const& { return w.view().ticket->read(w.app()); };
    EXPECT_EQ(ticket().symbol, "AAPL");
    EXPECT_EQ(ticket().window_handle, floating->id()) << "its fields moved into its own window";
    EXPECT_TRUE(kit::input_focus_handle(ticket().quantity_input.read(w.app())).is_focused(*floating))
        << "the quantity takes the keys there";
    // Selecting everything first makes "7" replace the quantity rather than join it. The same "7"
    // is looked for again after docking.
    w.test().press(*floating, "ctrl-a");
    w.test().type(*floating, "7");
    EXPECT_EQ(order_ticket::field_text(ticket().quantity_input, w.app()), "7");

    w.test().click(*floating, gui::ElementId("oet-dock"));
    w.redraw();
    w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
    w.redraw();
    EXPECT_FALSE(w.view().ticket_window);
    // Looked up by the id saved earlier, because the window's pointer must not be touched once the
    // window is gone.
    EXPECT_FALSE(w.app().window(floating_id));
    // The dock button also writes the preference, so docking is remembered as the choice of host
    // and not just applied to this one ticket.
    EXPECT_FALSE(storage::prefs_ticket_floating(w.files->prefs_store()));
    EXPECT_TRUE(w.view().ticket_open) << "docked, not hidden";
    EXPECT_TRUE(w.shows("oet"));
    EXPECT_EQ(ticket().window_handle, w.window().id()) << "its fields came back with it";
    // The typed quantity survives the move: the fields change windows without losing their text.
    EXPECT_EQ(order_ticket::field_text(ticket().quantity_input, w.app()), "7");
}

// Signed in with the pin as given, a watchlist order floats the ticket: its window, drawn.
gui::Window* stage_floating_ticket(Workspace& w, bool pinned)
{
    w.sign_in();
    // The pin is set before the order is staged, so the window is already in the wanted state when
    // it is first drawn.
    storage::set_ticket_pinned(pinned, w.files->prefs_store());
    stage_from_watchlist(w, "AAPL", false);
    // Null when no ticket window was opened, so callers must check the result before they use it.
    auto* floating = w.view().ticket_window ? w.app().window(*w.view().ticket_window) : nullptr;
    if (floating) {
        // The window is drawn before it is handed back, because a caller may go straight to its
        // scene.
        floating->refresh();
        w.test().run_until_parked();
    }
    // The app owns the window. The pointer is good only while the window is open, so keep the id
    // if it may close.
    return floating;
}

TEST(TicketHost, AfterAPlacementTheFloatingTicketClosesUnlessPinned)
{
    for (bool const pinned : { false, true }) {
        Workspace w;
        auto* floating = stage_floating_ticket(w, pinned);
        ASSERT_TRUE(floating) << pinned;
        // Without a pin the window is gone by the time of the checks, so only its id is carried
        // past the placement.
        auto const opened = floating->id();
        // No order is sent: the ticket just announces a placement, which is all that the closing
        // rule depends on.
        w.view().ticket->update(w.app(), [](order_ticket::OrderTicket&, gui::Context<order_ticket::OrderTicket>& cx) {
            cx.emit(order_ticket::TicketEvent { order_ticket::ticket_event::Placed {} });
        });
        w.redraw();
        // Comparing with the pin covers both passes. Unpinned, the ticket is closed, its window
        // gone and its handle empty; pinned, all three remain.
        EXPECT_EQ(w.view().ticket_open, pinned) << pinned;
        EXPECT_EQ(w.app().window(opened) != nullptr, pinned) << pinned;
        EXPECT_EQ(w.view().ticket_window.has_value(), pinned) << pinned;
    }
}

TEST(TicketHost, TheTicketsCancelClosesItFloatingAndDocked)
{
    for (bool const floating : { true, false }) {
        testing::WorkspaceOptions options;
        options.size = { 1920, 1080 }; // the sidebar's controls lie inside the window
        Workspace w(std::move(options));
        w.sign_in();
        storage::set_ticket_floating(floating, w.files->prefs_store());
        stage_from_watchlist(w, "AAPL", false);
        ASSERT_TRUE(w.view().ticket_open) << floating;
        // The main window hosts the docked ticket, so it is the default and is replaced only in
        // the floating pass.
        gui::Window* host = &w.window();
        if (floating) {
            ASSERT_TRUE(w.view().ticket_window);
            host = w.app().window(*w.view().ticket_window);
            ASSERT_TRUE(host);
            host->refresh();
            w.test().run_until_parked();
        }
        // Five steps of 300 ms make 1.5 seconds, with a frame after each, so the button has
        // stopped moving before it is clicked.
        for (int frame = 0; frame < 5; ++frame) { // the sidebar's spring slides it in frame by frame
            w.test().advance_clock(std::chrono::milliseconds(300));
            w.redraw();
        }
        w.test().click(*host, gui::ElementId("oet-cancel"));
        w.redraw();
        w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
        w.redraw();
        // Both flags, the window handle and the sidebar's drawing are checked in each pass, so
        // Cancel cannot leave one host half closed.
        EXPECT_FALSE(w.view().ticket->read(w.app()).ticket_shown) << floating;
        EXPECT_FALSE(w.view().ticket_open) << floating;
        EXPECT_FALSE(w.view().ticket_window) << floating;
        EXPECT_FALSE(w.shows("oet")) << floating;
    }
}

TEST(TicketHost, TheTicketWindowsPinIsDrawnInTheAccentWhilePinned)
{
    for (bool const pinned : { false, true }) {
        Workspace w;
        auto* floating = stage_floating_ticket(w, pinned);
        ASSERT_TRUE(floating) << pinned;
        // Stays empty if no pin is found, which keeps "not drawn" apart from "drawn in another
        // color".
        std::optional<gui::Hsla> drawn;
        // The drawn scene is searched for the icon by its key. Should it occur more than once, the
        // color of the last one counts.
        for (auto const& primitive : floating->scene().primitives)
            if (auto const* sprite = std::get_if<gui::MonochromeSprite>(&primitive.kind))
                if (sprite->svg && sprite->svg->key == "icons/pin.svg")
                    drawn = sprite->color;
        ASSERT_TRUE(drawn) << "the pin is drawn: " << pinned;
        // The comparison works both ways: the accent is required when pinned and ruled out when
        // not. The theme's color is read at run time, so a new palette does not break the test.
        EXPECT_EQ(*drawn == kit::theme_color(&kit::ThemePalette::accent, w.app()), pinned) << pinned;
    }
}

TEST(TicketHost, ThePositionsBlotterAndTapeRequestsStageTheTicket)
{
    Workspace w;
    w.sign_in();
    // The three widgets ask in different wrappings: positions has an intent type of its own, the
    // tape puts a ticket intent inside its event, and the order history sends the intent bare. All
    // must end in the same ticket.
    emit_from_primary<positions::PositionsView>(w, core::PanelKind::Positions,
        positions::PositionsTicketIntent {
            positions::StageOrder { 12.5, "MSFT", 30, core::OrderSide::Sell, std::nullopt, std::nullopt } });
    ASSERT_TRUE(w.view().ticket_open);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "MSFT");
    EXPECT_EQ(w.view().ticket->read(w.app()).side, core::OrderSide::Sell);

    // Each request names another symbol than the one before it, so a request that got lost would
    // leave the old symbol and fail.
    emit_from_primary<time_and_sales::TimeSalesView>(w, core::PanelKind::TimeSales,
        time_and_sales::TimeSalesEvent {
            order_ticket::TicketIntent { order_ticket::intent::StageOrder { "AAPL", core::OrderSide::Buy, 10.0 } } });
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "AAPL");
    EXPECT_EQ(w.view().ticket->read(w.app()).side, core::OrderSide::Buy);

    emit_from_primary<order_history::OrderHistoryView>(w, core::PanelKind::OrderHistory,
        order_ticket::TicketIntent { order_ticket::intent::StageOrder { "TSLA", core::OrderSide::Sell } });
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "TSLA");
}

TEST(TicketHost, TheNativeChartsStagingAndExitClicksReachTheDockedTicket)
{
    Workspace w;
    w.sign_in();
    storage::set_ticket_floating(false, w.files->prefs_store());
    // This click fills the ticket with AAPL, which the exit clicks below are matched against.
    emit_from_primary<native_chart::NativeChartView>(w, core::PanelKind::Chart,
        native_chart::NativeChartEvent {
            order_ticket::TicketIntent { order_ticket::intent::StageOrder { "AAPL", core::OrderSide::Buy, 10.0 } } });
    ASSERT_TRUE(w.view().ticket_open);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "AAPL");
    w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
    w.redraw();
    ASSERT_TRUE(order_ticket::ticket_docked_and_shown(w.app()));

    // An exit click on the ticket's own symbol turns the stop loss on and fills in its price: 9.5
    // becomes the text "9.50", with two decimals.
    emit_from_primary<native_chart::NativeChartView>(w, core::PanelKind::Chart,
        native_chart::NativeChartEvent {
            native_chart::NativeChartExitClick { "AAPL", 9.5, core::ExitKind::StopLoss } });
    auto const& stop = w.view().ticket->read(w.app()).stop_loss_input;
    EXPECT_TRUE(stop.enabled);
    EXPECT_EQ(*kit::input_text(stop.input.read(w.app())), "9.50");

    // Another symbol's click leaves the ticket as it is.
    emit_from_primary<native_chart::NativeChartView>(w, core::PanelKind::Chart,
        native_chart::NativeChartEvent {
            native_chart::NativeChartExitClick { "MSFT", 12.0, core::ExitKind::TakeProfit } });
    // The take profit is still off at this point, so it would be on only if the MSFT click had
    // been let through to the AAPL ticket.
    EXPECT_FALSE(w.view().ticket->read(w.app()).take_profit_input.enabled);
}

TEST(TicketIntentOf, AClosedPositionsLegsSellLongsAndBuyBackShortsAndTheOrderTakesTheirSharedSide)
{
    // Only the symbol, the direction and the right differ between legs. The fixed 2 is the ratio
    // that must come out again on each staged leg.
    auto leg = [](std::string symbol, bool is_long, bool put) {
        return core::ClosingLeg { std::move(symbol), "2024-06-21", "AAPL 150C 2024-06-21", 150, 2, is_long, put };
    };
    // Whether there is a long leg is given with the case, not worked out from the legs, because
    // the request carries it as a separate value.
    struct Case {
        std::vector<core::ClosingLeg> legs;
        bool has_long_leg;
        core::OrderSide side;
    };
    for (auto const& c : std::vector<Case> {
             { { leg("AAPL240621C00150000", true, false), leg("AAPL240621P00150000", true, true) }, true,
                 core::OrderSide::Sell },
             { { leg("AAPL240621C00150000", false, false) }, false, core::OrderSide::Buy },
             { { leg("AAPL240621C00150000", true, false), leg("AAPL240621C00160000", false, false) }, true,
                 core::OrderSide::Sell },
         }) {
        // In the third case a long and a short call are closed together: the legs become Sell and
        // Buy, while the order as a whole is a Sell because a long leg is present.
        auto const intent = ticket_intent_of(positions::StageLegs { "AAPL", c.legs, 3, c.has_long_leg });
        auto const* staged = std::get_if<order_ticket::intent::StageLegs>(&intent);
        ASSERT_TRUE(staged);
        EXPECT_EQ(staged->underlying, "AAPL");
        EXPECT_EQ(staged->quantity, 3);
        EXPECT_EQ(staged->side, c.side);
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(staged->legs.size(), c.legs.size());
        for (std::size_t i = 0; i < c.legs.size(); ++i) {
            EXPECT_EQ(staged->legs[i].symbol, c.legs[i].symbol);
            EXPECT_EQ(staged->legs[i].ratio, 2u);
            // Closing reverses the position, so each leg's side follows its own direction,
            // whatever side the whole order has.
            EXPECT_EQ(staged->legs[i].side, c.legs[i].is_long ? core::OrderSide::Sell : core::OrderSide::Buy);
            EXPECT_EQ(staged->legs[i].right, c.legs[i].put ? core::PutCall::Put : core::PutCall::Call);
        }
    }
    // Of the four values in the request only the symbol reaches the ticket's intent. The whole
    // intent is compared, so its kind is checked as well.
    auto const protect = ticket_intent_of(positions::Protect { 150, "AAPL", 100, true });
    EXPECT_EQ(protect, (order_ticket::TicketIntent { order_ticket::intent::Protect { "AAPL" } }));
}

} // namespace
} // namespace kovex::features
