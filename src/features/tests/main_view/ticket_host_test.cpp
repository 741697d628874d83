// The main view's order ticket: a watchlist row's Buy stages it and shows it docked in the
// sidebar, a held "b" in a locked watchlist stages it once, the toggles hide and show it,
// sign-out closes it, order answers reach it, and the shown flags follow where it is; the
// positions', blotter's and tape's requests reach it too; a linked child's contract search is
// drawn in its card, asks the server and lists its answers; where the platform gives it a
// window, a staged order floats the ticket there, its fields with it, until its dock button
// brings it back.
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
    storage::set_ticket_floating(false, w.files->prefs_store());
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

TEST(TicketHost, TheMainViewFollowsOnlyTheTicketsShownFlagAndRunsWhatWaitsForItsHide)
{
    Workspace w;
    w.sign_in();
    ASSERT_TRUE(w.view().ticket);
    auto const ticket = *w.view().ticket;
    int notices = 0;
    auto const counting = w.app().observe(w.entity(), [&](gui::Entity<MainView>, gui::App&) { ++notices; });
    auto ran = std::make_shared<int>(0);
    auto const postpone = [&] {
        w.update([&](MainView& v, gui::Context<MainView>& cx) {
            postpone_until_ticket_hidden(
                v, [ran](MainView&, gui::Context<MainView>&) { ++*ran; }, cx);
        });
        w.test().run_until_parked();
    };

    postpone();
    EXPECT_EQ(*ran, 1) << "a hidden ticket runs it at once";

    stage_from_watchlist(w, "AAPL", false);
    ASSERT_TRUE(w.view().ticket_shown_copy);
    postpone();
    EXPECT_EQ(*ran, 1) << "it waits while the ticket is shown";

    // A ticket change that leaves the flag alone redraws the ticket, not the main view.
    notices = 0;
    ticket.update(w.app(), [](order_ticket::OrderTicket& t, gui::Context<order_ticket::OrderTicket>& cx) {
        t.focus_quantity = true;
        cx.notify();
    });
    w.test().run_until_parked();
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(*ran, 1);

    w.update([](MainView& v, gui::Context<MainView>& cx) { hide_order_ticket(v, cx); });
    w.redraw();
    EXPECT_FALSE(w.view().ticket_shown_copy);
    EXPECT_EQ(*ran, 2) << "the hide hands it over once";
    w.update([](MainView& v, gui::Context<MainView>& cx) { show_order_ticket(v, std::nullopt, cx); });
    w.update([](MainView& v, gui::Context<MainView>& cx) { hide_order_ticket(v, cx); });
    w.redraw();
    EXPECT_EQ(*ran, 2) << "and forgets it";
}

TEST(TicketHost, HoldingBInALockedWatchlistStagesOneBuyTicket)
{
    Workspace w;
    w.sign_in();
    auto const* list
        = std::get_if<gui::Entity<watchlist::WatchlistView>>(&w.view().primaries.at(core::PanelKind::Watchlist));
    ASSERT_TRUE(list);
    list->update(w.app(),
        [](watchlist::WatchlistView& v, gui::Context<watchlist::WatchlistView>&) { v.selected_symbol = "AAPL"; });
    auto staged = std::make_shared<int>(0);
    w.in_window([&](MainView& v, gui::Window& window, gui::Context<MainView>& cx) {
        v.subscriptions.push_back(cx.subscribe(*list,
            [staged](MainView&, gui::Entity<watchlist::WatchlistView>, watchlist::WatchlistEvent const& event,
                gui::Context<MainView>&) {
                *staged += std::holds_alternative<watchlist::WatchlistStageOrder>(event);
            }));
        lock_widget(v, widget_ref::Primary { core::PanelKind::Watchlist }, true, window, cx);
    });
    w.redraw();

    // The key goes down once, then repeats while it is held.
    auto const b = std::get<gui::Keystroke>(gui::Keystroke::parse("b"));
    w.window().dispatch_key_down(gui::KeyDownEvent { b, "b", false });
    w.test().run_until_parked();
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
    auto const& ticket = w.view().ticket->read(w.app());
    EXPECT_EQ(ticket.symbol, "AAPL");
    EXPECT_EQ(ticket.side, core::OrderSide::Buy);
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
        t.linked_children.push_back(order_ticket::new_linked_child_order(t, 0, w.window(), cx.app()));
        order_ticket::resubscribe_ticket_inputs(t, w.window(), cx);
        id = t.linked_children[0].id;
    });
    w.redraw();
    auto const child = [&]() -> order_ticket::LinkedChild const& { return ticket.read(w.app()).linked_children[0]; };
    gui::ElementId const chip("oet-leg-chip-" + std::to_string(id));
    ASSERT_TRUE(w.shows(chip));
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
    auto const price = [&] { return *kit::input_text(child().price_input.read(w.app())); };
    auto const price_before = price();
    w.test().press(w.window(), "up");
    w.redraw();
    EXPECT_EQ(price(), price_before);

    w.harness->take_commands();
    w.test().type(w.window(), "ms");
    w.test().advance_clock(200ms);
    std::vector<std::string> queries;
    for (auto const& command : w.harness->take_commands())
        if (auto const* search = std::get_if<net::command::SearchSymbols>(&command))
            queries.push_back(search->query);
    ASSERT_EQ(queries, std::vector<std::string> { "ms" });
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
    w.update([](MainView& v, gui::Context<MainView>&) { v.floating_ticket_windows = false; });
    stage_from_watchlist(w, "AAPL", false);
    bool const before = storage::prefs_ticket_floating(w.files->prefs_store());
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_ticket_floating(v, cx); });
    EXPECT_EQ(storage::prefs_ticket_floating(w.files->prefs_store()), before) << "no floating host on this platform";
    EXPECT_TRUE(order_ticket::ticket_docked_and_shown(w.app()));
}

