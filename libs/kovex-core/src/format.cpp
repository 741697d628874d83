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
// with up to 88 decimals); anything else is left to format_fixed itself. The conversion is
// called here directly, so that the common case costs no further call.
class FixedText {
public:
    FixedText(double value, unsigned decimals)
    {
        decimals = std::min(decimals, max_decimals);
        if (std::isfinite(value)) {
            auto const [end, error] = std::to_chars(m_buffer.data(), m_buffer.data() + m_buffer.size(), value,
                std::chars_format::fixed, static_cast<int>(decimals));
            if (error == std::errc {}) {
                m_text = without_sign_of_zero(
                    std::string_view(m_buffer.data(), static_cast<std::size_t>(end - m_buffer.data())));
                return;
            }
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

// `digits` is an unsigned number text, or "inf" or "NaN".
std::string grouped(std::string_view sign, std::string_view digits)
{
    std::size_t const integer_length = std::min(digits.find('.'), digits.size());
    std::size_t const separators = integer_length == 0 ? 0 : (integer_length - 1) / 3;
    std::string text(sign.size() + digits.size() + separators, '\0');
    char* out = text.data();
    for (char const c : sign)
        *out++ = c;
    // Digits until the next ",": the first group holds what is left over from groups of three.
    std::size_t until_separator = integer_length - 3 * separators;
    for (std::size_t i = 0; i < integer_length; ++i) {
        if (until_separator == 0) {
            *out++ = ',';
            until_separator = 3;
        }
        *out++ = digits[i];
        --until_separator;
    }
    digits.remove_prefix(integer_length);
    std::copy(digits.begin(), digits.end(), out);
    return text;
}

// Drops the trailing zeros of a fraction and then a bare ".".
bool is_zero_text(std::string_view digits)
{
    return digits.find_first_not_of("0.") == std::string_view::npos;
}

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

// The digits after the leading zeros; more than any double has for "inf" and "NaN".
std::size_t significant_digits(std::string_view text)
{
    std::size_t count = 0;
    for (char const c : text) {
        if (c >= '1' && c <= '9')
            ++count;
        else if (c == '0' && count > 0)
            ++count;
        else if (c != '0' && c != '.' && c != '-')
            return std::numeric_limits<std::size_t>::max();
    }
    return count;
}

// The sign of a grouped text, which comes from the value: negative zero has none, nor a NaN.
std::string_view grouped_sign(double value, NumberSign sign)
{
    if (value < 0)
        return "-";
    if (sign == NumberSign::AboveZero)
        return value > 0 ? "+" : "";
    return sign == NumberSign::Always && value >= 0 ? "+" : "";
}

// An ungrouped text keeps the conversion's "-"; NumberSign::Always puts "+" before any other
// number, NumberSign::AboveZero before any other that is not zero.
std::string ungrouped(std::string_view text, bool is_number, NumberSign sign)
{
    bool const plus = sign == NumberSign::Always || (sign == NumberSign::AboveZero && !is_zero_text(text));
    if (plus && is_number && !text.starts_with('-'))
        return joined("+", text);
    return std::string(text);
}

// |value| with `decimals` decimals, grouped, after the value's sign.
// A value that rounds to zero is signed as zero (-0.001, 2 -> "0.00").
std::string grouped_number(double value, unsigned decimals, NumberSign sign)
{
    FixedText const magnitude(std::fabs(value), decimals);
    return grouped(grouped_sign(is_zero_text(magnitude.text()) ? 0.0 : value, sign), magnitude.text());
}

std::string trimmed(double value, unsigned decimals, NumberFormat const& format)
{
    FixedText const fixed(value, decimals);
    auto const text = without_negative_zero(without_trailing_zeros(fixed.text()));
    if (format.grouping == DigitGrouping::None)
        return ungrouped(text, !std::isnan(value), format.sign);
    // Grouped, the trimmed text is read back and written with as many decimals as it kept.
    // A text of at most 15 significant digits comes back digit for digit (the double read is
    // within 2^-53 of it, far less than half its last digit), so it is grouped as it stands.
    if (significant_digits(text) <= 15) {
        bool const negative = text.starts_with('-');
        return grouped(
            negative ? "-" : grouped_sign(is_zero_text(text) ? 0.0 : 1.0, format.sign), text.substr(negative ? 1 : 0));
    }
    return grouped_number(parse_number(text).value_or(value), fraction_length(text), format.sign);
}

std::string truncated(double value, NumberFormat const& format)
{
    // 2^63 is exact as a double; every double below it and above -2^63 converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    std::int64_t whole = 0;
    if (std::isnan(value))
        whole = 0;
    else if (value >= limit)
        whole = std::numeric_limits<std::int64_t>::max();
    else if (value <= -limit)
        whole = std::numeric_limits<std::int64_t>::min();
    else
        whole = static_cast<std::int64_t>(value);
    std::array<char, 24> buffer;
    auto const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole).ptr;
    std::string_view const text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (format.grouping == DigitGrouping::None)
        return ungrouped(text, true, format.sign);
    return grouped(grouped_sign(static_cast<double>(whole), format.sign), text.substr(whole < 0 ? 1 : 0));
}

} // namespace

std::string format_number(std::optional<double> value, NumberFormat const& format)
{
    if (!value)
        return std::string(format.absent);
    unsigned decimals = format.decimals.count;
    switch (format.decimals.rule) {
    case Decimals::Rule::Exactly: break;
    case Decimals::Rule::Auto: decimals = auto_decimals(*value); break;
    case Decimals::Rule::AtMost: return trimmed(*value, decimals, format);
    case Decimals::Rule::Truncated: return truncated(*value, format);
    }
    if (format.grouping == DigitGrouping::Thousands)
        return grouped_number(*value, decimals, format.sign);
    return ungrouped(FixedText(*value, decimals).text(), !std::isnan(*value), format.sign);
}

std::string format_grouped_text(std::string_view number_text)
{
    bool const negative = number_text.starts_with('-');
    return grouped(negative ? "-" : "", number_text.substr(negative ? 1 : 0));
}

unsigned auto_decimals(double value)
{
    FixedText const magnitude(std::fabs(value), 6);
    return std::max(2u, fraction_length(without_trailing_zeros(magnitude.text())));
}

std::string format_price(double value, SecurityKind kind)
{
    unsigned const decimals = price_decimals(value, kind);
    return std::string(FixedText(round_half_away(value, decimals), decimals).text());
}

std::string format_opt_price(std::optional<double> value, SecurityKind kind)
{
    if (!finite_or_absent(value))
        return std::string(absent_mark);
    unsigned const decimals = price_decimals(*value, kind);
    // Past 2^53 counts of the grid a double has no digits left to round: it is written as it is.
    bool const on_a_count = decimal_units(*value, decimals).has_value();
    return format_grouped(on_a_count ? round_half_away(*value, decimals) : *value, decimals);
}

std::string format_opt_percent(std::optional<double> value, unsigned decimals, NumberSign sign)
{
    if (!finite_or_absent(value))
        return std::string(absent_mark);
    return joined(format_number(value, { .decimals = Decimals::exactly(decimals), .sign = sign }), "%");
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
    return std::string(without_negative_zero(FixedText(value, 0).text()));
}

} // namespace kovex::core
