// The ticket's prices worked exactly: whole counts of ten-thousandths on the grid of a stock
// (0.0001 below 1.00, 0.01 from 1.00) or of an option (0.01), rounded half away from zero on
// decimal digits, never on scaled binary values.
#pragma once

#include <kovex/core/security_kind.h>

#include <cstdint>
#include <optional>
#include <span>

namespace kovex::features::order_ticket {

// A price as a whole count of 0.0001.
using PriceUnits = std::int64_t;

inline constexpr PriceUnits units_per_cent = 100;
inline constexpr PriceUnits units_per_dollar = 10'000;

// The price onto the grid of its own size, straight from its decimal digits (1.005 gives 1.01,
// 0.12345 gives 0.1235); none when it is not finite or too large.
std::optional<PriceUnits> price_units(double price, core::SecurityKind kind);

double price_of_units(PriceUnits units);

// A fractional count (a mix of grid prices) onto the grid of its own size, half away from zero.
std::optional<PriceUnits> onto_grid(double units, core::SecurityKind kind);

// A price to 8 decimals, the scale at which quotes are summed without loss.
std::optional<std::int64_t> fine_units(double price);

// `fine` / `divisor` (8-decimal counts, divisor above 0) onto the grid of its own size.
PriceUnits fine_onto_grid(std::int64_t fine, std::int64_t divisor, core::SecurityKind kind);

// The price on its grid as the ticket writes it: 4 decimals for a stock below 1.00, else 2.
std::optional<double> on_grid(double price, core::SecurityKind kind);

// on_grid of a quote's side, only when the rounded price is above 0.
std::optional<double> positive_on_grid(std::optional<double> price, core::SecurityKind kind);

// |quantity × price × multiplier| in cents, as core::order_money works it.
std::optional<double> order_money(double quantity, double price, std::int64_t multiplier);

// |quantity| × (to − from) × multiplier, worked on 4-decimal counts: the profit (or, negative,
// the loss) of moving from one price to another.
std::optional<double> money_between(double quantity, double from, double to, std::int64_t multiplier);

} // namespace kovex::features::order_ticket
