// The host's side of the web chart page's linked-order message: the reader that turns the
// page's `advanced` message into an order group, refusing what the chart may not place, and the
// writer of the reply body the page receives once the server has answered.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::chart_page {

// One order of the group as the page sent it.
struct ChartOrderLeg {
    std::string symbol;
    core::OrderSide side { core::OrderSide::Buy };
    double quantity { 0 };
    core::OrderType order_type { core::OrderType::Limit };
    std::optional<double> limit_price; // LIMIT only
    std::optional<double> stop_price; // STOP only
    core::TimeInForce time_in_force { core::TimeInForce::Day };

    bool operator==(ChartOrderLeg const&) const = default;
};

enum class AdvancedOrderKind : std::uint8_t { Oco = 0, Bracket = 1, Oto = 2, Otoco = 3 };

// "OCO", "Bracket", "OTO", "OTOCO".
std::string_view advanced_kind_name(AdvancedOrderKind kind);

// The legs in role order: entry, profit target, stop loss for a bracket; parent then child for
// an OTO; the two orders of an OCO.
struct ChartAdvancedOrder {
    AdvancedOrderKind kind { AdvancedOrderKind::Bracket };
    std::vector<ChartOrderLeg> legs;

    bool operator==(ChartAdvancedOrder const&) const = default;
};

// One order object, or the sentence that refuses it.
std::variant<ChartOrderLeg, std::string> read_chart_order_leg(kovex::Json const& order);

// The group of an `advanced` message, or the sentence that refuses it. A quantity or price that
// is not a finite number above 0 is refused as the ticket refuses it.
std::variant<ChartAdvancedOrder, std::string> read_chart_advanced_order(kovex::Json const& message);

// The group as the core's linked-order record, whose wire form is the body posted for it; none
// when the kind's number of orders is not met.
std::optional<core::LinkedGroup> chart_linked_group(ChartAdvancedOrder const& order);

// The reply body for the page once the server answered (`ok` false: the request failed).
kovex::Json chart_advanced_order_reply(AdvancedOrderKind kind, bool ok, std::string_view answer);

} // namespace kovex::features::chart_page
