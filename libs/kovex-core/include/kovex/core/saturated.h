// A double as a 64-bit integer, held at the type's ends instead of overflowing (a NaN gives the
// highest): times in milliseconds made from answers' seconds.
#pragma once

#include <cstdint>
#include <limits>

namespace kovex::core {

inline std::int64_t saturated(double value)
{
    if (!(value < 9'223'372'036'854'775'807.0))
        return std::numeric_limits<std::int64_t>::max();
    if (!(value > -9'223'372'036'854'775'807.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace kovex::core
