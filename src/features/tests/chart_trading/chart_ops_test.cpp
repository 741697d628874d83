// Exit pairing, closes and the review rule, on a driven clock.
#include <kovex/features/chart_trading/chart_ops.h>
#include <kovex/features/chart_trading/trade_plan.h>

#include "chart_orders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using testing::order;

using namespace std::chrono_literals;
using core::OrderSide;
using core::OrderStatus;

// The orders store as the operations read it, and the request ids they take.
struct Orders {
    std::map<std::string, core::OrderRecord> by_id;
    std::uint64_t next_id { 100 };

    // The returned function holds a pointer to this object, so it must not outlive it, and a
    // copied `Orders` needs a lookup of its own. An unknown id gives null.
    OrderLookup lookup()
    {
        return [this](std::string_view id) -> core::OrderRecord const* {
            auto found = by_id.find(std::string(id));
            return found == by_id.end() ? nullptr : &found->second;
        };
    }
    // Counts up in the store it was taken from, so each request gets its own number and answers
    // can be matched to it.
    RequestIds ids()
    {
        return [this] { return next_id++; };
    }
};

// A fixed origin. The tests pass times as offsets from it, so no real clock is involved.
Instant const start {};

// Without a reason the operations fall back to wording of their own, which some tests below rely
// on.
PlacementAnswer answer(std::uint64_t id, bool accepted, bool part_live = false, std::optional<std::string> reason = {})
{
    PlacementAnswer result;
    result.request_id = id;
    result.accepted = accepted;
    result.part_live = part_live;
    result.reason = std::move(reason);
    return result;
}

struct Pairing {
    Orders orders;
    ExitPairOp op;
    core::OrderRecord take_profit;
};

// A long position of 100 with a lone GTC take profit at 60, paired with a new stop loss at 45.
Pairing begin_pairing()
{
    Pairing pairing;
    pairing.take_profit = order("tp1", OrderSide::Sell, "LIMIT", 100, 60.0);
    pairing.take_profit.time_in_force = "GTC";
    pairing.orders.by_id["tp1"] = pairing.take_profit;
    auto const context = collect_position_exits("XYZ", std::vector { pairing.take_profit }, { 100.0, 50.0 });
    // The lone take profit makes this a paired exit, and `std::get` throws if the request comes
    // out as anything else.
    auto const request = build_exit_order_request(context, ChartExitKind::StopLoss, 45, std::nullopt);
    auto started = start_exit_pair("XYZ", std::get<PairedExit>(request), pairing.orders.lookup(), 1, start);
    // The first step only cancels the old exit, and the new pair waits until that is confirmed.
    // The check is not fatal because an `ASSERT` cannot be used in a function that returns a
    // value.
    EXPECT_EQ(started.step.commands, std::vector<ChartCommand> { SendCancelOrder { pairing.take_profit } });
    pairing.op = std::move(*started.op);
    return pairing;
}

TEST(ExitPairing, ACancelConfirmedInTimeSendsTheOco)
{
    auto pairing = begin_pairing();
    // A pending cancel is not yet a confirmation, so the operation neither sends nor ends.
    pairing.orders.by_id["tp1"].status = OrderStatus::PendingCancel;
    auto waiting = advance_exit_pair(pairing.op, pairing.orders.lookup(), pairing.orders.ids(), start + 5s);
    EXPECT_FALSE(waiting.ended);
    EXPECT_TRUE(waiting.commands.empty());

    pairing.orders.by_id["tp1"].status = OrderStatus::Canceled;
    // 9.9 s is still inside the ten second limit.
    auto const sent = advance_exit_pair(pairing.op, pairing.orders.lookup(), pairing.orders.ids(), start + 9900ms);
    ASSERT_EQ(sent.commands.size(), 1u);
    auto const& oco = std::get<SendPlaceOco>(sent.commands[0]);
    // The new stop loss is the first leg, and the second repeats the old take profit's price of
    // 60.
    EXPECT_EQ(oco.group.first.stop_price, 45.0);
    EXPECT_EQ(oco.group.second.limit_price, 60.0);
    EXPECT_FALSE(sent.ended);
    // The operation remembers the id of the request it sent, so only an answer to that one
    // concerns it.
    EXPECT_TRUE(exit_pair_waits_for(pairing.op, oco.request_id));

    // A later look at the store leaves a placed pair alone.
    pairing.orders.by_id.erase("tp1");
    EXPECT_TRUE(
        advance_exit_pair(pairing.op, pairing.orders.lookup(), pairing.orders.ids(), start + 9950ms).notes.empty());
    auto const done = answer_exit_pair(pairing.op, answer(oco.request_id, true), pairing.orders.ids());
    EXPECT_TRUE(done.ended);
    EXPECT_TRUE(done.notes.empty());
}

