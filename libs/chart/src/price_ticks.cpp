// Round tick values of a value axis and the decimals of price labels.
#include <kovex/chart/price_ticks.h>

#include <kovex/chart/number_format.h>

#include "pixel_snap.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kovex::chart {

namespace {

// Text that does not start with a number yields 0.
double read_number(std::string const& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::optional<double> linear_price_step(double min, double max, double wanted)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max))
        return std::nullopt;
    double const raw = (max - min) / std::max(wanted, 1.0);
    double const power = std::pow(10.0, std::floor(std::log10(raw)));
    // q is the leading part of the raw step, from 1 up to 10, and is rounded to 1, 2, 5 or 10. For
    // 0 to 30 with 8 ticks wanted, raw is 3.75, so the step becomes 5.
    double const q = raw / power;
    double const nice = q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10;
    return power * nice;
}

std::vector<double> linear_price_ticks(double min, double max, double wanted)
{
    std::vector<double> ticks;
    auto const step_found = linear_price_step(min, max, wanted);
    if (!step_found)
        return ticks;
    double const step = *step_found;
    // One decimal beyond the step's leading digit: 3 for a step of 0.05, 0 for 20.
    double const decimals = std::max(0.0, 1 - std::floor(std::log10(step)));
    double const first = std::ceil(min / step) * step;
    // Where the step is too small to change first in double precision, the ticks would all repeat
    // one value.
    if (!(step > 0) || first + step == first)
        return ticks;
    // The small allowance keeps the last tick when rounding leaves the quotient just short of a
    // whole number.
    double const count = std::floor((max - first) / step + 0.000001) + 1;
    // Also turns away NaN and infinity before the cast to an integer.
    if (!(count > 0 && count <= 1000))
        return ticks;
    ticks.reserve(static_cast<std::size_t>(count));
    for (double i = 0; i < count; ++i) {
        // Written and read back, so that ticks are exact decimal roundings.
        auto const text = number_to_fixed(first + i * step, decimals);
        // number_to_fixed refuses more than 100 decimals; the result is then empty, not a partial
        // list.
        if (!text)
            return {};
        ticks.push_back(read_number(*text));
    }
    return ticks;
}

int decimals_needed(double x)
{
    if (!(x > 0) || !std::isfinite(x))
        return 2;
    // Takes the first count whose rounded text matches x to within a millionth of x. For 0.25, 0
    // and 1 decimals give 0 and 0.3, so the answer is 2.
    for (int n = 0; n <= 8; ++n)
        if (std::abs(read_number(number_to_fixed_clamped(x, n)) - x) <= 0.000001 * x)
            return n;
    return 8;
}

double wanted_price_ticks(double pane_height)
{
    // About one tick per 50 pixels: a height of 420 asks for 8.
    return std::clamp(round_half_up(pane_height / 50), 2.0, 16.0);
}

std::string price_label(PriceRange range, double pane_height, double value, std::optional<double> tick_size)
{
    double decimals = 2;
    // A positive tick size decides the decimals; otherwise they come from the same step that
    // price_axis_ticks spaces its ticks by.
    if (tick_size && *tick_size > 0) {
        decimals = decimals_needed(*tick_size);
    } else if (range.min < range.max) {
        if (auto const step = linear_price_step(range.min, range.max, wanted_price_ticks(pane_height)))
            decimals = std::clamp(1 - std::floor(std::log10(*step)), 0.0, 8.0);
    }
    // Whole-number precision is shown with two decimals, so a tick size of 1 labels 120 as 120.00.
    if (decimals == 0)
        decimals = 2;
    return format_axis_value(value, ValueDisplayMode { decimals, 0, false });
}

std::vector<PriceTick> price_axis_ticks(PriceRange range, double pane_height, std::optional<double> tick_size)
{
    std::vector<PriceTick> ticks;
    if (!std::isfinite(pane_height))
        return ticks;
    for (double const value : linear_price_ticks(range.min, range.max, wanted_price_ticks(pane_height)))
        ticks.push_back({ price_label(range, pane_height, value, tick_size), value });
    return ticks;
}

} // namespace kovex::chart
