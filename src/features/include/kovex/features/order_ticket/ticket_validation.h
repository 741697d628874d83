// The ticket's checks: the whole ticket in one short sentence (the first problem found), the
// price and quantity fields for the messages under them, and the quantity stepper that shares
// their limits.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {

// Contracts when the ticket has a leg or protects an option position; else shares.
bool quantity_in_contracts(OrderTicket const& ticket);

// "Positions are still loading" before the first snapshot, "Positions couldn't be loaded" after
// a failed load; none while the positions are known.
std::optional<std::string> positions_gate(app::PositionsStore const& positions);

// The checks a quantity text of shares or contracts first meets: filled in, a number, at least
// one whole contract, above 0.
std::optional<std::string> quantity_text_error(std::string_view text, bool contracts);

// What keeps a held position's exits from being saved before their own fields are read: the
// stores still loading, the position gone, no exit on, no last trade to check them against.
std::optional<std::string> protect_problem(OrderTicket const& ticket, gui::App& app);

std::optional<std::string> validate_ticket(OrderTicket const& ticket, gui::App& app);
std::optional<std::string> validate_ticket_price(OrderTicket const& ticket, gui::App& app);
std::optional<std::string> validate_ticket_quantity(OrderTicket const& ticket, gui::App& app);

// The message when the field is filled in or `force` is set.
std::optional<std::string> caption_if_input_filled(
    bool force, gui::Entity<kit::InputState> const& input, std::optional<std::string> message, gui::App& app);

// Moves the quantity by a signed step within 1 (or what is already below it) and 999,999, or
// the held quantity of a protected position.
void step_ticket_quantity(OrderTicket& ticket, double step, gui::Context<OrderTicket>& cx);

} // namespace kovex::features::order_ticket
