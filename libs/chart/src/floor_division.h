// Integer division and remainder rounded toward minus infinity, for day and second counts
// that reach before 1970.
#pragma once

#include <cstdint>

namespace kovex::chart {

// `divisor` is positive.
constexpr std::int64_t floor_div(std::int64_t value, std::int64_t divisor)
{
    std::int64_t const quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

// In 0 … divisor - 1 for a positive divisor.
constexpr std::int64_t floor_mod(std::int64_t value, std::int64_t divisor)
{
    std::int64_t const rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

} // namespace kovex::chart
