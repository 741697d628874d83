// The ticket's small texts and the check of an exit sent from a chart.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/chart_exit.h>
#include <kovex/features/order_ticket/ticket_labels.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {
namespace {

using testing::TicketHarness;

// Symbol and label stay the same whatever is passed in. The symbol encodes a 150.5 call, so a leg
// of strike 150 or a put shows that the labels are built from the leg's fields and not read out of
// its symbol.
TicketLeg option_leg(double strike, core::PutCall put_call, std::optional<std::string> expiry = "2024-03-15")
{
    return TicketLeg { .strike = strike,
        .symbol = "AAPL240315C00150500",
        .label = "AAPL Mar 15 150C",
        .expiry = std::move(expiry),
        .put_call = put_call };
}

TEST(LegLabels, WriteTheStrikeAndTheExpiry)
{
    EXPECT_EQ(leg_strike_label(option_leg(150.5, core::PutCall::Call)), std::optional<std::string>("150.5C"));
    EXPECT_EQ(leg_strike_label(option_leg(150, core::PutCall::Put)), std::optional<std::string>("150P"));
    // Without a call or put there is no letter to write, so there is no strike label at all, not a
    // bare "150".
    EXPECT_EQ(leg_strike_label(option_leg(150, core::PutCall::None)), std::nullopt);
    EXPECT_EQ(leg_contract_parts(option_leg(150, core::PutCall::Call)),
        (LegContractParts { "150C", std::optional<std::string>("Mar 15 '24") }));
    // The text has the right form but February has no 30th day. The strike label is then dropped
    // too: the leg's full label takes its place and the expiry stays empty.
    EXPECT_EQ(leg_contract_parts(option_leg(150, core::PutCall::Call, "2024-02-30")),
        (LegContractParts { "AAPL Mar 15 150C", std::nullopt }))
        << "a leg whose expiry does not read is described by its label";

    std::array<TicketLeg, 2> const legs { option_leg(150, core::PutCall::Call), option_leg(155, core::PutCall::Call) };
    // One leg is named by its strike, more are just counted, and without legs the underlying's
    // symbol stands alone.
    EXPECT_EQ(legs_summary_label("AAPL", std::span(legs).first(1)), "AAPL 150C");
    EXPECT_EQ(legs_summary_label("AAPL", legs), "AAPL 2-leg");
    EXPECT_EQ(legs_summary_label("XYZ", {}), "XYZ");
}

TEST(TicketPriceText, WritesPricesOnTheirTick)
{
    struct Case {
        double price;
        PriceTextMode mode;
        std::string_view expected;
    };
    // 1.005 and 2.675 are stored in binary slightly below their written values, so plain rounding
    // would give 1.00 and 2.67; the expected 1.01 and 2.68 need rounding on the decimal value.
    // Prices have at least two decimals and keep four when they carry them, as 0.1234 does, while
    // a percent is written without padding, so 3 stays "3".
    for (auto [price, mode, expected] : std::array<Case, 7> { {
             { 0.1234, PriceTextMode::Price, "0.1234" },
             { 0.5, PriceTextMode::Price, "0.50" },
             { 12.3, PriceTextMode::Price, "12.30" },
             { 1.005, PriceTextMode::Price, "1.01" },
             { 12.3, PriceTextMode::Percent, "12.3" },
             { 3, PriceTextMode::Percent, "3" },
             { 2.675, PriceTextMode::Amount, "2.68" },
         } })
        EXPECT_EQ(ticket_price_text(price, mode), expected) << price;
}

TEST(TicketSubmitLabel, ListsTheOrderInOneLine)
{
    EXPECT_EQ(ticket_submit_label({ .quantity = 100,
                  .price = 187.25,
                  .legs_label = "AAPL",
                  .side = core::OrderSide::Buy,
                  .order_type = core::OrderType::Limit,
                  .time_in_force = core::TimeInForce::Day }),
        "Buy 100 AAPL @ 187.25 Lmt Day");
    // A market order leaves out its price although 0.5 is set, and a missing quantity leaves no
    // gap between the side and the legs.
    EXPECT_EQ(ticket_submit_label({ .quantity = std::nullopt,
                  .price = 0.5,
                  .legs_label = "SPY 2-leg",
                  .side = core::OrderSide::Sell,
                  .two_decimals = true,
                  .order_type = core::OrderType::Market,
                  .time_in_force = core::TimeInForce::Gtc }),
        "Sell SPY 2-leg Mkt GTC");
}

TEST(TicketSummaries, DescribeTheTicketAsEdited)
{
    TicketHarness h;
    h.act([](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, { .symbol = "XYZ", .price = 50.0, .quantity = 100 }, w, cx);
        // The exit is enabled with no price typed into it; the flag alone is enough for the
        // summary line to mention it.
        t.take_profit_input.enabled = true;
    });
    // The two texts write the same order differently: the submit text is compact and says nothing
    // of the take profit, while the summary line has a dollar sign, "DAY" in capitals and the exit
    // at its end.
    EXPECT_EQ(ticket_submit_summary(h.read(), h.app()), "Submit \u00b7 Buy 100 XYZ @ 50.00 Lmt Day");
    EXPECT_EQ(ticket_order_summary_line(h.read(), h.app()), "Buy 100 XYZ at $50.00 \u00b7 DAY with take profit");
}

