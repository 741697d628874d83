// Zone names resolve to ids exactly first and then without regard to case; offsets come from
// the zone database at the UTC instant.
#include <kovex/chart/time_zone.h>

#include <kovex/testing/allocation_count.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string_view>

namespace kovex::chart {
namespace {

constexpr double hour_ms = 3'600'000;

TEST(ResolveTimeZone, FindsNamesExactlyThenWithoutCase)
{
    ZoneId const new_york = resolve_time_zone("America/New_York");
    ASSERT_NE(new_york, no_zone);
    EXPECT_EQ(resolve_time_zone("AMERICA/NEW_YORK"), new_york);
    EXPECT_EQ(resolve_time_zone("america/new_york"), new_york);
    EXPECT_NE(resolve_time_zone("Europe/London"), new_york);

    for (std::string_view name : { "", "UTC", "Mars/Olympus", "America/New_York " })
        EXPECT_EQ(resolve_time_zone(name), no_zone) << name;

    // Small letters find the database's own UTC zone, whose offset is always 0.
    ZoneId const utc = resolve_time_zone("utc");
    EXPECT_NE(utc, no_zone);
    EXPECT_EQ(zone_offset_ms(utc, 1.7e12), 0.0);
}

TEST(ResolveTimeZone, KnowsLinkNames)
{
    ZoneId const eastern = resolve_time_zone("US/Eastern");
    ASSERT_NE(eastern, no_zone);
    EXPECT_EQ(zone_offset_ms(eastern, 1'719'835'200'000.0), -4 * hour_ms);
}

TEST(ZoneOffset, FollowsTheZoneRulesAtTheUtcInstant)
{
    ZoneId const new_york = resolve_time_zone("America/New_York");
    ZoneId const tokyo = resolve_time_zone("Asia/Tokyo");
    ZoneId const kolkata = resolve_time_zone("Asia/Kolkata");
    ZoneId const sydney = resolve_time_zone("Australia/Sydney");
    ZoneId const lord_howe = resolve_time_zone("Australia/Lord_Howe");
    ZoneId const santiago = resolve_time_zone("America/Santiago");
    struct Case {
        ZoneId zone;
        double utc_ms;
        double expected;
    };
    for (auto const& [zone, utc_ms, expected] : std::array<Case, 23> { {
             { new_york, 1'719'835'200'000.0, -4 * hour_ms }, // 2024-07-01 12:00 UTC
             { new_york, 1'705'320'000'000.0, -5 * hour_ms }, // 2024-01-15 12:00 UTC
             // 2024-03-10: daylight saving starts at 07:00 UTC exactly.
             { new_york, 1'710'054'000'000.0 - 1, -5 * hour_ms },
             { new_york, 1'710'054'000'000.0, -4 * hour_ms },
             { new_york, 1'710'054'000'000.5, -4 * hour_ms },
             // -1 ms is 1969-12-31 23:59:59.999 UTC, still on the earlier day.
             { new_york, -1.0, -5 * hour_ms },
             { tokyo, 1'719'835'200'000.0, 9 * hour_ms },
             { kolkata, 0.0, 5.5 * hour_ms },
             // Past the last change the zone files list (2037), their yearly rule goes on.
             { new_york, 2'224'756'800'000.0, -4 * hour_ms }, // 2040-07-01 12:00 UTC
             { new_york, 2'210'241'600'000.0, -5 * hour_ms }, // 2040-01-15 12:00 UTC
             // 2040-03-11, the second Sunday of March, 07:00 UTC.
             { new_york, 2'215'062'000'000.0 - 1, -5 * hour_ms },
             { new_york, 2'215'062'000'000.0, -4 * hour_ms },
             { new_york, 4'118'126'400'000.0, -4 * hour_ms }, // 2100-07-01 12:00 UTC
             // Southern summer spans the turn of the year: 2040-01-01 and 2040-07-01.
             { sydney, 2'208'988'800'000.0, 11 * hour_ms },
             { sydney, 2'224'713'600'000.0, 10 * hour_ms },
             // 2040-10-07 02:00 standard time and 2041-04-07 03:00 daylight time.
             { sydney, 2'233'152'000'000.0 - 1, 10 * hour_ms },
             { sydney, 2'233'152'000'000.0, 11 * hour_ms },
             { sydney, 2'248'876'800'000.0 - 1, 11 * hour_ms },
             { sydney, 2'248'876'800'000.0, 10 * hour_ms },
             // Half an hour of daylight saving.
             { lord_howe, 2'208'988'800'000.0, 11 * hour_ms },
             { lord_howe, 2'224'713'600'000.0, 10.5 * hour_ms },
             // Changes at 24:00 local time.
             { santiago, 2'208'988'800'000.0, -3 * hour_ms },
             { santiago, 2'224'713'600'000.0, -4 * hour_ms },
         } })
        EXPECT_EQ(zone_offset_ms(zone, utc_ms), expected) << zone << " at " << utc_ms;
}

TEST(ZoneOffset, IsZeroForNoZoneAndUnusableTimes)
{
    ZoneId const new_york = resolve_time_zone("America/New_York");
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const infinity = std::numeric_limits<double>::infinity();
    for (double time : { nan, infinity, -infinity, 9e15, -9e15 })
        EXPECT_EQ(zone_offset_ms(new_york, time), 0.0) << time;
    for (double time : { 0.0, 1.7e12, -1.7e12 })
        EXPECT_EQ(zone_offset_ms(no_zone, time), 0.0) << time;
    EXPECT_EQ(zone_offset_ms(static_cast<ZoneId>(0xFFFE), 1.7e12), 0.0);
    // The far ends of the range still have an answer: the zone's earliest and latest periods.
    EXPECT_NE(zone_offset_ms(new_york, 8.64e15), 0.0);
    EXPECT_NE(zone_offset_ms(new_york, -8.64e15), 0.0);
}

TEST(ZoneOffset, DoesNotAllocateOnceResolved)
{
    ZoneId const new_york = resolve_time_zone("America/New_York");
    auto const before = testing::allocation_count();
    double sum = 0;
    for (int day = 0; day < 1000; ++day)
        sum += zone_offset_ms(new_york, 1.7e12 + day * 86'400'000.0 * 40);
    EXPECT_EQ(testing::allocation_count(), before);
    EXPECT_LT(sum, 0);
}

} // namespace
} // namespace kovex::chart
