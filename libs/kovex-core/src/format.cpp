// Number and price texts, built in stack buffers: a call allocates only the string it returns.
#include <kovex/core/format.h>

#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace kovex::core {

namespace {

// Larger counts are outside what callers may ask for; without the cap a huge count would
// ask format_fixed for gigabytes.
constexpr unsigned max_decimals = 65535;

// The text of format_fixed, held on the stack when it fits (every finite value up to 1e308
// with up to 88 decimals); anything else is left to format_fixed itself.
class FixedText {
public:
    FixedText(double value, unsigned decimals)
    {
        decimals = std::min(decimals, max_decimals);
        if (auto text = write_fixed(m_buffer, value, decimals)) {
            m_text = *text;
            return;
        }
        m_spilled = format_fixed(value, decimals);
        m_text = m_spilled;
    }

    FixedText(FixedText const&) = delete;
    FixedText& operator=(FixedText const&) = delete;

    std::string_view text() const { return m_text; }

private:
    std::array<char, 400> m_buffer;
    std::string m_spilled;
    std::string_view m_text;
};

std::string joined(std::string_view first, std::string_view second)
{
    std::string text;
    text.reserve(first.size() + second.size());
    text.append(first);
    text.append(second);
    return text;
}

// `digits` is an unsigned fixed-point text, or "inf" or "NaN".
std::string grouped(std::string_view sign, std::string_view digits)
{
    std::size_t const integer_length = std::min(digits.find('.'), digits.size());
    std::size_t const separators = integer_length == 0 ? 0 : (integer_length - 1) / 3;
    std::string text;
    text.reserve(sign.size() + digits.size() + separators);
    text.append(sign);
    for (std::size_t i = 0; i < integer_length; ++i) {
        if (i > 0 && (integer_length - i) % 3 == 0)
            text.push_back(',');
        text.push_back(digits[i]);
    }
    text.append(digits.substr(integer_length));
    return text;
}

// Drops the trailing zeros of a fraction and then a bare ".".
std::string_view without_trailing_zeros(std::string_view text)
{
    if (text.find('.') == std::string_view::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.remove_suffix(1);
    while (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    return text;
}

std::string_view without_negative_zero(std::string_view text)
{
    return text == "-0" ? std::string_view("0") : text;
}

unsigned fraction_length(std::string_view text)
{
    auto point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<unsigned>(text.size() - point - 1);
}

// The trimmed text is read back and grouped with as many decimals as it kept.
std::string grouped_like(std::string_view trimmed, double value)
{
    return format_grouped(parse_number(trimmed).value_or(value), fraction_length(trimmed));
}

} // namespace

std::string format_grouped(double value, unsigned decimals)
{
    FixedText const magnitude(std::fabs(value), decimals);
    return grouped(value < 0 ? "-" : "", magnitude.text());
}

unsigned auto_decimals(double value)
{
    FixedText const magnitude(std::fabs(value), 6);
    return std::max(2u, fraction_length(without_trailing_zeros(magnitude.text())));
}

std::string format_grouped_auto(double value)
{
    return format_grouped(value, auto_decimals(value));
}

std::string format_opt_fixed(std::optional<double> value, unsigned decimals)
{
    if (!value)
        return std::string(absent_mark);
    return std::string(FixedText(*value, decimals).text());
}

std::string format_opt_signed(std::optional<double> value, unsigned decimals)
{
    if (!value)
        return std::string(absent_mark);
    FixedText const fixed(*value, decimals);
    // The conversion already writes "-" for every negative value, negative zero included.
    if (std::isnan(*value) || fixed.text().starts_with('-'))
        return std::string(fixed.text());
    return joined("+", fixed.text());
}

std::string format_opt_grouped(std::optional<double> value, unsigned decimals)
{
    if (!value)
        return std::string(absent_mark);
    return format_grouped(*value, decimals);
}

std::string format_opt_grouped_auto(std::optional<double> value)
{
    if (!value)
        return std::string(absent_mark);
    return format_grouped_auto(*value);
}

std::string format_opt_grouped_signed(std::optional<double> value, unsigned decimals)
{
    if (!value)
        return std::string(absent_mark);
    FixedText const magnitude(std::fabs(*value), decimals);
    // A NaN is neither: no sign at all.
    std::string_view const sign = *value >= 0 ? "+" : *value < 0 ? "-" : "";
    return grouped(sign, magnitude.text());
}

std::string format_opt_grouped_signed_auto(std::optional<double> value)
{
    if (!value)
        return std::string(absent_mark);
    return format_opt_grouped_signed(value, auto_decimals(*value));
}

std::string format_opt_int(std::optional<double> value)
{
    if (!value)
        return std::string(absent_mark);
    // 2^63 is exact as a double; every double below it and above -2^63 converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    std::int64_t whole = 0;
    if (std::isnan(*value))
        whole = 0;
    else if (*value >= limit)
        whole = std::numeric_limits<std::int64_t>::max();
    else if (*value <= -limit)
        whole = std::numeric_limits<std::int64_t>::min();
    else
        whole = static_cast<std::int64_t>(*value);
    std::array<char, 24> buffer;
    auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole).ptr;
    return std::string(buffer.data(), end);
}

std::string format_decimal_trimmed(double value)
{
    FixedText const fixed(value, 4);
    return std::string(without_negative_zero(without_trailing_zeros(fixed.text())));
}

std::string format_opt_trimmed(std::optional<double> value)
{
    if (!value)
        return std::string(absent_mark);
    FixedText const fixed(*value, 4);
    return grouped_like(without_negative_zero(without_trailing_zeros(fixed.text())), *value);
}

std::string format_opt_trimmed8(std::optional<double> value)
{
    if (!value)
        return std::string(absent_mark);
    FixedText const fixed(*value, 8);
    return grouped_like(without_trailing_zeros(fixed.text()), *value);
}

std::string format_price(double value, bool is_option)
{
    unsigned const decimals = price_decimals(value, is_option);
    return std::string(FixedText(round_half_away(value, decimals), decimals).text());
}

std::string format_abbrev(double value)
{
    struct Step {
        double size;
        std::string_view suffix;
    };
    static constexpr std::array<Step, 4> steps { {
        { 1e12, "T" },
        { 1e9, "B" },
        { 1e6, "M" },
        { 1e3, "K" },
    } };
    double const magnitude = std::fabs(value);
    for (auto const& step : steps) {
        if (magnitude >= step.size) {
            double const scaled = value / step.size;
            double const scaled_magnitude = std::fabs(scaled);
            unsigned const decimals = scaled_magnitude >= 100 ? 0 : scaled_magnitude >= 10 ? 1 : 2;
            return joined(FixedText(scaled, decimals).text(), step.suffix);
        }
    }
    return std::string(FixedText(value, 0).text());
}

} // namespace kovex::core
