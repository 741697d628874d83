// Time-axis ticks on round local times and the labels kept without overlap.
#include <kovex/chart/time_ticks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kovex::chart {
namespace {

constexpr double hour = 3'600'000;
constexpr double day = 86'400'000;
// 2024-01-05 00:00 UTC.
constexpr double jan_5 = 1'704'412'800'000;

std::vector<std::string> labels(std::vector<TimeTick> const& ticks)
{
    std::vector<std::string> texts;
    for (auto const& tick : ticks)
        texts.push_back(tick.label);
    return texts;
}

TEST(TimeAxisTicks, PicksTheStepFromTheLadder)
{
    // 8 hours from 20:00 on 4 January in a zone five hours behind UTC.
    double const offset = -5 * hour;
    // Local time is UTC plus the offset, so the offset is subtracted to get the UTC instant of
    // 20:00 local, which is 01:00 UTC on 5 January.
    double const start = jan_5 - 4 * hour - offset;
    auto const ticks = time_axis_ticks(start, start + 8 * hour, 8, offset, 0);
    // Eight hours in steps of one hour give nine ticks, as both ends count. The fifth is local
    // midnight, so it shows the date and is major.
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_EQ(ticks[0], (TimeTick { "20:00", start, false }));
    EXPECT_EQ(ticks[4], (TimeTick { "Jan 5", start + 4 * hour, true }));
    EXPECT_EQ(ticks[8].label, "04:00");

    // 16 days: every second day since the epoch, day 1 of a month as its name.
    auto const days = time_axis_ticks(jan_5 + 20 * day, jan_5 + 36 * day, 8, 0, 0);
    ASSERT_FALSE(days.empty());
    EXPECT_TRUE(std::all_of(
        days.begin(), days.end(), [](TimeTick const& t) { return static_cast<std::int64_t>(t.time / day) % 2 == 0; }));
    auto const february = std::find_if(days.begin(), days.end(), [](TimeTick const& t) { return t.major; });
    ASSERT_NE(february, days.end());
    EXPECT_EQ(february->label, "Feb");

    // Quarters, then even years over 30 years.
    auto const quarters = time_axis_ticks(jan_5, jan_5 + 700 * day, 8, 0, 0);
    // 700 days from 5 January 2024 end in December 2025, so the quarters run from April 2024 to
    // October 2025. January 2025 reads as a month, not as a year.
    EXPECT_EQ(labels(quarters), (std::vector<std::string> { "Apr", "Jul", "Oct", "Jan", "Apr", "Jul", "Oct" }));
    auto const years = time_axis_ticks(jan_5, jan_5 + 30 * 365.25 * day, 8, 0, 0);
    ASSERT_FALSE(years.empty());
    // 2024 began before the range does, so the first even year in it is 2026.
    EXPECT_EQ(years.front().label, "2026");
    EXPECT_EQ(years[1].label, "2028");
}

TEST(TimeAxisTicks, StartsAtTheFirstBarAndRefusesUnusableRanges)
{
    // The last argument is the time of the first bar. At 3.5 hours it removes the hourly ticks
    // from 0 to 3, and 4 is the first one left.
    auto const ticks = time_axis_ticks(jan_5, jan_5 + 8 * hour, 8, 0, static_cast<std::int64_t>(jan_5 + 3.5 * hour));
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().time, jan_5 + 4 * hour);

    // One-second steps: the ticks of the first minute after midnight read as the date.
    auto const seconds = time_axis_ticks(jan_5 - 3000, jan_5 + 5000, 8, 0, 0);
    auto const midnight
        = std::find_if(seconds.begin(), seconds.end(), [](TimeTick const& t) { return t.time == jan_5; });
    ASSERT_NE(midnight, seconds.end());
    EXPECT_TRUE(midnight->major);
    EXPECT_EQ(midnight->label, "Jan 5");
    EXPECT_TRUE(std::next(midnight)->major);

    EXPECT_TRUE(time_axis_ticks(jan_5, jan_5, 8, 0, 0).empty());
    EXPECT_TRUE(time_axis_ticks(jan_5, jan_5 + hour, 8, std::nan(""), 0).empty());
    // Asking for a billion ticks stops at a fixed limit of 10,000, which bounds the work and
    // memory for a huge range.
    EXPECT_EQ(time_axis_ticks(0, 1e15, 1e9, 0, 0).size(), 10'000u);
}

TEST(PlaceTimeLabels, KeepsMajorLabelsFirstAndTwelvePixelsApart)
{
    auto const tick = [](char const* label, bool major) { return TimeTick { label, 0, major }; };
    // The second number is half the label's width. "Jan 5" is placed first and covers 125 to 155.
    // "09:00" ends at 115, only 10 px away, and is dropped; "11:00" starts at 167, exactly 12 px
    // away, and stays. "12:00" would start at 185, inside "11:00", which ends at 197, while
    // "13:00" starts at 225 and fits.
    std::vector<TimeLabelCandidate> const candidates {
        { 100, 15, tick("09:00", false) },
        { 140, 15, tick("Jan 5", true) },
        { 182, 15, tick("11:00", false) },
        { 200, 15, tick("12:00", false) },
        { 240, 15, tick("13:00", false) },
    };
    EXPECT_EQ(labels(place_time_labels(candidates)), (std::vector<std::string> { "Jan 5", "11:00", "13:00" }));
}

} // namespace
} // namespace kovex::chart