TEST(OrderNotUpdatableReason, SaysWhyByStatus)
{
    struct Case {
        std::optional<core::OrderStatus> status;
        std::string_view expected;
    };
    // No status at all reads as an order that is no longer working. The two pending states have
    // sentences of their own; New and Unknown share a general one filled with the status label,
    // which is "Working" for New and a dash for Unknown.
    for (auto [status, expected] : std::array<Case, 5> { {
             { std::nullopt, "This order isn't working any more, so it can't be updated." },
             { core::OrderStatus::PendingCancel, "This order is being cancelled, so it can't be updated." },
             { core::OrderStatus::PendingReplace,
                 "The last update to this order is still going through. Try again in a moment." },
             { core::OrderStatus::New, "This order is Working now, so it can't be updated." },
             { core::OrderStatus::Unknown, "This order is \u2014 now, so it can't be updated." },
         } })
        EXPECT_EQ(order_not_updatable_reason(status), expected);
}

TEST(PricePositionInSpread, PlacesAPriceBetweenItsBounds)
{
    // Bounds that meet leave a width of zero to divide by, so this is a case of its own: a price
    // on that point is at 0 and any other price has no position.
    EXPECT_EQ(price_position_in_spread(1.0, 1.0, 1.0), std::optional<double>(0));
    EXPECT_EQ(price_position_in_spread(1.1, 1.0, 1.0), std::nullopt);
    // (1.5 - 1.0) / (2.0 - 1.0) = 0.5. A price outside the bounds gives no position and is not
    // moved to the nearest end.
    EXPECT_EQ(price_position_in_spread(1.5, 1.0, 2.0), std::optional<double>(0.5));
    EXPECT_EQ(price_position_in_spread(2.5, 1.0, 2.0), std::nullopt);
    EXPECT_EQ(price_position_in_spread(1.5, std::nullopt, 2.0), std::nullopt);
}

using Arrange = std::function<void(OrderTicket&, gui::Window&, gui::Context<OrderTicket>&)>;

// Stages the ticket and also shows it, since a hidden ticket takes no exit from a chart. Rows that
// test another refusal start from here, so that their own condition is the one that refuses.
void stage(OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx, std::string symbol)
{
    stage_order(t, { .symbol = std::move(symbol), .price = 50.0, .quantity = 10 }, w, cx);
    set_ticket_shown(t, true, cx);
}

