// The fixed colours of the studies: rising and falling columns, their estimated variants,
// the second line of a study and the level lines.
#pragma once

#include <kovex/chart/color.h>

#include <cstdint>

namespace kovex::chart {

constexpr Rgba study_color(std::uint32_t rrggbb, float alpha)
{
    Rgba color = rgb_hex(rrggbb);
    color.a = alpha;
    return color;
}

inline constexpr Rgba study_teal = study_color(0x26a69a, 0.8f);
inline constexpr Rgba study_red = study_color(0xef5350, 0.8f);
inline constexpr Rgba study_light_teal = study_color(0xb2dfdb, 0.8f);
inline constexpr Rgba study_light_red = study_color(0xffcdd2, 0.8f);
inline constexpr Rgba study_orange = study_color(0xff6d00, 1.0f);
inline constexpr Rgba study_level_grey = study_color(0x787b86, 0.8f);

} // namespace kovex::chart
