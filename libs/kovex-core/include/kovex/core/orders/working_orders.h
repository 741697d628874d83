// Which working orders are the take-profit and stop-loss exits of a position, what they
// cover, the exit orders of a position that has none, and one working order per linked list.
#pragma once

#include <kovex/core/linked_orders/exit_orders.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kovex::core {

struct PositionExitEntry {
    std::optional<double> price; // only when above 0 and finite
    std::string order_id;
    double remaining { 0 }; // quantity minus filled, at least 0
    bool held { false };

    bool operator==(PositionExitEntry const&) const = default;
};

struct PositionExits {
    std::vector<PositionExitEntry> take_profits;
    std::vector<PositionExitEntry> stop_losses;

    bool operator==(PositionExits const&) const = default;
};

using OrderRef = std::reference_wrapper<OrderRecord const>;

// List id to the Entry or Parent order that carries it; the references point into the list
// the map was built from.
using EntryOrderMap = std::unordered_map<std::string, OrderRef>;

struct NoExitOrders {
    bool operator==(NoExitOrders const&) const = default;
};

struct OneExitOrder {
    StagedOrder order;
    ExitKind kind { ExitKind::TakeProfit };

    bool operator==(OneExitOrder const&) const = default;
};

struct BothExitOrders {
    StagedOrder take_profit;
    StagedOrder stop_loss;

    bool operator==(BothExitOrders const&) const = default;
};

using NewExitOrders = std::variant<NoExitOrders, OneExitOrder, BothExitOrders>;

// Sent, pending, held, new, partly filled or replaced: an order the broker may still work, and
// so one a cancel may still be sent for.
bool is_working_status(OrderStatus status);

// When several Entry or Parent orders share a list id, the last one in the list wins.
EntryOrderMap entry_order_map(std::span<OrderRecord const> orders);

// The side of the entry linked to the order by its list id, when that entry names the same
// instrument.
std::optional<OrderSide> linked_entry_side(OrderRecord const& order, EntryOrderMap const& entries);

bool order_matches_position(OrderRecord const& order, SymbolParts const& position);

// "LMT", "LIMIT" are take profits; "STP", "STOP", "STP_LMT", "STOP_LIMIT" stop losses, after
// trimming, ASCII upper-casing and reading blanks and "-" as "_".
ExitKind exit_kind_from_type_text(std::string_view type_text);

ExitKind classify_exit_order(
    OrderRecord const& order, std::optional<double> position_quantity, std::optional<OrderSide> entry_side);

// The position quantity is positive for a long position, negative for a short one.
PositionExits position_exit_orders(
    std::span<OrderRecord const> orders, SymbolParts const& position, double position_quantity);

// The remaining quantity of the exits of one kind that are not Held.
double exit_quantity(PositionExits const& exits, ExitKind kind);

bool exits_exceed_position(PositionExits const& exits, ExitKind kind, double position_quantity);

NewExitOrders exit_orders_of_draft(SymbolParts const& position, OrderSide exit_side, double quantity,
    ExitPrices const& prices, TimeInForce time_in_force);

// Working orders of both lists in walking order, keeping only the first order of each list id.
std::vector<OrderRef> working_orders_by_list(std::span<OrderRecord const> first, std::span<OrderRecord const> second);

} // namespace kovex::core
