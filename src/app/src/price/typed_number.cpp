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

} // namespace

std::optional<TypedNumber> read_typed_number(std::string_view text)
{
    text = core::trim(text);
    bool const negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    auto const point = text.find('.');
    auto const whole = whole_digits(text.substr(0, point));
    auto const fraction = point == std::string_view::npos ? std::string_view {} : text.substr(point + 1);
    if (!whole || !ascii_digits(fraction) || (whole->empty() && fraction.empty()))
        return std::nullopt;
    auto number = whole->empty() ? std::string("0") : *whole;
    if (!fraction.empty())
        number += "." + std::string(fraction);
    auto const value = core::parse_number(number, core::NonFinite::Accept);
    if (!value)
        return std::nullopt;
    auto const significant = fraction.find_last_not_of('0');
    return TypedNumber { negative ? -*value : *value, significant == std::string_view::npos ? 0 : significant + 1 };
}

} // namespace kovex::app
