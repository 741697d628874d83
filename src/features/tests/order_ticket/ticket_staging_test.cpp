// Staging the ticket from intents: orders, legs from the chain and from positions, positions to
// protect and orders to update, with the legs' marks and the ticket's quote wishes.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_actions.h>
#include <kovex/features/order_ticket/ticket_exits.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using testing::chain_leg;
using testing::leg_spec;
using testing::position;
using testing::TicketHarness;

constexpr std::string_view call_150 = "AAPL250117C00150000";
constexpr std::string_view call_155 = "AAPL250117C00155000";

TEST(StageOrder, TakesTheIntentOrTheDefaults)
{
    struct Case {
        std::optional<double> price;
        bool price_from_quote;
        double quantity;
        std::string_view quantity_text;
        std::string_view price_text;
        bool follows;
    };
    // A price the user picked is held; a quote's seed gives way to the live price, as following
    // is on by default.
    for (auto [price, from_quote, quantity, quantity_text, price_text, follows] : std::array<Case, 4> { {
             { 0.5, false, 0, "1", "0.5000", false },
             { 12.3, false, 150, "150", "12.30", false },
             { std::nullopt, false, 0, "1", "10.15", true },
             { 10.20, true, 0, "1", "10.15", true },
         } }) {
        TicketHarness h;
        h.quote("XYZ", 10.10, 10.20);
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            stage_order(t,
                intent::StageOrder {
                    .symbol = "XYZ", .price = price, .quantity = quantity, .price_from_quote = from_quote },
                w, cx);
        });
        EXPECT_EQ(h.text(h.read().quantity_input), quantity_text) << quantity;
        EXPECT_EQ(h.text(h.read().price_input), price_text) << quantity;
        EXPECT_EQ(h.read().follow_live_price, follows) << quantity;
    }
}

TEST(StageOrder, AQuotesSeedIsHeldWhenTheDefaultsDoNotFollow)
{
    TicketHarness h([](core::OrderDefaults& defaults) { defaults.follow_live_price = false; });
    h.quote("XYZ", 10.10, 10.20);
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .price = 10.20, .price_from_quote = true }, w, cx);
    });
    EXPECT_EQ(h.text(h.read().price_input), "10.20");
    EXPECT_FALSE(h.read().follow_live_price);
}

// Every way of loading the ticket, each as a new order (the update as its own).
std::vector<std::function<void(OrderTicket&, gui::Window&, gui::Context<OrderTicket>&)>> stagings()
{
    return {
        [](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "ABC" }, w, cx); },
        [](OrderTicket& t, gui::Window& w, auto& cx) {
            stage_legs(
                t, { .underlying = "AAPL", .legs = { leg_spec(std::string(call_150), core::OrderSide::Buy) } }, w, cx);
        },
        [](OrderTicket& t, gui::Window& w, auto& cx) {
            add_option_leg(t, chain_leg("AAPL", std::string(call_150), core::OrderSide::Buy), w, cx);
        },
        [](OrderTicket& t, gui::Window& w, auto& cx) {
            load_order_for_update(t, { .order_id = "O-1", .symbol = "ABC", .quantity = 5 }, w, cx);
        },
    };
}

