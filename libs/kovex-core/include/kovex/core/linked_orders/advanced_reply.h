// The broker's answer to an advanced order: its per-order results paired with the group that
// was sent, and the one-sentence result with whether the group went in.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/json.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/core/linked_orders/advanced_order_outcome.h>
#include <kovex/core/linked_orders/group_role.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::core {

// Tells the reader which keys hold the per-order results; the codes of AdvancedOrderType.
enum class AdvancedReplyKind : std::uint8_t { Oco = 0, Bracket = 1, Oto = 2, Otoco = 3 };

inline constexpr EnumNames<AdvancedReplyKind, 4> reply_kind_names { {
    { AdvancedReplyKind::Oco, "OCO" },
    { AdvancedReplyKind::Bracket, "Bracket" },
    { AdvancedReplyKind::Oto, "OTO" },
    { AdvancedReplyKind::Otoco, "OTOCO" },
} };

// "OCO", "Bracket", "OTO", "OTOCO".
std::string_view reply_kind_name(AdvancedReplyKind kind);

struct OrderResult {
    std::optional<std::string> cl_ord_id;
    OrderStatus status { OrderStatus::Unknown };
    std::optional<std::string> text;
    std::optional<std::string> reject_reason;

    bool operator==(OrderResult const&) const = default;
};

struct AdvancedOrderReply {
    std::vector<std::pair<GroupRole, OrderResult>> orders; // in document order
    bool success { false };
    AdvancedReplyKind kind { AdvancedReplyKind::Bracket };
    std::optional<std::string> list_id;
    std::optional<std::string> message;

    bool operator==(AdvancedOrderReply const&) const = default;
};

struct AdvancedResultText {
    std::optional<std::string> text;
    bool accepted { false };
    bool went_in { false };

    bool operator==(AdvancedResultText const&) const = default;
};

// Never fails: missing or mistyped keys give absent fields, UNKNOWN statuses or no results.
AdvancedOrderReply parse_advanced_order_reply(AdvancedReplyKind kind, Json const& value);

// A value that is not an object gives a result with every text absent and status UNKNOWN.
OrderResult parse_order_result(Json const& value);

AdvancedResultText advanced_result_text(AdvancedOrderReply const& reply);

// The body that was posted supplies each line's symbol, matched by role (by role and number for
// children and OCO orders). The body, not the group, because the chart page's orders reach the
// network service as bodies.
AdvancedOrderOutcome advanced_order_outcome(AdvancedOrderReply const& reply, AdvancedOrderWire const& sent);

} // namespace kovex::core
