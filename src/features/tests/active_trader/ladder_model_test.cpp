// The ladder's arithmetic: cents, the rows under a top, anchoring, working levels (a replaced
// order not among them), the quantity text and presets, and the texts.
#include "ladder_harness.h"

#include <kovex/features/active_trader/ladder_model.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::active_trader {
namespace {

using testing::working_order;

TEST(LadderModel, PricesBecomeWholeCents)
{
    struct Case {
        double price;
        std::int64_t cents;
    };
    for (auto const& c : std::vector<Case> { { 100.0, 10000 }, { 101.014, 10101 }, { 101.016, 10102 }, { 0.005, 1 },
             { -0.005, -1 }, { 1.005, 101 }, { std::nan(""), 0 }, { 1e300, std::numeric_limits<std::int64_t>::max() } })
        EXPECT_EQ(price_cents(c.price), c.cents) << c.price;
}

TEST(LadderModel, AnchorsOnTheLastTradeAndRecentresOutsideTheMiddle)
{
    EXPECT_EQ(reanchored_top(std::nullopt, true, 10000), 10200);
    EXPECT_EQ(reanchored_top(std::nullopt, true, 50), 401);
    EXPECT_EQ(reanchored_top(std::nullopt, true, price_cents(std::nan(""))), 401);
    struct Case {
        std::int64_t last;
        bool following;
        std::optional<std::int64_t> top;
    };
    for (auto const& c : std::vector<Case> { { 10150, true, std::nullopt }, { 9850, true, std::nullopt },
             { 10151, true, 10351 }, { 9849, true, 10049 }, { 15000, false, std::nullopt } })
        EXPECT_EQ(reanchored_top(10200, c.following, c.last), c.top) << c.last;
    EXPECT_EQ(reanchored_top(401, true, 10), std::nullopt) << "the candidate stays 401";
}

TEST(LadderModel, RowsStayAboveOneCent)
{
    EXPECT_EQ(ladder_floor(300).low, 1);
    EXPECT_EQ(ladder_floor(300).high, 300);
    EXPECT_EQ(ladder_floor(10200).low, 9800);
    EXPECT_EQ(clamp_to_ladder(300 - 1000, 300), 1);
    EXPECT_EQ(clamp_to_ladder(310, 300), 300);
}

TEST(LadderModel, WorkingLevelsSumWhatRemainsAndLeaveReplacedOrdersOut)
{
    using core::OrderSide;
    using core::OrderStatus;
    std::vector<core::OrderRecord> orders { working_order("a", OrderSide::Buy, 100, 100),
        working_order("b", OrderSide::Buy, 100, 200), working_order("c", OrderSide::Buy, 99.5, 300),
        working_order("old", OrderSide::Sell, 101, 50, OrderStatus::Replaced),
        working_order("new", OrderSide::Sell, 101, 50),
        working_order("gone", OrderSide::Sell, 101, 50, OrderStatus::PendingCancel),
        working_order("moved", OrderSide::Sell, 102, 20, OrderStatus::Replaced),
        working_order("other", OrderSide::Sell, 101, 50, OrderStatus::New, "QQQ"),
        working_order("spread", OrderSide::Buy, 3.15, 1) };
    orders.back().security_type = "OPTION";
    core::OrderLeg call;
    call.strike = 590;
    call.expiry = "2027-01-08";
    call.put_call = "CALL";
    auto put = call;
    put.strike = 595;
    put.put_call = "PUT";
    put.side = OrderSide::Sell;
    orders.back().legs = { call, put };
    orders[1].filled_quantity = 50;
    orders[4].orig_cl_ord_id = "old"; // "new" took the place of "old"; "moved" was replaced in place
    auto const working = ladder_working_orders(orders, "SPY");
    auto const levels = working_order_levels(working);
    EXPECT_EQ(levels.buy.at(10000), 250);
    EXPECT_EQ(levels.buy.at(9950), 300);
    EXPECT_EQ(levels.sell.at(10100), 50) << "a replace does not double the level";
    EXPECT_EQ(levels.sell.at(10200), 20) << "an order replaced in place works on";
    auto const buys = side_summary(working, OrderSide::Buy);
    EXPECT_EQ(buys.count, 3U) << "the underlying's option spread is not on the share ladder";
    EXPECT_EQ(buys.remaining, 550);
    EXPECT_EQ(orders_at_level(working, 10100, OrderSide::Sell).size(), 1U);
}

TEST(LadderModel, TheQuantityFieldsFilterTakesSevenDigitsAndFourDecimals)
{
    // 1,000, 12345678 and 1.23456 refused; the empty text and "." alone accepted.
    struct Case {
        std::string text;
        bool accepted;
    };
    for (auto const& c : std::vector<Case> {
             { "", true },
             { ".", true },
             { "0", true },
             { "1000000", true },
             { "9999999.9999", true },
             { ".5", true },
             { "5.", true },
             { "1,000", false },
             { "12345678", false },
             { "1.23456", false },
             { "1.2.3", false },
             { "-1", false },
             { "+1", false },
             { "1e3", false },
             { " 1", false },
             { "\xd9\xa1", false },
         })
        EXPECT_EQ(is_valid_qty_text(c.text), c.accepted) << '"' << c.text << '"';
}

TEST(LadderModel, QuantityTextAndPresets)
{
    // Each text is read as written, or refused with the text shown under the field.
    struct TextCase {
        std::string text;
        double quantity;
        std::optional<std::string> problem;
    };
    for (auto const& c : std::vector<TextCase> {
             { " 250 ", 250, std::nullopt },
             { "1,000", 1000, std::nullopt },
             { "999,999", 999'999, std::nullopt },
             { "12.3456", 12.3456, std::nullopt },
             { "1000000", 0, "Must be 999,999 or less" },
             { "1,000,000", 0, "Must be 999,999 or less" },
             { "1.23456", 0, "Use at most 4 decimals" },
             { "1e308", 0, "Enter a number" },
             { "1e3", 0, "Enter a number" },
             { "1.2.3", 0, "Enter a number" },
             { "12 500", 0, "Enter a number" },
             { ".", 0, "Enter a number" },
             { "0", 0, "Must be more than 0" },
             { "-1", 0, "Must be more than 0" },
             { "", 0, "Enter how many shares" },
         }) {
        EXPECT_EQ(ladder_quantity_problem(c.text), c.problem) << c.text;
        EXPECT_EQ(ladder_quantity_of(c.text), c.quantity) << c.text;
    }
    struct Case {
        double quantity;
        int direction;
        double preset;
    };
    for (auto const& c : std::vector<Case> { { 250, 1, 300 }, { 250, -1, 100 }, { 1000, 1, 1000 }, { 1200, -1, 1000 },
             { 100, -1, 100 }, { 300, 1, 500 } })
        EXPECT_EQ(stepped_qty_preset(c.quantity, c.direction), c.preset) << c.quantity << " " << c.direction;
}

TEST(LadderModel, Texts)
{
    EXPECT_EQ(money_text(-1234.5), "-$1,234.50");
    EXPECT_EQ(money_text(-0.004), "$0.00");
    EXPECT_EQ(money_text(0), "$0.00");
    EXPECT_EQ(armed_cancel_prompt(1, 10025), "Cancel 1 order at $100.25? Enter confirms, any other key dismisses");
    EXPECT_EQ(armed_cancel_prompt(3, 10025), "Cancel 3 orders at $100.25? Enter confirms, any other key dismisses");
}

// The position header gives way before the quote buttons, each whole; a part given way comes
// back only with a pixel to spare, and nothing changes before the room is measured.
// The ladder's rows give way first, down to none: the parts stay while the controls' room and the
// rows together hold them; in less, the position header gives way first, then the quote buttons,
// then the quantity and duration rows, each whole.
TEST(LadderModel, ThePartsAboveTheLadderGiveWayWholeOnlyOnceTheRowsHaveNoneThePositionFirst)
{
    constexpr float quantity = 70;
    constexpr float quotes = 30;
    constexpr float position = 50;
    constexpr float all = quantity + quotes + position;
    struct Case {
        float controls;
        float rows;
        LadderParts drawn;
        LadderParts parts;
    };
    LadderParts const three { true, true, true };
    LadderParts const two { true, true, false };
    LadderParts const one { true, false, false };
    LadderParts const none { false, false, false };
    for (auto const& c : std::array<Case, 12> { {
             { all, 400, three, three }, { all, 0, three, three }, // no row left: all still fit
             { all - 20, 0, three, two }, // cut at the bottom: the position header goes
             { quantity + quotes - 1, 0, three, one }, // and a pixel of the quote buttons
             { quantity - 1, 0, three, none },
             { 0, 0, three, none }, // too short for any: the toolbar and the footer stay
             { quantity + quotes, position, two, two }, // would fit exactly, but was given way
             { quantity + quotes, position + 1, two, three }, { quantity, quotes + position + 1, one, three },
             { 0, quantity, none, none }, // no pixel to spare
             { 0, quantity + quotes, none, one }, // the quote buttons need one more pixel
             { 0, 60, none, none }, // the quote buttons come back only below the quantity rows
         } }) {
        LadderRoom const room { .width = 260,
            .controls = c.controls,
            .rows = c.rows,
            .quantity = quantity,
            .quotes = quotes,
            .position = position,
            .parts = c.drawn };
        EXPECT_EQ(ladder_parts(room), c.parts) << c.controls << " + " << c.rows;
    }
    EXPECT_EQ(ladder_parts(LadderRoom {}), three) << "all are drawn before the room is measured";
}

} // namespace
} // namespace kovex::features::active_trader