TEST(Staging, StartsWithNoExitsChildrenOrNoticeOfTheLastOrder)
{
    // The last order: a bracket with both exits, or a single order whose stop loss was opened
    // before the ticket was cancelled.
    std::vector<std::function<void(OrderTicket&, gui::Window&, gui::Context<OrderTicket>&)>> const last_orders {
        [](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Bracket, w, cx); },
        [](OrderTicket& t, gui::Window& w, auto& cx) {
            set_exit_enabled(t, ExitKind::StopLoss, true, w, cx);
            cancel_ticket(t, w, cx);
        },
        [](OrderTicket& t, gui::Window& w, auto& cx) { set_order_class(t, core::LinkKind::Otoco, w, cx); },
    };
    for (std::size_t last = 0; last < last_orders.size(); ++last) {
        std::size_t staging = 0;
        for (auto const& load : stagings()) {
            TicketHarness h;
            h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
                stage_order(t, { .symbol = "XYZ", .price = 10 }, w, cx);
                last_orders[last](t, w, cx);
                t.notice = "Order failed: rejected";
                load(t, w, cx);
            });
            auto const& ticket = h.read();
            auto const what = "last order " + std::to_string(last) + ", staging " + std::to_string(staging++);
            EXPECT_EQ(ticket.order_class, core::LinkKind::Single) << what;
            EXPECT_TRUE(ticket.linked_children.empty()) << what;
            EXPECT_FALSE(ticket.take_profit_input.enabled) << what;
            EXPECT_FALSE(ticket.stop_loss_input.enabled) << what;
            EXPECT_EQ(h.text(ticket.stop_loss_input.input), "") << what;
            EXPECT_EQ(ticket.notice, std::nullopt) << what;
        }
    }
}

TEST(StageOrder, AnOrderTypeLeftOpenFollowsTheDefault)
{
    TicketHarness h([](core::OrderDefaults& defaults) {
        defaults.order_type = "Market";
        defaults.time_in_force = "GTC";
    });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); });
    EXPECT_EQ(h.read().order_type, core::OrderType::Market);
    EXPECT_EQ(h.read().time_in_force, core::TimeInForce::Gtc);
    EXPECT_EQ(h.read().duration_select.read(h.app()).selected, std::optional<std::size_t>(1));

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .order_type = core::OrderType::Limit }, w, cx);
    });
    EXPECT_EQ(h.read().order_type, core::OrderType::Limit);
}

TEST(StageLegs, KeepsTheFirstFourClosingLegs)
{
    TicketHarness h;
    std::vector<StageLegSpec> specs;
    for (int i = 0; i < 6; ++i)
        specs.push_back(leg_spec("AAPL250117C0015" + std::to_string(i) + "000",
            i == 0 ? core::OrderSide::Sell : core::OrderSide::Buy, i == 1 ? 2 : 1));
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_legs(t, { .underlying = "AAPL", .legs = specs, .quantity = 3, .side = core::OrderSide::Buy }, w, cx);
    });
    auto const& ticket = h.read();
    ASSERT_EQ(ticket.legs.size(), 4u);
    EXPECT_EQ(ticket.legs[3].symbol, "AAPL250117C00153000");
    EXPECT_EQ(ticket.legs[1].ratio, 2u);
    EXPECT_EQ(ticket.side, core::OrderSide::Sell);
    for (auto const& leg : ticket.legs) {
        EXPECT_TRUE(leg.closing) << leg.symbol;
        EXPECT_EQ(leg.price, std::nullopt) << leg.symbol;
    }
    EXPECT_EQ(h.text(ticket.quantity_input), "3");

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { stage_legs(t, { .underlying = "MSFT" }, w, cx); });
    EXPECT_EQ(h.read().symbol, "AAPL");
}

TEST(TicketLegFromSpec, CopiesEachLegAsAClosingContract)
{
    auto spec = leg_spec(std::string(call_150), core::OrderSide::Sell, 2);
    spec.right = core::PutCall::Put;
    auto const legs = ticket_leg_from_spec({ spec });
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0].put_call, core::PutCall::Put);
    EXPECT_EQ(legs[0].strike, 150.0);
    EXPECT_EQ(legs[0].expiry, std::optional<std::string>("2025-01-17"));
    EXPECT_EQ(legs[0].ratio, 2u);
    EXPECT_TRUE(legs[0].closing);
}

