// New York local time from UTC and back, across the daylight-saving changes of 2024 and the
// years up to 2040.
#include <kovex/core/new_york_time.h>

#include <kovex/core/market_time.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>

using namespace kovex::core;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Builds an instant from a UTC date and time, so that the tables below can put UTC and New York
// times side by side.
UtcMs utc(year_month_day date, milliseconds time_of_day)
{
    return UtcMs { sys_days { date } } + time_of_day;
}

// Builds a wall-clock reading with no zone attached. Nothing is checked here, so it can also name
// times that New York never showed, such as 02:30 on 2024-03-10.
NewYorkMs local(year_month_day date, milliseconds time_of_day)
{
    return NewYorkMs { local_days { date } } + time_of_day;
}

// The plain millisecond count, needed for failure messages, for ManualClock and for
// eastern_utc_offset, which take integers and not time points.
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
    // Both sides of each change: 06:59:59.999 UTC is 01:59:59.999 at five hours behind, and one
    // millisecond later the wall clock shows 03:00. In November 06:00 UTC shows 01:00 again. The
    // last row crosses into the previous local year.
    for (auto const& [instant, expected] : std::array<Case, 6> { {
             { utc(2024y / 3 / 10, 6h + 59min + 59s + 999ms), local(2024y / 3 / 10, 1h + 59min + 59s + 999ms) },
             { utc(2024y / 3 / 10, 7h), local(2024y / 3 / 10, 3h) },
             { utc(2024y / 11 / 3, 5h + 59min + 59s), local(2024y / 11 / 3, 1h + 59min + 59s) },
             { utc(2024y / 11 / 3, 6h), local(2024y / 11 / 3, 1h) },
             { utc(2024y / 7 / 1, 16h), local(2024y / 7 / 1, 12h) },
             { utc(2024y / 1 / 1, 3h), local(2023y / 12 / 31, 22h) },
         } }) {
        auto const result = new_york_local_time(instant);
        // The result holds either a time or an error, so this must stop the test before the value
        // is read below.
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
    // The opposite direction, at wall times with one meaning. 03:00 on 10 March is the first after
    // the skipped hour, 3 + 4 = 07:00 UTC. 02:00 on 3 November is the first after the repeated
    // hour, 2 + 5 = 07:00 UTC.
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
    // The skipped span is 02:00 up to but not including 03:00, and the repeated one is 01:00 up to
    // 02:00. The first minute of each is refused too; no instant is picked on the caller's behalf.
    EXPECT_FALSE(new_york_instant(local(2024y / 3 / 10, 2h + 30min)));
    EXPECT_FALSE(new_york_instant(local(2024y / 3 / 10, 2h)));
    EXPECT_FALSE(new_york_instant(local(2024y / 11 / 3, 1h + 30min)));
    EXPECT_FALSE(new_york_instant(local(2024y / 11 / 3, 1h)));
}

TEST(NewYorkClose, IsFourInTheAfternoonInEitherOffset)
{
    // 16:00 is 21:00 UTC in winter and 20:00 UTC in summer. The dates lie on both sides of the
    // changes of 10 March and 3 November.
    EXPECT_EQ(new_york_close(2024y / 3 / 8).value(), utc(2024y / 3 / 8, 21h));
    EXPECT_EQ(new_york_close(2024y / 3 / 15).value(), utc(2024y / 3 / 15, 20h));
    EXPECT_EQ(new_york_close(2024y / 11 / 1).value(), utc(2024y / 11 / 1, 20h));
    EXPECT_EQ(new_york_close(2024y / 11 / 4).value(), utc(2024y / 11 / 4, 21h));
    // An impossible date must fail. Converted to days unchecked, 30 February 2024 would quietly
    // become 1 March.
    EXPECT_FALSE(new_york_close(2024y / 2 / 30));
    EXPECT_FALSE(new_york_close(year { 2024 } / month { 13 } / 1));
}

TEST(NewYorkToday, TurnsAtNewYorkMidnight)
{
    struct Case {
        UtcMs now;
        year_month_day expected;
    };
    // Local midnight is 04:00 UTC in March after the change and 05:00 UTC in January, so a fixed
    // offset would fail one of the pairs.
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
    // The extreme values would overflow once an offset is applied. Year 20000 fits the calendar
    // types and is still refused, so the supported range is narrower than what the types can hold.
    EXPECT_FALSE(new_york_local_time(UtcMs::max()));
    EXPECT_FALSE(new_york_local_time(UtcMs::min()));
    EXPECT_FALSE(new_york_date(UtcMs { sys_days { year { 20000 } / 1 / 1 } }));
    EXPECT_FALSE(new_york_instant(NewYorkMs::max()));
    EXPECT_FALSE(new_york_instant(NewYorkMs::min()));
}

// The zone database and the market clock's fixed rule give one offset for every time from 2007
// to 2040, also past the last change the system's zone files list (2037), and the local times
// of those years name their instants again.
TEST(NewYorkLocalTime, AgreesWithTheMarketClockFrom2007To2040)
{
    // Changes fall on whole UTC hours, so hourly steps meet the first instant of each new offset.
    // That is about 298,000 rounds, and the ASSERT forms stop at the first mismatch.
    for (auto instant = utc(2007y / 1 / 1, 0h); instant < utc(2041y / 1 / 1, 0h); instant += 1h) {
        auto const local_time = new_york_local_time(instant);
        ASSERT_TRUE(local_time);
        // Local and UTC time points belong to different clocks and cannot be subtracted directly,
        // so their counts since the epoch are. The result is -18000 or -14400.
        auto const offset = duration_cast<seconds>(local_time->time_since_epoch() - instant.time_since_epoch());
        ASSERT_EQ(offset.count(), eastern_utc_offset(ms_of(instant))) << ms_of(instant);
        // An hour that a change repeats has two instants; the others read back as themselves.
        if (auto const back = new_york_instant(*local_time)) {
            // A refusal is passed over here, because 01:00 on 2024-11-03 comes from both 05:00 and
            // 06:00 UTC. The checks after the loop make sure that refusals and answers still fall
            // in the right places past 2037.
            ASSERT_EQ(*back, instant) << ms_of(instant);
        }
    }
    // In 2038 the second Sunday of March is the 14th and the first Sunday of November is the 7th,
    // so these two times are skipped and repeated.
    EXPECT_FALSE(new_york_instant(local(2038y / 3 / 14, 2h + 30min)));
    EXPECT_FALSE(new_york_instant(local(2038y / 11 / 7, 1h + 30min)));
    EXPECT_EQ(new_york_instant(local(2038y / 7 / 1, 12h)), utc(2038y / 7 / 1, 16h));
}
