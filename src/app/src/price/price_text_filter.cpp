// Keystroke filters of numeric price fields.
#include <kovex/app/price/price_text_filter.h>

#include <algorithm>
#include <cstddef>

namespace kovex::app {

namespace {

constexpr std::size_t fraction_digits = 4;

bool ascii_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The integer part is everything before the first point, the fraction everything after it.
bool accept_number_text(std::string_view text, std::size_t integer_digits)
{
    auto const point = text.find('.');
    std::string_view const integer = text.substr(0, point);
    std::string_view const fraction = point == std::string_view::npos ? std::string_view {} : text.substr(point + 1);
    return fraction.size() <= fraction_digits && integer.size() <= integer_digits && ascii_digits(integer)
        && ascii_digits(fraction);
}

} // namespace

bool accept_unsigned_price_text(std::string_view text)
{
    return accept_number_text(text, 6);
}

bool accept_signed_price_text(std::string_view text)
{
    if (text.starts_with('-'))
        text.remove_prefix(1);
    return accept_number_text(text, 7);
}

} // namespace kovex::app
