// Rounding onto the price grid.
#include <kovex/core/price_grid.h>

#include <cmath>

namespace kovex::core {

unsigned price_decimals(double price, SecurityKind kind)
{
    return (kind == SecurityKind::Stock && std::fabs(price) < 1.0) ? 4 : 2;
}

double round_half_away(double value, unsigned decimals)
{
    double const scale = std::pow(10.0, static_cast<double>(decimals));
    return std::round(value * scale) / scale;
}

std::int64_t strike_in_units(double strike, StrikeUnit unit)
{
    double const scaled = std::round(strike * (unit == StrikeUnit::Cent ? 100.0 : 1000.0));
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 9.2233720368547758e18)
        return INT64_MAX;
    if (scaled <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(scaled);
}

double round_to_price_grid(double price, SecurityKind kind)
{
    return round_half_away(price, price_decimals(price, kind));
}

} // namespace kovex::core
