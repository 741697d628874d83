// The order ticket's Tab and Shift-Tab bindings.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/actions/order_ticket_bindings.h>

#include <utility>
#include <variant>

namespace kovex::app {

std::vector<gui::KeyBinding> order_ticket_focus_bindings()
{
    using namespace order_ticket_actions;
    std::vector<gui::KeyBinding> bindings;
    // Fixed texts that always parse.
    for (auto [keys, action] : { std::pair { "tab", gui::AnyAction(FocusNextField {}) },
             std::pair { "shift-tab", gui::AnyAction(FocusPrevField {}) } })
        bindings.push_back(std::get<gui::KeyBinding>(gui::KeyBinding::make(keys, std::move(action), "OrderTicket")));
    return bindings;
}

} // namespace kovex::app