TEST(ExitPairing, ACancelNotConfirmedInTenSecondsPlacesNothing)
{
    auto pairing = begin_pairing();
    pairing.orders.by_id["tp1"].status = OrderStatus::PendingCancel;
    // The limit counts as reached at exactly 10 s.
    auto const timed_out = advance_exit_pair(pairing.op, pairing.orders.lookup(), pairing.orders.ids(), start + 10s);
    EXPECT_TRUE(timed_out.ended);
    EXPECT_TRUE(timed_out.commands.empty());
    ASSERT_EQ(timed_out.notes.size(), 1u);
    EXPECT_EQ(timed_out.notes[0],
        "Couldn't confirm the cancel, so the new exit wasn't placed. Your take profit may already be cancelled, so the "
        "position may have no take profit. Check your orders.");

    // A cancel that shows only at 10.1 s, before the time-out ran, is not acted on either.
    auto late = begin_pairing();
    late.orders.by_id["tp1"].status = OrderStatus::Canceled;
    // The deadline is checked before the order's status, so even a confirmed cancel comes too late
    // and gives the same note.
    auto const step = advance_exit_pair(late.op, late.orders.lookup(), late.orders.ids(), start + 10100ms);
    EXPECT_TRUE(step.commands.empty());
    EXPECT_EQ(step.notes, timed_out.notes);
}

TEST(ExitPairing, AFailedOcoPutsTheOldExitBack)
{
    auto pairing = begin_pairing();
    pairing.orders.by_id["tp1"].status = OrderStatus::Canceled;
    auto const sent = advance_exit_pair(pairing.op, pairing.orders.lookup(), pairing.orders.ids(), start + 1s);
    auto const oco_id = std::get<SendPlaceOco>(sent.commands[0]).request_id;

    // The old exit is already cancelled, so a rejected pair would leave the position without it.
    // The operation therefore goes on with a second request and holds the rejection's reason back
    // for the final note.
    auto const restore
        = answer_exit_pair(pairing.op, answer(oco_id, false, false, "Stop price too close."), pairing.orders.ids());
    EXPECT_FALSE(restore.ended);
    EXPECT_TRUE(restore.notes.empty());
    ASSERT_EQ(restore.commands.size(), 1u);
    auto const& again = std::get<SendPlaceOrder>(restore.commands[0]);
    EXPECT_EQ(again.order.side, OrderSide::Sell);
    EXPECT_EQ(again.order.order_type, core::OrderType::Limit);
    EXPECT_EQ(again.order.limit_price, 60.0);
    EXPECT_DOUBLE_EQ(again.order.quantity, 100);
    EXPECT_EQ(again.order.time_in_force, core::TimeInForce::Gtc);
    EXPECT_TRUE(exit_pair_waits_for(pairing.op, again.request_id));

    // Copying the state at this point lets both answers to the same restore request be tried, each
    // from an untouched operation.
    auto restored = pairing;
    auto const placed = answer_exit_pair(restored.op, answer(again.request_id, true), restored.orders.ids());
    EXPECT_TRUE(placed.ended);
    EXPECT_EQ(placed.notes,
        std::vector<std::string> { "Stop price too close. Your take profit was placed again as it was." });

    // A second rejection ends the attempt without another order. No reason was given, so the note
    // closes with "rejected".
    auto const failed_twice = answer_exit_pair(pairing.op, answer(again.request_id, false), pairing.orders.ids());
    EXPECT_TRUE(failed_twice.ended);
    EXPECT_TRUE(failed_twice.commands.empty());
    EXPECT_EQ(failed_twice.notes,
        std::vector<std::string> {
            "Stop price too close. Your take profit was cancelled and couldn't be placed again: rejected" });
}