TEST(AddOptionLeg, RaisesRatiosReplacesLegsAndDropsChildren)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, true, cx); });
    auto const add = [&](std::string underlying, std::string_view contract) {
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            add_option_leg(t, chain_leg(underlying, std::string(contract), core::OrderSide::Buy), w, cx);
        });
    };
    add("AAPL", call_150);
    add("AAPL", call_150);
    EXPECT_EQ(h.read().legs.size(), 1u);
    EXPECT_EQ(h.read().legs[0].ratio, 1u);

    add("AAPL", call_155);
    add("AAPL", call_150);
    ASSERT_EQ(h.read().legs.size(), 2u);
    EXPECT_EQ(h.read().legs[0].ratio, 2u);

    for (auto contract : { "AAPL250117C00160000", "AAPL250117C00165000", "AAPL250117C00170000" })
        add("AAPL", contract);
    EXPECT_EQ(h.read().legs.size(), 4u);

    add("MSFT", "MSFT250117C00400000");
    ASSERT_EQ(h.read().legs.size(), 1u);
    EXPECT_EQ(h.read().symbol, "MSFT");

    h.act([](OrderTicket& t, gui::Window&, auto&) { t.order_class = core::LinkKind::Oto; });
    add("MSFT", "MSFT250117C00410000");
    EXPECT_EQ(h.read().order_class, core::LinkKind::Single);
}

TEST(AddOptionLeg, GathersLegsOnlyWhileTheSpreadIsBeingBuilt)
{
    TicketHarness h;
    auto const add = [&](std::string_view contract) {
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            add_option_leg(t, chain_leg("AAPL", std::string(contract), core::OrderSide::Buy), w, cx);
        });
    };
    auto const show
        = [&](bool shown) { h.act([&](OrderTicket& t, gui::Window&, auto& cx) { set_ticket_shown(t, shown, cx); }); };
    show(true);
    add(call_150);
    add(call_155);
    ASSERT_EQ(h.read().legs.size(), 2u);

    // Placed, the spread still shows: the next leg clicked is a ticket of its own.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { t.last_result = snapshot_ticket(t, cx.app()); });
    add("AAPL250117C00160000");
    ASSERT_EQ(h.read().legs.size(), 1u);
    EXPECT_EQ(h.read().legs[0].symbol, "AAPL250117C00160000");

    // Cancelled (hidden), the same.
    add(call_150);
    ASSERT_EQ(h.read().legs.size(), 2u);
    show(false);
    add(call_155);
    ASSERT_EQ(h.read().legs.size(), 1u);
    EXPECT_EQ(h.read().legs[0].symbol, call_155);

    // A fifth leg is refused with a notification, and nothing else changes.
    show(true);
    for (auto contract : { call_150, std::string_view("AAPL250117C00160000"), std::string_view("AAPL250117C00165000") })
        add(contract);
    ASSERT_EQ(h.read().legs.size(), 4u);
    std::vector<TicketEvent> events;
    auto listening = h.app().subscribe<TicketEvent>(
        h.ticket, [&](gui::Entity<OrderTicket>, TicketEvent const& event, gui::App&) { events.push_back(event); });
    add("AAPL250117C00170000");
    EXPECT_EQ(h.read().legs.size(), 4u);
    EXPECT_EQ(events, (std::vector<TicketEvent> { ticket_event::Notification { "Too many legs (max 4)" } }));
}

TEST(MarkClosingLegs, WaitForThePositionsSnapshot)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        add_option_leg(t, chain_leg("AAPL", std::string(call_150), core::OrderSide::Sell), w, cx);
    });
    EXPECT_FALSE(h.read().legs[0].closing);

    h.hold({ position(std::string(call_150), 1) });
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { refresh_leg_marks(t, cx.app()); });
    EXPECT_TRUE(h.read().legs[0].closing);

    // A failed load leaves the marks as they were.
    h.fail_positions_load();
    h.act([](OrderTicket& t, gui::Window&, auto& cx) {
        t.legs[0].side = core::OrderSide::Buy;
        refresh_leg_marks(t, cx.app());
    });
    EXPECT_TRUE(h.read().legs[0].closing);
}

core::OrderRecord working_exit(std::string type, std::optional<double> limit, std::optional<double> stop,
    std::string time_in_force = "GTC", core::OrderSide side = core::OrderSide::Sell)
{
    auto order = testing::order_record("O-" + type, core::OrderStatus::New);
    order.side = side;
    order.order_type = std::move(type);
    order.time_in_force = std::move(time_in_force);
    order.quantity = 100;
    order.limit_price = limit;
    order.stop_price = stop;
    return order;
}

