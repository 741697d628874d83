// What the ticket's views do to it when the user clicks or types: each action checks its own
// guard, changes the ticket through its operations and redraws it; a guard that fails changes
// nothing. The footer's Review / Place and the review's confirm ignore the click that only
// activated their window.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <gui/input.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovex::features::order_ticket {

void set_order_class(
    OrderTicket& ticket, core::LinkKind order_class, gui::Window& window, gui::Context<OrderTicket>& cx);
void flip_ticket_side(OrderTicket& ticket, gui::Context<OrderTicket>& cx);
void set_order_type(OrderTicket& ticket, core::OrderType type, gui::Context<OrderTicket>& cx);
void set_duration_day(OrderTicket& ticket, gui::Context<OrderTicket>& cx);
void toggle_ticket_details(OrderTicket& ticket, gui::Context<OrderTicket>& cx);
void step_leg_ratio(OrderTicket& ticket, std::size_t index, bool up, gui::Context<OrderTicket>& cx);

void add_linked_child(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);
void remove_linked_child(OrderTicket& ticket, std::uint64_t id, gui::Window& window, gui::Context<OrderTicket>& cx);
void set_linked_child_type(OrderTicket& ticket, std::uint64_t id, core::OrderType type, gui::Context<OrderTicket>& cx);
void set_linked_child_side(OrderTicket& ticket, std::uint64_t id, core::OrderSide side, gui::Context<OrderTicket>& cx);
// Opens the child's contract search (closing any other) or closes it when it is open.
void toggle_child_search(OrderTicket& ticket, std::uint64_t id, gui::Window& window, gui::Context<OrderTicket>& cx);

// Rewrites the exit's value in the new mode so that it keeps its price; empty when it has none.
void set_exit_mode(OrderTicket& ticket, ExitKind kind, ExitMode mode, gui::Context<OrderTicket>& cx);

// The footer's Review / Place: a keyboard click acts only on the press armed in the same
// editable stage; a mouse click that would place without review is ignored when it activated
// its window.
void submit_button_click(
    OrderTicket& ticket, gui::ClickEvent const& click, gui::Window& window, gui::Context<OrderTicket>& cx);
// The review's confirm: the same, but every activating click is ignored.
void confirm_button_click(
    OrderTicket& ticket, gui::ClickEvent const& click, gui::Window& window, gui::Context<OrderTicket>& cx);

// Hides the ticket and ends its order: the review, the order's fields and its legs, exits and
// children go, and the ticket shows again as a new one does. A protect save under way goes on.
void cancel_ticket(OrderTicket& ticket, gui::Window& window, gui::Context<OrderTicket>& cx);

// The number fields' typing filters, which the field constructors install: a
// quantity of digits, at most 6 before an optional point and 4 after it
// (app::accept_unsigned_price_text); a price with one optional leading minus and at most 7 digits
// before the point (app::accept_signed_price_text); an exit price refuses a leading "-" before the
// price filter is asked. The empty text, a lone point and a lone minus (prices) are accepted
// while typing.
bool quantity_text_filter(std::string_view text);
bool price_text_filter(std::string_view text);
bool exit_text_filter(std::string_view text);

} // namespace kovex::features::order_ticket
