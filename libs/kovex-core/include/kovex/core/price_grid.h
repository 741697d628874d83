// The price grid: how many decimals a price carries and rounding onto that grid.
#pragma once

#include <kovex/core/security_kind.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::core {

// 4 decimals for a stock price below 1 in absolute value, otherwise 2; options always 2.
unsigned price_decimals(double price, SecurityKind kind);

// The value as a whole count of 10^-decimals (decimals at most 15): its shortest decimal text
// (the digits that read back as the same number) rounded half away from zero, so 1.005 counts
// 101 hundredths although its binary value lies just below the half. None when the value is
// not finite or the count passes 2^53.
std::optional<std::int64_t> decimal_units(double value, unsigned decimals);

// `units` divided by `divisor` (above 0), rounded half away from zero.
std::int64_t divide_half_away(std::int64_t units, std::int64_t divisor);

// The double nearest to units × 10^-decimals.
double from_decimal_units(std::int64_t units, unsigned decimals);

// Rounds half away from zero to `decimals` decimals by decimal_units; a value too large for
// the count (already on every grid) is scaled and rounded as it is.
double round_half_away(double value, unsigned decimals);

// How finely strikes are told apart: cents for the rows of an option chain, thousandths for
// contracts.
enum class StrikeUnit : std::uint8_t { Cent, Thousandth };

// The strike as a whole count of `unit`, rounded half away from zero, for comparing strikes;
// counts beyond the integer range saturate and a NaN gives 0.
std::int64_t strike_in_units(double strike, StrikeUnit unit);

// Rounds a price onto its grid.
double round_to_price_grid(double price, SecurityKind kind);

// How a move from a base price is given: an amount of money or a percentage of the base.
enum class PriceMove : std::uint8_t { Amount, Percent };

// base + move, or base + base × move / 100 for a percentage, worked exactly on the counts of
// 10^-8 of both (the digits a typed price or offset carries, without binary noise) and rounded
// once, half away from zero, to `decimals`. Values beyond those counts are worked in binary;
// a value that is not finite gives one that is not.
double moved_price(double base, double move, PriceMove unit, unsigned decimals);

// moved_price onto the grid of `kind`, chosen by the size of the exact result.
double moved_price_on_grid(double base, double move, PriceMove unit, SecurityKind kind);

// to − from, worked on the counts of 10^-8 of both; in binary beyond them.
double price_difference(double to, double from);

// first + second, money summed on the counts of 10^-8 of both; in binary beyond them.
double money_sum(double first, double second);

// |quantity × price × multiplier|, worked on the counts of 10^-8 of quantity and price and
// rounded once, half away from zero, to cents; none when a count is out of reach.
std::optional<double> order_money(double quantity, double price, std::int64_t multiplier);

} // namespace kovex::core
