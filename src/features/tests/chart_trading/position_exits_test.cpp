// New exit requests and order-line moves.
#include <kovex/features/chart_trading/line_move.h>
#include <kovex/features/chart_trading/position_exits.h>

#include "chart_orders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using testing::order;

using core::OrderSide;
using core::OrderStatus;
using core::OrderType;

// The position has an average price of 50 and a signed quantity; an empty quantity stands for no
// position, as the moves of entry orders use it.
PositionExitContext context_of(std::vector<core::OrderRecord> const& orders, std::optional<double> qty)
{
    return collect_position_exits("XYZ", orders, { qty, 50.0 });
}

TEST(ExitRequest, ATakeProfitOnAShortPositionAlone)
{
    // A short position is closed by buying, so -300 becomes a buy of 300. The price is rounded to
    // the 0.0001 tick before it goes into both the request and the description, so the text shows
    // what is sent.
    auto const request
        = build_exit_order_request(context_of({}, -300), ChartExitKind::TakeProfit, 0.12346, std::nullopt);
    auto const* single = std::get_if<SingleExit>(&request);
    // get_if gives null when the request came out as another kind; stopping here keeps the checks
    // below from reading through it.
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->request.side, OrderSide::Buy);
    EXPECT_EQ(single->request.order_type, OrderType::Limit);
    EXPECT_EQ(single->request.limit_price, 0.1235);
    EXPECT_EQ(single->request.stop_price, std::nullopt);
    EXPECT_DOUBLE_EQ(single->request.quantity, 300);
    EXPECT_EQ(single->request.time_in_force, core::TimeInForce::Gtc);
    EXPECT_EQ(single->description, "Take profit: BUY 300 XYZ LMT at 0.1235 to close the short position");
}

TEST(ExitRequest, AStopLossPairsWithTheLoneTakeProfit)
{
    // The take profit covers 80 of the 100 shares. In the pair it keeps its own 80, while the new
    // stop loss covers the whole position.
    auto target = order("tp1", OrderSide::Sell, "LIMIT", 80, 60.0);
    // An IOC order can't rest beside a stop, and the pair goes in as Day.
    target.time_in_force = "IOC";
    auto const request
        = build_exit_order_request(context_of({ target }, 100), ChartExitKind::StopLoss, 45, std::nullopt);
    auto const* pair = std::get_if<PairedExit>(&request);
    ASSERT_NE(pair, nullptr) << std::get<ExitFailed>(request).text;
    // The old take profit has to be cancelled by this id before the group is sent, since the group
    // contains its replacement.
    EXPECT_EQ(pair->cancel_id, "tp1");
    EXPECT_EQ(pair->group.first.order_type, OrderType::Stop);
    EXPECT_EQ(pair->group.first.time_in_force, core::TimeInForce::Day);
    EXPECT_DOUBLE_EQ(pair->group.second.quantity, 80);
    EXPECT_EQ(pair->description,
        "Stop loss: SELL 100 XYZ STP at 45.00 to close the long position. It is paired with your take profit at 60.00 "
        "as one OCO: the take profit is cancelled first, then both go in together.");
}

TEST(ExitRequest, RefusalsAndUnpairableExits)
{
    // One exit of a kind is the limit: a second take profit is refused, and the text points to
    // moving the line already there.
    auto target = order("tp1", OrderSide::Sell, "LIMIT", 100, 60.0);
    auto const has_one
        = build_exit_order_request(context_of({ target }, 100), ChartExitKind::TakeProfit, 61, std::nullopt);
    EXPECT_EQ(std::get<ExitFailed>(has_one).text, "The position already has a take profit: drag its line to move it.");
    // A quantity of 0 counts as no position.
    EXPECT_EQ(
        std::get<ExitFailed>(build_exit_order_request(context_of({}, 0), ChartExitKind::StopLoss, 45, std::nullopt))
            .text,
        "No open position in XYZ.");

    // A take profit still waiting to be accepted isn't paired; the stop loss goes in as a single
    // order and the pending one is left alone.
    auto pending = order("tp2", OrderSide::Sell, "LIMIT", 100, 60.0, std::nullopt, OrderStatus::PendingNew);
    auto const alone
        = build_exit_order_request(context_of({ pending }, 100), ChartExitKind::StopLoss, 45, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<SingleExit>(alone));
}

TEST(ExitPairFailure, Texts)
{
    // An error without a text falls back to a general one.
    EXPECT_EQ(exit_pair_failure_text(ChartExitKind::StopLoss, PairServerError {}, false), "The OCO was rejected");
    // The server's closing dots are reduced to one before the next sentence is added. The kind
    // names the exit that was cancelled to make room for the pair, and the final true says that it
    // is gone and not back.
    EXPECT_EQ(exit_pair_failure_text(ChartExitKind::StopLoss, PairServerError { "Too far.." }, true),
        "Too far. Your stop loss was cancelled meanwhile and wasn't placed again.");
    // With the error's second member set there is no text to show, so callers must handle an empty
    // result.
    EXPECT_EQ(
        exit_pair_failure_text(ChartExitKind::TakeProfit, PairServerError { std::nullopt, true }, false), std::nullopt);
}

