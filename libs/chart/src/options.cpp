// Defaults and limits of the chart options.
#include <kovex/chart/options.h>

#include <algorithm>
#include <cmath>

namespace kovex::chart {

namespace {

// Swaps a NaN or infinite value for the fallback before clamping, because std::clamp lets NaN
// through. An infinite value therefore ends at the fallback, not at the nearer limit.
template<typename Number>
void clamp_field(Number& value, Number fallback, Number low, Number high)
{
    if (!std::isfinite(value))
        value = fallback;
    value = std::clamp(value, low, high);
}

} // namespace

ChartOptions default_chart_options()
{
    return {};
}

void clamp_chart_options(ChartOptions& options)
{
    clamp_field(options.crosshair_width, 1.0, 0.5, 8.0);
    clamp_field(options.crosshair_opacity, 0.4f, 0.0f, 1.0f);
    clamp_field(options.font_size, 11.0, 6.0, 32.0);
    clamp_field(options.margin_top, 10.0, 0.0, 40.0);
    clamp_field(options.margin_bottom, 10.0, 0.0, 40.0);
    clamp_field(options.margin_right_bars, 10.0, 0.0, 200.0);
    // Rounded after the clamp, when the value is finite; both limits are whole, so 0 to 200 still
    // holds. 10.5 becomes 11.
    options.margin_right_bars = std::round(options.margin_right_bars);
    clamp_field(options.volume_height_ratio, 0.2, 0.05, 0.5);
    clamp_field(options.volume_opacity, 0.5f, 0.0f, 1.0f);
}

} // namespace kovex::chart
