// Calendar breakdown and the date and time texts of the chart.
#include <kovex/chart/date_format.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace kovex::chart {
namespace {

// Checks the calendar arithmetic first, in both directions, and then the texts built from it:
// clock parts, axis ticks, crosshair dates and countdowns. Instants are milliseconds since 1970
// held in doubles, and utc_ms builds them for the text tests through days_from_civil, so a fault
// there shows up in several tests. Bad instants such as NaN must give no parts or an empty text.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double day_ms = 86'400'000;

// The month here counts from 1, as in days_from_civil, while DateParts counts it from 0: March is
// 3 in a call to this helper but 2 in a DateParts value.
double utc_ms(std::int64_t year, std::int32_t month, std::int32_t day, int hour = 0, int minute = 0, int second = 0)
{
    return static_cast<double>(days_from_civil(year, month, day)) * day_ms + hour * 3'600'000.0 + minute * 60'000.0
        + second * 1000.0;
}

TEST(DatePartsFromMs, BreaksInstantsDownOnTheProlepticCalendar)
{
    struct Case {
        double time;
        std::optional<DateParts> expected;
    };
    // The last field is the weekday with Sunday as 0, so 1970-01-01, a Thursday, has 4. Times
    // before 1970 must round down to the earlier day: -1 is the last second of 1969. The limits of
    // 8.64e15 are 100 million days either way and still valid; doubles are exact there, so adding
    // 1 tests the very next millisecond.
    for (auto const& [time, expected] : std::array<Case, 10> { {
             { 0, DateParts { 1970, 0, 1, 0, 0, 0, 4 } },
             { -1, DateParts { 1969, 11, 31, 23, 59, 59, 3 } },
             { -0.5, DateParts { 1970, 0, 1, 0, 0, 0, 4 } }, // truncated toward zero
             { 1'709'649'000'000, DateParts { 2024, 2, 5, 14, 30, 0, 2 } },
             { 951'782'400'000, DateParts { 2000, 1, 29, 0, 0, 0, 2 } },
             { 8.64e15, DateParts { 275760, 8, 13, 0, 0, 0, 6 } },
             { -8.64e15, DateParts { -271821, 3, 20, 0, 0, 0, 2 } },
             { 8.64e15 + 1, std::nullopt },
             { not_a_number, std::nullopt },
             { std::numeric_limits<double>::infinity(), std::nullopt },
         } })
        EXPECT_EQ(date_parts_from_ms(time), expected) << time;
}

TEST(DaysFromCivil, InvertsTheBreakdown)
{
    struct Case {
        std::int64_t year;
        std::int32_t month;
        std::int32_t day;
        std::int64_t days;
    };
    // There is a year 0 in this calendar: the last day of year -1 is -719529, directly before the
    // first day of year 0. The 2000-03-01 row lies just after a leap day.
    for (auto const& [year, month, day, days] : std::array<Case, 6> { {
             { 1970, 1, 1, 0 },
             { 1969, 12, 31, -1 },
             { 2000, 3, 1, 11'017 },
             { 2024, 3, 5, 19'787 },
             { 0, 1, 1, -719'528 },
             { -1, 12, 31, -719'529 },
         } })
        EXPECT_EQ(days_from_civil(year, month, day), days) << year << "-" << month << "-" << day;

    // The range reaches about 2190 years to each side of 1970 and so includes negative years. The
    // step of 997 days keeps the loop short while landing on different months and weekdays.
    for (std::int64_t days = -800'000; days <= 800'000; days += 997) {
        auto const parts = date_parts_from_ms(static_cast<double>(days) * day_ms);
        ASSERT_TRUE(parts);
        // The breakdown's month counts from 0, so 1 is added before converting back.
        EXPECT_EQ(days_from_civil(parts->year, parts->month + 1, parts->day), days);
    }
}

TEST(ClockTexts, PadAndJoin)
{
    EXPECT_EQ(two_digit_clock(9, 5), "09:05");
    EXPECT_EQ(two_digit_clock(13, 45), "13:45");
    EXPECT_EQ(two_digit_clock(0, 0), "00:00");
    // Two digits are a minimum, not a limit: 100 is written in full.
    EXPECT_EQ(two_digit_clock(100, 10), "100:10");
    // The smallest 64-bit value has no positive counterpart, so a conversion that negated it first
    // would overflow.
    EXPECT_EQ(int_to_text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(int_to_text(2024), "2024");
    EXPECT_EQ(month_name(0), "Jan");
    EXPECT_EQ(month_name(11), "Dec");
    EXPECT_EQ(month_name(12), "");
    EXPECT_EQ(month_name(-1), "");
    EXPECT_EQ(weekday_name(6), "Sat");
    EXPECT_EQ(weekday_name(7), "");
}

TEST(FormatTimeTickLabel, WritesTheStepsUnit)
{
    double const instant = utc_ms(2024, 3, 5, 9, 30, 15);
    struct Case {
        TimeLabelKind kind;
        double offset;
        std::string_view expected;
    };
    // The offset is added to the instant before it is broken down: ten hours back from 09:30 is
    // 23:30 on the day before, hence "Mar 4". The Second kind also writes hours and minutes, so
    // the 15 seconds do not appear.
    for (auto const& [kind, offset, expected] : std::array<Case, 8> { {
             { TimeLabelKind::Year, 0, "2024" },
             { TimeLabelKind::Month, 0, "Mar" },
             { TimeLabelKind::Day, 0, "Mar 5" },
             { TimeLabelKind::Hour, 0, "09:30" },
             { TimeLabelKind::Minute, 0, "09:30" },
             { TimeLabelKind::Second, 0, "09:30" },
             { TimeLabelKind::Minute, -5 * 3'600'000.0, "04:30" },
             { TimeLabelKind::Day, -10 * 3'600'000.0, "Mar 4" },
         } })
        EXPECT_EQ(format_time_tick_label(instant, kind, offset), expected) << expected;
    EXPECT_EQ(format_time_tick_label(not_a_number, TimeLabelKind::Year, 0), "");
}

TEST(FormatCrosshairDate, WritesTheLocalDate)
{
    ZoneId const new_york = resolve_time_zone("America/New_York");
    struct Case {
        double time;
        ZoneId zone;
        bool with_time;
        std::string_view expected;
    };
    // The zone's offset depends on the date: New York is five hours behind UTC in March, before
    // the clock change, and four in July. In the July row 02:00 UTC therefore becomes 22:00 of the
    // previous day, which changes weekday, day and month.
    for (auto const& [time, zone, with_time, expected] : std::array<Case, 7> { {
             { utc_ms(2024, 3, 5, 14, 30), no_zone, false, "Tue 5 Mar '24" },
             { utc_ms(2024, 3, 5, 14, 30), no_zone, true, "Tue 5 Mar '24 14:30" },
             { utc_ms(2007, 1, 1), no_zone, false, "Mon 1 Jan '07" },
             { utc_ms(2024, 3, 5, 14, 30), new_york, true, "Tue 5 Mar '24 09:30" },
             { utc_ms(2024, 7, 1, 2, 0), new_york, true, "Sun 30 Jun '24 22:00" },
             { utc_ms(2000, 2, 29), no_zone, false, "Tue 29 Feb '00" },
             { not_a_number, new_york, true, "" },
         } })
        EXPECT_EQ(format_crosshair_date(time, zone, with_time), expected) << expected;
}

TEST(FormatCountdown, RoundsUpToWholeSeconds)
{
    struct Case {
        double remaining;
        std::string_view expected;
    };
    // Any part of a second counts as a whole one: 3'599'001 ms becomes 3600 s and so gains the
    // hours field. Hours are not padded and do not roll over into days, so 90'000'000 ms reads
    // 25:00:00.
    for (auto const& [remaining, expected] : std::array<Case, 12> { {
             { 65'000, "01:05" },
             { 64'001, "01:05" },
             { 3'599'000, "59:59" },
             { 3'599'001, "1:00:00" },
             { 3'600'000, "1:00:00" },
             { 86'399'000, "23:59:59" },
             { 90'000'000, "25:00:00" },
             { 0, "00:00" },
             { -5000, "00:00" },
             { not_a_number, "00:00" },
             { std::numeric_limits<double>::infinity(), "00:00" },
             { 1, "00:01" },
         } })
        EXPECT_EQ(format_countdown(remaining), expected) << remaining;
    // Huge finite times are limited to the largest unsigned 64-bit count of seconds,
    // 18446744073709551615, which is this many hours and 15 seconds. Infinity, in the table above,
    // gives zero instead.
    EXPECT_EQ(format_countdown(1e300), "5124095576030431:00:15");
}

} // namespace
} // namespace kovex::chart
