// Positions and blotter requests routed to the order ticket.
#include <kovex/features/main_view/widget_ticket_intents.h>

#include <kovex/features/main_view/ticket_host.h>

#include <utility>

namespace kovex::features {

namespace {

// Turns requests from the positions view and the order history into ticket intents and routes them
// to the order ticket. The positions view has an intent type of its own, which ticket_intent_of
// converts case by case, while the blotter already emits a TicketIntent that passes through
// unchanged. Closing trades against the position: a long is sold, a short is bought.
core::OrderSide closing_side(bool is_long)
{
    return is_long ? core::OrderSide::Sell : core::OrderSide::Buy;
}

} // namespace

// Takes its own copy of the intent, so the strings can be moved out while the event seen by other
// listeners stays intact.
order_ticket::TicketIntent ticket_intent_of(positions::PositionsTicketIntent intent)
{
    namespace ot = order_ticket;
    if (auto* order = std::get_if<positions::StageOrder>(&intent))
        return ot::intent::StageOrder { std::move(order->symbol), order->side, order->price, order->quantity,
            order->order_type, order->time_in_force };
    if (auto* protect = std::get_if<positions::Protect>(&intent))
        return ot::intent::Protect { std::move(protect->symbol) };
    auto& close = std::get<positions::StageLegs>(intent);
    ot::intent::StageLegs staged;
    staged.underlying = std::move(close.underlying);
    staged.quantity = static_cast<double>(close.quantity);
    // One long leg is enough to make the whole order a Sell, while each leg below gets its own
    // side. A long call with a short call gives Sell overall, with legs Sell and Buy.
    staged.side = closing_side(close.has_long_leg);
    for (auto& leg : close.legs)
        staged.legs.push_back({ std::move(leg.symbol), std::move(leg.expiry), std::move(leg.label), leg.strike,
            leg.ratio, closing_side(leg.is_long), leg.put ? core::PutCall::Put : core::PutCall::Call });
    return staged;
}

gui::Subscription follow_positions_intents(
    gui::Entity<positions::PositionsView> const& positions, gui::Context<MainView>& cx)
{
    return cx.subscribe(positions,
        [](MainView& view, gui::Entity<positions::PositionsView>, positions::PositionsTicketIntent const& intent,
            gui::Context<MainView>& vcx) { route_ticket_intent(view, ticket_intent_of(intent), vcx); });
}

gui::Subscription follow_order_history_intents(
    gui::Entity<order_history::OrderHistoryView> const& blotter, gui::Context<MainView>& cx)
{
    return cx.subscribe(blotter,
        [](MainView& view, gui::Entity<order_history::OrderHistoryView>, order_ticket::TicketIntent const& intent,
            gui::Context<MainView>& vcx) { route_ticket_intent(view, intent, vcx); });
}

} // namespace kovex::features
