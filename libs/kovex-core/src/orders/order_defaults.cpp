// The working values of the stored order defaults.
#include <kovex/core/orders/order_defaults.h>

#include <kovex/core/price_grid.h>

#include <algorithm>
#include <cmath>

namespace kovex::core {

OrderDefaults default_order_defaults()
{
    return OrderDefaults {};
}

bool order_defaults_is_market(OrderDefaults const& defaults)
{
    return defaults.order_type == "Market";
}

TimeInForce order_defaults_tif(OrderDefaults const& defaults)
{
    if (defaults.time_in_force == "GTC")
        return TimeInForce::Gtc;
    if (defaults.time_in_force == "IOC")
        return TimeInForce::Ioc;
    if (defaults.time_in_force == "FOK")
        return TimeInForce::Fok;
    return TimeInForce::Day;
}

double order_defaults_review_above(OrderDefaults const& defaults)
{
    constexpr double fallback = 25000.0;
    if (!defaults.review_above || !std::isfinite(*defaults.review_above) || *defaults.review_above < 0.0)
        return fallback;
    return *defaults.review_above;
}

double order_defaults_quantity(OrderDefaults const& defaults)
{
    if (!std::isfinite(defaults.quantity))
        return 1.0;
    return std::clamp(round_half_away(defaults.quantity, 0), 1.0, 999999.0);
}

} // namespace kovex::core
