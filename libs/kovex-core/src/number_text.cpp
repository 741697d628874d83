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

double without_binary_noise(double value)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    // 1 digit before the point and 14 after: 15 significant ones, whatever the magnitude.
    std::array<char, 64> buffer;
    auto const [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, double_decimal_digits - 1);
    if (error != std::errc {})
        return value;
    double rounded = value;
    std::from_chars(buffer.data(), end, rounded, std::chars_format::scientific);
    return rounded;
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
    auto shortest = format_shortest(without_binary_noise(*value));
    return plus && !shortest.starts_with('-') ? "+" + shortest : shortest;
}

} // namespace kovex::core
