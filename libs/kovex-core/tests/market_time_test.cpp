// The Eastern offset by the fixed daylight-saving rule, Eastern date-times and timestamps.
#include <kovex/core/market_time.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

using namespace kovex::core;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Adds the time of day to the date's midnight, so the time may be 24h or more, or below zero. That
// reaches days a year_month_day cannot name: 32767-12-31 plus 24h is the first millisecond of year
// 32768.
constexpr std::int64_t utc_ms(year_month_day date, milliseconds time_of_day = 0ms)
{
    return (sys_days(date).time_since_epoch() + time_of_day).count();
}

// The two ends of the 64-bit range. Adding an offset or rounding at these values could overflow,
// so they show that the functions check the range before they calculate.
constexpr auto earliest = std::numeric_limits<std::int64_t>::min();
constexpr auto latest = std::numeric_limits<std::int64_t>::max();

} // namespace

// Daylight time runs from 2:00 EST on the second Sunday of March, which is 07:00 UTC, to 2:00 EDT
// on the first Sunday of November, which is 06:00 UTC. Each edge is tried just before and at the
// change.
TEST(EasternUtcOffset, FollowsTheFixedRuleOfTheUtcYear)
{
    struct Case {
        std::string_view utc;
        std::int64_t unix_ms;
        std::int32_t expected;
    };
    // March 2026 starts on a Sunday, so the change must come on the 8th and not the 1st. In 1990
    // the rule already gives -14400 on 20 March, because it is applied to all years alike. The two
    // extreme instants get the winter offset instead of an error.
    for (auto [utc, unix_ms, expected] : std::array<Case, 17> { {
             { "2024-03-10 06:59:59", utc_ms(2024y / March / 10, 6h + 59min + 59s), -18000 },
             { "2024-03-10 07:00:00", utc_ms(2024y / March / 10, 7h), -14400 },
             { "2024-11-03 05:59:59", utc_ms(2024y / November / 3, 5h + 59min + 59s), -14400 },
             { "2024-11-03 05:59:59.999", utc_ms(2024y / November / 3, 6h - 1ms), -14400 },
             { "2024-11-03 06:00:00", utc_ms(2024y / November / 3, 6h), -18000 },
             { "2026-03-01 07:00:00 (a Sunday, the first)", utc_ms(2026y / March / 1, 7h), -18000 },
             { "2026-03-08 06:59:59", utc_ms(2026y / March / 8, 6h + 59min + 59s), -18000 },
             { "2026-03-08 07:00:00", utc_ms(2026y / March / 8, 7h), -14400 },
             { "2026-11-01 05:59:59", utc_ms(2026y / November / 1, 5h + 59min + 59s), -14400 },
             { "2026-11-01 06:00:00", utc_ms(2026y / November / 1, 6h), -18000 },
             { "2024-07-04 16:00:00", utc_ms(2024y / July / 4, 16h), -14400 },
             { "2025-01-01 02:00:00 (still 2024 in New York)", utc_ms(2025y / January / 1, 2h), -18000 },
             { "1990-03-20 12:00:00 (the rule applies before 2007)", utc_ms(1990y / March / 20, 12h), -14400 },
             { "3000-07-01 00:00:00", utc_ms(3000y / July / 1), -14400 },
             { "1969-12-31 23:59:59.999", -1, -18000 },
             { "earliest instant", earliest, -18000 },
             { "latest instant", latest, -18000 },
         } })
        EXPECT_EQ(eastern_utc_offset(unix_ms), expected) << utc << " (" << unix_ms << " ms)";
}

