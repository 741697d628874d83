// Linked groups assembled from staged orders, the money value of what a send carries, and
// the checks of a group against the position already held.
#pragma once

#include <kovex/core/linked_orders/advanced_checks.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/order_entry/quote_book.h>

#include <optional>
#include <span>
#include <string>
#include <tl/expected.hpp>

namespace kovex::core {

// The staged orders are copied into the group.
tl::expected<LinkedGroup, LinkGroupError> build_linked_orders(
    LinkKind kind, StagedOrder const& first, std::span<StagedOrder const> others);

// |multiplier × quantity × price| in cents (order_money): MARKET orders are priced at the book's bid (SELL) or ask
// (BUY); no value without a usable price; 0 for a quantity of 0.
std::optional<double> single_order_value(StagedOrder const& order, QuoteBook const& book);

// Only the part of the child that does not close the position left by `earlier` is valued.
std::optional<double> child_order_value(StagedOrder const& child, StagedOrder const* earlier, QuoteBook const& book);

// What a send carries: a Bracket its entry; an OTO its parent and the part of its child that does
// not close what the parent leaves; an OCO the larger of its orders, and nothing when both only
// close held shares (neither for more than is held); an OTOCO its parent and its largest child.
std::optional<double> estimate_order_value(LinkedGroup const& group, QuoteBook const& book);

// The position checks of the group, then ExceedsPosition and StopTriggersAtOnce for its
// later orders.
AdvancedOrderIssues group_position_issues(LinkedGroup const& group, QuoteBook const& book);

// The first order's symbol when both orders close the position held in it.
std::optional<std::string> closes_held_position(Oco const& group, QuoteBook const& book);

} // namespace kovex::core
