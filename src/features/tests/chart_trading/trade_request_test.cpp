// The trade menu's items, the plans of the chart's requests, and the follow-ups of moves with
// exits, partial closes and cancels with exits.
#include <kovex/features/chart_trading/chart_ops.h>
#include <kovex/features/chart_trading/trade_menu.h>
#include <kovex/features/chart_trading/trade_request.h>

#include "chart_orders.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using core::OrderSide;
using core::OrderStatus;
using testing::order;

// Labels come out in the items' own order, so comparing two of these lists checks the order of the
// menu as well as its wording.
std::vector<std::string> labels(std::vector<ChartTradeMenuItem> const& items)
{
    std::vector<std::string> out;
    for (auto const& item : items)
        out.push_back(item.label);
    return out;
}

TEST(TradeMenu, ItemsByLine)
{
    auto entry = order("entry", OrderSide::Buy, "LIMIT", 100, 49.0);
    entry.list_id = "b1";
    entry.advanced_order_role = core::AdvancedOrderRole::Entry;
    auto child = order("child", OrderSide::Sell, "LIMIT", 100, 60.0, std::nullopt, OrderStatus::Held);
    child.list_id = "b1";
    child.advanced_order_role = core::AdvancedOrderRole::ProfitTarget;
    auto take_profit = order("tp", OrderSide::Sell, "LIMIT", 100, 55.0);
    // This buy is already being cancelled. It is there to show that such an order loses its cancel
    // item but keeps the arrow key move.
    auto cancelling = order("gone", OrderSide::Buy, "LIMIT", 10, 40.0, std::nullopt, OrderStatus::PendingCancel);
    // The context is built once and shared by every case below. The 100 is the held quantity, so
    // the position is long and the two sell limits lie on its exit side.
    auto const context
        = collect_position_exits("XYZ", std::vector { entry, child, take_profit, cancelling }, { 100.0, 50.0 });

    struct Case {
        ChartLineRef line;
        std::vector<std::string> items;
    };
    // The position is offered a stop loss but no take profit, since sell limits already stand
    // against it. Only the entry's cancel item mentions exits, because it shares the list id "b1"
    // with a held child; "tp" has no list and gets the plain wording. An id that matches no order,
    // or a draft, gives an empty menu rather than an error.
    std::vector<Case> const cases {
        { PositionLineRef {},
            { "Add stop loss", "Close position", "Close half", "Reverse position", "Move stop to break-even" } },
        { OrderLineRef { "entry", true }, { "Move with arrow keys", "Cancel order and its exits" } },
        { OrderLineRef { "tp", true }, { "Move with arrow keys", "Cancel order" } },
        { OrderLineRef { "gone", true }, { "Move with arrow keys" } },
        { OrderLineRef { "missing", true }, {} },
        { DraftEntryRef {}, {} },
    };
    for (auto const& c : cases)
        EXPECT_EQ(labels(trade_menu_items(context, c.line)), c.items) << c.line.index();

    // A short position of 20 with no orders at all gets both exit items, take profit first and
    // stop loss second. That order is what lets the check below read the stop loss action from
    // index 1.
    auto const bare = collect_position_exits("XYZ", std::vector<core::OrderRecord> {}, { -20.0, 50.0 });
    auto const items = trade_menu_items(bare, PositionLineRef {});
    EXPECT_EQ(labels(items).front(), "Add take profit");
    EXPECT_EQ(items[1].action, ChartTradeAction { trade_action::AddPositionExit { ChartExitKind::StopLoss } });
}

