// Conversions between bar time (Unix ms), fractional bar index and x pixel in the plot. Bars
// are laid out by index: bar i sits one slot right of bar i - 1 whatever the gap between their
// times, and the typical bar length carries the conversions past both ends of the data.
#pragma once

#include <cstdint>
#include <span>

namespace kovex::chart {

// The chart's time scale as the conversions read it; the chart's state owns the times.
struct TimeScale {
    std::span<std::int64_t const> bar_times {}; // strictly increasing, one per bar
    double plot_width { 0 }; // px
    double bar_spacing { 8 }; // px per bar slot
    double right_offset { 6 }; // bar slots between the last bar and the plot's right edge
    std::int64_t bar_interval { 0 }; // ms; 0 while there is none
};

struct VisibleTimeRange {
    double left { 0 }; // time at the plot's left edge, ms
    double right { 0 }; // time at the plot's right edge, ms

    bool operator==(VisibleTimeRange const&) const = default;
};

// The median gap between neighbouring increasing times (the upper middle one for an even
// count); 0 with fewer than two times or no increasing pair.
std::int64_t median_bar_interval(std::span<std::int64_t const> bar_times);

// Linear between neighbouring bars, however long the gap; beyond the data one slot per
// `bar_interval` (clamped to the end bars while the interval is 0).
double time_to_bar_index(TimeScale const& scale, double time_ms);
double bar_index_to_time(TimeScale const& scale, double index);

double bar_index_to_x(TimeScale const& scale, double index);
double x_to_bar_index(TimeScale const& scale, double x);

// (0, 0) without bars.
VisibleTimeRange visible_time_range(TimeScale const& scale);

} // namespace kovex::chart
