// Exact ticket prices: decimal rounding onto the stock and option grids.
#include <kovex/features/order_ticket/ticket_price_grid.h>

#include <kovex/core/price_grid.h>

#include <cmath>
#include <cstdlib>

namespace kovex::features::order_ticket {

namespace {

// Products of two 4-decimal counts pass 64 bits.
__extension__ typedef __int128 Wide;

// A price unit is a ten-thousandth of a dollar and a fine unit a hundred-millionth, so one price
// unit holds 10'000 fine units. The three constants must change together.
constexpr unsigned unit_decimals = 4;
constexpr unsigned fine_decimals = 8;
constexpr std::int64_t fine_per_unit = 10'000;

} // namespace

std::optional<PriceUnits> price_units(double price, core::SecurityKind kind)
{
    if (!std::isfinite(price))
        return std::nullopt;
    // Stocks under a dollar keep four decimals, and the rest go to whole cents: 0.1234 gives 1234
    // units, while 1.2345 gives 123 cents, or 12300.
    if (kind == core::SecurityKind::Stock && std::fabs(price) < 1)
        return core::decimal_units(price, unit_decimals);
    auto const cents = core::decimal_units(price, 2);
    if (!cents)
        return std::nullopt;
    return *cents * units_per_cent;
}

double price_of_units(PriceUnits units)
{
    return core::from_decimal_units(units, unit_decimals);
}

std::optional<PriceUnits> onto_grid(double units, core::SecurityKind kind)
{
    // Just under 2^53, where doubles still hold whole numbers exactly. The test must come before
    // the casts, since casting an out-of-range double to an integer is undefined.
    constexpr double reach = 9.0e15;
    if (!std::isfinite(units) || std::fabs(units) > reach)
        return std::nullopt;
    // std::round takes halves away from zero.
    if (kind == core::SecurityKind::Stock && std::fabs(units) < static_cast<double>(units_per_dollar))
        return static_cast<PriceUnits>(std::round(units));
    return static_cast<PriceUnits>(std::round(units / static_cast<double>(units_per_cent))) * units_per_cent;
}

std::optional<std::int64_t> fine_units(double price)
{
    return core::decimal_units(price, fine_decimals);
}

// The caller passes a sum and its divisor, so halving and rounding happen in one step. An option's
// 1.20 and 1.25 sum to 245'000'000 fine units; divided by 2 * 10'000 * 100 that is 122.5, which
// goes to 123 cents.
PriceUnits fine_onto_grid(std::int64_t fine, std::int64_t divisor, core::SecurityKind kind)
{
    bool const below_one
        = kind == core::SecurityKind::Stock && std::llabs(fine) < units_per_dollar * fine_per_unit * divisor;
    if (below_one)
        return core::divide_half_away(fine, divisor * fine_per_unit);
    return core::divide_half_away(fine, divisor * fine_per_unit * units_per_cent) * units_per_cent;
}

std::optional<double> on_grid(double price, core::SecurityKind kind)
{
    auto const units = price_units(price, kind);
    if (!units)
        return std::nullopt;
    return price_of_units(*units);
}

std::optional<double> positive_on_grid(std::optional<double> price, core::SecurityKind kind)
{
    if (!price)
        return std::nullopt;
    auto const rounded = on_grid(*price, kind);
    // Tested after rounding, because an option price of 0.004 becomes zero on the grid.
    if (!rounded || !(*rounded > 0))
        return std::nullopt;
    return rounded;
}

std::optional<double> order_money(double quantity, double price, std::int64_t multiplier)
{
    return core::order_money(quantity, price, multiplier);
}

std::optional<double> money_between(double quantity, double from, double to, std::int64_t multiplier)
{
    auto const quantity_units = core::decimal_units(std::fabs(quantity), unit_decimals);
    auto const from_units = core::decimal_units(from, unit_decimals);
    auto const to_units = core::decimal_units(to, unit_decimals);
    if (!quantity_units || !from_units || !to_units)
        return std::nullopt;
    // The first cast widens the whole product. Two contracts from 1.50 to 1.20 at 100 give 20'000
    // * -3'000 * 100 = -6e9, or -60 dollars. The quantity's sign is dropped, so the result's sign
    // follows the price move.
    Wide const product = static_cast<Wide>(*quantity_units) * (*to_units - *from_units) * multiplier;
    constexpr double per_dollar = 1e8;
    return static_cast<double>(product) / per_dollar;
}

} // namespace kovex::features::order_ticket
