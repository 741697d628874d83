// Number texts by std::from_chars and std::to_chars, which ignore the locale.
#include <kovex/core/number_text.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>

namespace kovex::core {

std::optional<double> parse_number(std::string_view text, NonFinite non_finite)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign ("+-1") or a hexadecimal-looking text otherwise.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; strtod in the C locale gives what a decimal
        // reader gives: zero (or a subnormal) for tiny magnitudes, infinity for huge ones.
        static locale_t const c_locale = newlocale(LC_ALL_MASK, "C", locale_t {});
        std::string copy(text);
        value = strtod_l(copy.c_str(), nullptr, c_locale);
    } else if (error != std::errc {}) {
        return std::nullopt;
    }
    if (!std::isfinite(value) && non_finite == NonFinite::Reject)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::string_view> write_fixed(std::span<char> buffer, double value, unsigned decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, static_cast<int>(decimals));
    if (error != std::errc {})
        return std::nullopt;
    return without_sign_of_zero(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

std::string format_fixed(double value, unsigned decimals)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    std::array<char, 400> stack;
    if (auto text = write_fixed(stack, value, decimals))
        return std::string(*text);
    // 309 integer digits at most, plus the decimals asked for.
    std::string text(330 + static_cast<std::size_t>(decimals), '\0');
    auto written = write_fixed(text, value, decimals);
    // The text may start past the buffer's first character (a zero's "-" dropped).
    return written ? std::string(*written) : std::string();
}

std::string format_shortest(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    std::array<char, 400> buffer {};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (error != std::errc {})
        return "NaN";
    return std::string(buffer.data(), end);
}

std::string significant_text(double value)
{
    if (!std::isfinite(value) || value == 0)
        return format_shortest(value + 0.0);
    // 1 digit before the point and 14 after: 15 significant ones, whatever the magnitude,
    // written out as plain digits rather than the double nearest to them, whose own digits past
    // the 15th are binary noise again (123456789012346000000, not 123456789012345995264).
    std::array<char, 64> buffer;
    auto const [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, double_decimal_digits - 1);
    if (error != std::errc {})
        return format_shortest(value);
    std::string_view const scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    bool const negative = scientific.front() == '-';
    auto const mark = scientific.find('e');
    std::string digits;
    for (char const c : scientific.substr(negative ? 1 : 0, mark - (negative ? 1 : 0)))
        if (c != '.')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    auto const exponent_text = scientific.substr(mark + 1);
    std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
        exponent_text.data() + exponent_text.size(), exponent);
    std::string text = negative ? "-" : "";
    if (exponent < 0) {
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        auto const whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            text += digits + std::string(whole - digits.size(), '0');
        } else {
            text += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return text;
}

std::optional<std::string> noise_free_decimal_text(std::string_view text)
{
    bool const plus = text.starts_with('+');
    std::string_view digits = text;
    if (plus || text.starts_with('-'))
        digits.remove_prefix(1);
    bool point = false;
    int significant = 0;
    for (char const c : digits) {
        if (c == '.' && !point)
            point = true;
        else if (c >= '1' && c <= '9')
            ++significant;
        else if (c == '0')
            significant += significant > 0 ? 1 : 0;
        else
            return std::nullopt;
    }
    if (!point || significant <= double_decimal_digits)
        return std::nullopt;
    auto const value = parse_number(text);
    if (!value)
        return std::nullopt;
    auto held = significant_text(*value);
    return plus && !held.starts_with('-') ? "+" + held : held;
}

} // namespace kovex::core