TEST(ExitPairing, PartlyLiveOrCancelledMeanwhileIsNotPlacedAgain)
{
    auto live = begin_pairing();
    live.orders.by_id["tp1"].status = OrderStatus::Canceled;
    auto const id = std::get<SendPlaceOco>(
        advance_exit_pair(live.op, live.orders.lookup(), live.orders.ids(), start + 1s).commands[0])
                        .request_id;
    // Part of the new pair may be working, so placing the old take profit again could leave two
    // exits for the same shares. The note asks the user to look instead.
    auto const partly = answer_exit_pair(live.op, answer(id, false, true), live.orders.ids());
    EXPECT_TRUE(partly.commands.empty());
    EXPECT_EQ(partly.notes,
        std::vector<std::string> { "The OCO was rejected. Your take profit was cancelled and part of the new pair may "
                                   "be working. Check your orders." });

    auto meanwhile = begin_pairing();
    // The flag outweighs the confirmed cancel that follows: nothing is placed once the user's
    // orders were cancelled in between.
    meanwhile.op.cancelled_meanwhile = true;
    meanwhile.orders.by_id["tp1"].status = OrderStatus::Canceled;
    EXPECT_EQ(advance_exit_pair(meanwhile.op, meanwhile.orders.lookup(), meanwhile.orders.ids(), start + 1s).notes,
        std::vector<std::string> { "Your orders were cancelled meanwhile, so the new exit wasn't placed." });

    auto filled = begin_pairing();
    // A fill also ends the old order, but it has reduced the position, so there is nothing left to
    // pair with.
    filled.orders.by_id["tp1"].status = OrderStatus::Filled;
    EXPECT_EQ(advance_exit_pair(filled.op, filled.orders.lookup(), filled.orders.ids(), start + 1s).notes,
        std::vector<std::string> {
            "Your take profit filled before it could be paired, so the new exit wasn't placed." });
}

TEST(PositionClose, ReversingALongSendsOneMarketSellOfTwiceTheSize)
{
    auto const context = collect_position_exits("XYZ", std::vector<core::OrderRecord> {}, { 100.0, 50.0 });
    // No size means the whole position. Reversing sells 100 to close and another 100 to open the
    // short, and the value covers both: 200 x 30 = 6000.
    auto const planned = std::get<PlannedClose>(plan_close_or_reverse(context, { std::nullopt, true }, 30.0));
    EXPECT_TRUE(planned.watched.empty());
    EXPECT_EQ(planned.detail, "Reverse: SELL 200 XYZ at market, closing the long and opening a short of 100.");
    EXPECT_EQ(planned.value, 6000.0);
    auto const sent = std::get<SendPlaceOrder>(position_close_order("XYZ", planned.plan, HeldPosition { 100 }, 7));
    EXPECT_EQ(sent.order.side, OrderSide::Sell);
    EXPECT_DOUBLE_EQ(sent.order.quantity, 200);
    EXPECT_EQ(sent.order.order_type, core::OrderType::Market);
    EXPECT_EQ(sent.order.time_in_force, core::TimeInForce::Day);
    EXPECT_EQ(sent.order.limit_price, std::nullopt);
    // The position is compared again just before sending. It has turned short since the plan was
    // made, so a sell would add to it instead of closing it.
    EXPECT_EQ(std::get<std::string>(position_close_order("XYZ", planned.plan, HeldPosition { -5 }, 8)),
        "XYZ is no longer held as it was, so no close was sent.");
}

