// The ticket's checks: the whole ticket in one short sentence (the first problem found), the
// price and quantity fields for the messages under them, and the quantity stepper that shares
// their limits.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <kovex/app/price/typed_number.h>
#include <kovex/core/security_kind.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_ticket {

// Contracts when the ticket has a leg or protects an option position; else shares.
bool quantity_in_contracts(OrderTicket const& ticket);

// "Positions are still loading" before the first snapshot, "Positions couldn't be loaded" after
// a failed load; none while the positions are known.
std::optional<std::string> positions_gate(app::PositionsStore const& positions);

// The checks a quantity text of shares or contracts first meets: filled in, a number read as
// written, at least one whole contract, above 0.
std::optional<std::string> quantity_text_error(std::string_view text, bool contracts);
// And last, as the order gate holds every order: at most 999,999 and 4 decimals.
std::optional<std::string> quantity_size_error(app::TypedNumber const& quantity);

// A price read as written, as the order gate holds every order: at most 9,999,999.99, on the
// increment of its grid (cents for options and from $1 up, else a hundredth of a cent).
std::optional<std::string> typed_price_error(app::TypedNumber const& price, core::SecurityKind kind);

// What keeps a held position's exits from being saved before their own fields are read: the
// stores still loading, the position gone, no exit on, no last trade to check them against.
std::optional<std::string> protect_problem(OrderTicket const& ticket, gui::App& app);

std::optional<std::string> validate_ticket(OrderTicket const& ticket, gui::App& app);
std::optional<std::string> validate_ticket_price(OrderTicket const& ticket, gui::App& app);
std::optional<std::string> validate_ticket_quantity(OrderTicket const& ticket, gui::App& app);

// The limit price of a LIMIT or STOP_LIMIT ticket when its check passes: the one price the cost
// line, the button and the order use. None for other types or a price the check refuses.
std::optional<double> checked_limit_price(OrderTicket const& ticket, gui::App& app);

// What the field's note says: why its typing filter refused a keystroke or paste, while the text
// typed after it is there (typing_refusal); otherwise the message when the field is filled
// in or `force` is set.
std::optional<std::string> caption_if_input_filled(
    bool force, gui::Entity<kit::InputState> const& input, std::optional<std::string> message, gui::App& app);

// Moves the quantity by a signed step within 1 (or what is already below it) and 999,999, or
// the held quantity of a protected position.
void step_ticket_quantity(OrderTicket& ticket, double step, gui::Context<OrderTicket>& cx);

} // namespace kovex::features::order_ticket
