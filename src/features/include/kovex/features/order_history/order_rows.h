// The lines of the order blotter: one per order, per leg of an unfolded multi-leg option order,
// per linked-order group and per member of an unfolded group, and what the table shows when it
// has none.
#pragma once

#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/core/orders/working_orders.h>

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::order_history {

enum class OrderRowKind : std::uint8_t { Plain = 0, MultiLeg = 1, Leg = 2, Group = 3, GroupMember = 4 };

struct OrderRow {
    std::optional<double> qty;
    std::optional<double> filled;
    std::optional<double> avg_fill;
    std::optional<double> limit;
    std::optional<double> stop;
    std::string key; // selection anchor and folding key
    std::string symbol;
    std::string type_label;
    std::string tif_label;
    std::string updated;
    std::optional<std::string> order_id;
    std::optional<std::string> group_id;
    std::optional<std::string> status_note;
    OrderRowKind kind { OrderRowKind::Plain };
    bool expanded { false };
    bool can_cancel { false };
    bool can_edit { false };
    std::optional<core::OrderSide> side;
    core::AdvancedOrderRole role { core::AdvancedOrderRole::None };
    std::optional<core::OrderStatus> status;

    bool operator==(OrderRow const&) const = default;
};

// What an empty table shows.
namespace table_status {
struct Failed {
    std::string message;
    bool operator==(Failed const&) const = default;
};
struct NoOrders {
    bool operator==(NoOrders const&) const = default;
};
struct NoOrdersInRange {
    bool operator==(NoOrdersInRange const&) const = default;
};
struct Loading {
    bool operator==(Loading const&) const = default;
};
// The live orders did not come within the time limit.
struct Unanswered {
    bool operator==(Unanswered const&) const = default;
};
} // namespace table_status
using OrderTableStatus = std::variant<table_status::Failed, table_status::NoOrders, table_status::NoOrdersInRange,
    table_status::Loading, table_status::Unanswered>;

// Statuses 0 to 5 and REPLACED.
using core::is_working_status;
// FILLED, CANCELED, REJECTED or EXPIRED.
bool is_ended_status(core::OrderStatus status);
// ENTRY and PARENT 0, PROFIT_TARGET 1, STOP_LOSS 2, CHILD 3, SIBLING 4, no role 5.
int role_rank(core::AdvancedOrderRole role);

// "list:" and the group id.
std::string group_key(std::string_view group_id);

OrderRow build_order_row(core::OrderRecord const& order, OrderRowKind kind, bool expanded);
OrderRow build_leg_row(core::OrderRecord const& order, core::OrderLeg const& leg);
// The group's line and, unless its key is folded, its members by role rank.
void build_group_rows(std::vector<OrderRow>& rows, std::string const& group_id,
    std::vector<core::OrderRecord const*> members, std::set<std::string> const& collapsed);
// What Cancel group cancels: the working entry or parent and the first other working order by
// role rank (held exits go with a working primary); at most two.
std::vector<core::OrderRecord const*> group_cancel_targets(std::span<core::OrderRecord const* const> members);

} // namespace kovex::features::order_history