TEST(ChartExitRefusal, TakesAPriceOnlyForWhatTheChartShows)
{
    struct Case {
        std::string_view name;
        Arrange arrange;
        std::string_view chart;
        double price;
        // No value means the exit is taken. An empty text is still a refusal, one that gives the
        // user no message.
        std::optional<std::string_view> refusal;
    };
    // Builds the ticket from an option leg instead of a stock; the two option rows differ just in
    // the chart's symbol and price.
    auto const leg = [](OrderTicket& t, gui::Window& w, gui::Context<OrderTicket>& cx) {
        add_option_leg(t, testing::chain_leg("AAPL", "AAPL250117C00150000", core::OrderSide::Buy), w, cx);
        set_ticket_shown(t, true, cx);
    };
    // The first row is the one that is taken: "xyz " against "NASDAQ:Xyz" shows that case, outer
    // spaces and the exchange prefix do not matter. A price of -1 is refused without a message,
    // while one of eight digits is told that it is out of range.
    std::array<Case, 10> const cases { {
        { "matching chart", [](auto& t, auto& w, auto& cx) { stage(t, w, cx, "xyz "); }, "NASDAQ:Xyz", 55.25,
            std::nullopt },
        { "hidden ticket", [](auto& t, auto& w, auto& cx) { stage_order(t, { .symbol = "XYZ" }, w, cx); }, "XYZ", 55,
            "" },
        { "under review",
            [](auto& t, auto& w, auto& cx) {
                stage(t, w, cx, "XYZ");
                // Sets the stage by hand, which needs no preview request or answer; symbol and
                // price still match the chart.
                t.stage = stage::Review {};
            },
            "XYZ", 55, "Finish the order under review first." },
        { "no price", [](auto& t, auto& w, auto& cx) { stage(t, w, cx, "XYZ"); }, "XYZ", -1, "" },
        { "eight digits", [](auto& t, auto& w, auto& cx) { stage(t, w, cx, "XYZ"); }, "XYZ", 12345678,
            "That price is outside what the ticket can take." },
        { "other symbol", [](auto& t, auto& w, auto& cx) { stage(t, w, cx, "XYZ"); }, "ABC", 55,
            "The ticket is on XYZ, not ABC." },
        { "linked",
            [](auto& t, auto& w, auto& cx) {
                stage(t, w, cx, "XYZ");
                // The order class changes after a normal staging, so the link is all that
                // separates this row from a ticket that takes the price.
                t.order_class = core::LinkKind::Oto;
            },
            "XYZ", 55, "A linked order sets exits as its own orders." },
        { "update",
            [](auto& t, auto& w, auto& cx) {
                load_order_for_update(
                    t, { .limit_price = 50, .order_id = "O-1", .symbol = "XYZ", .quantity = 1 }, w, cx);
                // Shown on purpose, so that being hidden cannot be the reason for the refusal.
                set_ticket_shown(t, true, cx);
            },
            "XYZ", 55, "An update changes the order alone. Protect the position for exits." },
        { "option on its underlying", leg, "AAPL", 155, "Option exits are priced in premium, not the chart's price." },
        { "option on its own chart", leg, "AAPL250117C00150000", 2, "Option exits can't be set from a chart yet." },
    } };
    for (auto const& [name, arrange, chart, price, refusal] : cases) {
        // A new ticket for each row, so that no stage, link or leg is carried into the next.
        TicketHarness h;
        h.act([&](OrderTicket& t, gui::Window& w, auto& cx) { arrange(t, w, cx); });
        auto const result = h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
            return set_exit_from_chart(t, ExitKind::TakeProfit, chart, price, w, cx);
        });
        // Compares optionals and not plain texts, so a silent refusal ("") is not mistaken for an
        // exit that was taken.
        EXPECT_EQ(result, refusal ? std::optional<std::string>(*refusal) : std::nullopt) << name;
        // Taking a price also turns the exit on and puts it in price mode. The fixed 55.25 fits
        // because one row is taken, the first.
        if (!refusal) {
            EXPECT_TRUE(h.read().take_profit_input.enabled) << name;
            EXPECT_EQ(h.read().take_profit_input.mode, ExitMode::Price) << name;
            EXPECT_EQ(h.text(h.read().take_profit_input.input), "55.25") << name;
        }
    }
}

} // namespace
} // namespace kovex::features::order_ticket
