// Moving a price by ticks, counted in whole ten-thousandths so that no step gathers binary error.
#include <kovex/app/price/step_price.h>

#include <kovex/core/price_grid.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace kovex::app {

namespace {

// Prices here are whole counts of 0.0001.
constexpr unsigned unit_decimals = 4;
constexpr std::int64_t cent = 100;
constexpr std::int64_t sub_cent = 1;
constexpr std::int64_t one_dollar = 10'000;

std::int64_t cents_to_units(std::int64_t cents)
{
    return cents * cent;
}

// Onto the grid of the price's own size: ten-thousandths below 1 in absolute value, else cents.
std::int64_t onto_grid_by_size(std::int64_t units)
{
    if (std::llabs(units) < one_dollar)
        return units;
    return cents_to_units(core::divide_half_away(units, cent));
}

// The typed price on its grid, chosen by the price's own size; none when it is not finite or
// too large to count.
std::optional<std::int64_t> starting_units(double price, TickGrid grid)
{
    if (grid == TickGrid::WholeCents || std::fabs(price) >= 1) {
        auto const cents = core::decimal_units(price, 2);
        if (!cents)
            return std::nullopt;
        return onto_grid_by_size(cents_to_units(*cents));
    }
    return core::decimal_units(price, unit_decimals);
}

std::int64_t step_once(std::int64_t units, bool up, TickGrid grid)
{
    if (grid == TickGrid::WholeCents)
        return up ? units + cent : units - cent;
    // Going down, the tick is that of the price less half a unit, so 1.00 itself is on the
    // sub-dollar side and one step below it is 0.9999.
    bool const below_one = up ? std::llabs(units) < one_dollar : (units <= one_dollar && units >= -(one_dollar - 1));
    std::int64_t const tick = below_one ? sub_cent : cent;
    return onto_grid_by_size(up ? units + tick : units - tick);
}

} // namespace

double step_price(double price, std::int32_t steps, TickGrid grid, StepFloor floor)
{
    auto const start = starting_units(price, grid);
    if (!start)
        return price;
    std::int64_t units = *start;
    // In 64 bits, as the magnitude of the lowest 32-bit value does not fit in 32.
    std::int64_t const count = std::llabs(static_cast<std::int64_t>(steps));
    for (std::int64_t i = 0; i < count; ++i)
        units = step_once(units, steps > 0, grid);
    std::int64_t const lowest = grid == TickGrid::WholeCents ? cent : sub_cent;
    if (floor == StepFloor::OneTick && units < lowest)
        units = lowest;
    return core::from_decimal_units(units, unit_decimals);
}

} // namespace kovex::app
