// Rounding of chart geometry to whole pixels: halves round up, and a crisp one-pixel line lies
// on a pixel centre.
#pragma once

#include <cmath>

namespace kovex::chart {

// floor(u) + 1 when the fraction is at least one half; a non-finite u passes unchanged.
inline double round_half_up(double u)
{
    if (!std::isfinite(u))
        return u;
    double const whole = std::floor(u);
    return u - whole >= 0.5 ? whole + 1 : whole;
}

// The centre of the pixel a one-pixel line at p is drawn on.
inline double snap_line(double p)
{
    return round_half_up(p) + 0.5;
}

// To whole device pixels at `device_scale` device pixels per logical pixel.
inline double snap_to_device(double v, double device_scale)
{
    return round_half_up(v * device_scale) / device_scale;
}

} // namespace kovex::chart
