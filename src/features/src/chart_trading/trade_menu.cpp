// The items of a chart line's trade menu.
#include <kovex/features/chart_trading/trade_menu.h>

namespace kovex::features::chart_trading {

// Turns what was hit on a chart into menu items, each pairing a label with the action it triggers.
// chart_menu_items picks the menu: a position or order line goes to trade_menu_items, otherwise an
// open draft gets draft_menu_items, and with neither, the given price offers a new draft on either
// side. Nothing is changed here; the items follow the context and draft as they stand at the call.
// An empty list comes back when the line's order, or the draft it belongs to, is not there.
std::vector<ChartTradeMenuItem> trade_menu_items(PositionExitContext const& context, ChartLineRef const& line)
{
    std::vector<ChartTradeMenuItem> items;
    if (std::holds_alternative<PositionLineRef>(line)) {
        auto const exits = collect_top_level_exits(context);
        // Offers just the exit kinds the position lacks: with a take profit in place and no stop
        // loss, one add item for the stop loss appears.
        for (auto const kind : { ChartExitKind::TakeProfit, ChartExitKind::StopLoss }) {
            bool const has
                = std::ranges::any_of(exits, [&](ChartOrder const* exit) { return exit->exit_kind == kind; });
            if (!has)
                items.push_back({ "Add " + std::string(exit_kind_word(kind)), trade_action::AddPositionExit { kind } });
        }
        items.push_back({ "Close position", trade_action::ClosePosition {} });
        items.push_back({ "Close half", trade_action::CloseHalf {} });
        items.push_back({ "Reverse position", trade_action::ReversePosition {} });
        items.push_back({ "Move stop to break-even", trade_action::BreakEven {} });
        return items;
    }
    auto const* order_line = std::get_if<OrderLineRef>(&line);
    if (!order_line)
        return items;
    // The line holds an order id, not the order, so the order may have left the context since the
    // line was drawn.
    auto const order = std::ranges::find_if(
        context.orders, [&](ChartOrder const& candidate) { return candidate.order.id == order_line->order_id; });
    if (order == context.orders.end())
        return items;
    items.push_back({ "Move with arrow keys", trade_action::MoveWithArrowKeys { line } });
    // An order already being cancelled gets no second cancel item. The label tells the user when
    // child orders hang on this one.
    if (order->order.status != core::OrderStatus::PendingCancel)
        items.push_back(
            { collect_child_orders(context, order->order.id).empty() ? "Cancel order" : "Cancel order and its exits",
                trade_action::CancelWorkingOrder { order->order.id } });
    return items;
}

std::vector<ChartTradeMenuItem> draft_menu_items(ChartDraft const& draft)
{
    std::vector<ChartTradeMenuItem> items;
    items.push_back({ "Place order\u2026", trade_action::PlaceDraft {} });
    items.push_back({ "Move with arrow keys", trade_action::MoveWithArrowKeys { DraftEntryRef {} } });
    // Each exit kind gives one item, either remove or add, so a draft's menu has six items
    // whatever exits it holds.
    for (auto const kind : { ChartExitKind::TakeProfit, ChartExitKind::StopLoss }) {
        auto const word = std::string(exit_kind_word(kind));
        bool const has
            = kind == ChartExitKind::TakeProfit ? draft.take_profit.has_value() : draft.stop_loss.has_value();
        if (has)
            items.push_back({ "Remove " + word, trade_action::RemoveDraftExit { kind } });
        else
            items.push_back({ "Add " + word, trade_action::AddDraftExit { kind } });
    }
    items.push_back(
        { draft.side == core::OrderSide::Sell ? "Flip to buy" : "Flip to sell", trade_action::FlipDraft {} });
    items.push_back({ "Discard draft", trade_action::DiscardDraft {} });
    return items;
}

std::vector<ChartTradeMenuItem> chart_menu_items(
    PositionExitContext const& context, ChartDraft const* draft, ChartMenuTarget const& target, double price)
{
    auto const* line = std::get_if<ChartLineRef>(&target);
    bool const draft_target
        = (line && (std::holds_alternative<DraftEntryRef>(*line) || std::holds_alternative<DraftExitRef>(*line)))
        || (std::holds_alternative<ChipHit>(target) && std::get<ChipHit>(target).at_draft_entry);
    // Tested before the draft, so a position or order line keeps its own menu while a draft is
    // open.
    if (line && !draft_target)
        return trade_menu_items(context, *line);
    if (draft)
        return draft_menu_items(*draft);
    // A piece of a draft was hit but there is no draft: no menu, rather than an offer to start a
    // new one.
    if (draft_target)
        return {};
    // The label and the action share the rounded price, so the draft starts at the price the user
    // read.
    auto const at = round_to_tick(price);
    auto const text = format_line_price(at);
    return { { "Draft buy at " + text, trade_action::StartDraft { at, core::OrderSide::Buy } },
        { "Draft sell at " + text, trade_action::StartDraft { at, core::OrderSide::Sell } } };
}

} // namespace kovex::features::chart_trading
