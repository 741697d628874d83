// Moving a price by ticks.
#include <kovex/app/price/step_price.h>

#include <kovex/core/price_grid.h>

#include <cmath>
#include <cstdlib>

namespace kovex::app {

namespace {

constexpr double cent = 0.01;
constexpr double sub_cent = 0.0001;

// 4 decimals below 1 in absolute value, otherwise 2.
double round_by_price(double price)
{
    return core::round_half_away(price, std::fabs(price) < 1 ? 4 : 2);
}

double step_once(double price, bool up, TickGrid grid)
{
    if (grid == TickGrid::WholeCents)
        return core::round_half_away(up ? price + cent : price - cent, 2);
    // Going down, 1.00 itself is on the sub-dollar side, so one step below it is 0.9999.
    double const measured = up ? price : price - sub_cent / 2;
    double const tick = std::fabs(measured) < 1 ? sub_cent : cent;
    return round_by_price(up ? price + tick : price - tick);
}

} // namespace

double step_price(double price, std::int32_t steps, TickGrid grid, StepFloor floor)
{
    bool const whole_cents = grid == TickGrid::WholeCents;
    double result = whole_cents ? core::round_half_away(price, 2) : round_by_price(price);
    // In 64 bits, as the magnitude of the lowest 32-bit value does not fit in 32.
    std::int64_t const count = std::llabs(static_cast<std::int64_t>(steps));
    for (std::int64_t i = 0; i < count; ++i)
        result = step_once(result, steps > 0, grid);
    double const lowest = whole_cents ? cent : sub_cent;
    if (floor == StepFloor::OneTick && result < lowest)
        return lowest;
    return result;
}

} // namespace kovex::app
