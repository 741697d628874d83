// The POSIX TZ rule at the end of a compiled zone file: reading it and applying it.
#include "zone_rule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::chart {
namespace {

TEST(ParseZoneRule, ReadsOffsetsAndChangeDays)
{
    // POSIX offsets count west of UTC as positive, so the sign flips: EST5 becomes -18000 s. EDT
    // gives no offset and defaults to one hour ahead of standard, and a date without a time
    // changes at 02:00, hence 7200.
    auto const new_york = parse_zone_rule("EST5EDT,M3.2.0,M11.1.0");
    ASSERT_TRUE(new_york);
    EXPECT_EQ(new_york->standard_offset_s, -5 * 3600);
    EXPECT_TRUE(new_york->has_daylight);
    EXPECT_EQ(new_york->daylight_offset_s, -4 * 3600);
    EXPECT_EQ(new_york->daylight_start.month, 3);
    EXPECT_EQ(new_york->daylight_start.week, 2);
    EXPECT_EQ(new_york->daylight_start.weekday, 0);
    EXPECT_EQ(new_york->daylight_start.time_s, 7200);
    EXPECT_EQ(new_york->daylight_end.month, 11);

    // Angle brackets let a name hold digits and signs, so the offset is the -10:30 after them: 10
    // * 3600 + 30 * 60 = 37800. The explicit -11 replaces the one-hour default, leaving a
    // half-hour shift.
    auto const lord_howe = parse_zone_rule("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");
    ASSERT_TRUE(lord_howe);
    EXPECT_EQ(lord_howe->standard_offset_s, 37'800);
    EXPECT_EQ(lord_howe->daylight_offset_s, 39'600);

    // A change time may be negative: /-1 is 23:00 on the day before. An explicit /0 must stay
    // midnight and not fall back to 02:00.
    auto const nuuk = parse_zone_rule("<-02>2<-01>,M3.5.0/-1,M10.5.0/0");
    ASSERT_TRUE(nuuk);
    EXPECT_EQ(nuuk->daylight_start.time_s, -3600);
    EXPECT_EQ(nuuk->daylight_end.time_s, 0);

    auto const santiago = parse_zone_rule("<-04>4<-03>,M9.1.6/24,M4.1.6/24");
    ASSERT_TRUE(santiago);
    EXPECT_EQ(santiago->daylight_start.time_s, 86'400);
    EXPECT_EQ(santiago->daylight_start.weekday, 6);

    auto const tokyo = parse_zone_rule("JST-9");
    ASSERT_TRUE(tokyo);
    EXPECT_EQ(tokyo->standard_offset_s, 9 * 3600);
    EXPECT_FALSE(tokyo->has_daylight);
}

TEST(ParseZoneRule, RefusesBrokenTexts)
{
    // Daylight time without both dates is refused, as are leftover characters and values just out
    // of range: week 6, weekday 7, J0, and day 366 where counting from 0 ends at 365.
    for (std::string_view text :
        { "", "EST", "ES5", "<EST5", "EST5EDT", "EST5EDT,M3.2.0", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.6.0,M11.1.0",
            "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,M3.2.0,M11.1.0x", "EST5EDT,J0,J100", "EST5EDT,366,J100", "EST5x" })
        EXPECT_EQ(parse_zone_rule(text), std::nullopt) << text;
}

TEST(ZoneRuleOffset, CountsJulianDaysWithAndWithoutTheLeapDay)
{
    constexpr std::int64_t march_first_2040 = 2'214'172'800;
    constexpr std::int64_t february_29_2040 = 2'214'086'400;
    constexpr std::int64_t march_first_2041 = 2'245'708'800;
    struct Case {
        std::string_view rule;
        std::int64_t utc_seconds;
        std::int32_t expected;
    };
    // With AAA at offset 0, local standard time equals UTC, so each pair straddles the change by
    // one second. In 2041, a common year, day 59 is 1 March.
    for (auto const& [rule, utc_seconds, expected] : std::array<Case, 6> { {
             // J60 is 1 March in every year; 59 counted from 0 is 29 February in a leap year.
             { "AAA0BBB,J60/0,J300/0", march_first_2040 - 1, 0 },
             { "AAA0BBB,J60/0,J300/0", march_first_2040, 3600 },
             { "AAA0BBB,59/0,300/0", february_29_2040 - 1, 0 },
             { "AAA0BBB,59/0,300/0", february_29_2040, 3600 },
             { "AAA0BBB,59/0,300/0", march_first_2041 - 1, 0 },
             { "AAA0BBB,59/0,300/0", march_first_2041, 3600 },
         } }) {
        auto const parsed = parse_zone_rule(rule);
        ASSERT_TRUE(parsed) << rule;
        EXPECT_EQ(zone_rule_offset_s(*parsed, utc_seconds), expected) << rule << " at " << utc_seconds;
    }
}

TEST(TzifFooter, IsTheLastLineOfAVersionTwoFile)
{
    using namespace std::string_literals;
    // The s suffix keeps the bytes after an embedded NUL.
    EXPECT_EQ(tzif_footer("TZif2\0\0data\nEST5EDT,M3.2.0,M11.1.0\n"s), "EST5EDT,M3.2.0,M11.1.0");
    // An empty footer is still a footer, distinct from nullopt.
    EXPECT_EQ(tzif_footer("TZif3data\n\n"s), "");
    // A NUL version byte marks version 1, which has no footer.
    EXPECT_EQ(tzif_footer("TZif\0data\nEST5\n"s), std::nullopt);
    EXPECT_EQ(tzif_footer("TZif2data\nEST5"s), std::nullopt);
    EXPECT_EQ(tzif_footer("XXXX2data\nEST5\n"s), std::nullopt);
}

} // namespace
} // namespace kovex::chart
