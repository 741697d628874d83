// The ticket from the keyboard: Tab and Shift-Tab through its fields and its Review / Place
// control, the arrows stepping a quantity or a price (with Alt taking the bid or the ask),
// Enter and Space arming the control for the click their release makes, and Escape.
#pragma once

#include <kovex/features/order_ticket/order_ticket.h>

#include <gui/input.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovex::features::order_ticket {

enum class ChildField : std::uint8_t { Search = 0, Quantity = 1, Price = 2 };

struct ChildFieldStop {
    std::uint64_t child_id { 0 };
    ChildField field { ChildField::Quantity };
    gui::FocusHandle focus;
};

// A field the Tab order passes: its focus, and the field to focus it through when it has one.
struct TicketTabField {
    gui::FocusHandle focus;
    std::optional<gui::Entity<kit::InputState>> input;
};

// Only while the ticket may be edited and has a symbol (a protect always has one).
std::vector<TicketTabField> ticket_tab_fields(OrderTicket const& ticket, gui::App& app);
std::vector<ChildFieldStop> linked_child_fields(OrderTicket const& ticket, gui::App& app);

enum class TicketFieldKind : std::uint8_t { Quantity = 0, Price = 1, Child = 2 };

struct FocusedTicketField {
    TicketFieldKind kind { TicketFieldKind::Quantity };
    std::uint64_t child_id { 0 };
    ChildField child_field { ChildField::Quantity };

    bool operator==(FocusedTicketField const&) const = default;
};

std::optional<FocusedTicketField> focused_ticket_field(OrderTicket const& ticket, gui::Window& window, gui::App& app);

// The first of the exit and leg inputs that holds the window's keyboard focus, if any.
std::optional<ChildFieldStop> focused_ticket_input(std::span<ChildFieldStop const> entries, gui::Window& window);

// The next (or previous) stop, wrapping; the Review / Place control is the last stop while it
// may act. Disarms the control's press.
void cycle_ticket_focus(OrderTicket& ticket, bool backward, gui::Window& window, gui::Context<OrderTicket>& cx);

// The ticket root's key-down listener; true when the event stops there. `own_window` is set
// when the ticket is the root of its floating window (Escape then closes that window).
bool handle_ticket_key_down(OrderTicket& ticket, gui::KeyDownEvent const& event, bool own_window, gui::Window& window,
    gui::Context<OrderTicket>& cx);

} // namespace kovex::features::order_ticket
