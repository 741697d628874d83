// What other widgets ask of the order ticket: stage an order, add an option leg, stage legs,
// protect a held position, or change a working order.
#pragma once

#include <kovex/features/order_ticket/ticket_leg.h>

#include <kovex/core/orders/order_vocabulary.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::order_ticket {

// A working order handed over for change, as the order history reads it.
struct UpdatableOrder {
    std::optional<double> limit_price {};
    std::optional<double> stop_price {};
    std::string order_id {};
    std::string symbol {};
    std::vector<TicketLeg> legs {};
    double quantity { 0 };
    core::OrderSide side { core::OrderSide::Buy };
    core::OrderType order_type { core::OrderType::Limit };
    core::TimeInForce time_in_force { core::TimeInForce::Day };

    bool operator==(UpdatableOrder const&) const = default;
};

namespace intent {

struct StageOrder {
    std::string symbol {};
    core::OrderSide side { core::OrderSide::Buy };
    std::optional<double> price {};
    double quantity { 0 }; // not above 0: the default quantity
    std::optional<core::OrderType> order_type {};
    std::optional<core::TimeInForce> time_in_force {};
    // Set: an order entry of the emitting widget's link group takes the order as a row, when
    // the group has one, instead of the ticket.
    bool may_route_to_entry { false };
    // Set: `price` is the quote's side at the moment (the watchlist's seed), not a price the user
    // picked; the ticket then follows the live price when the order defaults say so.
    bool price_from_quote { false };

    bool operator==(StageOrder const&) const = default;
};

struct AddLeg {
    std::string underlying {};
    std::string contract_symbol {};
    std::string label {};
    std::optional<std::string> expiry {}; // YYYY-MM-DD
    std::optional<double> strike {};
    std::optional<double> price {}; // the chain's bid or ask
    core::OrderSide side { core::OrderSide::Buy };
    core::PutCall put_call { core::PutCall::None };
    // The second click of a double click: an order entry takes no second row from it.
    bool repeat_click { false };

    bool operator==(AddLeg const&) const = default;
};

struct StageLegs {
    std::string underlying {};
    std::vector<StageLegSpec> legs {};
    double quantity { 0 };
    core::OrderSide side { core::OrderSide::Buy };

    bool operator==(StageLegs const&) const = default;
};

struct Protect {
    std::string symbol {};

    bool operator==(Protect const&) const = default;
};

struct UpdateOrder {
    UpdatableOrder order {};

    bool operator==(UpdateOrder const&) const = default;
};

} // namespace intent

using TicketIntent
    = std::variant<intent::StageOrder, intent::AddLeg, intent::StageLegs, intent::Protect, intent::UpdateOrder>;

} // namespace kovex::features::order_ticket
