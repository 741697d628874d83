// The price grid: how many decimals a price carries and rounding onto that grid.
#pragma once

#include <kovex/core/security_kind.h>

#include <cstdint>
#include <string>

namespace kovex::core {

// 4 decimals for a stock price below 1 in absolute value, otherwise 2; options always 2.
unsigned price_decimals(double price, SecurityKind kind);

// Rounds half away from zero to `decimals` decimals (by scaling, on the stored value).
double round_half_away(double value, unsigned decimals);

// How finely strikes are told apart: cents for the rows of an option chain, thousandths for
// contracts.
enum class StrikeUnit : std::uint8_t { Cent, Thousandth };

// The strike as a whole count of `unit`, rounded half away from zero, for comparing strikes;
// counts beyond the integer range saturate and a NaN gives 0.
std::int64_t strike_in_units(double strike, StrikeUnit unit);

// Rounds a price onto its grid.
double round_to_price_grid(double price, SecurityKind kind);

} // namespace kovex::core
