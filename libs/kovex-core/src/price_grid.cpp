// Rounding onto the price grid, worked on decimal digits rather than on scaled binary values.
#include <kovex/core/price_grid.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace kovex::core {

namespace {

// Rounds prices and money half away from zero by counting whole decimal units in integers.
// decimal_units reads a double by its shortest decimal digits, exact_units does the same rounding
// for 128-bit fractions, and from_decimal_units turns a count back into a double. Counts stop at
// 2^53, up to which a double holds every integer exactly. When the exact path can't hold a value,
// the price functions fall back to binary arithmetic, while order_money returns nothing.
constexpr std::int64_t largest_exact_count = std::int64_t { 1 } << 53;

// The index is the exponent; 10^18 is the largest power of ten that fits in 64 signed bits.
constexpr std::array<std::int64_t, 19> powers_of_ten { 1LL, 10LL, 100LL, 1'000LL, 10'000LL, 100'000LL, 1'000'000LL,
    10'000'000LL, 100'000'000LL, 1'000'000'000LL, 10'000'000'000LL, 100'000'000'000LL, 1'000'000'000'000LL,
    10'000'000'000'000LL, 100'000'000'000'000LL, 1'000'000'000'000'000LL, 10'000'000'000'000'000LL,
    100'000'000'000'000'000LL, 1'000'000'000'000'000'000LL };

// decimal_units refuses more decimals than this; the other functions clamp to it.
constexpr unsigned most_decimals = 15;

// Prices and their moves are read to 8 decimals; a percentage's product needs 128 bits.
constexpr unsigned move_decimals = 8;
// Must stay equal to 10 to the power of move_decimals, because counts read with one are divided by
// the other.
constexpr std::int64_t move_scale = 100'000'000;
__extension__ typedef __int128 Wide;

// A moved price held exactly as numerator / denominator (above 0).
struct ExactPrice {
    Wide numerator { 0 };
    Wide denominator { 1 };
};

std::optional<ExactPrice> exact_moved_price(double base, double move, PriceMove unit)
{
    auto const base_units = decimal_units(base, move_decimals);
    auto const move_units = decimal_units(move, move_decimals);
    if (!base_units || !move_units)
        return std::nullopt;
    if (unit == PriceMove::Amount)
        return ExactPrice { static_cast<Wide>(*base_units) + *move_units, move_scale };
    // base × (1 + move / 100) = base_units × (100 × 10^8 + move_units) / (10^8 × 100 × 10^8).
    Wide const per_whole = static_cast<Wide>(move_scale) * 100;
    // For 200 moved by -5 percent: 2×10^10 × (10^10 - 5×10^8) = 1.9×10^20, over 10^18, which is
    // 190.
    return ExactPrice { static_cast<Wide>(*base_units) * (per_whole + *move_units), per_whole * move_scale };
}

// numerator × 10^decimals / denominator, rounded half away from zero.
std::optional<std::int64_t> exact_units(ExactPrice const& price, unsigned decimals)
{
    Wide const scale = powers_of_ten[std::min(decimals, most_decimals)];
    // About 2^123. Dividing this bound by the scale, before anything is multiplied, shows whether
    // the product would fit in 128 bits.
    constexpr Wide reach = static_cast<Wide>(std::numeric_limits<std::int64_t>::max()) << 60;
    if (price.numerator > reach / scale || price.numerator < -reach / scale)
        return std::nullopt;
    Wide const scaled = price.numerator * scale;
    Wide const magnitude = scaled < 0 ? -scaled : scaled;
    Wide count = magnitude / price.denominator;
    // For 1.005 at 2 decimals, 10050000000 / 10^8 leaves 100 and a remainder of 50000000. Doubled,
    // that reaches the denominator, so the count becomes 101. Working on the magnitude makes
    // -1.005 round to -101 in the same way.
    if ((magnitude % price.denominator) * 2 >= price.denominator)
        ++count;
    if (count > largest_exact_count)
        return std::nullopt;
    auto const whole = static_cast<std::int64_t>(count);
    return scaled < 0 ? -whole : whole;
}

// The fallback for inputs that the exact path can't hold, such as infinities or very large prices.
double binary_moved_price(double base, double move, PriceMove unit)
{
    return unit == PriceMove::Percent ? base + base * move / 100 : base + move;
}

// The digits of a shortest round-trip text and the power of ten of the last one.
struct DecimalDigits {
    std::array<char, 24> digits {};
    std::size_t count { 0 };
    int last_exponent { 0 };
};

// Splits a number into its digits and the place of the last one: 1.005 is written "1.005e+00",
// which gives the digits 1005 and a last_exponent of 0 - 4 + 1 = -3. The caller passes a
// magnitude, because a minus sign would be stored as a digit.
std::optional<DecimalDigits> shortest_digits(double magnitude)
{
    std::array<char, 40> text {};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::scientific);
    if (error != std::errc {})
        return std::nullopt;
    std::string_view written(text.data(), static_cast<std::size_t>(end - text.data()));
    auto const e = written.find('e');
    if (e == std::string_view::npos)
        return std::nullopt;
    DecimalDigits result;
    for (char c : written.substr(0, e)) {
        if (c == '.')
            continue;
        if (result.count == result.digits.size())
            return std::nullopt;
        result.digits[result.count++] = c;
    }
    auto exponent_text = written.substr(e + 1);
    // std::from_chars accepts a leading minus but not a plus.
    if (!exponent_text.empty() && exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    int exponent = 0;
    auto parsed = std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    if (parsed.ec != std::errc {})
        return std::nullopt;
    result.last_exponent = exponent - static_cast<int>(result.count) + 1;
    return result;
}

} // namespace

// Looks at the price before rounding and ignores its sign. A stock at 0.99996 takes 4 decimals and
// so rounds to 1.
unsigned price_decimals(double price, SecurityKind kind)
{
    return (kind == SecurityKind::Stock && std::fabs(price) < 1.0) ? 4 : 2;
}

// Gives the value as a whole count of 10^-decimals, or nothing if it isn't finite, asks for too
// many decimals or passes 2^53 counts. Working on the written digits makes 1.005 at 2 decimals
// 101; in binary, 1.005 × 100 falls just below 100.5 and would give 100.
std::optional<std::int64_t> decimal_units(double value, unsigned decimals)
{
    if (!std::isfinite(value) || decimals > most_decimals)
        return std::nullopt;
    if (value == 0)
        return 0;
    auto const digits = shortest_digits(std::fabs(value));
    if (!digits)
        return std::nullopt;
    // Negative when the number has more decimals than wanted: 1.005 at 2 decimals gives -3 + 2 =
    // -1, so one digit is dropped.
    int const shift = digits->last_exponent + static_cast<int>(decimals);
    std::int64_t count = 0;
    if (shift >= 0) {
        if (shift >= static_cast<int>(powers_of_ten.size()))
            return std::nullopt;
        for (std::size_t i = 0; i < digits->count; ++i)
            count = count * 10 + (digits->digits[i] - '0');
        // Checked by division before multiplying, so the product can't overflow.
        if (count > largest_exact_count / powers_of_ten[static_cast<std::size_t>(shift)])
            return std::nullopt;
        count *= powers_of_ten[static_cast<std::size_t>(shift)];
    } else {
        auto const dropped = static_cast<std::size_t>(-shift);
        // More places dropped than there are digits means less than a tenth of a unit: 0.0004 at 2
        // decimals is 0. When the two are equal, as for 0.005, no digit is kept and the first one
        // alone decides, giving 1.
        if (dropped > digits->count)
            return 0;
        std::size_t const kept = digits->count - dropped;
        for (std::size_t i = 0; i < kept; ++i)
            count = count * 10 + (digits->digits[i] - '0');
        // A first dropped digit of 5 or more is at least half a unit: away from zero.
        if (digits->digits[kept] >= '5')
            ++count;
    }
    if (count > largest_exact_count)
        return std::nullopt;
    return value < 0 ? -count : count;
}

// Expects a divisor above zero. 7 / 2 has quotient 3 and remainder 1, and 1 >= 2 - 1 makes it 4;
// -7 / 2 gives -4.
std::int64_t divide_half_away(std::int64_t units, std::int64_t divisor)
{
    std::int64_t const quotient = units / divisor;
    std::int64_t const remainder = units % divisor;
    // |remainder| >= divisor / 2, without overflow for odd and even divisors alike.
    bool const away = remainder >= 0 ? remainder >= divisor - remainder : -remainder >= divisor + remainder;
    if (!away)
        return quotient;
    // The sign is taken from units because the quotient may be 0: -1 / 2 has to become -1.
    return units < 0 ? quotient - 1 : quotient + 1;
}

double from_decimal_units(std::int64_t units, unsigned decimals)
{
    // Both operands are exact doubles, so the one division rounds once, to the nearest.
    return static_cast<double>(units) / static_cast<double>(powers_of_ten[std::min(decimals, most_decimals)]);
}

double round_half_away(double value, unsigned decimals)
{
    auto const units = decimal_units(value, decimals);
    if (!units) {
        // Past 2^53 counts the value has no digits left to round at this scale; scaling keeps
        // its magnitude (and overflows to infinity where the scaled value would).
        double const scale = std::pow(10.0, static_cast<double>(std::min(decimals, most_decimals)));
        return std::round(value * scale) / scale;
    }
    // The integer 0 has no sign, so the sign of the value is put back.
    if (*units == 0)
        return std::copysign(0.0, value);
    return from_decimal_units(*units, decimals);
}

// NaN gives 0, and values beyond 64 bits stop at the nearest limit, since casting them would be
// undefined. Both bounds are 2^63 in size, as INT64_MAX itself has no exact double.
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

// Adds the move and rounds once, from the exact fraction. If either exact step gives nothing, the
// binary result is rounded instead.
double moved_price(double base, double move, PriceMove unit, unsigned decimals)
{
    if (auto const exact = exact_moved_price(base, move, unit))
        if (auto const units = exact_units(*exact, decimals))
            return from_decimal_units(*units, decimals);
    return round_half_away(binary_moved_price(base, move, unit), decimals);
}

// The number of decimals depends on the moved price, not on the base: a stock at 0.98 plus 5
// percent is 1.029, which is no longer below 1 and so becomes 1.03.
double moved_price_on_grid(double base, double move, PriceMove unit, SecurityKind kind)
{
    auto const exact = exact_moved_price(base, move, unit);
    if (!exact)
        return round_to_price_grid(binary_moved_price(base, move, unit), kind);
    Wide const magnitude = exact->numerator < 0 ? -exact->numerator : exact->numerator;
    // The grid follows the exact result: a stock below 1 takes 4 decimals.
    unsigned const decimals = price_decimals(magnitude < exact->denominator ? 0.0 : 1.0, kind);
    return moved_price(base, move, unit, decimals);
}

// Subtracts in decimal units, so 0.3 less 0.1 is 0.2 and carries no binary residue. The result is
// rounded to 8 decimals.
double price_difference(double to, double from)
{
    return moved_price(to, -from, PriceMove::Amount, move_decimals);
}

// Likewise for sums: 0.1 and 0.2 give 0.3. A running total stays free of drift that would
// otherwise build up.
double money_sum(double first, double second)
{
    return moved_price(first, second, PriceMove::Amount, move_decimals);
}

// Returns the amount rounded to cents, or nothing if an input or the result is out of range. 3 at
// 1.255 with a multiplier of 100 gives 376.5.
std::optional<double> order_money(double quantity, double price, std::int64_t multiplier)
{
    auto const quantity_units = decimal_units(quantity, move_decimals);
    auto const price_units = decimal_units(price, move_decimals);
    if (!quantity_units || !price_units)
        return std::nullopt;
    // Counts of 10^-16 of money.
    Wide const product = static_cast<Wide>(*quantity_units) * *price_units * multiplier;
    // The magnitude is used, so a negative quantity or price still gives an amount that isn't
    // negative.
    auto const cents = exact_units({ product < 0 ? -product : product, static_cast<Wide>(move_scale) * move_scale }, 2);
    if (!cents)
        return std::nullopt;
    return from_decimal_units(*cents, 2);
}

} // namespace kovex::core
