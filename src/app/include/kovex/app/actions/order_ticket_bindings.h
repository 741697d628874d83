// The order ticket's field-to-field keys: Tab and Shift-Tab inside the ticket, which the set-up
// registers with the default key bindings.
#pragma once

#include <gui/keymap.h>

#include <vector>

namespace kovex::app {

// "tab" to order_ticket::FocusNextField and "shift-tab" to order_ticket::FocusPrevField, both
// in the "OrderTicket" key context, in that order; built afresh on every call.
std::vector<gui::KeyBinding> order_ticket_focus_bindings();

} // namespace kovex::app
