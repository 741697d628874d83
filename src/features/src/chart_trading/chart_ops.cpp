// Exit pairing and position closes that wait for the server.
#include <kovex/features/chart_trading/chart_ops.h>

#include <kovex/core/orders/working_orders.h>
#include <kovex/core/price_grid.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::chart_trading {

namespace {

using core::OrderStatus;

// Slack for comparing filled quantities, so that floating-point noise does not count as a trade.
constexpr double tolerance = 1e-9;

bool not_final(OrderStatus status)
{
    return is_chart_working_status(status);
}

// Names the exit that was already there, not the new one.
std::string kind_word(ExitPairOp const& op)
{
    return std::string(exit_kind_word(op.old_kind));
}

std::string unconfirmed_cancel(ExitPairOp const& op)
{
    auto const word = kind_word(op);
    return "Couldn't confirm the cancel, so the new exit wasn't placed. Your " + word
        + " may already be cancelled, so the position may have no " + word + ". Check your orders.";
}

// Builds a fresh step holding just the note, so an operation ended this way sends no commands.
OpStep ended_with(std::string note)
{
    OpStep step;
    step.notes.push_back(std::move(note));
    step.ended = true;
    return step;
}

// Wraps the server's reason as a pairing error, so that it gets the same wording as other pairing
// failures.
std::string answer_message(PlacementAnswer const& answer)
{
    PairServerError error { .message = answer.reason };
    return pair_failure_message(PairOutcome { error });
}

} // namespace

// Pairing takes two trips: the old exit is cancelled first, and only once advance_exit_pair sees
// that confirmed is the group holding both exits placed. This call sends the cancel and records
// what the later steps need.
ExitPairStart start_exit_pair(
    std::string_view symbol, PairedExit const& plan, OrderLookup const& lookup, std::uint64_t sequence, Instant now)
{
    auto const* old_exit = lookup(plan.cancel_id);
    if (!old_exit)
        return { std::nullopt, ended_with("The exit to pair with is gone. Try again.") };
    // The old kind is the opposite of the planned one: adding a stop loss means the exit being
    // replaced is a take profit. The old order is copied whole, because answer_exit_pair may have
    // to place it again after it is cancelled. The filled quantity is the baseline for spotting
    // trades made in the meantime.
    ExitPairOp op {
        .symbol = std::string(symbol),
        .old_exit_id = plan.cancel_id,
        .old_kind = plan.kind == ChartExitKind::StopLoss ? ChartExitKind::TakeProfit : ChartExitKind::StopLoss,
        .old_filled = plan.other_filled,
        .group = plan.group,
        .old_exit = *old_exit,
        .stage = AwaitingCancel {},
        .sequence = sequence,
        .deadline = now + chart_op_time_limit,
    };
    OpStep step;
    step.commands.push_back(SendCancelOrder { *old_exit });
    return { std::move(op), std::move(step) };
}

// Meant to be called repeatedly as orders change or time passes. It acts only while the cancel is
// awaited; once the pair is sent, progress comes from answer_exit_pair.
OpStep advance_exit_pair(ExitPairOp& op, OrderLookup const& lookup, RequestIds const& ids, Instant now)
{
    if (!std::holds_alternative<AwaitingCancel>(op.stage))
        return {};
    auto const word = kind_word(op);
    auto const* old_exit = lookup(op.old_exit_id);
    if (!old_exit)
        return ended_with(unconfirmed_cancel(op));
    // A cancel confirmed only after the time limit is not acted on: by then the user was told
    // the exit may be gone, and placing a pair on top of that would surprise them.
    if (not_final(old_exit->status) || now >= op.deadline) {
        if (now >= op.deadline)
            return ended_with(unconfirmed_cancel(op));
        return {};
    }
    if (old_exit->status == OrderStatus::Filled)
        return ended_with("Your " + word + " filled before it could be paired, so the new exit wasn't placed.");
    // A fill during the cancel changes the position, while the group was fixed at the start. With
    // 20 filled at the start and 50 now, the pairing stops.
    if (old_exit->filled_quantity > op.old_filled + tolerance)
        return ended_with("Your " + word + " traded while it was being paired, so the new exit wasn't placed. The rest "
            + "of it is cancelled: the position has no " + word + " now. Check your orders.");
    // An order can also end in other ways than by a cancel; those are not taken as confirmation.
    if (old_exit->status != OrderStatus::Canceled)
        return ended_with(unconfirmed_cancel(op));
    // Checked last before placing, so that a cancel the user asked for meanwhile is not undone by
    // new exits.
    if (op.cancelled_meanwhile)
        return ended_with("Your orders were cancelled meanwhile, so the new exit wasn't placed.");
    auto const id = ids();
    // The stage changes together with the send, so the next call returns early and the pair is not
    // placed twice. The id lets exit_pair_waits_for match the answer.
    op.stage = PairPlaced { id };
    OpStep step;
    step.commands.push_back(SendPlaceOco { op.group, id });
    return step;
}