TEST(PositionClose, FullAndPartialCloses)
{
    auto target = order("tp", OrderSide::Sell, "LIMIT", 100, 60.0);
    auto stop = order("sl", OrderSide::Sell, "STOP", 100, std::nullopt, 45.0);
    // A shared list id and the sibling role make the two exits one OCO.
    target.list_id = stop.list_id = "oco";
    target.advanced_order_role = stop.advanced_order_role = core::AdvancedOrderRole::Sibling;
    auto const context = collect_position_exits("XYZ", std::vector { target, stop }, { 100.0, 50.0 });

    // A request for 150 is cut to the 100 that are held. Both exits are watched, but one cancel is
    // enough because it takes its partner along. There is no last price, so there is no value
    // either.
    auto const full = std::get<PlannedClose>(plan_close_or_reverse(context, { 150.0, false }, std::nullopt));
    EXPECT_DOUBLE_EQ(full.plan.size, 100);
    EXPECT_EQ(full.watched.size(), 2u);
    ASSERT_EQ(full.cancels.size(), 1u);
    EXPECT_EQ(full.detail, "Close: SELL 100 XYZ at market. The position's 2 exits are cancelled first.");
    EXPECT_EQ(full.value, std::nullopt);

    // Closing 40 leaves 60 open, so both exits of 100 have to shrink to 60 first.
    auto const partial = std::get<PlannedClose>(plan_close_or_reverse(context, { 40.0, false }, std::nullopt));
    ASSERT_EQ(partial.shrinks.size(), 2u);
    EXPECT_DOUBLE_EQ(partial.shrinks[0].quantity, 60);
    EXPECT_EQ(partial.detail, "Close: SELL 40 XYZ at market. 2 exits larger than what stays open shrink first.");

    // A working entry of the take profit's list still to buy 20: the take profit keeps 60 + 20.
    auto entry = order("entry", OrderSide::Buy, "LIMIT", 20, 49.0);
    auto listed = order("ltp", OrderSide::Sell, "LIMIT", 100, 60.0);
    entry.list_id = listed.list_id = "bracket";
    entry.advanced_order_role = core::AdvancedOrderRole::Entry;
    listed.advanced_order_role = core::AdvancedOrderRole::ProfitTarget;
    auto const with_entry = collect_position_exits("XYZ", std::vector { entry, listed }, { 100.0, 50.0 });
    auto const kept = std::get<PlannedClose>(plan_close_or_reverse(with_entry, { 40.0, false }, std::nullopt));
    ASSERT_EQ(kept.shrinks.size(), 1u);
    EXPECT_DOUBLE_EQ(kept.shrinks[0].quantity, 80);

    auto const none = collect_position_exits("XYZ", std::vector<core::OrderRecord> {}, { std::nullopt, std::nullopt });
    EXPECT_EQ(std::get<std::string>(plan_close_or_reverse(none, {}, 10.0)), "No open position in XYZ.");

    // The close waits for both exits to be cancelled, then sends the market order.
    Orders orders;
    orders.by_id["tp"] = target;
    orders.by_id["sl"] = stop;
    // The wait is set up from the full close planned above, with one cancel marked as sent, so the
    // test can step through the statuses by hand.
    CloseWaitOp wait;
    wait.symbol = "XYZ";
    wait.watched = full.watched;
    wait.plan = full.plan;
    wait.deadline = start + 10s;
    wait.cancels_sent.push_back("tp");
    orders.by_id["tp"].status = OrderStatus::PendingCancel;
    auto const waiting = advance_close_wait(wait, orders.lookup(), HeldPosition { 100 }, orders.ids(), start + 1s);
    EXPECT_FALSE(waiting.ended);
    EXPECT_TRUE(waiting.commands.empty()); // its partner is still live: its cancel takes this one
    orders.by_id["tp"].status = orders.by_id["sl"].status = OrderStatus::Canceled;
    auto const closed = advance_close_wait(wait, orders.lookup(), HeldPosition { 100 }, orders.ids(), start + 2s);
    // The wait ends as soon as the market order is handed out. Unlike the exit pairing, it does
    // not stay for the answer.
    EXPECT_TRUE(closed.ended);
    ASSERT_EQ(closed.commands.size(), 1u);
    EXPECT_DOUBLE_EQ(std::get<SendPlaceOrder>(closed.commands[0]).order.quantity, 100);
}

