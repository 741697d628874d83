// The texts several widgets name orders by: an option contract's short label, the roles of the
// orders of a linked group, the one-line summary of an order, and the message shown when only
// part of a linked group went in.
#pragma once

#include <kovex/core/linked_orders/group_role.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_request.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features {

// "AAPL 150C" for an OCC option symbol (the strike without trailing zeros); any other symbol as it is.
std::string option_contract_label(std::string_view symbol);

// An order entry row's instrument as its label reads it.
struct OrderInstrument {
    std::string symbol;
    std::optional<std::string> expiry;
    double strike { 0 };
    bool put { false };
};

// "AAPL 2025-01-17 150 C" with an expiry; the symbol alone without one.
std::string order_symbol_text(OrderInstrument const& instrument);

// "Order 2" in an OCO pair, "Child 2" in an OTOCO group, otherwise "Child".
std::string child_order_label(core::LinkKind kind, std::size_t index);

// "Entry", "Take profit", "Stop loss", "Parent", the child's label, "Order 3".
std::string order_role_label(core::LinkKind kind, core::GroupRoleTag role, std::size_t index);

// "Buy 100 AAPL @ 187.25 Lmt Day"; the price is left out for MARKET orders and missing prices.
std::string order_summary_line(core::OrderDraft const& order);

// What became of one order of a linked group that was sent.
struct MemberOutcome {
    core::GroupRole role;
    core::OrderStatus status { core::OrderStatus::Unknown };
    std::optional<std::string> reject_reason;
};

// "stop loss was rejected: price too far", one text per member, in their order.
std::vector<std::string> group_member_outcomes(std::span<MemberOutcome const> members);

// "Entry is working; stop loss was rejected. Check Orders for what is working before sending it
// again."; without outcomes, "Only part of the group went in (…)" with the overall text or
// "rejected".
std::string partial_group_send_message(std::span<MemberOutcome const> members, std::optional<std::string_view> text);

} // namespace kovex::features