TEST(EasternDateTimeFromMs, SplitsTheUtcInstantAndCarriesNegativeMilliseconds)
{
    // One millisecond before the epoch must round down, not towards zero: day -1, second 86399 and
    // 999 ms, so that no field is negative.
    auto before_epoch = eastern_datetime_from_ms(-1);
    ASSERT_TRUE(before_epoch);
    EXPECT_EQ(before_epoch->utc_date, 1969y / December / 31);
    EXPECT_EQ(before_epoch->utc_second_of_day, 86399);
    EXPECT_EQ(before_epoch->nanosecond, 999'000'000);
    EXPECT_EQ(before_epoch->utc_offset, -18000);

    // 13:30:05.123 UTC on a summer-time day. The date and second fields stay in UTC and the offset
    // is kept beside them.
    auto open = eastern_datetime_from_ms(1'710'509'405'123);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->utc_date, 2024y / March / 15);
    EXPECT_EQ(open->utc_second_of_day, 13 * 3600 + 30 * 60 + 5);
    EXPECT_EQ(open->nanosecond, 123'000'000);
    EXPECT_EQ(open->utc_offset, -14400);
    // The local time is the UTC second plus the offset, 13:30:05 less four hours. It carries whole
    // seconds, so the 123 ms do not appear.
    EXPECT_EQ(eastern_local_time(*open), local_days(2024y / March / 15) + 9h + 30min + 5s);
}

TEST(EasternDateTimeFromMs, IsNoneOnlyOutsideTheCalendarRange)
{
    struct Case {
        std::string_view utc;
        std::int64_t unix_ms;
        bool in_range;
    };
    // The limits are those of std::chrono::year, -32767 to 32767. The rows sit one millisecond
    // apart on both sides of each limit, and the extreme instants must give no value rather than a
    // wrapped date.
    for (auto [utc, unix_ms, in_range] : std::array<Case, 6> { {
             { "32767-12-31 23:59:59.999", utc_ms(year(32767) / December / 31, 24h - 1ms), true },
             { "32768-01-01 00:00:00", utc_ms(year(32767) / December / 31, 24h), false },
             { "-32767-01-01 00:00:00", utc_ms(year(-32767) / January / 1), true },
             { "-32768-12-31 23:59:59.999", utc_ms(year(-32767) / January / 1) - 1, false },
             { "earliest instant", earliest, false },
             { "latest instant", latest, false },
         } })
        EXPECT_EQ(eastern_datetime_from_ms(unix_ms).has_value(), in_range) << utc;
}

TEST(FormatEasternTimestamp, WritesNewYorkWallClockTime)
{
    struct Case {
        std::optional<std::int64_t> unix_ms;
        std::string_view expected;
    };
    // Milliseconds are cut, not rounded: 405'999 still shows second 05. In November the text steps
    // back from 01:59:59 to 01:00:00, so these texts do not sort by time. The year -32768 row has
    // a UTC date in range but a New York date below the smallest std::chrono::year. An absent or
    // unrepresentable time gives an empty text.
    for (auto [unix_ms, expected] : std::array<Case, 10> { {
             { 1'710'509'405'000, "2024-03-15 09:30:05" },
             { 1'710'509'405'999, "2024-03-15 09:30:05" },
             { -1, "1969-12-31 18:59:59" },
             { 0, "1969-12-31 19:00:00" },
             { utc_ms(2024y / November / 3, 6h - 1s), "2024-11-03 01:59:59" },
             { utc_ms(2024y / November / 3, 6h), "2024-11-03 01:00:00" },
             { utc_ms(999y / January / 1, 12h), "0999-01-01 07:00:00" },
             { utc_ms(year(-32767) / January / 1), "-32768-12-31 19:00:00" },
             { std::nullopt, "" },
             { latest, "" },
         } })
        EXPECT_EQ(format_eastern_timestamp(unix_ms), expected) << (unix_ms ? std::to_string(*unix_ms) : "absent");
}

TEST(UnixTimeMs, ReadsTheClockAndIsNeverNegative)
{
    ManualClock clock(1'710'509'405'123);
    EXPECT_EQ(unix_time_ms(clock), 1'710'509'405'123);
    // 999 microseconds do not complete a millisecond, so the reading must not change.
    clock.advance(999us);
    EXPECT_EQ(unix_time_ms(clock), 1'710'509'405'123);

    // A clock set before 1970 reads as 0, whether by 5 ms or by a whole day.
    EXPECT_EQ(unix_time_ms(ManualClock(-5)), 0);
    EXPECT_EQ(unix_time_ms(ManualClock(-86'400'000)), 0);

    // This line reads the machine's own clock, so it needs one set later than the start of 2024.
    EXPECT_GT(unix_time_ms(kovex::core::system_clock()), utc_ms(2024y / January / 1));
}
