// Axis ticks and the compact number texts of answer charts.
#include <kovex/core/assistant/chat_chart_axis.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// Returns void because ASSERT needs it. The sizes are compared first so that expected[i] stays in
// range; a mismatch leaves this helper, and the test goes on with its next call.
void expect_ticks(double minimum, double maximum, int count, std::vector<double> const& expected)
{
    auto const ticks = nice_axis_ticks(minimum, maximum, count);
    ASSERT_EQ(ticks.size(), expected.size()) << minimum << " to " << maximum << " by " << count;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], expected[i], 1e-12) << minimum << " to " << maximum << " by " << count << " tick " << i;
}

} // namespace

TEST(ChatChartAxisTicks, StepsOfOneTwoTwoAndAHalfOrFive)
{
    // The range is shared among count - 1 gaps and the step is a round number: 0 to 100 by 5 gives
    // 100 / 4 = 25. Ticks are multiples of the step inside the range, so the ends need not be
    // ticks: -3 to 7 gives 0 and 5. From 0.51 to 0.9 the step of 0.5 has no multiple inside, and
    // the list is empty.
    expect_ticks(0, 100, 5, { 0, 25, 50, 75, 100 });
    expect_ticks(0, 1, 6, { 0, 0.2, 0.4, 0.6, 0.8, 1 });
    expect_ticks(-3, 7, 3, { 0, 5 });
    expect_ticks(0.51, 0.9, 2, {});
    expect_ticks(-10, 10, 5, { -10, -5, 0, 5, 10 });
}

TEST(ChatChartAxisTicks, ZeroIsExactlyZero)
{
    // From -0.5 by steps of 0.1 the sixth tick is -2.8e-17 by addition; it is written as zero.
    auto const ticks = nice_axis_ticks(-0.6, 0.3, 10);
    // The ticks run from -0.5 to 0.3, which puts zero at index 5.
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_EQ(ticks[5], 0.0);
    // Negative zero equals 0.0, so the comparison above would accept it; the sign has to be
    // checked by itself.
    EXPECT_FALSE(std::signbit(ticks[5]));
}

// No usable step exists for an empty, reversed or infinite range or for fewer than two ticks. Two
// finite cases join them: the width of -1e308 to 1e308 overflows to infinity, and 5e-324, the
// smallest positive double, becomes zero when divided.
TEST(ChatChartAxisTicks, DegenerateRangesGiveTheMinimumAlone)
{
    auto const nan = std::numeric_limits<double>::quiet_NaN();
    auto const inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(nice_axis_ticks(5, 5, 5), std::vector<double> { 5 });
    EXPECT_EQ(nice_axis_ticks(0, 10, 1), std::vector<double> { 0 });
    EXPECT_EQ(nice_axis_ticks(0, 10, -4), std::vector<double> { 0 });
    EXPECT_EQ(nice_axis_ticks(10, 0, 5), std::vector<double> { 10 });
    EXPECT_EQ(nice_axis_ticks(0, inf, 5), std::vector<double> { 0 });
    EXPECT_EQ(nice_axis_ticks(-1e308, 1e308, 5), std::vector<double> { -1e308 });
    EXPECT_EQ(nice_axis_ticks(0, 5e-324, 5), std::vector<double> { 0 });
    auto const from_nan = nice_axis_ticks(nan, 1, 5);
    // NaN is not equal to itself, so the vector cannot be compared as in the cases above.
    ASSERT_EQ(from_nan.size(), 1u);
    EXPECT_TRUE(std::isnan(from_nan[0]));
}

TEST(ChatChartAxisTicks, NeverMoreThanTwentyAndNeverRepeated)
{
    // The requested count is a wish, not a promise: asking for 100 is capped at max_axis_ticks.
    EXPECT_EQ(nice_axis_ticks(0, 1e6, 100).size(), max_axis_ticks);
    // Near 1e20 a step of 1000 vanishes in rounding: one tick, not twenty copies of it.
    EXPECT_EQ(nice_axis_ticks(1e20, 1e20 + 16384, 20), std::vector<double> { 1e20 });
}