// While the cancel is awaited no placement is outstanding, so no id matches.
bool exit_pair_waits_for(ExitPairOp const& op, std::uint64_t request_id)
{
    if (auto const* placed = std::get_if<PairPlaced>(&op.stage))
        return placed->request_id == request_id;
    if (auto const* restoring = std::get_if<PairRestoring>(&op.stage))
        return restoring->request_id == request_id;
    return false;
}

// Rebuilds an order from its record, whose type and time in force are text. An unknown type is
// judged by whether there is a stop price, and an unknown time in force becomes a day order.
core::StagedOrder exit_restore_order(core::OrderRecord const& old_exit)
{
    auto type = core::parse_order_type_text(old_exit.order_type);
    if (type == core::OrderType::None)
        type = old_exit.stop_price ? core::OrderType::Stop : core::OrderType::Limit;
    auto tif = core::parse_time_in_force_text(old_exit.time_in_force);
    if (tif == core::TimeInForce::None)
        tif = core::TimeInForce::Day;
    // Only the prices that the type uses are passed on; a stop-limit order keeps both.
    bool const has_stop = type == core::OrderType::Stop || type == core::OrderType::StopLimit;
    bool const has_limit = type == core::OrderType::Limit || type == core::OrderType::StopLimit;
    // What was still open of it: the filled part already belongs to the position.
    return stock_order(old_exit.symbol, old_exit.side, core::round_half_away(remaining_of(old_exit), 4), type,
        has_limit ? old_exit.limit_price : std::nullopt, has_stop ? old_exit.stop_price : std::nullopt, tif);
}

// Handles two answers in turn: the one for the pair and, if that was refused, the one for putting
// the old exit back. Success of the pair ends the operation without a note.
OpStep answer_exit_pair(ExitPairOp& op, PlacementAnswer const& answer, RequestIds const& ids)
{
    auto const word = kind_word(op);
    if (std::holds_alternative<PairPlaced>(op.stage)) {
        if (answer.accepted) {
            OpStep done;
            done.ended = true;
            return done;
        }
        auto const message = answer_message(answer);
        // With part of the pair live, or the old exit already gone, the pairing ends with its
        // words; otherwise the old exit is put back first.
        if (answer.part_live || op.cancelled_meanwhile) {
            PairServerError const error { .message = answer.reason, .part_may_be_live = answer.part_live };
            return ended_with(exit_pair_failure_text(op.old_kind, error, op.cancelled_meanwhile).value_or(message));
        }
        auto const id = ids();
        // The refusal is kept in the stage, so the final note can give both why the pairing failed
        // and whether the old exit came back.
        op.stage = PairRestoring { message, id };
        OpStep step;
        step.commands.push_back(SendPlaceOrder { exit_restore_order(op.old_exit), id });
        return step;
    }
    if (auto const* restoring = std::get_if<PairRestoring>(&op.stage)) {
        if (answer.accepted)
            return ended_with(restoring->message + ". Your " + word + " was placed again as it was.");
        // A missing reason and an empty one both read as "rejected", so the sentence does not end
        // in nothing.
        std::string error = answer.reason.value_or("");
        if (error.empty())
            error = "rejected";
        return ended_with(
            restoring->message + ". Your " + word + " was cancelled and couldn't be placed again: " + error);
    }
    return {};
}

// Checks the plan against the position as it is now, since it may have changed while exits were
// being cancelled or shrunk. Returns a market order for the day, or the text saying why none is
// sent.
std::variant<SendPlaceOrder, std::string> position_close_order(
    std::string_view symbol, ClosePlan const& plan, std::optional<HeldPosition> const& held, std::uint64_t request_id)
{
    auto const gone = std::string(symbol) + " is no longer held as it was, so no close was sent.";
    if (!held || held->quantity == 0 || !std::isfinite(held->quantity))
        return gone;
    // A sell can close only a long position and a buy only a short one; a position that has
    // changed sides is refused, as the order would add to it.
    bool const fits = plan.side == core::OrderSide::Sell ? held->quantity > 0 : held->quantity < 0;
    if (!fits)
        return gone;
    // A reverse trades twice the holding: long 30, selling 60 leaves short 30. A plain close is
    // capped at what is held, so a plan for 50 with 30 held sells 30.
    auto const held_size = core::round_half_away(std::abs(held->quantity), 4);
    auto const quantity
        = plan.reverse ? core::round_half_away(2 * std::abs(held->quantity), 4) : std::min(plan.size, held_size);
    // Written as a negation so that NaN is refused too, along with sizes that round to zero, such
    // as 0.00004.
    if (!(quantity > 0))
        return gone;
    return SendPlaceOrder {
        stock_order(
            symbol, plan.side, quantity, core::OrderType::Market, std::nullopt, std::nullopt, core::TimeInForce::Day),
        request_id,
    };
}

