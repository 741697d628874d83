// The order requests of the positions widget and the order blotter, handed to the main view's
// order ticket.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/order_history/order_history_view.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/positions/positions_intents.h>
#include <kovex/features/positions/positions_view.h>

#include <gui/app.h>

namespace kovex::features {

// A position's request in the ticket's terms: a close of option legs sells a long leg and buys
// back a short one, and the order's side is the one its legs share (a sell when they differ);
// a protect names the position's symbol, the ticket reads the rest from the positions store.
order_ticket::TicketIntent ticket_intent_of(positions::PositionsTicketIntent intent);

gui::Subscription follow_positions_intents(
    gui::Entity<positions::PositionsView> const& positions, gui::Context<MainView>& cx);
gui::Subscription follow_order_history_intents(
    gui::Entity<order_history::OrderHistoryView> const& blotter, gui::Context<MainView>& cx);

} // namespace kovex::features
