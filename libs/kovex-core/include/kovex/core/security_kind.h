// Whether an instrument is an option or anything else (a stock, a fund): the choice behind price
// grids, price texts and the security type that requests carry.
#pragma once

#include <cstdint>

namespace kovex::core {

enum class SecurityKind : std::uint8_t { Stock, Option };

// For records that keep the choice as a flag (`is_option`).
constexpr SecurityKind security_kind_of(bool is_option)
{
    return is_option ? SecurityKind::Option : SecurityKind::Stock;
}

} // namespace kovex::core