TEST(BreakEven, MovesTheStopOrPlacesOne)
{
    auto const none = collect_position_exits("XYZ", std::vector<core::OrderRecord> {}, { 100.0, std::nullopt });
    EXPECT_EQ(std::get<std::string>(plan_break_even(none, std::nullopt)),
        "The position has no average price to break even at.");

    auto stop = order("sl", OrderSide::Sell, "STOP", 100, std::nullopt, 45.0);
    // The average price of 50.004 is rounded to the cent before it is used, so the stop moves to
    // 50.00.
    auto const with_stop = collect_position_exits("XYZ", std::vector { stop }, { 100.0, 50.004 });
    auto const moved = std::get<BreakEvenMove>(std::get<BreakEvenPlan>(plan_break_even(with_stop, 52.0)));
    EXPECT_EQ(moved.move.replace.stop_price, 50.0);
    EXPECT_EQ(moved.move.description, "Break-even: move the stop loss to 50.00");

    // With the stop already at the target there is nothing to move, and the plan explains that
    // instead of sending an order without effect.
    stop.stop_price = 50.0;
    auto const there = collect_position_exits("XYZ", std::vector { stop }, { 100.0, 50.0 });
    EXPECT_EQ(std::get<std::string>(plan_break_even(there, 52.0)), "The stop loss is already at break-even.");

    // Without a stop to move, the same request places a new one at the average price.
    auto const bare = collect_position_exits("XYZ", std::vector<core::OrderRecord> {}, { 100.0, 50.0 });
    auto const placed = std::get<ExitRequest>(std::get<BreakEvenPlan>(plan_break_even(bare, 52.0)));
    EXPECT_EQ(std::get<SingleExit>(placed).request.stop_price, 50.0);
}

TEST(TradeReview, ValueAndTiming)
{
    // Skips the review for small orders, with no limit of the user's own, so a built-in one
    // applies. The checks below show that 30000 reaches it and 24999 does not.
    ReviewSettings const skip { true, std::nullopt };
    auto const thousand = collect_position_exits("XYZ", std::vector<core::OrderRecord> {}, { 1000.0, 25.0 });
    // An empty request closes the whole position without reversing it: 1000 x 30 = 30000.
    auto const close = std::get<PlannedClose>(plan_close_or_reverse(thousand, {}, 30.0));
    EXPECT_EQ(close.value, 30000.0);
    EXPECT_TRUE(review_needed(skip, close.value));
    EXPECT_FALSE(review_needed(skip, 24999.0));
    EXPECT_FALSE(review_needed(skip, std::nullopt)); // an exit plan
    // With default settings the review is asked for even when the value is unknown.
    EXPECT_TRUE(review_needed({}, std::nullopt));
    // The user's own limit is inclusive: an order worth exactly 1000 is reviewed.
    EXPECT_TRUE(review_needed({ true, 1000.0 }, 1000.0));

    // A confirmation is refused until the review has been open for a moment: 200 ms is too soon
    // and 350 ms is enough.
    EXPECT_FALSE(review_confirmable(start, start + 200ms));
    EXPECT_TRUE(review_confirmable(start, start + 350ms));
}

} // namespace
} // namespace kovex::features::chart_trading
