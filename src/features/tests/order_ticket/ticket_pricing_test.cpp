// The ticket's prices: MID and NAT, tick steps, the price bar, reference chips, the estimated
// cost and the tidying of typed prices.
#include "ticket_harness.h"

#include <kovex/features/order_ticket/ticket_price_grid.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {
namespace {

using testing::TicketHarness;

// Contract symbols in the usual form: root, expiry as year, month and day, C or P, then the strike
// in thousandths. 00150000 is a strike of 150, and 00140000 in the put one of 140.
constexpr std::string_view call = "AAPL250117C00150000";
constexpr std::string_view put = "AAPL250117P00140000";

// Stages a single share. Passing no price leaves it out of the order, for tests that type their
// own.
void stage_stock(TicketHarness& h, core::OrderSide side, std::optional<double> price = 10.0)
{
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_order(t, intent::StageOrder { .symbol = "XYZ", .side = side, .price = price, .quantity = 1 }, w, cx);
    });
}

// One leg is the bought call alone; any larger number adds the sold put, so the ticket never has
// more than two legs.
void stage_spread(TicketHarness& h, std::size_t legs)
{
    std::vector<StageLegSpec> specs { testing::leg_spec(std::string(call), core::OrderSide::Buy) };
    if (legs > 1)
        specs.push_back(testing::leg_spec(std::string(put), core::OrderSide::Sell));
    h.act([&](OrderTicket& t, gui::Window& w, auto& cx) {
        stage_legs(t, intent::StageLegs { .underlying = "AAPL", .legs = specs, .quantity = 1 }, w, cx);
    });
}

// Prices are compared as the text a user would see, which also shows their number of decimals; a
// missing price becomes "none" instead of being dereferenced.
std::string price_text(std::optional<double> price, core::SecurityKind kind)
{
    return price ? ticket_format_price(*price, kind) : "none";
}

TEST(TicketMidNat, ComeOnTheGridOfTheirOwnSize)
{
    struct Case {
        double bid;
        double ask;
        core::OrderSide side;
        std::string_view mid;
        std::string_view nat;
    };
    // NAT is the ask for a buy and the bid for a sell. Each price takes the grid of its own size:
    // with 0.98 / 1.02 the mid of 1.00 has two decimals while the sell's NAT, below one dollar,
    // has four, "0.9800".
    for (auto [bid, ask, side, mid, nat] : std::array<Case, 4> { {
             { 0.98, 1.02, core::OrderSide::Buy, "1.00", "1.02" },
             { 0.98, 1.02, core::OrderSide::Sell, "1.00", "0.9800" },
             // Half a cent lies exactly between: away from zero, whatever the binary values.
             { 1.00, 1.01, core::OrderSide::Buy, "1.01", "1.01" },
             { 0.1234, 0.1235, core::OrderSide::Sell, "0.1235", "0.1234" },
         } }) {
        TicketHarness h;
        h.quote("XYZ", bid, ask);
        stage_stock(h, side);
        auto const prices = ticket_mid_nat(h.read(), h.app());
        EXPECT_EQ(price_text(prices.mid, core::SecurityKind::Stock), mid) << bid << " / " << ask;
        EXPECT_EQ(price_text(prices.nat, core::SecurityKind::Stock), nat) << bid << " / " << ask;
    }
}

TEST(TicketMidNat, ASpreadNetsItsLegsAndNeedsEveryQuote)
{
    TicketHarness h;
    h.quote(std::string(call), 2.00, 2.10);
    stage_spread(h, 2);
    // With the put not yet quoted there is no mid at all, rather than one worked out from the call
    // alone.
    EXPECT_EQ(ticket_mid_nat(h.read(), h.app()).mid, std::nullopt);

    h.quote(std::string(put), 0.50, 0.60);
    auto const prices = ticket_mid_nat(h.read(), h.app());
    // Buy the call, sell the put: 2.05 − 0.55 at the mid, 2.10 − 0.50 at the far side.
    EXPECT_EQ(price_text(prices.mid, core::SecurityKind::Option), "1.50");
    EXPECT_EQ(price_text(prices.nat, core::SecurityKind::Option), "1.60");
}

