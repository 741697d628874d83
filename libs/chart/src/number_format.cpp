// ECMAScript number texts: shortest round-trip digits from std::to_chars laid out by the
// Number-to-string rules, and toFixed's exact rounding with ties away from zero.
#include <kovex/chart/number_format.h>

#include <kovex/core/number_text.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kovex::chart {

namespace {

// |x| from which toFixed falls back to number_to_text.
constexpr double fixed_limit = 1e21;

struct ShortestDigits {
    std::array<char, 17> digits {}; // a double never needs more than 17 significant digits
    int count { 0 };
    int exponent { 0 }; // of the first digit: the value is 0.d1d2… × 10^(exponent + 1)
};

// The shortest round-trip digits of a finite non-zero magnitude.
ShortestDigits shortest_digits(double magnitude)
{
    std::array<char, 32> buffer {};
    auto const [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    ShortestDigits out;
    char const* at = buffer.data();
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.' && out.count < static_cast<int>(out.digits.size()))
            out.digits[static_cast<std::size_t>(out.count++)] = *at;
    }
    if (error == std::errc {} && at != end)
        std::from_chars(at[1] == '+' ? at + 2 : at + 1, end, out.exponent);
    return out;
}

// Raises the last digit of a decimal text by one unit, carrying through nines.
void add_last_unit(std::string& text)
{
    for (auto position = text.size(); position-- > 0;) {
        char& c = text[position];
        if (c == '.')
            continue;
        if (c == '9') {
            c = '0';
            continue;
        }
        ++c;
        return;
    }
    text.insert(text.begin(), '1');
}

std::optional<std::string> fixed_with_count(double x, double count)
{
    if (std::isnan(x))
        return std::string("NaN");
    if (std::abs(x) >= fixed_limit)
        return number_to_text(x);
    auto text = format_fixed_half_up(std::abs(x), static_cast<unsigned>(count));
    if (x < 0)
        text.insert(text.begin(), '-');
    return text;
}

double clamped_count(double decimals)
{
    if (!std::isfinite(decimals))
        return 2;
    return std::clamp(std::trunc(decimals), 0.0, 20.0);
}

} // namespace

std::string number_to_text(double x)
{
    if (std::isnan(x))
        return "NaN";
    if (std::isinf(x))
        return x < 0 ? "-Infinity" : "Infinity";
    if (x == 0)
        return "0";
    auto const shortest = shortest_digits(std::abs(x));
    std::string_view const digits(shortest.digits.data(), static_cast<std::size_t>(shortest.count));
    int const k = shortest.count;
    int const n = shortest.exponent + 1; // the decimal point sits after n digits
    std::string out = x < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits.front();
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += n - 1 < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

std::string format_fixed_half_up(double x, unsigned decimals)
{
    // Only when x × 2^(decimals + 1) is whole can x lie exactly halfway between two texts with
    // `decimals` digits; the rendering with one digit more is then exact and ends in 5.
    double const scaled = std::ldexp(x, static_cast<int>(std::min(decimals, 2000u)) + 1);
    if (std::isfinite(scaled) && std::floor(scaled) == scaled) {
        auto longer = core::format_fixed(x, decimals + 1);
        if (!longer.empty() && longer.back() == '5') {
            longer.pop_back();
            if (!longer.empty() && longer.back() == '.')
                longer.pop_back();
            add_last_unit(longer);
            return longer;
        }
    }
    return core::format_fixed(x, decimals);
}

std::optional<std::string> number_to_fixed(double x, double decimals)
{
    double const count = std::isnan(decimals) ? 0.0 : std::trunc(decimals);
    if (!(count >= 0 && count <= 100))
        return std::nullopt;
    return fixed_with_count(x, count);
}

std::string number_to_fixed_clamped(double x, double decimals)
{
    return *fixed_with_count(x, clamped_count(decimals));
}

std::string format_axis_value(double value, ValueDisplayMode const& mode)
{
    return number_to_fixed_clamped(value, mode.decimals);
}

std::string format_compact(double value, double decimals)
{
    double const magnitude = std::abs(value);
    double scale = 1;
    std::string_view suffix;
    if (magnitude >= 1e9) {
        scale = 1e9;
        suffix = "B";
    } else if (magnitude >= 1e6) {
        scale = 1e6;
        suffix = "M";
    } else if (magnitude >= 1e3) {
        scale = 1e3;
        suffix = "K";
    }
    auto const rounded = number_to_fixed_clamped(value / scale, clamped_count(decimals));
    auto const read_back = core::parse_number(rounded, core::NonFinite::Accept);
    auto text = number_to_text(read_back.value_or(std::nan("")));
    text += suffix;
    return text;
}

} // namespace kovex::chart
