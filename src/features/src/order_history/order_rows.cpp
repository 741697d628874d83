// Building the blotter's lines from order records.
#include <kovex/features/order_history/order_rows.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_label.h>
#include <kovex/features/order_history/order_time.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::order_history {

using core::AdvancedOrderRole;
using core::OrderStatus;

// Turns order records into flat display rows: one per order, one per leg of a multi-leg order, or
// a summary row plus member rows for a linked group. A group is ordered by role first, and that
// order then decides which member supplies its label, its fallback status and the order of its
// member rows. The group's cancel flag comes from the same target selection that callers can use
// to pick the orders to cancel, so the two agree. Nothing is stored between calls; the collapsed
// set passed in decides whether member rows follow the summary.
bool is_ended_status(OrderStatus status)
{
    return status == OrderStatus::Filled || status == OrderStatus::Canceled || status == OrderStatus::Rejected
        || status == OrderStatus::Expired;
}

// Lower ranks sort first. Entry and Parent share rank 0 because either one leads its group, and a
// role not listed here goes last with 5.
int role_rank(AdvancedOrderRole role)
{
    switch (role) {
    case AdvancedOrderRole::Entry:
    case AdvancedOrderRole::Parent: return 0;
    case AdvancedOrderRole::ProfitTarget: return 1;
    case AdvancedOrderRole::StopLoss: return 2;
    case AdvancedOrderRole::Child: return 3;
    case AdvancedOrderRole::Sibling: return 4;
    default: return 5;
    }
}

// The prefix keeps a group's key apart from the plain order ids used as keys by single-order rows:
// id 42 gives "list:42". The collapsed set must hold keys in this same form, or build_group_rows
// will not find them.
std::string group_key(std::string_view group_id)
{
    return "list:" + std::string(group_id);
}

namespace {

bool is_primary_role(AdvancedOrderRole role)
{
    return role == AdvancedOrderRole::Entry || role == AdvancedOrderRole::Parent;
}

// Stability matters: members of equal rank, such as two Child orders, keep the order the caller
// gave them.
void sort_by_role(std::vector<core::OrderRecord const*>& orders)
{
    std::stable_sort(orders.begin(), orders.end(), [](auto const* a, auto const* b) {
        return role_rank(a->advanced_order_role) < role_rank(b->advanced_order_role);
    });
}

// An explicit type on any member wins, the first one found being used; otherwise the kind is
// inferred from the roles present.
core::AdvancedOrderType group_kind(std::span<core::OrderRecord const* const> members)
{
    for (auto const* member : members)
        if (member->advanced_order_type != core::AdvancedOrderType::None)
            return member->advanced_order_type;
    bool bracket = false, parent_or_child = false, sibling = false;
    int children = 0;
    for (auto const* member : members) {
        auto const role = member->advanced_order_role;
        bracket |= role == AdvancedOrderRole::Entry || role == AdvancedOrderRole::ProfitTarget
            || role == AdvancedOrderRole::StopLoss;
        parent_or_child |= role == AdvancedOrderRole::Parent || role == AdvancedOrderRole::Child;
        children += role == AdvancedOrderRole::Child ? 1 : 0;
        sibling |= role == AdvancedOrderRole::Sibling;
    }
    // The order of these tests settles mixed groups: an Entry, ProfitTarget or StopLoss makes it a
    // Bracket even if a Parent or Child is also there. Without those, a Parent with one Child is
    // Oto and with two is Otoco.
    if (bracket)
        return core::AdvancedOrderType::Bracket;
    if (parent_or_child)
        return children >= 2 ? core::AdvancedOrderType::Otoco : core::AdvancedOrderType::Oto;
    if (sibling)
        return core::AdvancedOrderType::Oco;
    return core::AdvancedOrderType::None;
}

std::string_view kind_word(core::AdvancedOrderType kind)
{
    switch (kind) {
    case core::AdvancedOrderType::Oco: return "OCO";
    case core::AdvancedOrderType::Bracket: return "Bracket";
    case core::AdvancedOrderType::Oto: return "OTO";
    case core::AdvancedOrderType::Otoco: return "OTOCO";
    default: return "Advanced";
    }
}

} // namespace

