// The items of a chart line's trade menu.
#include <kovex/features/chart_trading/trade_menu.h>

namespace kovex::features::chart_trading {

std::vector<ChartTradeMenuItem> trade_menu_items(PositionExitContext const& context, ChartLineRef const& line)
{
    std::vector<ChartTradeMenuItem> items;
    if (std::holds_alternative<PositionLineRef>(line)) {
        auto const exits = collect_top_level_exits(context);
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
    auto const order = std::ranges::find_if(
        context.orders, [&](ChartOrder const& candidate) { return candidate.order.id == order_line->order_id; });
    if (order == context.orders.end())
        return items;
    items.push_back({ "Move with arrow keys", trade_action::MoveWithArrowKeys { line } });
    if (order->order.status != core::OrderStatus::PendingCancel)
        items.push_back(
            { collect_child_orders(context, order->order.id).empty() ? "Cancel order" : "Cancel order and its exits",
                trade_action::CancelWorkingOrder { order->order.id } });
    return items;
}

} // namespace kovex::features::chart_trading