TEST(ChatChartAbbrevAmount, AbbreviatesFromTenThousand)
{
    struct Case {
        double value;
        std::string_view expected;
    };
    // The unit is chosen from the value before rounding, so 9,999.6 gets no K although it reads
    // "10000", and 999,999 reads "1000.0K" instead of moving up to M. Small values keep up to four
    // decimals with trailing zeros dropped, and what rounds to zero loses its minus sign.
    for (auto [value, expected] : std::array<Case, 16> { {
             { 1.234e12, "1.2T" },
             { -2'500'000, "-2.5M" },
             { 3.21e9, "3.2B" },
             { 12'345, "12.3K" },
             { 9'999.6, "10000" },
             { 999'999, "1000.0K" },
             { 250, "250" },
             { -250.4, "-250" },
             { 12.5, "12.5" },
             { 3, "3" },
             { 0, "0" },
             { -0.0, "0" },
             { 0.12345, "0.1235" },
             { 0.5, "0.5" },
             { 0.00001, "0" },
             { -0.00001, "0" },
         } })
        EXPECT_EQ(format_abbrev_amount(value), expected) << value;
    EXPECT_EQ(format_abbrev_amount(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(format_abbrev_amount(-std::numeric_limits<double>::infinity()), "-inf");
}

// An axis whose labels would repeat keeps the decimals that tell its ticks apart, and no more:
// the ticks of a 0.5 % range at 5,124 read with one decimal; others read as format_abbrev_amount.
TEST(ChatChartAxisLabels, KeepAsManyDecimalsAsTellTheTicksApart)
{
    struct Case {
        std::vector<double> ticks;
        std::vector<std::string> expected;
    };
    // Decimals are added until the labels differ. With one decimal 12,300 and 12,340 would both
    // read "12.3K", so the axis takes two, and 0.12345 and 0.12346 need five. The same number of
    // decimals then applies to the whole axis, hence "5124.0". Where nothing repeats, as with 250,
    // 12.5 and 0, each label keeps its own form.
    for (auto const& c : std::vector<Case> {
             { { 5110, 5115, 5120 }, { "5110", "5115", "5120" } },
             { { 5123, 5123.5, 5124, 5124.5 }, { "5123.0", "5123.5", "5124.0", "5124.5" } },
             { { 5123.75, 5124, 5124.25 }, { "5123.8", "5124.0", "5124.2" } },
             { { 12300, 12340, 12380 }, { "12.30K", "12.34K", "12.38K" } },
             { { 0.12345, 0.12346 }, { "0.12345", "0.12346" } },
             { { 250, 12.5, 0 }, { "250", "12.5", "0" } },
             { {}, {} },
         })
        EXPECT_EQ(abbrev_axis_labels(c.ticks), c.expected) << ::testing::PrintToString(c.ticks);
    // A 0.5 % range at 5,124 gives ticks half a point or a quarter apart: every label reads apart.
    auto const ticks = nice_axis_ticks(5124 * 0.9975, 5124 * 1.0025, 5);
    auto const labels = abbrev_axis_labels(ticks);
    // A set drops repeats, so equal sizes mean that no two labels are the same.
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size())
        << ::testing::PrintToString(labels);
}

TEST(ChatChartValue, DollarsWithCentsBelowAThousandThenGroupedWholeDollars)
{
    struct Case {
        double value;
        std::string_view expected;
    };
    // The format also goes by the value before rounding: 999.999 is below a thousand and reads
    // "$1000.00", with cents and no comma. From 1,000 on, halves round away from zero, so 1234.5
    // gives "$1,235" and -1234.5 gives "$-1,235". The minus stands after the dollar sign and is
    // dropped when the amount rounds to zero.
    for (auto [value, expected] : std::array<Case, 10> { {
             { 12.5, "$12.50" },
             { -0.5, "$-0.50" },
             { -0.001, "$0.00" },
             { 999.999, "$1000.00" },
             { 1000, "$1,000" },
             { 1234.5, "$1,235" },
             { -1234.5, "$-1,235" },
             { -1'234'567.8, "$-1,234,568" },
             { 100000, "$100,000" },
             { 2.5e15, "$2,500,000,000,000,000" },
         } })
        EXPECT_EQ(format_chat_chart_value(value), expected) << value;
    // Values that are not finite keep the dollar sign and are written as words.
    EXPECT_EQ(format_chat_chart_value(std::numeric_limits<double>::quiet_NaN()), "$NaN");
    EXPECT_EQ(format_chat_chart_value(std::numeric_limits<double>::infinity()), "$inf");
}
