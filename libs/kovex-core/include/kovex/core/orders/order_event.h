// Order events of the account socket and their merge into the list of orders. An event may
// carry a whole order or only what changed, and a multi-leg order may arrive one leg at a time
// with the contract on the order itself or inside an OCC symbol.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/orders/order_record.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::core {

// The contract an event names on the order itself.
struct EventLeg {
    std::optional<double> strike;
    std::optional<double> ratio; // present only when greater than 0
    std::string put_call; // may be empty
    std::string expiry; // YYYY-MM-DD or empty
    bool expiry_key_absent { false }; // no `maturity` key: the contract came from an OCC symbol
    PositionEffect position_effect { PositionEffect::None };

    bool operator==(EventLeg const&) const = default;
};

// An event remembers which keys it really carried (only the first key name of each field),
// so that the merge copies only those.
struct OrderEventRecord {
    OrderRecord record;
    std::optional<EventLeg> event_leg;
    bool has_status { false };
    bool has_quantity { false };
    bool has_filled_quantity { false };
    bool has_average_price { false };
    bool has_limit_price { false };
    bool has_stop_price { false };
    bool has_updated_at { false };
    bool has_reject_text { false };
    bool has_symbol { false };
    bool has_time_in_force { false };
    bool has_order_type { false };
    bool has_order_id { false };

    bool operator==(OrderEventRecord const&) const = default;
};

std::optional<OrderEventRecord> read_order_event(Json const& value);

// The `ordersV2` member when the key exists, else `orders`; a member that is not an array
// gives no events.
std::vector<OrderEventRecord> read_order_event_list(Json const& value);

// The orders of a snapshot: events folded in the order of their updated-at texts.
std::vector<OrderRecord> orders_from_events(std::vector<OrderEventRecord> const& events);

// Folds an event into the list and returns the order it changed or added (valid until the
// list changes again), or nullptr when the event was dropped.
OrderRecord* merge_order_event(std::vector<OrderRecord>& orders, OrderEventRecord const& event);

void apply_order_event(OrderRecord& order, OrderEventRecord const& event);

} // namespace kovex::core
