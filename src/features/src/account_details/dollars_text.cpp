// Dollar amounts with the sign ahead of the currency sign.
#include <kovex/features/account_details/dollars_text.h>

#include <kovex/core/format.h>

#include <cmath>

namespace kovex::features {

std::string format_optional_dollars(std::optional<double> value)
{
    if (!core::finite_or_absent(value))
        return std::string(core::absent_mark);
    // The sign is the text's: a value that rounds to no cents has none.
    auto const text = core::format_grouped(*value, 2);
    if (text.starts_with('-'))
        return "-$" + text.substr(1);
    return "$" + text;
}

} // namespace kovex::features