// The kind only selects the symbol text and is copied to the row; the other fields come from the
// order alone. An order counts as editable when an update draft can be built from it.
OrderRow build_order_row(core::OrderRecord const& order, OrderRowKind kind, bool expanded)
{
    OrderRow row;
    row.qty = order.quantity;
    row.filled = order.filled_quantity;
    row.avg_fill = order.average_price;
    row.limit = order.limit_price;
    row.stop = order.stop_price;
    row.key = order.id;
    row.order_id = order.id;
    row.group_id = order.list_id;
    row.symbol = kind == OrderRowKind::MultiLeg ? core::multi_leg_label(order) : core::order_symbol_label(order);
    row.type_label = order.order_type;
    row.tif_label = order.time_in_force;
    row.updated = format_order_time(order_time_text(order));
    // An empty reason is treated like a missing one, so the row never carries a blank note.
    if (order.reject_reason && !order.reject_reason->empty())
        row.status_note = order.reject_reason;
    row.kind = kind;
    row.expanded = expanded;
    row.can_cancel = is_working_status(order.status);
    row.can_edit = core::order_update_draft(order).has_value();
    row.side = order.side;
    row.role = order.advanced_order_role;
    row.status = order.status;
    return row;
}

// A leg row reuses the order's id as key and order_id, so it stays tied to the order it belongs
// to. Status and the cancel and edit flags keep the defaults of OrderRow.
OrderRow build_leg_row(core::OrderRecord const& order, core::OrderLeg const& leg)
{
    OrderRow row;
    // The magnitude is taken first so that the sign depends on the leg's side alone: quantity 5
    // with ratio 2 gives 10, shown as -10 for a sell.
    auto const quantity = std::abs(order.quantity * leg.ratio);
    row.qty = leg.side == core::OrderSide::Sell ? -quantity : quantity;
    // A fill reported on the leg itself is preferred. Without one it is scaled from the order: 3
    // filled at ratio 2 gives 6.
    row.filled = leg.filled_quantity ? *leg.filled_quantity : std::abs(leg.ratio * order.filled_quantity);
    row.avg_fill = leg.average_price;
    row.key = order.id;
    row.order_id = order.id;
    row.symbol = core::leg_description(leg);
    row.kind = OrderRowKind::Leg;
    row.side = leg.side;
    return row;
}

// Returns at most two orders: the leading order if it is working, then the best-ranked other
// working one. An empty result means there is nothing to cancel now.
std::vector<core::OrderRecord const*> group_cancel_targets(std::span<core::OrderRecord const* const> members)
{
    std::vector<core::OrderRecord const*> result;
    auto const primary = std::find_if(
        members.begin(), members.end(), [](auto const* m) { return is_primary_role(m->advanced_order_role); });
    bool keep_held = false;
    if (primary != members.end()) {
        auto const status = (*primary)->status;
        // While the leading order is being replaced or its state is unknown, the whole group
        // yields no targets, even if other members are working.
        if (status == OrderStatus::PendingReplace || status == OrderStatus::Unknown)
            return result;
        if (status == OrderStatus::PendingCancel) {
            keep_held = true;
        } else if (is_working_status(status)) {
            keep_held = true;
            result.push_back(*primary);
        }
    }
    std::vector<core::OrderRecord const*> others;
    for (auto it = members.begin(); it != members.end(); ++it) {
        // The leading order was already dealt with above, so skipping it here prevents it from
        // being listed twice.
        if (it == primary || !is_working_status((*it)->status))
            continue;
        // Held members are passed over when the leading order is working or already being
        // canceled; with an ended or absent leading order they remain candidates.
        if (keep_held && (*it)->status == OrderStatus::Held)
            continue;
        others.push_back(*it);
    }
    if (!others.empty()) {
        // Only the front survives, so with a working ProfitTarget and StopLoss the ProfitTarget is
        // picked.
        sort_by_role(others);
        result.push_back(others.front());
    }
    return result;
}

