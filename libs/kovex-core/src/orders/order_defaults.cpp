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
    // Exact wire texts only; EXT and every other text open a Day order.
    for (auto const time_in_force : { TimeInForce::Gtc, TimeInForce::Ioc, TimeInForce::Fok }) {
        if (defaults.time_in_force == wire_text(time_in_force))
            return time_in_force;
    }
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
