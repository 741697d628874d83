// How the ticket takes what other widgets send it (an order, a leg, legs, a position to protect,
// an order to change), its legs' upkeep, its market-data interest and the note on the working
// exits a protect save replaces.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/features/order_ticket/ticket_intent.h>

#include <cstddef>
#include <optional>
#include <string>

namespace kovex::features::order_ticket {

void stage_order(OrderTicket& ticket, intent::StageOrder order, gui::Window& window, gui::Context<OrderTicket>& cx);
void stage_legs(OrderTicket& ticket, intent::StageLegs legs, gui::Window& window, gui::Context<OrderTicket>& cx);
void add_option_leg(OrderTicket& ticket, intent::AddLeg leg, gui::Window& window, gui::Context<OrderTicket>& cx);
void load_order_for_update(
    OrderTicket& ticket, UpdatableOrder order, gui::Window& window, gui::Context<OrderTicket>& cx);
void load_position_for_protect(
    OrderTicket& ticket, intent::Protect protect, gui::Window& window, gui::Context<OrderTicket>& cx);

// Hands the intent to its operation.
void apply_ticket_intent(OrderTicket& ticket, TicketIntent intent, gui::Window& window, gui::Context<OrderTicket>& cx);

void remove_ticket_leg(OrderTicket& ticket, std::size_t index, gui::Window& window, gui::Context<OrderTicket>& cx);

// After the legs or a leg's side changed: a lone leg's ratio is 1, the ticket takes the first
// leg's side, and the closing marks follow the positions (not for an update).
void refresh_leg_marks(OrderTicket& ticket, gui::App& app);

// The symbol, the legs, the children's symbols and a protected contract, quotes only.
void sync_ticket_subscriptions(OrderTicket const& ticket, gui::App& app);

// "Saving replaces the working exits (TP $52.10 · SL $49.00). …"; none without working exits.
std::optional<std::string> exit_replacement_note(OrderTicket const& ticket, gui::App& app);

} // namespace kovex::features::order_ticket