// Needs at least one member, since the front one is read unconditionally. The vector is taken by
// value so that sorting leaves the caller's list alone.
void build_group_rows(std::vector<OrderRow>& rows, std::string const& group_id,
    std::vector<core::OrderRecord const*> members, std::set<std::string> const& collapsed)
{
    sort_by_role(members);
    auto const key = group_key(group_id);
    bool const expanded = !collapsed.contains(key);
    auto const kind = group_kind(members);

    std::vector<core::OrderRecord const*> instruments;
    // Keeps one member per distinct instrument, so the suffix counts the extra instruments and not
    // the extra orders: three members over two instruments add " +1".
    for (auto const* member : members)
        if (std::none_of(instruments.begin(), instruments.end(),
                [&](auto const* known) { return core::same_instrument(*known, *member); }))
            instruments.push_back(member);
    auto label = core::order_symbol_label(*members.front());
    if (instruments.size() >= 2)
        label += " +" + std::to_string(instruments.size() - 1);

    std::string const* newest = nullptr;
    for (auto const* member : members)
        if (!newest || order_time_text(*member) > *newest)
            newest = &order_time_text(*member);

    auto const first_primary = std::find_if(
        members.begin(), members.end(), [](auto const* m) { return is_primary_role(m->advanced_order_role); });
    core::OrderRecord const* primary = first_primary != members.end() ? *first_primary : nullptr;
    // An Oco group may have no Entry or Parent, so its first member stands in for quantity and
    // side. Other kinds without a leading order leave quantity, filled and side at their defaults.
    bool const oco = kind == core::AdvancedOrderType::Oco;
    if (oco && !primary)
        primary = members.front();

    OrderRow row;
    if (primary) {
        row.qty = primary->quantity;
        // Fills are summed over an Oco group while the quantity comes from one order: two orders
        // of 10 with fills of 4 and 0 show 4 of 10.
        if (oco) {
            double filled = 0;
            for (auto const* member : members)
                filled += member->filled_quantity;
            row.filled = filled;
        } else {
            row.filled = primary->filled_quantity;
        }
    }
    auto const* entry = first_primary != members.end() ? *first_primary : nullptr;
    // A live entry speaks for the group. Once it has ended, the first working member in role order
    // takes over, so a filled entry with a working target shows the target's status. With nothing
    // working, the entry's final status is used, and without an entry a single Filled member makes
    // the group Filled.
    if (entry && !is_ended_status(entry->status)) {
        row.status = entry->status;
    } else if (auto const working = std::find_if(
                   members.begin(), members.end(), [](auto const* m) { return is_working_status(m->status); });
               working != members.end()) {
        row.status = (*working)->status;
    } else if (entry) {
        row.status = entry->status;
    } else {
        bool const any_filled = std::any_of(
            members.begin(), members.end(), [](auto const* m) { return m->status == OrderStatus::Filled; });
        row.status = any_filled ? OrderStatus::Filled : members.front()->status;
    }
    if (primary)
        row.side = primary->side;
    row.key = key;
    row.symbol = label + " · " + std::string(kind_word(kind));
    row.updated = format_order_time(newest ? *newest : std::string());
    row.group_id = group_id;
    row.kind = OrderRowKind::Group;
    row.expanded = expanded;
    row.can_cancel = !group_cancel_targets(members).empty();
    rows.push_back(std::move(row));
    if (!expanded)
        return;
    for (auto const* member : members) {
        auto member_row = build_order_row(*member, OrderRowKind::GroupMember, false);
        // Replaces the order id set by build_order_row, so members share the group's key; order_id
        // still tells them apart.
        member_row.key = key;
        rows.push_back(std::move(member_row));
    }
}

} // namespace kovex::features::order_history
