// How a new order opens: the user's stored order defaults and the safe working values read from them.
#pragma once

#include <kovex/core/orders/order_vocabulary.h>
#include <optional>
#include <string>

namespace kovex::core {

// Field names as stored under "orders" in the preferences.
struct OrderDefaults {
    std::string order_type { "Limit" };
    std::string time_in_force { "DAY" };
    double quantity { 1.0 };
    bool skip_preview { false };
    bool follow_live_price { true };
    std::optional<double> review_above;
};

OrderDefaults default_order_defaults();

// Exactly "Market", case-sensitive; any other text opens a limit order.
bool order_defaults_is_market(OrderDefaults const& defaults);

// "GTC", "IOC" and "FOK", exact and case-sensitive; every other text, "EXT" included, is Day.
TimeInForce order_defaults_tif(OrderDefaults const& defaults);

// The stored amount when it is 0 or positive and finite, else 25000.
double order_defaults_review_above(OrderDefaults const& defaults);

// Rounded half away from zero into 1 to 999999; 1 when not finite.
double order_defaults_quantity(OrderDefaults const& defaults);

} // namespace kovex::core
