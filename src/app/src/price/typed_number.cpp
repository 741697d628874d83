// Reading the numbers typed into fields.
#include <kovex/app/price/typed_number.h>

#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <string>

namespace kovex::app {

namespace {

bool ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool ascii_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), ascii_digit);
}

// The whole part without its separators: plain digits, or groups of three after a first group
// of one to three, all joined by ",".
std::optional<std::string> whole_digits(std::string_view whole)
{
    if (whole.find(',') == std::string_view::npos)
        return ascii_digits(whole) ? std::optional<std::string>(whole) : std::nullopt;
    std::string digits;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        auto const comma = whole.find(',', start);
        auto const group = whole.substr(start, comma == std::string_view::npos ? whole.npos : comma - start);
        bool const sized = first ? !group.empty() && group.size() <= 3 : group.size() == 3;
        if (!sized || !ascii_digits(group))
            return std::nullopt;
        digits += group;
        if (comma == std::string_view::npos)
            return digits;
        start = comma + 1;
    }
}

// The parts of a text as read_typed_number reads it: the sign, the whole digits without their
// separators and the fraction's digits.
struct DecimalParts {
    bool negative { false };
    std::string whole;
    std::string fraction;
};

std::optional<DecimalParts> decimal_parts(std::string_view text)
{
    text = core::trim(text);
    bool const negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    auto const point = text.find('.');
    auto whole = whole_digits(text.substr(0, point));
    auto const fraction = point == std::string_view::npos ? std::string_view {} : text.substr(point + 1);
    if (!whole || !ascii_digits(fraction) || (whole->empty() && fraction.empty()))
        return std::nullopt;
    return DecimalParts { negative, std::move(*whole), std::string(fraction) };
}

// One added to the last digit of a string of digits, carrying leftwards; "99" becomes "100".
std::string plus_one_digit(std::string digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return "1" + digits;
}

std::optional<std::string> changed(std::string written, std::string_view text)
{
    if (written == core::trim(text))
        return std::nullopt;
    return written;
}

} // namespace

std::optional<std::string> rewrite_typed_decimal(std::string_view text, DecimalLayout layout)
{
    auto parts = decimal_parts(text);
    if (!parts)
        return std::nullopt;
    auto& [negative, whole, fraction] = *parts;
    if (fraction.size() > layout.most_decimals) {
        bool const up = fraction[layout.most_decimals] >= '5';
        fraction.resize(layout.most_decimals);
        if (up) {
            // Round the digits kept as one number: whole and fraction together.
            auto digits = plus_one_digit(whole + fraction);
            whole = digits.substr(0, digits.size() - fraction.size());
            fraction = digits.substr(digits.size() - fraction.size());
        }
    }
    if (layout.drop_trailing_zeros)
        while (fraction.size() > layout.least_decimals && fraction.back() == '0')
            fraction.pop_back();
    if (fraction.size() < layout.least_decimals)
        fraction.append(layout.least_decimals - fraction.size(), '0');
    auto const first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "0" : whole.substr(first);
    bool const zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string written = negative && !zero ? "-" : "";
    written += whole;
    if (!fraction.empty())
        written += "." + fraction;
    return written;
}

std::optional<std::string> tidy_typed_quantity(std::string_view text)
{
    auto written = rewrite_typed_decimal(text, { .least_decimals = 0, .most_decimals = 4 });
    if (!written)
        return std::nullopt;
    return changed(std::move(*written), text);
}

std::optional<std::string> tidy_typed_price(std::string_view text)
{
    // As many decimals as the text has after its point, 2 to 4.
    auto const trimmed = core::trim(text);
    auto const point = trimmed.find('.');
    std::size_t const typed = point == std::string_view::npos ? 0 : trimmed.size() - point - 1;
    std::size_t const decimals = std::clamp<std::size_t>(typed, 2, 4);
    auto written = rewrite_typed_decimal(
        text, { .least_decimals = decimals, .most_decimals = decimals, .drop_trailing_zeros = false });
    if (!written)
        return std::nullopt;
    return changed(std::move(*written), text);
}

std::optional<TypedNumber> read_typed_number(std::string_view text)
{
    auto const parts = decimal_parts(text);
    if (!parts)
        return std::nullopt;
    auto const& [negative, whole, fraction] = *parts;
    auto number = whole.empty() ? std::string("0") : whole;
    if (!fraction.empty())
        number += "." + fraction;
    auto const value = core::parse_number(number, core::NonFinite::Accept);
    if (!value)
        return std::nullopt;
    auto const significant = fraction.find_last_not_of('0');
    return TypedNumber { negative ? -*value : *value, significant == std::string::npos ? 0 : significant + 1 };
}

} // namespace kovex::app
