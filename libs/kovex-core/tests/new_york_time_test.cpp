// New York local time from UTC and back, across the daylight-saving changes of 2024.
#include <kovex/core/new_york_time.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>

using namespace kovex::core;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

UtcMs utc(year_month_day date, milliseconds time_of_day)
{
    return UtcMs { sys_days { date } } + time_of_day;
}

NewYorkMs local(year_month_day date, milliseconds time_of_day)
{
    return NewYorkMs { local_days { date } } + time_of_day;
}

std::int64_t ms_of(UtcMs instant)
{
    return instant.time_since_epoch().count();
}

} // namespace

TEST(NewYorkLocalTime, FollowsTheDaylightSavingChanges)
{
    struct Case {
        UtcMs instant;
        NewYorkMs expected;
    };
    for (auto const& [instant, expected] : std::array<Case, 6> { {
             { utc(2024y / 3 / 10, 6h + 59min + 59s + 999ms), local(2024y / 3 / 10, 1h + 59min + 59s + 999ms) },
             { utc(2024y / 3 / 10, 7h), local(2024y / 3 / 10, 3h) },
             { utc(2024y / 11 / 3, 5h + 59min + 59s), local(2024y / 11 / 3, 1h + 59min + 59s) },
             { utc(2024y / 11 / 3, 6h), local(2024y / 11 / 3, 1h) },
             { utc(2024y / 7 / 1, 16h), local(2024y / 7 / 1, 12h) },
             { utc(2024y / 1 / 1, 3h), local(2023y / 12 / 31, 22h) },
         } }) {
        auto const result = new_york_local_time(instant);
        ASSERT_TRUE(result) << ms_of(instant) << ": " << result.error().message;
        EXPECT_EQ(*result, expected) << ms_of(instant);
    }
}

TEST(NewYorkInstant, NamesTheInstantOfAWallClockTime)
{
    struct Case {
        NewYorkMs wall;
        UtcMs expected;
    };
    for (auto const& [wall, expected] : std::array<Case, 5> { {
             { local(2024y / 3 / 10, 1h + 59min), utc(2024y / 3 / 10, 6h + 59min) },
             { local(2024y / 3 / 10, 3h), utc(2024y / 3 / 10, 7h) },
             { local(2024y / 11 / 3, 2h), utc(2024y / 11 / 3, 7h) },
             { local(2024y / 7 / 1, 12h + 250ms), utc(2024y / 7 / 1, 16h + 250ms) },
             { local(2024y / 1 / 15, 0h), utc(2024y / 1 / 15, 5h) },
         } }) {
        auto const result = new_york_instant(wall);
        ASSERT_TRUE(result) << wall.time_since_epoch().count() << ": " << result.error().message;
        EXPECT_EQ(*result, expected) << wall.time_since_epoch().count();
    }
}

TEST(NewYorkInstant, RefusesTimesSkippedOrRepeatedByAChange)
{
    EXPECT_FALSE(new_york_instant(local(2024y / 3 / 10, 2h + 30min)));
    EXPECT_FALSE(new_york_instant(local(2024y / 3 / 10, 2h)));
    EXPECT_FALSE(new_york_instant(local(2024y / 11 / 3, 1h + 30min)));
    EXPECT_FALSE(new_york_instant(local(2024y / 11 / 3, 1h)));
}

TEST(NewYorkClose, IsFourInTheAfternoonInEitherOffset)
{
    EXPECT_EQ(new_york_close(2024y / 3 / 8).value(), utc(2024y / 3 / 8, 21h));
    EXPECT_EQ(new_york_close(2024y / 3 / 15).value(), utc(2024y / 3 / 15, 20h));
    EXPECT_EQ(new_york_close(2024y / 11 / 1).value(), utc(2024y / 11 / 1, 20h));
    EXPECT_EQ(new_york_close(2024y / 11 / 4).value(), utc(2024y / 11 / 4, 21h));
    EXPECT_FALSE(new_york_close(2024y / 2 / 30));
    EXPECT_FALSE(new_york_close(year { 2024 } / month { 13 } / 1));
}

TEST(NewYorkToday, TurnsAtNewYorkMidnight)
{
    struct Case {
        UtcMs now;
        year_month_day expected;
    };
    for (auto const& [now, expected] : std::array<Case, 4> { {
             { utc(2024y / 3 / 15, 3h + 59min + 59s + 999ms), 2024y / 3 / 14 },
             { utc(2024y / 3 / 15, 4h), 2024y / 3 / 15 },
             { utc(2024y / 1 / 15, 4h + 59min), 2024y / 1 / 14 },
             { utc(2024y / 1 / 15, 5h), 2024y / 1 / 15 },
         } }) {
        ManualClock clock(ms_of(now));
        EXPECT_EQ(new_york_today(clock).value(), expected) << ms_of(now);
    }
}

TEST(NewYorkTime, RefusesInstantsBeyondTheSupportedYears)
{
    EXPECT_FALSE(new_york_local_time(UtcMs::max()));
    EXPECT_FALSE(new_york_local_time(UtcMs::min()));
    EXPECT_FALSE(new_york_date(UtcMs { sys_days { year { 20000 } / 1 / 1 } }));
    EXPECT_FALSE(new_york_instant(NewYorkMs::max()));
    EXPECT_FALSE(new_york_instant(NewYorkMs::min()));
}