TEST(LoadPositionForProtect, TakesTheSideQuantityAndWorkingExits)
{
    TicketHarness h;
    h.hold({ position("XYZ", -300), position("ABC", 100) });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    EXPECT_EQ(h.read().side, core::OrderSide::Buy);
    EXPECT_EQ(h.text(h.read().quantity_input), "300");
    EXPECT_EQ(h.text(h.read().take_profit_input.input), "2");
    EXPECT_EQ(h.read().stop_loss_input.mode, ExitMode::Percent);
    EXPECT_EQ(h.read().exit_time_in_force, core::TimeInForce::Gtc);

    h.hold({ position("XYZ", 100) });
    h.set_orders({ working_exit("LIMIT", 52.10, std::nullopt, "DAY") });
    // Its own exits only: the stop loss switched on before goes off, as no stop works.
    h.act([](OrderTicket& t, gui::Window&, auto&) { t.stop_loss_input.enabled = true; });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    auto const& ticket = h.read();
    EXPECT_TRUE(ticket.take_profit_input.enabled);
    EXPECT_EQ(ticket.take_profit_input.mode, ExitMode::Price);
    EXPECT_EQ(h.text(ticket.take_profit_input.input), "52.10");
    EXPECT_FALSE(ticket.stop_loss_input.enabled);
    EXPECT_EQ(ticket.exit_time_in_force, core::TimeInForce::Day);

    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "NONE" }, w, cx); });
    EXPECT_EQ(protect_target(h.read().target)->position.symbol, "XYZ");
}

TEST(ExitReplacementNote, ListsTheWorkingExitsOnTheirGrid)
{
    TicketHarness h;
    h.hold({ position("XYZ", 100) });
    h.set_orders({ working_exit("LIMIT", 0.4525, std::nullopt), working_exit("STOP", std::nullopt, 12) });
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) { load_position_for_protect(t, { "XYZ" }, w, cx); });
    EXPECT_EQ(exit_replacement_note(h.read(), h.app()),
        "Saving replaces the working exits (TP $0.4525 \u00b7 SL $12.00). They're cancelled first; the new ones go in "
        "once every cancel is confirmed.");
}

TEST(LoadOrderForUpdate, FillsTheLimitPriceAndLeavesTheStopOut)
{
    TicketHarness h;
    UpdatableOrder const order { .limit_price = 10.5,
        .stop_price = 10.0,
        .order_id = "O-1",
        .symbol = "XYZ",
        .legs = {},
        .quantity = 25,
        .side = core::OrderSide::Sell,
        .order_type = core::OrderType::StopLimit,
        .time_in_force = core::TimeInForce::Gtc };
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) { load_order_for_update(t, order, w, cx); });
    EXPECT_EQ(h.text(h.read().quantity_input), "25");
    EXPECT_EQ(h.text(h.read().price_input), "10.50");
    ASSERT_NE(update_target(h.read().target), nullptr);
    EXPECT_EQ(update_target(h.read().target)->order.order_id, "O-1");
}

TEST(NormalizeTicketSymbol, StripsBlanksAndReadsOccSymbols)
{
    EXPECT_EQ(normalize_ticket_symbol(" aapl "), (TicketInstrument { .symbol = "AAPL" }));
    EXPECT_EQ(normalize_ticket_symbol("aapl250117p00142500"),
        (TicketInstrument { .symbol = "AAPL250117P00142500", .expiry = "2025-01-17", .strike = 142.5, .put = true }));
    EXPECT_EQ(normalize_ticket_symbol(" \t"), std::nullopt);
}

TEST(SyncTicketSubscriptions, WantsQuotesOfTheSymbolAndItsLegs)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        add_option_leg(t, chain_leg("AAPL", std::string(call_150), core::OrderSide::Buy), w, cx);
    });
    EXPECT_EQ(
        net::subscription_current(h.read().subscription), (std::vector<std::string> { "AAPL", std::string(call_150) }));
}

} // namespace
} // namespace kovex::features::order_ticket
