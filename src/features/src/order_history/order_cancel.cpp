// The linked-group warnings of the blotter's Cancel.
#include <kovex/features/order_history/order_cancel.h>

#include <kovex/features/order_history/order_rows.h>

namespace kovex::features::order_history {

using core::AdvancedOrderRole;
using core::OrderStatus;

// Words a role for use inside the warnings below. Roles without a case of their own read as "OCO
// order".
std::string_view cancel_role_word(AdvancedOrderRole role)
{
    switch (role) {
    case AdvancedOrderRole::Entry: return "entry";
    case AdvancedOrderRole::ProfitTarget: return "take profit";
    case AdvancedOrderRole::StopLoss: return "stop loss";
    case AdvancedOrderRole::Parent: return "parent order";
    case AdvancedOrderRole::Child: return "child order";
    default: return "OCO order";
    }
}

// Says what else a cancel would take down, or none when there is nothing to warn of. The group may
// contain the order itself, which is skipped by id.
std::optional<std::string> cancel_warning(core::OrderRecord const& order, std::span<core::OrderRecord const> group)
{
    auto const word = std::string(cancel_role_word(order.advanced_order_role));
    auto const role = order.advanced_order_role;
    if (role == AdvancedOrderRole::Entry || role == AdvancedOrderRole::Parent) {
        // An entry or parent is checked against held orders alone. One held stop loss gives
        // "Cancelling the entry also cancels its stop loss."; two or more give the general "held
        // exits".
        std::vector<core::OrderRecord const*> held;
        for (auto const& other : group)
            if (other.id != order.id && other.status == OrderStatus::Held)
                held.push_back(&other);
        if (held.empty())
            return std::nullopt;
        if (held.size() == 1)
            return "Cancelling the " + word + " also cancels its "
                + std::string(cancel_role_word(held.front()->advanced_order_role)) + ".";
        return "Cancelling the " + word + " also cancels its held exits.";
    }
    // The count includes the order itself, so a lone child has no sibling to lose and gets no
    // warning.
    if (role == AdvancedOrderRole::Child) {
        std::size_t children = 0;
        for (auto const& other : group)
            children += other.advanced_order_role == AdvancedOrderRole::Child ? 1 : 0;
        if (children < 2)
            return std::nullopt;
    }
    // For the remaining roles the first other order that is still live, not already being
    // cancelled and not an entry or parent is named. A take profit beside a working stop loss
    // therefore warns about the stop loss.
    for (auto const& other : group) {
        if (other.id == order.id || is_ended_status(other.status) || other.status == OrderStatus::PendingCancel)
            continue;
        if (other.advanced_order_role == AdvancedOrderRole::Entry
            || other.advanced_order_role == AdvancedOrderRole::Parent)
            continue;
        return "Cancelling the " + word + " also cancels its "
            + std::string(cancel_role_word(other.advanced_order_role)) + ".";
    }
    return std::nullopt;
}

// Copies the matching orders in their given order, so the result stays valid when the store
// changes. Orders without a list id never match.
std::vector<core::OrderRecord> orders_in_group(std::span<core::OrderRecord const> orders, std::string_view group_id)
{
    std::vector<core::OrderRecord> group;
    for (auto const& order : orders)
        if (order.list_id && *order.list_id == group_id)
            group.push_back(order);
    return group;
}

} // namespace kovex::features::order_history
