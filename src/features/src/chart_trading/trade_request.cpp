// Planning a chart's trade requests.
#include <kovex/features/chart_trading/trade_request.h>

namespace kovex::features::chart_trading {

namespace {

// Turns any chart trade request into one ChartTradePlan, holding the trade with its title, detail,
// confirm label and optional value, or into a text saying why it cannot be done.
// plan_chart_trade_request tests the request's kind, lets the matching planner do the work and
// wraps the result, with exit_plan doing so for new exits. The value is what gets compared with
// the review amount, so leaving it empty exempts the plan. is_position_exit serves that choice for
// moves and answers false for an order it cannot find.
bool is_position_exit(PositionExitContext const& context, std::string_view order_id)
{
    for (auto const& order : context.orders)
        if (order.order.id == order_id)
            return order.is_exit;
    return false;
}

std::variant<ChartTradePlan, std::string> exit_plan(ExitRequest request, std::string title, std::string confirm)
{
    if (auto* failed = std::get_if<ExitFailed>(&request))
        return std::move(failed->text);
    // Starts with an empty SingleExit as the trade, replaced below by the exit actually built. The
    // value stays empty, so a new exit is not held against the review amount.
    ChartTradePlan plan { SingleExit {}, std::move(title), {}, std::move(confirm), std::nullopt };
    if (auto* single = std::get_if<SingleExit>(&request)) {
        // The description is copied out before the exit is moved into the plan; after the move it
        // could no longer be relied on.
        plan.detail = single->description;
        plan.trade = std::move(*single);
    } else {
        auto& paired = std::get<PairedExit>(request);
        plan.detail = paired.description;
        plan.trade = std::move(paired);
    }
    return plan;
}

} // namespace

std::variant<ChartTradePlan, std::string> plan_chart_trade_request(PositionExitContext const& context,
    ChartTradeRequest const& request, std::optional<double> current_price, ChartDraft const* draft)
{
    if (std::holds_alternative<SendDraftRequest>(request)) {
        auto planned = plan_draft_send(draft);
        if (auto* text = std::get_if<std::string>(&planned))
            return std::move(*text);
        auto& send = std::get<DraftSend>(planned);
        // Detail and value are taken first, because the braced list below moves send before it
        // reaches them.
        auto detail = send.detail;
        auto const value = send.value;
        return ChartTradePlan { std::move(send), "Place order", std::move(detail), "Place", value };
    }
    if (auto const* move = std::get_if<MoveOrderRequest>(&request)) {
        auto planned = build_line_move_request(context, move->order_id, move->limit, move->price, current_price);
        if (auto* failed = std::get_if<MoveFailed>(&planned))
            return std::move(failed->text);
        auto& order_move = std::get<OrderMove>(planned);
        // An exit of the position only lowers the risk: it is never checked against the amount.
        auto const value
            = is_position_exit(context, move->order_id) ? std::nullopt : std::optional(order_move.notional);
        auto detail = order_move.description;
        return ChartTradePlan { std::move(order_move), "Move order", std::move(detail), "Move", value };
    }
    if (auto const* exit = std::get_if<NewExitRequest>(&request))
        return exit_plan(build_exit_order_request(context, exit->kind, exit->price, current_price),
            exit->kind == ChartExitKind::StopLoss ? "Add stop loss" : "Add take profit", "Place");
    if (auto const* close = std::get_if<CloseRequest>(&request)) {
        auto planned = plan_close_or_reverse(context, *close, current_price);
        if (auto* text = std::get_if<std::string>(&planned))
            return std::move(*text);
        auto& closing = std::get<PlannedClose>(planned);
        // An empty PlannedClose holds the place while the texts are copied; closing is moved in
        // afterwards, once nothing more is read from it.
        ChartTradePlan plan { PlannedClose {}, closing.title, closing.detail, closing.confirm_label, closing.value };
        plan.trade = std::move(closing);
        return plan;
    }
    // Any request not matched above is handled as break-even, so a new request kind needs its own
    // branch before this point.
    auto planned = plan_break_even(context, current_price);
    if (auto* text = std::get_if<std::string>(&planned))
        return std::move(*text);
    auto& break_even = std::get<BreakEvenPlan>(planned);
    // An existing stop was moved, so the trade is a plain order move. Otherwise break_even holds a
    // new stop loss, which goes through exit_plan under the same title and button.
    if (auto* moved = std::get_if<BreakEvenMove>(&break_even)) {
        auto detail = moved->move.description;
        return ChartTradePlan { std::move(moved->move), "Break-even", std::move(detail), "Move stop", std::nullopt };
    }
    return exit_plan(std::get<ExitRequest>(std::move(break_even)), "Break-even", "Move stop");
}

} // namespace kovex::features::chart_trading
