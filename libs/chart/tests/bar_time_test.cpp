// Bar interval, and the conversions between time, fractional bar index and x.
#include <kovex/chart/bar_time.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace kovex::chart {
namespace {

// Checks the bar interval taken from the gaps between bar times, and the mappings that rest on it.
// Time maps to a fractional bar index by interpolating between neighbouring bars, and beyond the
// first or last bar by stepping in units of the interval. The index maps to x through the spacing
// and right offset. The mapping tests mostly run both directions over the same table, so a change
// to one side must keep the other as its inverse.
constexpr std::int64_t minute = 60'000;
constexpr std::int64_t t0 = 1'717'493'400'000; // 2024-06-04 09:30 New York

TEST(MedianBarInterval, TakesTheUpperMiddleGap)
{
    struct Case {
        char const* name;
        std::vector<std::int64_t> times;
        std::int64_t expected;
    };
    std::int64_t const max = std::numeric_limits<std::int64_t>::max();
    std::int64_t const min = std::numeric_limits<std::int64_t>::min();
    // With the positive gaps sorted, the element at count / 2 is taken. Gaps 1, 5, 1, 5 sort to 1,
    // 1, 5, 5 and give 5 rather than the mean 3, so the result is a gap that really occurs. Where
    // no positive gap exists the result is 0, which the conversions treat as no interval. In the
    // last case max - min does not fit in 64 bits, so the gap has to be capped.
    for (auto const& [name, times, expected] : std::array<Case, 8> { {
             { "none", {}, 0 },
             { "one bar", { t0 }, 0 },
             { "one gap", { t0, t0 + 5 * minute }, 5 * minute },
             { "09:30 09:31 09:33 09:34", { t0, t0 + minute, t0 + 3 * minute, t0 + 4 * minute }, minute },
             { "gaps 1 5 1 5", { t0, t0 + minute, t0 + 6 * minute, t0 + 7 * minute, t0 + 12 * minute }, 5 * minute },
             { "equal and decreasing pairs give nothing", { t0, t0, t0 - minute }, 0 },
             { "a decreasing pair is skipped", { t0, t0 + 2 * minute, t0 + minute, t0 + 4 * minute }, 3 * minute },
             { "saturating gap", { min, max }, max },
         } })
        EXPECT_EQ(median_bar_interval(times), expected) << name;

    // More than twenty gaps: the same median as for few.
    std::vector<std::int64_t> many { 0 };
    // Of the 41 gaps 13 are five minutes and 28 are one minute, so the middle one, at sorted index
    // 20, is one minute.
    for (int i = 1; i <= 41; ++i)
        many.push_back(many.back() + (i % 3 == 0 ? 5 * minute : minute));
    EXPECT_EQ(median_bar_interval(many), minute);
}

TimeScale scale_of(std::vector<std::int64_t> const& times, std::int64_t interval)
{
    return { .bar_times = times, .plot_width = 500, .bar_spacing = 10, .right_offset = 5, .bar_interval = interval };
}

TEST(TimeToBarIndex, MapsLinearlyBetweenBarsAndExtrapolatesOutside)
{
    // Bars 3 and 4 are a weekend apart.
    std::vector<std::int64_t> const times { t0, t0 + minute, t0 + 2 * minute, t0 + 3 * minute,
        t0 + 3 * minute + 3 * 86'400'000, t0 + 4 * minute + 3 * 86'400'000 };
    auto const scale = scale_of(times, minute);
    struct Case {
        double time;
        double index;
    };
    double const t = static_cast<double>(t0);
    // Half way through the three-day gap is index 3.5, since a gap counts as one slot whatever its
    // length. Two minutes past the last bar is 5 + 2 = 7, and one minute before the first is -1.
    for (auto const& [time, index] : std::array<Case, 7> { {
             { t, 0 },
             { t + 2 * minute, 2 },
             { (static_cast<double>(times[3]) + static_cast<double>(times[4])) / 2, 3.5 },
             { static_cast<double>(times[5]) + 2 * minute, 7 },
             { t - minute, -1 },
             { t + 30'000, 0.5 },
             { static_cast<double>(times[4]), 4 },
         } }) {
        EXPECT_DOUBLE_EQ(time_to_bar_index(scale, time), index) << time;
        EXPECT_DOUBLE_EQ(bar_index_to_time(scale, index), time) << index;
    }
}

TEST(TimeToBarIndex, ClampsToTheEndsWithoutAnInterval)
{
    // An interval of 0 gives no step to extrapolate with, and dividing by it would not yield a
    // usable index, so times and indices outside the data stay at the nearest bar.
    std::vector<std::int64_t> const one { t0 };
    auto const single = scale_of(one, 0);
    for (double time : { 0.0, static_cast<double>(t0), static_cast<double>(t0) + 1e9 })
        EXPECT_EQ(time_to_bar_index(single, time), 0.0) << time;
    EXPECT_EQ(bar_index_to_time(single, -3), static_cast<double>(t0));
    EXPECT_EQ(bar_index_to_time(single, 3), static_cast<double>(t0));
    EXPECT_EQ(visible_time_range(single), (VisibleTimeRange { static_cast<double>(t0), static_cast<double>(t0) }));

    std::vector<std::int64_t> const two { t0, t0 + minute };
    auto const pair = scale_of(two, 0);
    // Five minutes past the second bar would be index 6 with a one-minute interval; here it stops
    // at 1.
    EXPECT_EQ(time_to_bar_index(pair, static_cast<double>(t0) + 5 * minute), 1.0);
    EXPECT_EQ(time_to_bar_index(pair, static_cast<double>(t0) - 5 * minute), 0.0);

    // With no bars there is no nearest one either, so the conversions give 0.
    TimeScale const empty {};
    EXPECT_EQ(time_to_bar_index(empty, 1e12), 0.0);
    EXPECT_EQ(bar_index_to_time(empty, 3), 0.0);
    EXPECT_EQ(visible_time_range(empty), (VisibleTimeRange { 0, 0 }));
}

TEST(BarIndexAndX, PlaceTheLastBarRightOffsetSlotsFromTheEdge)
{
    std::vector<std::int64_t> times;
    for (int i = 0; i < 100; ++i)
        times.push_back(t0 + i * minute);
    auto const scale = scale_of(times, minute);
    // right index = 99 + 5 = 104 at x 500; 10 px per slot.
    struct Case {
        double index;
        double x;
    };
    // x = 500 - (104 - index) × 10, so bar 99 lies at 450 and the left edge is index 54.
    for (auto const& [index, x] : std::array<Case, 4> { {
             { 104, 500 },
             { 99, 450 },
             { 54, 0 },
             { 99.5, 455 },
         } }) {
        EXPECT_DOUBLE_EQ(bar_index_to_x(scale, index), x) << index;
        EXPECT_DOUBLE_EQ(x_to_bar_index(scale, x), index) << x;
    }
    auto const range = visible_time_range(scale);
    EXPECT_DOUBLE_EQ(range.left, static_cast<double>(t0 + 54 * minute));
    // Index 104 is five slots past the last bar, so the right end is an extrapolated time and not
    // that of a bar.
    EXPECT_DOUBLE_EQ(range.right, static_cast<double>(t0 + 104 * minute));
}

TEST(BarIndexToTime, ANanIndexStaysInsideTheData)
{
    std::vector<std::int64_t> const times { t0, t0 + minute, t0 + 2 * minute };
    auto const scale = scale_of(times, minute);
    // NaN fails every ordered comparison, so range checks alone do not catch it, and converting it
    // to an integer is undefined. The expected answer is the last bar's time.
    EXPECT_EQ(bar_index_to_time(scale, std::numeric_limits<double>::quiet_NaN()), static_cast<double>(t0 + 2 * minute));
}

} // namespace
} // namespace kovex::chart
