// Number and price texts for display and for request bodies; none depends on the locale.
#pragma once

#include <string>

namespace kovex::core {

// At most 4 decimals, no trailing zeros, never "-0" (100 -> "100", 1.5 -> "1.5").
std::string format_decimal_trimmed(double value);

// A price on its grid: rounded half away from zero and written with 4 decimals for a stock
// below 1 in absolute value, otherwise 2 (0.05 -> "0.0500", option 0.05 -> "0.05").
std::string format_price(double value, bool is_option);

} // namespace kovex::core
