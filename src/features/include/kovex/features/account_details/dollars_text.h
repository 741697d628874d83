// Money as the account details header and the balance chart's tooltip show it.
#pragma once

#include <optional>
#include <string>

namespace kovex::features {

// "$1,234.56", "-$1,234.56", or "—" for none, a NaN or an infinity.
std::string format_optional_dollars(std::optional<double> value);

} // namespace kovex::features