TEST(StepTicketPrice, MovesByTheTickOfTheTicket)
{
    struct Case {
        std::string_view typed;
        // Zero legs stands for a stock ticket.
        std::size_t legs;
        std::int32_t steps;
        std::string_view expected;
    };
    // The tick depends on where the price is at each step: 1.05 down by 10 takes five steps of
    // 0.01 to 1.00, then five of 0.0001 to 0.9995. An empty field steps from zero. A stock or a
    // single option stops at its smallest tick when stepping down, but a spread may go to -0.01,
    // as its net can be a credit. Zero steps still puts 2.675 on the grid as 2.68.
    for (auto [typed, legs, steps, expected] : std::array<Case, 10> { {
             { "1.00", 0, -1, "0.9999" },
             { "0.9999", 0, 1, "1.00" },
             { "1.05", 0, -10, "0.9995" },
             { "", 0, 1, "0.0001" },
             { "", 1, 1, "0.01" },
             { "", 2, 1, "0.01" },
             { "", 0, -1, "0.0001" },
             { "", 1, -1, "0.01" },
             { "", 2, -1, "-0.01" },
             { "2.675", 0, 0, "2.68" },
         } }) {
        TicketHarness h;
        if (legs == 0)
            stage_stock(h, core::OrderSide::Buy, std::nullopt);
        else
            stage_spread(h, legs);
        // Typed after staging, so the text under test replaces whatever staging wrote in the
        // field.
        h.type_into(h.read().price_input, typed);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { step_ticket_price(t, steps, cx); });
        EXPECT_EQ(h.text(h.read().price_input), expected) << '"' << typed << "\" with " << legs << " legs by " << steps;
        // A step of any size, even zero, makes the price the user's own and ends the following of
        // the live one.
        EXPECT_FALSE(h.read().follow_live_price);
    }
}

TEST(PriceBar, SnapsToTheMarksAndMirrorsForASell)
{
    struct Case {
        float x;
        core::OrderSide side;
        double fraction;
        std::string_view price;
    };
    // The fraction runs from the mid, 10.10, to the far side: the ask for a buy and the bid for a
    // sell. Half way is 10.10 + 0.05 = 10.15 for a buy and 10.05 for a sell. A sell reads the bar
    // from the other end, so 0.81 becomes 0.19 and snaps to 0, where a buy snaps to 1.
    for (auto [x, side, fraction, price] : std::array<Case, 4> { {
             { 0.81f, core::OrderSide::Buy, 1.0, "10.20" },
             { 0.81f, core::OrderSide::Sell, 0.0, "10.10" },
             { 0.5f, core::OrderSide::Buy, 0.5, "10.15" },
             { 0.5f, core::OrderSide::Sell, 0.5, "10.05" },
         } }) {
        TicketHarness h;
        h.quote("XYZ", 10.00, 10.20);
        stage_stock(h, side);
        h.act([&](OrderTicket& t, gui::Window&, auto& cx) { price_from_bar_position(t, x, cx); });
        EXPECT_NEAR(h.read().price_fraction, fraction, 1e-6) << x;
        EXPECT_EQ(h.text(h.read().price_input), price) << x;
    }
}