TEST(TicketHost, WhereThePlatformGivesItAWindowTheTicketFloatsWarnsThereAndDocksBack)
{
    Workspace w;
    w.sign_in();
    EXPECT_TRUE(w.view().floating_ticket_windows) << "the harness's platform gives windows native ones";
    storage::set_ticket_floating(true, w.files->prefs_store());
    w.update([](MainView& v, gui::Context<MainView>& cx) { toggle_order_ticket(v, cx); });
    w.redraw();
    ASSERT_TRUE(w.view().ticket_window);
    auto* floating = w.app().window(*w.view().ticket_window);
    ASSERT_TRUE(floating);
    EXPECT_TRUE(w.view().ticket->read(w.app()).ticket_shown);
    EXPECT_FALSE(order_ticket::ticket_docked_and_shown(w.app())) << "floating";
    EXPECT_FALSE(w.shows("oet")) << "the sidebar no longer draws it";

    w.view().ticket->update(w.app(), [](order_ticket::OrderTicket&, gui::Context<order_ticket::OrderTicket>& cx) {
        cx.emit(order_ticket::TicketEvent { order_ticket::ticket_event::Notification { "Quote feed paused" } });
    });
    w.test().run_until_parked();
    floating->refresh();
    w.redraw();
    EXPECT_TRUE(testing::drew_text(*floating, w.app(), "Quote feed paused")) << "warned in the ticket's own window";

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
    auto* again = w.app().window(*w.view().ticket_window);
    ASSERT_TRUE(again);
    again->refresh();
    w.test().run_until_parked();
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
    ASSERT_TRUE(storage::prefs_ticket_floating(w.files->prefs_store())) << "the host setting's default";
    kit::bind_text_input_keys(w.app()); // as the program binds them at start
    auto const handlers = app::register_main_window_handlers(w.app(), w.window().id(), gui::FocusHandle {});
    stage_from_watchlist(w, "AAPL", false);
    ASSERT_TRUE(w.view().ticket_window);
    auto* floating = w.app().window(*w.view().ticket_window);
    ASSERT_TRUE(floating);
    auto const floating_id = floating->id(); // the window goes when it docks
    auto const* native = w.test().platform().native(*floating);
    ASSERT_TRUE(native);
    EXPECT_EQ(native->owner, std::optional(w.window().id())) << "the main window owns it: kept above it";
    floating->refresh();
    w.test().run_until_parked();
    auto const ticket = [&]() -> order_ticket::OrderTicket const& { return w.view().ticket->read(w.app()); };
    EXPECT_EQ(ticket().symbol, "AAPL");
    EXPECT_EQ(ticket().window_handle, floating->id()) << "its fields moved into its own window";
    EXPECT_TRUE(kit::input_focus_handle(ticket().quantity_input.read(w.app())).is_focused(*floating))
        << "the quantity takes the keys there";
    w.test().press(*floating, "ctrl-a");
    w.test().type(*floating, "7");
    EXPECT_EQ(order_ticket::field_text(ticket().quantity_input, w.app()), "7");

    w.test().click(*floating, gui::ElementId("oet-dock"));
    w.redraw();
    w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
    w.redraw();
    EXPECT_FALSE(w.view().ticket_window);
    EXPECT_FALSE(w.app().window(floating_id));
    EXPECT_FALSE(storage::prefs_ticket_floating(w.files->prefs_store()));
    EXPECT_TRUE(w.view().ticket_open) << "docked, not hidden";
    EXPECT_TRUE(w.shows("oet"));
    EXPECT_EQ(ticket().window_handle, w.window().id()) << "its fields came back with it";
    EXPECT_EQ(order_ticket::field_text(ticket().quantity_input, w.app()), "7");
}

// Signed in with the pin as given, a watchlist order floats the ticket: its window, drawn.
gui::Window* stage_floating_ticket(Workspace& w, bool pinned)
{
    w.sign_in();
    storage::set_ticket_pinned(pinned, w.files->prefs_store());
    stage_from_watchlist(w, "AAPL", false);
    auto* floating = w.view().ticket_window ? w.app().window(*w.view().ticket_window) : nullptr;
    if (floating) {
        floating->refresh();
        w.test().run_until_parked();
    }
    return floating;
}

