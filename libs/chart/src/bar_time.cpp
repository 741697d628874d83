// Bar time, bar index and x conversions of the chart's time scale.
#include <kovex/chart/bar_time.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kovex::chart {

namespace {

// Converts between bar times, fractional bar indices and x positions, with the bar index as the
// common step in both directions. Times between two bars are interpolated over their real gap, and
// beyond either end they run on at bar_interval. The x side is measured from the right edge of the
// plot, which lies right_offset slots past the last bar. bar_times must be ascending for the
// binary search to hold.
double time_at(TimeScale const& scale, std::size_t index)
{
    return static_cast<double>(scale.bar_times[index]);
}

// The cast comes before the subtraction, so an empty list gives -1 plus the offset instead of
// wrapping around.
double right_index(TimeScale const& scale)
{
    return static_cast<double>(scale.bar_times.size()) - 1.0 + scale.right_offset;
}

} // namespace

std::int64_t median_bar_interval(std::span<std::int64_t const> bar_times)
{
    if (bar_times.size() < 2)
        return 0;
    std::vector<std::int64_t> gaps;
    gaps.reserve(bar_times.size() - 1);
    for (std::size_t i = 1; i < bar_times.size(); ++i) {
        if (bar_times[i] <= bar_times[i - 1])
            continue;
        std::int64_t gap = 0;
        if (__builtin_sub_overflow(bar_times[i], bar_times[i - 1], &gap))
            gap = std::numeric_limits<std::int64_t>::max();
        gaps.push_back(gap);
    }
    if (gaps.empty())
        return 0;
    // With an even count this is the upper middle: gaps of 60 and 180 give 180.
    auto const middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

double time_to_bar_index(TimeScale const& scale, double time_ms)
{
    std::size_t const n = scale.bar_times.size();
    if (n == 0)
        return 0.0;
    double const interval = static_cast<double>(scale.bar_interval);
    double const first = time_at(scale, 0);
    double const last = time_at(scale, n - 1);
    if (time_ms <= first)
        return scale.bar_interval > 0 ? (time_ms - first) / interval : 0.0;
    if (time_ms >= last)
        return static_cast<double>(n - 1) + (scale.bar_interval > 0 ? (time_ms - last) / interval : 0.0);
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    // Keeps time_at(lo) <= time_ms < time_at(hi) until the two are neighbours. With times 0, 60
    // and 180, a time of 120 ends at lo = 1 and gives 1 + 60 / 120 = 1.5.
    while (hi - lo > 1) {
        std::size_t const mid = (lo + hi) / 2;
        if (time_ms >= time_at(scale, mid))
            lo = mid;
        else
            hi = mid;
    }
    double const span = time_at(scale, hi) - time_at(scale, lo);
    double const base = static_cast<double>(lo);
    return span > 0 ? base + (time_ms - time_at(scale, lo)) / span : base;
}

// Inverse of time_to_bar_index while bar_interval is positive; without an interval, indices beyond
// the ends stick to the first or last time.
double bar_index_to_time(TimeScale const& scale, double index)
{
    std::size_t const n = scale.bar_times.size();
    if (n == 0)
        return 0.0;
    double const interval = static_cast<double>(scale.bar_interval);
    double const last_index = static_cast<double>(n - 1);
    if (index <= 0)
        return time_at(scale, 0) + (scale.bar_interval > 0 ? index * interval : 0.0);
    if (index >= last_index)
        return time_at(scale, n - 1) + (scale.bar_interval > 0 ? (index - last_index) * interval : 0.0);
    double const whole = std::floor(index);
    // Also catches a NaN index, which no comparison above took.
    if (!(whole >= 0 && whole + 1 < static_cast<double>(n)))
        return time_at(scale, n - 1);
    auto const i = static_cast<std::size_t>(whole);
    return time_at(scale, i) + (time_at(scale, i + 1) - time_at(scale, i)) * (index - whole);
}

// With 100 bars, an offset of 5, 8 px spacing and a width of 800, the right edge is index 104, so
// bar 99 lies at 800 - 8 * 5 = 760.
double bar_index_to_x(TimeScale const& scale, double index)
{
    return scale.plot_width - scale.bar_spacing * (right_index(scale) - index);
}

double x_to_bar_index(TimeScale const& scale, double x)
{
    return right_index(scale) - (scale.plot_width - x) / scale.bar_spacing;
}

VisibleTimeRange visible_time_range(TimeScale const& scale)
{
    if (scale.bar_times.empty())
        return {};
    double const right = right_index(scale);
    double const left = right - scale.plot_width / scale.bar_spacing;
    return { bar_index_to_time(scale, left), bar_index_to_time(scale, right) };
}

} // namespace kovex::chart
