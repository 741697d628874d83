// What the positions widget asks of the order ticket: an order to stage, the legs of one
// multi-leg close, or the protect flow of a held position. The widget emits these and never
// places an order itself; the workspace routes them to the ticket, where the user reviews them.
#pragma once

#include <kovex/core/accounts/closing_legs.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::positions {

// Absent options leave the ticket's order defaults in place.
struct StageOrder {
    std::optional<double> price;
    std::string symbol;
    double quantity { 0 };
    core::OrderSide side { core::OrderSide::Buy };
    std::optional<core::OrderType> order_type;
    std::optional<core::TimeInForce> time_in_force;

    bool operator==(StageOrder const&) const = default;
};

struct StageLegs {
    std::string underlying; // the root of the first leg's contract
    std::vector<core::ClosingLeg> legs;
    std::uint32_t quantity { 0 }; // the greatest common divisor of the legs' contract counts
    bool has_long_leg { false }; // false only when every leg is short

    bool operator==(StageLegs const&) const = default;
};

struct Protect {
    std::optional<double> average_price;
    std::string symbol;
    double quantity { 0 }; // without sign
    bool is_long { false };

    bool operator==(Protect const&) const = default;
};

using PositionsTicketIntent = std::variant<StageOrder, StageLegs, Protect>;

} // namespace kovex::features::positions