TEST(TradeRequest, TitlesLabelsAndWhatIsCheckedAgainstTheReviewAmount)
{
    auto stop = order("sl", OrderSide::Sell, "STOP", 100, std::nullopt, 45.0);
    auto buy = order("buy", OrderSide::Buy, "LIMIT", 10, 40.0);
    auto const context = collect_position_exits("XYZ", std::vector { stop, buy }, { 100.0, 50.0 });
    struct Case {
        ChartTradeRequest request;
        char const* title;
        char const* confirm;
        // Empty means that the plan carries no amount to check. The orders that reduce the
        // position or only move its stop have none here, while the closes and the entry do.
        std::optional<double> value;
    };
    // The amounts can be worked out by hand. Moving the buy counts its new price, 10 * 41 = 410,
    // not the old 40. Closing counts the whole position at the 52 passed below, 100 * 52 = 5200.
    // Reversing trades twice the position, 200 * 52 = 10400.
    std::vector<Case> const cases {
        { MoveOrderRequest { "buy", 41.0, true }, "Move order", "Move", 410.0 },
        { MoveOrderRequest { "sl", 46.0, false }, "Move order", "Move", std::nullopt }, // an exit
        { NewExitRequest { 60.0, ChartExitKind::TakeProfit }, "Add take profit", "Place", std::nullopt },
        { CloseRequest { std::nullopt, false }, "Close position", "Close", 5200.0 },
        { CloseRequest { std::nullopt, true }, "Reverse position", "Reverse", 10400.0 },
        { BreakEvenRequest {}, "Break-even", "Move stop", std::nullopt },
    };
    for (auto const& c : cases) {
        auto const planned = plan_chart_trade_request(context, c.request, 52.0);
        // The planner returns either a plan or a text that says why there is none. The text is
        // read only when the assertion fails, so the std::get in the message doesn't throw for a
        // good plan.
        ASSERT_TRUE(std::holds_alternative<ChartTradePlan>(planned)) << std::get<std::string>(planned);
        auto const& plan = std::get<ChartTradePlan>(planned);
        EXPECT_EQ(plan.title, c.title);
        EXPECT_EQ(plan.confirm_label, c.confirm);
        EXPECT_EQ(plan.value, c.value) << c.title;
        EXPECT_FALSE(plan.detail.empty());
    }
    auto const sent = order("new", OrderSide::Buy, "LIMIT", 10, 40.0, std::nullopt, OrderStatus::Sent);
    // No position is given here, so the same context serves both refusals: the move fails on the
    // order's Sent status and the close on the missing position.
    auto const waiting = collect_position_exits("XYZ", std::vector { sent }, { std::nullopt, std::nullopt });
    // If a plan came back instead of a text, std::get would throw and the test would fail there.
    EXPECT_EQ(std::get<std::string>(plan_chart_trade_request(waiting, MoveOrderRequest { "new", 41.0, true }, 52.0)),
        "Wait for the broker to accept the order before moving it.");
    EXPECT_EQ(
        std::get<std::string>(plan_chart_trade_request(waiting, CloseRequest {}, 52.0)), "No open position in XYZ.");
}

