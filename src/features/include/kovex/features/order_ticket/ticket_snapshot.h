// The order ticket as last placed: compared with the ticket as it is now to tell whether it
// still shows exactly that order.
#pragma once

#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/features/order_ticket/ticket_leg.h>

#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {

// The snapshot types own plain values, so a held one stays as it was while the ticket is edited,
// and equality runs member by member down through the nested types. Texts compare as typed: "2.0"
// and "2" differ, even in an exit that is off.
struct ExitFieldSnapshot {
    std::string text;
    core::OffsetMode mode { core::OffsetMode::Percent };
    bool enabled { false };

    bool operator==(ExitFieldSnapshot const&) const = default;
};

struct LinkedChildSnapshot {
    std::string symbol;
    std::string quantity_text;
    std::string price_text;
    // Part of equality, so a child with the same contents under another id counts as different.
    std::uint64_t id { 0 };
    core::OrderSide side { core::OrderSide::Buy };
    core::OrderType order_type { core::OrderType::Limit };

    bool operator==(LinkedChildSnapshot const&) const = default;
};

struct TicketSnapshot {
    // Two empty values are equal; an empty one never equals a set one.
    std::optional<UpdatableOrder> update;
    std::string symbol;
    // Order counts, and so does each leg's closing flag: a leg that mark_closing_legs has since
    // flipped makes the snapshots differ.
    std::vector<TicketLeg> legs;
    core::OrderSide side { core::OrderSide::Buy };
    bool follow_live_price { false };
    core::OrderType order_type { core::OrderType::Limit };
    core::TimeInForce time_in_force { core::TimeInForce::Day };
    core::TimeInForce exit_time_in_force { core::TimeInForce::Gtc };
    core::LinkKind order_class { core::LinkKind::Single };
    std::string quantity_text;
    std::string price_text;
    ExitFieldSnapshot take_profit;
    ExitFieldSnapshot stop_loss;
    std::vector<LinkedChildSnapshot> children;

    // Defaulted, so a member added above joins the comparison by itself.
    bool operator==(TicketSnapshot const&) const = default;
};

} // namespace kovex::features::order_ticket
