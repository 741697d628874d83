// Keystroke filters of numeric price fields.
#include <kovex/app/price/price_text_filter.h>

namespace kovex::app {

bool accept_unsigned_price_text(std::string_view text)
{
    return core::number_text_fits(unsigned_price_rule, text);
}

bool accept_signed_price_text(std::string_view text)
{
    return core::number_text_fits(signed_price_rule, text);
}

} // namespace kovex::app
