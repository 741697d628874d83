// The price grid: how many decimals a price carries and rounding onto that grid.
#pragma once

#include <cstdint>
#include <string>

namespace kovex::core {

// 4 decimals for a stock price below 1 in absolute value, otherwise 2; options always 2.
unsigned price_decimals(double price, bool is_option);

// Rounds half away from zero to `decimals` decimals (by scaling, on the stored value).
double round_half_away(double value, unsigned decimals);

// A strike in thousandths, rounded half away from zero, for comparing contracts; values
// beyond the integer range saturate and a NaN gives 0.
std::int64_t strike_thousandths(double strike);

// Rounds a price onto its grid.
double round_to_price_grid(double price, bool is_option);

} // namespace kovex::core
