// Dollar amounts with the sign ahead of the currency sign.
#include <kovex/features/account_details/dollars_text.h>

#include <kovex/core/format.h>

#include <cmath>

namespace kovex::features {

std::string format_optional_dollars(std::optional<double> value)
{
    if (!value)
        return "\u2014";
    // A NaN compares false and so takes the unsigned form.
    if (*value < 0)
        return "-$" + core::format_grouped(-*value, 2);
    return "$" + core::format_grouped(*value, 2);
}

} // namespace kovex::features