// Called until every watched exit is finished, and only then sends the close; with an exit still
// live, both could trade and overshoot the position.
OpStep advance_close_wait(CloseWaitOp& op, OrderLookup const& lookup, std::optional<HeldPosition> const& held,
    RequestIds const& ids, Instant now)
{
    bool all_done = true;
    OpStep step;
    for (auto const& watch : op.watched) {
        auto const* order = lookup(watch.order_id);
        // An exit that can't be found is treated like a filled one, because its outcome is
        // unknown. Fills are measured from each watch's starting quantity, so an earlier partial
        // fill does not stop the close.
        if (!order || order->status == OrderStatus::Filled || order->filled_quantity > watch.filled + tolerance)
            return ended_with(
                "An exit filled while the position was closing, so the close wasn't sent. Check the position.");
        switch (order->status) {
        // These states are waited out: a change is already under way or the state is not settled,
        // so no cancel is sent.
        case OrderStatus::Held:
        case OrderStatus::PendingCancel:
        case OrderStatus::PendingReplace:
        case OrderStatus::Unknown: all_done = false; break;
        case OrderStatus::Sent:
        case OrderStatus::PendingNew:
        case OrderStatus::Pending:
        case OrderStatus::New:
        case OrderStatus::PartiallyFilled: {
            all_done = false;
            // Later calls see the same order until the cancel goes through; this stops them from
            // sending another.
            if (std::ranges::find(op.cancels_sent, watch.order_id) != op.cancels_sent.end())
                break;
            // Cancelling one order of an OCO group takes its partners with it.
            bool partner_live = false;
            for (auto const& other : op.watched) {
                if (other.order_id == watch.order_id)
                    continue;
                auto const* partner = lookup(other.order_id);
                if (partner && order->list_id && partner->list_id == order->list_id && not_final(partner->status))
                    partner_live = true;
            }
            if (!partner_live) {
                step.commands.push_back(SendCancelOrder { *order });
                op.cancels_sent.push_back(watch.order_id);
            }
            break;
        }
        // Remaining states are final without a new fill, so they do not hold up the close.
        default: break;
        }
    }
    // Comes before the deadline test, so exits confirmed finished late still lead to the close.
    // With nothing to watch, the close goes out on the first call.
    if (all_done) {
        auto close = position_close_order(op.symbol, op.plan, held, ids());
        step.ended = true;
        if (auto* order = std::get_if<SendPlaceOrder>(&close))
            step.commands.push_back(std::move(*order));
        else
            step.notes.push_back(std::get<std::string>(close));
        return step;
    }
    if (now >= op.deadline) {
        step.notes.push_back(
            "Couldn't confirm the position's exits were cancelled, so it wasn't closed. Check your orders.");
        step.ended = true;
    }
    return step;
}

// The exits follow only once the move of the order is accepted; otherwise they would be placed for
// a price it does not have. Each replacement gets its own request id, and the operation ends in
// both cases.
FollowUp answer_order_move(OrderMoveOp const& op, ReplaceAnswer const& answer, RequestIds const& ids)
{
    FollowUp follow;
    follow.step.ended = true;
    if (!answer.accepted) {
        follow.step.notes.push_back("The order didn't move, so its exits stayed where they were.");
        return follow;
    }
    for (auto const& replace : op.exit_replaces)
        follow.replaces.push_back({ replace, ids() });
    return follow;
}

// Called once per answer. The first refusal ends the whole operation, since the exits would still
// cover shares that the close is about to sell or buy.
FollowUp answer_close_shrink(
    CloseShrinkOp& op, ReplaceAnswer const& answer, std::optional<HeldPosition> const& held, RequestIds const& ids)
{
    FollowUp follow;
    if (!answer.accepted) {
        auto const detail = answer.reason && !answer.reason->empty() ? " (" + *answer.reason + ")" : std::string();
        follow.step = ended_with(
            "Couldn't shrink the position's exits" + detail + ", so the close wasn't sent. Check your orders.");
        return follow;
    }
    std::erase(op.waiting, answer.request_id);
    // Other replacements are still unanswered, so the step returned is empty and not ended.
    if (!op.waiting.empty())
        return follow;
    follow.step.ended = true;
    // The size is worked out only now, from the current holding, after the last exit has shrunk.
    auto close = position_close_order(op.symbol, op.plan, held, ids());
    if (auto* order = std::get_if<SendPlaceOrder>(&close))
        follow.places.push_back(std::move(*order));
    else
        follow.step.notes.push_back(std::get<std::string>(close));
    return follow;
}

// Watches an order being cancelled and, when it ends without a fill, cancels its child orders too.
// While it still works, done stays false and nothing is sent.
OpStep advance_cancel_watch(CancelWatchOp const& op, OrderLookup const& lookup, bool& done)
{
    OpStep step;
    done = false;
    auto const* order = lookup(op.order_id);
    // An order that can't be found falls through as finished and unfilled, so its children are
    // cancelled.
    if (order && not_final(order->status))
        return step;
    done = true;
    // An order that traded keeps its exits: they protect what it bought or sold.
    if (order && (order->status == OrderStatus::Filled || order->filled_quantity > tolerance))
        return step;
    for (auto const& child_id : op.children) {
        auto const* child = lookup(child_id);
        if (!child)
            continue;
        // Children that have already ended need no cancel.
        if (core::is_working_status(child->status))
            step.commands.emplace_back(std::in_place_type<SendCancelOrder>, *child);
    }
    return step;
}

} // namespace kovex::features::chart_trading