TEST(PriceReference, ABidOnABuyKeepsTheFractionWhenBelowTheMid)
{
    TicketHarness h;
    h.quote("XYZ", 10.00, 10.20);
    stage_stock(h, core::OrderSide::Buy);
    h.act([](OrderTicket& t, gui::Window&, auto& cx) {
        // Starts from 0.25, which is neither end of the bar, so a fraction left alone can be told
        // from one that was reset. The bid of 10.00 is below the mid of 10.10, and a buy's bar
        // starts at the mid, so the bar has no place for it.
        t.price_fraction = 0.25;
        set_price_reference(t, PriceReference::Bid, cx);
    });
    EXPECT_EQ(h.text(h.read().price_input), "10.00");
    EXPECT_DOUBLE_EQ(h.read().price_fraction, 0.25);

    // The ask is the far end of a buy's bar, so this time the fraction moves to 1.
    h.act([](OrderTicket& t, gui::Window&, auto& cx) { set_price_reference(t, PriceReference::Ask, cx); });
    EXPECT_EQ(h.text(h.read().price_input), "10.20");
    EXPECT_DOUBLE_EQ(h.read().price_fraction, 1.0);
}

TEST(EstimatedCost, IsQuantityTimesPriceTimesTheContractSize)
{
    TicketHarness h;
    stage_spread(h, 1);
    h.type_into(h.read().quantity_input, "3");
    h.type_into(h.read().price_input, "1.25");
    // 3 contracts × 1.25 × 100 shares = 375.
    EXPECT_EQ(estimated_cost(h.read(), h.app()), 375.0);

    stage_spread(h, 2);
    // The side is changed after staging, which turns the two-leg ticket into a sale without
    // staging it again.
    h.act([](OrderTicket& t, gui::Window&, auto&) { t.side = core::OrderSide::Sell; });
    h.type_into(h.read().quantity_input, "2");
    h.type_into(h.read().price_input, "-0.40");
    // 2 × 0.40 × 100 = 80, a positive cost although the typed price is negative.
    EXPECT_EQ(estimated_cost(h.read(), h.app()), 80.0);
}

TEST(ParsePriceText, WritesAsManyDecimalsAsTypedFromTwoToFour)
{
    struct Case {
        std::string_view text;
        std::optional<std::string_view> expected;
    };
    // Parts 19.104 and 20.204: as many decimals as typed after the point, at least 2 and at most
    // 4, rounded on the text's own digits (half away from zero), so no other digit changes.
    for (auto [text, expected] : std::array<Case, 16> { {
             { "12.5", "12.50" },
             { "1.23456", "1.2346" },
             { "3", "3.00" },
             { "2", "2.00" },
             { "1.", "1.00" },
             { "-3.1", "-3.10" },
             { "1.00005", "1.0001" },
             { "583491498092.32", std::nullopt },
             { "12.50", std::nullopt },
             { "1.234", std::nullopt },
             { "1.2345", std::nullopt },
             { "0.10", std::nullopt },
             { "abc", std::nullopt },
             { "", std::nullopt },
             { " 1.5", std::nullopt },
             { "-", std::nullopt },
         } }) {
        auto const parsed = parse_price_text(text);
        // Checked first and with ASSERT, so that the expected text below is read just when there
        // is one.
        ASSERT_EQ(parsed.has_value(), expected.has_value()) << text;
        if (parsed) {
            EXPECT_EQ(*parsed, *expected) << text;
        }
    }
}

TEST(OrderMoney, IsWorkedOnDecimalCountsAndRoundedToCents)
{
    struct Case {
        double quantity;
        double price;
        std::int64_t multiplier;
        double expected;
    };
    // The last row is 123,456,576.5433 before rounding. The results are compared exactly, with no
    // tolerance, so a sum that drifts in binary would fail here.
    for (auto [quantity, price, multiplier, expected] : std::array<Case, 3> { {
             { 3, 1.25, 100, 375 },
             // 0.1 × 0.05 is 0.005: half a cent, taken away from zero.
             { 0.1, 0.05, 1, 0.01 },
             { 999'999, 123.4567, 1, 123'456'576.54 },
         } })
        EXPECT_EQ(order_money(quantity, price, multiplier), expected) << quantity << " × " << price;
}

} // namespace
} // namespace kovex::features::order_ticket