TEST(FollowUps, MovesWithExitsPartialClosesAndCancelWatches)
{
    std::uint64_t next = 50;
    // The ids are handed out by a counter captured by reference, which makes them predictable: the
    // first request sent below gets 50.
    RequestIds const ids = [&] { return next++; };
    core::ReplaceDraft exit_replace;
    exit_replace.orig_cl_ord_id = "tp";
    // The exit's replace is held inside the operation until the answer to request 7, the entry's
    // own move, arrives. It gets its request id only when it is released.
    OrderMoveOp const move { "XYZ", { exit_replace }, 7 };
    auto const moved = answer_order_move(move, { 7, true, std::nullopt }, ids);
    ASSERT_EQ(moved.replaces.size(), 1u);
    EXPECT_EQ(moved.replaces[0].request_id, 50u);
    EXPECT_TRUE(moved.step.ended);
    // The operation is const and isn't used up by an answer, so the same one can be tried with a
    // refusal. The exits' replaces are then dropped and a note says so.
    auto const stayed = answer_order_move(move, { 7, false, "no" }, ids);
    EXPECT_TRUE(stayed.replaces.empty());
    EXPECT_EQ(
        stayed.step.notes, std::vector<std::string> { "The order didn't move, so its exits stayed where they were." });

    // The close goes out only once both shrinks are accepted; a refusal ends it with its reason.
    CloseShrinkOp shrink { "XYZ", { 1, 2 }, { OrderSide::Sell, 40, false }, 3 };
    // The operation is passed as a mutable object and remembers which of requests 1 and 2 are
    // still open. The two answers must therefore go to the same object, one after the other; after
    // the first, nothing is placed and the step goes on.
    auto const first = answer_close_shrink(shrink, { 1, true, std::nullopt }, HeldPosition { 100 }, ids);
    EXPECT_FALSE(first.step.ended);
    EXPECT_TRUE(first.places.empty());
    auto const second = answer_close_shrink(shrink, { 2, true, std::nullopt }, HeldPosition { 100 }, ids);
    EXPECT_TRUE(second.step.ended);
    ASSERT_EQ(second.places.size(), 1u);
    EXPECT_DOUBLE_EQ(second.places[0].order.quantity, 40);
    // A fresh operation is needed because the one above has already taken its answers. Request 2
    // is never answered here: the refusal of request 1 alone ends the step.
    CloseShrinkOp refused { "XYZ", { 1, 2 }, { OrderSide::Sell, 40, false }, 3 };
    auto const failed = answer_close_shrink(refused, { 1, false, "Too late" }, HeldPosition { 100 }, ids);
    EXPECT_TRUE(failed.step.ended);
    EXPECT_TRUE(failed.places.empty());
    EXPECT_EQ(failed.step.notes,
        std::vector<std::string> { "Couldn't shrink the position's exits (Too late), so the close wasn't sent. Check "
                                   "your orders." });

    // A cancelled entry's exits are cancelled once it is final, unless it traded.
    std::map<std::string, core::OrderRecord> store {
        { "entry", order("entry", OrderSide::Buy, "LIMIT", 100, 49.0, std::nullopt, OrderStatus::PendingCancel) },
        { "tp", order("tp", OrderSide::Sell, "LIMIT", 100, 60.0, std::nullopt, OrderStatus::Held) },
        { "sl", order("sl", OrderSide::Sell, "STOP", 100, std::nullopt, 45.0, OrderStatus::Canceled) },
    };
    // The lookup reads the map by reference, so changes made to the store further down are seen by
    // the next call without building a new lookup. An unknown id gives a null pointer. The id is
    // copied into a std::string because the map's keys can't be searched by a string_view.
    OrderLookup const lookup = [&](std::string_view id) -> core::OrderRecord const* {
        auto found = store.find(std::string(id));
        return found == store.end() ? nullptr : &found->second;
    };
    CancelWatchOp const watch { "XYZ", "entry", { "tp", "sl" } };
    // Starting from true makes the check below meaningful: the flag can be false afterwards only
    // if the call wrote it.
    bool done = true;
    EXPECT_TRUE(advance_cancel_watch(watch, lookup, done).commands.empty());
    EXPECT_FALSE(done);
    store["entry"].status = OrderStatus::Canceled;
    auto const cancels = advance_cancel_watch(watch, lookup, done);
    EXPECT_TRUE(done);
    // Just one cancel is sent. "tp" is still held, but "sl" is already cancelled in the store and
    // is skipped.
    EXPECT_EQ(cancels.commands, std::vector<ChartCommand> { SendCancelOrder { store["tp"] } });
    // With 10 of its 100 shares filled, the cancelled entry has traded. The watch still ends, but
    // it leaves "tp" alone although that order is open.
    store["entry"].filled_quantity = 10;
    EXPECT_TRUE(advance_cancel_watch(watch, lookup, done).commands.empty());
    EXPECT_TRUE(done);
}

} // namespace
} // namespace kovex::features::chart_trading