TEST(LineMove, DescribesAndRoundsTheMove)
{
    auto target = order("tp", OrderSide::Sell, "LIMIT", 100, 12.0);
    // The true picks the order's limit line. The position of 100 makes this sell an exit, hence
    // the TP in the description.
    auto const move = build_line_move_request(context_of({ target }, 100), "tp", true, 12.5, std::nullopt);
    auto const* planned = std::get_if<OrderMove>(&move);
    ASSERT_NE(planned, nullptr) << std::get<MoveFailed>(move).text;
    EXPECT_EQ(planned->description, "Move TP SELL 100 XYZ Lmt to 12.50");
    EXPECT_EQ(planned->replace.limit_price, 12.5);

    auto cheap = order("c", OrderSide::Buy, "LIMIT", 10, 0.98);
    cheap.cl_ord_id = "client-c";
    // The tick follows the new price, not the old one: 0.98 had four decimals, but 1.004 is above
    // 1 and rounds to 1.00. The replace also carries the order's client id so that it can be tied
    // to the original.
    auto const up = std::get<OrderMove>(
        build_line_move_request(context_of({ cheap }, std::nullopt), "c", true, 1.004, std::nullopt));
    EXPECT_EQ(up.replace.limit_price, 1.00);
    EXPECT_EQ(up.replace.orig_cl_ord_id, "client-c");

    auto dragged = order("d", OrderSide::Buy, "LIMIT", 10, 100.0);
    EXPECT_EQ(std::get<OrderMove>(
                  build_line_move_request(context_of({ dragged }, std::nullopt), "d", true, 99.876, std::nullopt))
                  .replace.limit_price,
        99.88);
}

TEST(LineMove, Refusals)
{
    struct Case {
        OrderStatus status;
        double price;
        std::string text;
    };
    for (auto const& [status, price, text] : std::vector<Case> {
             { OrderStatus::Sent, 11, "Wait for the broker to accept the order before moving it." },
             { OrderStatus::Pending, 11, "Wait for the broker to accept the order before moving it." },
             { OrderStatus::Unknown, 11, "Wait for the broker to accept the order before moving it." },
             { OrderStatus::PendingCancel, 11, "That order is being cancelled." },
             { OrderStatus::PendingReplace, 11, "Wait for the order's last change to finish." },
             { OrderStatus::New, 0.00004, "The price must be more than 0." },
             { OrderStatus::New, 10.001, "" },
         }) {
        auto const working = order("w", OrderSide::Buy, "LIMIT", 10, 10.0, std::nullopt, status);
        auto const move
            = build_line_move_request(context_of({ working }, std::nullopt), "w", true, price, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<MoveFailed>(move)) << text;
        EXPECT_EQ(std::get<MoveFailed>(move).text, text);
    }
    // The order can vanish between the start of a drag and its end, so an id that isn't found is a
    // normal refusal.
    EXPECT_EQ(
        std::get<MoveFailed>(build_line_move_request(context_of({}, std::nullopt), "gone", true, 5, std::nullopt)).text,
        "That order is no longer working.");
    // Unlike the statuses above, these two can be moved.
    for (auto const status : { OrderStatus::PendingNew, OrderStatus::Held }) {
        auto const working = order("w", OrderSide::Buy, "LIMIT", 10, 10.0, std::nullopt, status);
        EXPECT_TRUE(std::holds_alternative<OrderMove>(
            build_line_move_request(context_of({ working }, std::nullopt), "w", true, 11, std::nullopt)));
    }
}

TEST(LineMove, HeldExitsMoveByTheSameDistance)
{
    auto entry = order("e", OrderSide::Buy, "LIMIT", 100, 50.0);
    // The shared list id ties the entry to its exits, and the roles tell which is which.
    entry.list_id = "L";
    entry.advanced_order_role = core::AdvancedOrderRole::Entry;
    auto target = order("t", OrderSide::Sell, "LIMIT", 100, 55.0, std::nullopt, OrderStatus::Held);
    target.list_id = "L";
    target.advanced_order_role = core::AdvancedOrderRole::ProfitTarget;
    auto stop = order("s", OrderSide::Sell, "STOP", 100, std::nullopt, 0.40, OrderStatus::Held);
    stop.list_id = "L";
    stop.advanced_order_role = core::AdvancedOrderRole::StopLoss;
    auto const context = context_of({ entry, target, stop }, std::nullopt);

    // The entry goes up by 0.50, so the target goes from 55.00 to 55.50 and the stop from 0.40 to
    // 0.90. Each exit changes the price it has, limit or stop.
    auto const moved = std::get<OrderMove>(build_line_move_request(context, "e", true, 50.5, std::nullopt));
    ASSERT_EQ(moved.child_replaces.size(), 2u);
    EXPECT_EQ(moved.child_replaces[0].limit_price, 55.5);
    EXPECT_EQ(moved.child_replaces[1].stop_price, 0.9);
    EXPECT_EQ(moved.description, "Move BUY 100 XYZ Lmt to 50.50. Its 2 held exits move with it.");
    // Down by 0.45, the stop would land at 0.40 - 0.45 = -0.05. The whole move is refused, entry
    // included, so that the exits keep their distance.
    EXPECT_EQ(std::get<MoveFailed>(build_line_move_request(context, "e", true, 49.55, std::nullopt)).text,
        "That would put one of its exits at or below 0.");
}

} // namespace
} // namespace kovex::features::chart_trading
