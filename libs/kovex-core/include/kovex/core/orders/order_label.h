// Short instrument texts of orders and legs, and the update draft that turns a working order
// back into the staged form the order ticket edits.
#pragma once

#include <kovex/core/orders/order_record.h>
#include <kovex/core/orders/order_request.h>
#include <kovex/core/orders/order_vocabulary.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

struct UpdateDraft {
    std::optional<double> limit_price; // absolute value
    std::optional<double> stop_price; // absolute value
    std::string id;
    std::string cl_ord_id; // becomes origClOrdId of the replace
    std::string symbol;
    std::vector<LegDraft> legs; // empty for a single-instrument order
    double quantity { 0 }; // positive and finite
    OrderSide side { OrderSide::Buy };
    OrderType order_type { OrderType::Limit };
    TimeInForce time_in_force { TimeInForce::Day };
};

// "AAPL Call 17/01/25 at $150" for a one-leg option, "SPY 500C/505C 21/03/25" for a spread,
// display_symbol of the symbol for anything else.
std::string order_symbol_label(OrderRecord const& record);

// "2025-01-17" gives "17/01/25"; any other text is returned unchanged.
std::string maturity_label(std::string_view expiry);

// "150C", "92.5P"; nothing for a leg without a strike or a call/put text.
std::optional<std::string> leg_short_label(OrderLeg const& leg);

// "CALL 2025-01-17 150", "LEG 95.5".
std::string leg_description(OrderLeg const& leg);

// display_symbol of the symbol followed by " MULTI-LEG".
std::string multi_leg_label(OrderRecord const& record);

// Nothing when the order cannot be updated now: not working, part of a linked group, without
// a client order id, with an unknown type or time in force, a bad quantity or a leg that
// cannot be staged.
std::optional<UpdateDraft> order_update_draft(OrderRecord const& record);

// Nothing unless the leg names a call or put, has a strike, a YYYY-MM-DD expiry (a time after
// it is cut), a ratio that rounds to at least 1 and an open or close position effect.
std::optional<LegDraft> leg_draft_from_order_leg(std::string_view underlying, OrderLeg const& leg);

} // namespace kovex::core