TEST(TicketHost, AfterAPlacementTheFloatingTicketClosesUnlessPinned)
{
    for (bool const pinned : { false, true }) {
        Workspace w;
        auto* floating = stage_floating_ticket(w, pinned);
        ASSERT_TRUE(floating) << pinned;
        auto const opened = floating->id();
        w.view().ticket->update(w.app(), [](order_ticket::OrderTicket&, gui::Context<order_ticket::OrderTicket>& cx) {
            cx.emit(order_ticket::TicketEvent { order_ticket::ticket_event::Placed {} });
        });
        w.redraw();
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
        gui::Window* host = &w.window();
        if (floating) {
            ASSERT_TRUE(w.view().ticket_window);
            host = w.app().window(*w.view().ticket_window);
            ASSERT_TRUE(host);
            host->refresh();
            w.test().run_until_parked();
        }
        for (int frame = 0; frame < 5; ++frame) { // the sidebar's spring slides it in frame by frame
            w.test().advance_clock(std::chrono::milliseconds(300));
            w.redraw();
        }
        w.test().click(*host, gui::ElementId("oet-cancel"));
        w.redraw();
        w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
        w.redraw();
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
        std::optional<gui::Hsla> drawn;
        for (auto const& primitive : floating->scene().primitives)
            if (auto const* sprite = std::get_if<gui::MonochromeSprite>(&primitive.kind))
                if (sprite->svg && sprite->svg->key == "icons/pin.svg")
                    drawn = sprite->color;
        ASSERT_TRUE(drawn) << "the pin is drawn: " << pinned;
        EXPECT_EQ(*drawn == kit::theme_color(&kit::ThemePalette::accent, w.app()), pinned) << pinned;
    }
}

template<typename View, typename Event>
void emit_from_primary(Workspace& w, core::PanelKind kind, Event event)
{
    auto const* widget = std::get_if<gui::Entity<View>>(&w.view().primaries.at(kind));
    ASSERT_TRUE(widget);
    widget->update(w.app(), [&](View&, gui::Context<View>& cx) { cx.emit(std::move(event)); });
    w.redraw();
}

TEST(TicketHost, ThePositionsBlotterAndTapeRequestsStageTheTicket)
{
    Workspace w;
    w.sign_in();
    emit_from_primary<positions::PositionsView>(w, core::PanelKind::Positions,
        positions::PositionsTicketIntent {
            positions::StageOrder { 12.5, "MSFT", 30, core::OrderSide::Sell, std::nullopt, std::nullopt } });
    ASSERT_TRUE(w.view().ticket_open);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "MSFT");
    EXPECT_EQ(w.view().ticket->read(w.app()).side, core::OrderSide::Sell);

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
    emit_from_primary<native_chart::NativeChartView>(w, core::PanelKind::Chart,
        native_chart::NativeChartEvent {
            order_ticket::TicketIntent { order_ticket::intent::StageOrder { "AAPL", core::OrderSide::Buy, 10.0 } } });
    ASSERT_TRUE(w.view().ticket_open);
    EXPECT_EQ(w.view().ticket->read(w.app()).symbol, "AAPL");
    w.test().advance_clock(std::chrono::seconds(1)); // the sidebar's spring comes to rest
    w.redraw();
    ASSERT_TRUE(order_ticket::ticket_docked_and_shown(w.app()));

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
    EXPECT_FALSE(w.view().ticket->read(w.app()).take_profit_input.enabled);
}

TEST(TicketIntentOf, AClosedPositionsLegsSellLongsAndBuyBackShortsAndTheOrderTakesTheirSharedSide)
{
    auto leg = [](std::string symbol, bool is_long, bool put) {
        return core::ClosingLeg { std::move(symbol), "2024-06-21", "AAPL 150C 2024-06-21", 150, 2, is_long, put };
    };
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
        auto const intent = ticket_intent_of(positions::StageLegs { "AAPL", c.legs, 3, c.has_long_leg });
        auto const* staged = std::get_if<order_ticket::intent::StageLegs>(&intent);
        ASSERT_TRUE(staged);
        EXPECT_EQ(staged->underlying, "AAPL");
        EXPECT_EQ(staged->quantity, 3);
        EXPECT_EQ(staged->side, c.side);
        ASSERT_EQ(staged->legs.size(), c.legs.size());
        for (std::size_t i = 0; i < c.legs.size(); ++i) {
            EXPECT_EQ(staged->legs[i].symbol, c.legs[i].symbol);
            EXPECT_EQ(staged->legs[i].ratio, 2u);
            EXPECT_EQ(staged->legs[i].side, c.legs[i].is_long ? core::OrderSide::Sell : core::OrderSide::Buy);
            EXPECT_EQ(staged->legs[i].right, c.legs[i].put ? core::PutCall::Put : core::PutCall::Call);
        }
    }
    auto const protect = ticket_intent_of(positions::Protect { 150, "AAPL", 100, true });
    EXPECT_EQ(protect, (order_ticket::TicketIntent { order_ticket::intent::Protect { "AAPL" } }));
}

} // namespace
} // namespace kovex::features
