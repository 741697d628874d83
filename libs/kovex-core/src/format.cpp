// Number and price texts.
#include <kovex/core/format.h>

#include <kovex/core/number_text.h>
#include <kovex/core/price_grid.h>

namespace kovex::core {

std::string format_decimal_trimmed(double value)
{
    auto text = format_fixed(value, 4);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        while (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        return "0";
    return text;
}

std::string format_price(double value, bool is_option)
{
    unsigned const decimals = price_decimals(value, is_option);
    return format_fixed(round_half_away(value, decimals), decimals);
}

} // namespace kovex::core
