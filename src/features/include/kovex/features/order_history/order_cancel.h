// What the blotter's Cancel says about the other orders of a linked group before it sends.
#pragma once

#include <kovex/core/orders/order_record.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_history {

// "entry", "take profit", "stop loss", "parent order", "child order"; "OCO order" for a sibling
// or no role.
std::string_view cancel_role_word(core::AdvancedOrderRole role);

// The warning shown before cancelling `order`, judged from the live orders of its group
// (`group`, in store order, the order itself among them); none when the cancel touches no other.
std::optional<std::string> cancel_warning(core::OrderRecord const& order, std::span<core::OrderRecord const> group);

// The orders of the store with this group id, in store order.
std::vector<core::OrderRecord> orders_in_group(std::span<core::OrderRecord const> orders, std::string_view group_id);

} // namespace kovex::features::order_history
