// Number texts: grouping, signs, trimmed decimals, prices on their grid and abbreviations.
#include <kovex/core/format.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

// Pins the exact text that the number formatters write, with tables of inputs run through one loop
// per formatter. The rules that recur are that the sign is decided after rounding, so a value that
// rounds to zero shows no minus, that a missing value becomes the absent mark, and that ties are
// treated differently by prices and by plain numbers. The formatters are called without shared
// state, so rows can be added or reordered freely. The row types declared first serve several
// tests; others declare their own.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Row for formatters that are told how many decimals to write. The expected text is a view, which
// is fine for the string literals used here.
struct DecimalsCase {
    double value;
    unsigned decimals;
    std::string_view expected;
};

// Row for formatters that settle the decimals themselves.
struct ValueCase {
    double value;
    std::string_view expected;
};

} // namespace

TEST(FormatGrouped, SeparatesThousandsAfterRounding)
{
    // Ties go to the even digit: -1234.5 gives -1,234 and 1235.5 gives 1,236. Grouping comes after
    // rounding, so 999.996 becomes 1000.00 and then gains a separator. The minus follows the
    // rounded digits: -0.001 loses it as 0.00, while -0.005001 keeps it as -0.01. Not-a-number
    // carries no sign, whatever its sign bit.
    for (auto [value, decimals, expected] : std::array<DecimalsCase, 20> { {
             { 1234567.891, 2, "1,234,567.89" },
             { -1234.5, 0, "-1,234" },
             { 1235.5, 0, "1,236" },
             { 0.5, 3, "0.500" },
             { -0.001, 2, "0.00" },
             { -1e-7, 2, "0.00" },
             { -0.4, 0, "0" },
             { -0.005001, 2, "-0.01" },
             { -0.0, 2, "0.00" },
             { 0, 0, "0" },
             { 123, 0, "123" },
             { 1234, 0, "1,234" },
             { 123456, 1, "123,456.0" },
             { 999.996, 2, "1,000.00" },
             { 1e15, 2, "1,000,000,000,000,000.00" },
             { -1e21, 0, "-1,000,000,000,000,000,000,000" },
             { not_a_number, 2, "NaN" },
             { -not_a_number, 2, "NaN" },
             { infinity, 2, "inf" },
             { -infinity, 0, "-inf" },
         } })
        EXPECT_EQ(format_grouped(value, decimals), expected) << value << " with " << decimals;
}

TEST(FormatGrouped, KeepsEveryDigitOfHugeValuesAndLongFractions)
{
    auto whole = format_grouped(1e308, 0);
    // 1e308 has 309 digits before the point, and a separator stands before each full group of
    // three after the first digits: (309 - 1) / 3 = 102.
    EXPECT_EQ(whole.size(), 309u + 102u);
    // The double nearest to 1e308 is not exactly that power of ten, so the prefix stops after 17
    // digits, where both still agree.
    EXPECT_TRUE(whole.starts_with("100,000,000,000,000,00")) << whole;
    // Values without a fraction get zeros for every decimal asked for. The texts run to hundreds
    // of characters, so a short fixed buffer would cut them.
    EXPECT_EQ(format_grouped(1e308, 100), whole + "." + std::string(100, '0'));
    EXPECT_EQ(format_grouped(1e20, 500), "100,000,000,000,000,000,000." + std::string(500, '0'));
    // 1.5 is exact in binary: one decimal is the 5 and the other 599 are zeros.
    EXPECT_EQ(format_grouped(-1.5, 600), "-1.5" + std::string(599, '0'));
}

TEST(AutoDecimals, CountsTheSignificantOfSixDecimalsButAtLeastTwo)
{
    struct Case {
        double value;
        unsigned expected;
    };
    // The value is rounded to six decimals first and the trailing zeros are then left out of the
    // count. So 0.0000006 becomes 0.000001 and needs 6, while 0.0000004 and 1.0000001 have nothing
    // left after the point and fall back to 2. Values that are not finite also give 2.
    for (auto [value, expected] : std::array<Case, 10> { {
             { 12, 2 },
             { 12.5, 2 },
             { 0.125, 3 },
             { -0.125, 3 },
             { 0.00012345, 6 },
             { 0.0000004, 2 },
             { 0.0000006, 6 },
             { 1.0000001, 2 },
             { not_a_number, 2 },
             { -infinity, 2 },
         } })
        EXPECT_EQ(auto_decimals(value), expected) << value;
}

TEST(FormatGroupedAuto, GroupsWithTheAutomaticDecimals)
{
    // -0.00012345 is cut to six decimals, -0.000123, and keeps its minus; -1e-7 rounds to zero at
    // six decimals, so it gets the minimum of two and no minus.
    for (auto [value, expected] : std::array<ValueCase, 6> { {
             { 1234.5678, "1,234.5678" },
             { 1234, "1,234.00" },
             { -0.00012345, "-0.000123" },
             { -1e-7, "0.00" },
             { 0.125, "0.125" },
             { not_a_number, "NaN" },
         } }) {
        EXPECT_EQ(format_grouped_auto(value), expected) << value;
        // For a value that is present, the optional form must match the plain one.
        EXPECT_EQ(format_opt_grouped_auto(value), expected) << value;
    }
}

TEST(FormatOptFixed, WritesTheDecimalsWithoutGrouping)
{
    // 2.5 is an exact tie and goes to the even 2. 1.005 is no tie: its double lies slightly below,
    // so it gives 1.00, whereas format_opt_price writes 1.01 for the same input.
    for (auto [value, decimals, expected] : std::array<DecimalsCase, 9> { {
             { 1234.5, 1, "1234.5" },
             { 2.5, 0, "2" },
             { 1.005, 2, "1.00" },
             { -0.001, 2, "0.00" },
             { -1e-7, 4, "0.0000" },
             { -0.0, 1, "0.0" },
             { 0.05, 4, "0.0500" },
             { not_a_number, 2, "NaN" },
             { -infinity, 2, "-inf" },
         } })
        EXPECT_EQ(format_opt_fixed(value, decimals), expected) << value << " with " << decimals;
}

TEST(FormatOptSigned, WritesAPlusForValuesThatAreNotNegative)
{
    // The sign is chosen from the rounded digits, so -0.001 at two decimals counts as zero and
    // gets a plus. Infinity takes a sign but not-a-number does not.
    for (auto [value, decimals, expected] : std::array<DecimalsCase, 10> { {
             { 1.25, 2, "+1.25" },
             { -0.4, 2, "-0.40" },
             { 0, 2, "+0.00" },
             { -0.001, 2, "+0.00" },
             { -1e-7, 2, "+0.00" },
             { 0.001, 2, "+0.00" },
             { 1234.5, 1, "+1234.5" },
             { not_a_number, 2, "NaN" },
             { infinity, 2, "+inf" },
             { -infinity, 2, "-inf" },
         } })
        EXPECT_EQ(format_opt_signed(value, decimals), expected) << value << " with " << decimals;
}

TEST(FormatOptGrouped, GroupsThePresentValue)
{
    // The minus is not counted as a digit when grouping, so -1234567 does not gain a separator
    // right after its sign.
    for (auto [value, decimals, expected] : std::array<DecimalsCase, 3> { {
             { 1234.5, 1, "1,234.5" },
             { -1234567, 0, "-1,234,567" },
             { 0.5, 3, "0.500" },
         } })
        EXPECT_EQ(format_opt_grouped(value, decimals), expected) << value << " with " << decimals;
}

TEST(FormatOptGroupedSigned, PutsAPlusBeforeZeroAndPositiveValues)
{
    // Negative zero and values that round to zero get the same plus as zero itself. The sign
    // stands before the first group, and infinity is neither grouped nor given decimals.
    for (auto [value, decimals, expected] : std::array<DecimalsCase, 8> { {
             { 0, 2, "+0.00" },
             { -0.0, 2, "+0.00" },
             { -1234.5, 1, "-1,234.5" },
             { 1234.5, 2, "+1,234.50" },
             { -0.001, 2, "+0.00" },
             { -1e-7, 2, "+0.00" },
             { not_a_number, 2, "NaN" },
             { infinity, 0, "+inf" },
         } })
        EXPECT_EQ(format_opt_grouped_signed(value, decimals), expected) << value << " with " << decimals;
}

TEST(FormatOptGroupedSignedAuto, SignsWithTheAutomaticDecimals)
{
    // The decimals come from the value and the sign is added on top: 0.125 needs three, 1234.5678
    // four, and -12 gets the minimum of two.
    for (auto [value, expected] : std::array<ValueCase, 4> { {
             { 0.125, "+0.125" },
             { -12, "-12.00" },
             { 1234.5678, "+1,234.5678" },
             { 0, "+0.00" },
         } })
        EXPECT_EQ(format_opt_grouped_signed_auto(value), expected) << value;
}

TEST(FormatOptInt, DropsTheFractionAndSaturates)
{
    // The fraction is cut, not rounded, and -0.5 becomes 0 without a minus. The literal
    // 9223372036854775807.0 is stored as 2 to the 63rd, one above the largest 64-bit integer, so
    // it has to be clamped before a conversion, which would be undefined in C++. Not-a-number
    // becomes 0 here, unlike in the formatters that write NaN.
    for (auto [value, expected] : std::array<ValueCase, 10> { {
             { 1234.9, "1234" },
             { -1234.9, "-1234" },
             { -0.5, "0" },
             { 1e15, "1000000000000000" },
             { 9223372036854775807.0, "9223372036854775807" },
             { 1e30, "9223372036854775807" },
             { -1e30, "-9223372036854775808" },
             { infinity, "9223372036854775807" },
             { -infinity, "-9223372036854775808" },
             { not_a_number, "0" },
         } })
        EXPECT_EQ(format_opt_int(value), expected) << value;
}

TEST(FormatDecimalTrimmed, KeepsAtMostFourDecimalsWithoutTrailingZeros)
{
    struct Case {
        double value;
        std::string_view expected;
    };
    // Rounding to four decimals comes before trimming: 2.00004 becomes 2.0000 and then 2. Zeros
    // before the point must stay, as 100 and 10 show. -0.00001 trims down to 0 and has to lose its
    // minus as well.
    for (auto [value, expected] : std::array<Case, 11> { {
             { 100, "100" },
             { 10, "10" },
             { 1.5, "1.5" },
             { 100.5, "100.5" },
             { 2.00004, "2" },
             { 0.12345, "0.1235" },
             { -0.00001, "0" },
             { -0.0, "0" },
             { -2.5, "-2.5" },
             { 0, "0" },
             { 0.00005, "0.0001" },
         } })
        EXPECT_EQ(format_decimal_trimmed(value), expected) << value;
}

TEST(FormatPrice, ChoosesDecimalsByKindAndSizeThenRoundsHalfAway)
{
    struct Case {
        double value;
        bool is_option;
        std::string_view expected;
    };
    // A stock below 1 in size gets four decimals and from 1 upwards two; an option gets two at any
    // size. The choice uses the value before rounding, so 0.99999 stays at four and reads 1.0000.
    // A tie goes away from zero: 0.125 as an option gives 0.13, where rounding to even would give
    // 0.12.
    for (auto [value, is_option, expected] : std::array<Case, 12> { {
             { -0.00001, false, "0.0000" },
             { -0.004, true, "0.00" },
             { 0.05, false, "0.0500" },
             { 0.05, true, "0.05" },
             { 1.5, false, "1.50" },
             { 1234.5, false, "1234.50" },
             { -0.123456, false, "-0.1235" },
             { 0.99999, false, "1.0000" },
             { 0.125, true, "0.13" },
             { -0.125, true, "-0.13" },
             { 2.345, false, "2.35" },
             { -1, false, "-1.00" },
         } })
        EXPECT_EQ(format_price(value, security_kind_of(is_option)), expected)
            << value << (is_option ? " option" : " stock");
}

TEST(FormatOptPrice, GroupsAPriceOnItsGridAndShowsNoNumberAsAbsent)
{
    struct Case {
        std::optional<double> value;
        bool is_option;
        std::string_view expected;
    };
    // Tiny binary errors must not show: 1.005 is stored slightly low but still rounds up to 1.01,
    // and 0.1 + 0.2 reads 0.3000. Not-a-number and infinity are shown like a missing price, not as
    // words.
    for (auto [value, is_option, expected] : std::array<Case, 12> { {
             { 183.947065, false, "183.95" },
             { 1234.5, false, "1,234.50" },
             { 0.1 + 0.2, false, "0.3000" },
             { 1.005, false, "1.01" },
             { 1e-7, false, "0.0000" },
             { 1e12, false, "1,000,000,000,000.00" },
             { -0.0, false, "0.0000" },
             { -0.00001, false, "0.0000" },
             { 0.125, true, "0.13" },
             { not_a_number, false, "\u2014" },
             { -infinity, true, "\u2014" },
             { std::nullopt, false, "\u2014" },
         } })
        EXPECT_EQ(format_opt_price(value, security_kind_of(is_option)), expected)
            << testing::PrintToString(value) << (is_option ? " option" : " stock");
}

TEST(FormatOptTrimmed, GroupsTheTrimmedDecimals)
{
    // Separators go into the whole part alone, so the decimals in -1,234.5679 stay ungrouped. A
    // value that trims to zero has neither point nor minus.
    for (auto [value, expected] : std::array<ValueCase, 9> { {
             { 1234.5, "1,234.5" },
             { 1234567, "1,234,567" },
             { 0.00004, "0" },
             { -0.00001, "0" },
             { 0.12345, "0.1235" },
             { -1234.56789, "-1,234.5679" },
             { 1e20, "100,000,000,000,000,000,000" },
             { not_a_number, "NaN" },
             { -infinity, "-inf" },
         } })
        EXPECT_EQ(format_opt_trimmed(value), expected) << value;
}

TEST(FormatOptTrimmed8, GroupsUpToEightTrimmedDecimals)
{
    // The limit of eight keeps 0.00004, which the four-decimal form shows as 0. The ninth decimal
    // of 1234.123456789 rounds the eighth up, giving .12345679.
    for (auto [value, expected] : std::array<ValueCase, 7> { {
             { 0.00004, "0.00004" },
             { 1234.123456789, "1,234.12345679" },
             { 1234567, "1,234,567" },
             { -2.5, "-2.5" },
             { 0.000000001, "0" },
             { -0.000000001, "0" },
             { not_a_number, "NaN" },
         } })
        EXPECT_EQ(format_opt_trimmed8(value), expected) << value;
}

TEST(FormatAbbrev, PicksTheStepBeforeRounding)
{
    // Scaled values show three significant digits: 1.23K, 12.3K, 123K. The step is picked from the
    // unrounded size, so 999999 stays in thousands and reads 1000K instead of 1.00M. T is the last
    // step, hence 1000T for 1e15. Below 1000 there are no decimals, and -0.4 becomes a plain 0.
    for (auto [value, expected] : std::array<ValueCase, 17> { {
             { 1234, "1.23K" },
             { 12345, "12.3K" },
             { 123456, "123K" },
             { 1000, "1.00K" },
             { 999999, "1000K" },
             { -2500, "-2.50K" },
             { 999, "999" },
             { 999.4, "999" },
             { 0, "0" },
             { -0.0, "0" },
             { -0.4, "0" },
             { 45'600'000, "45.6M" },
             { 2'500'000'000, "2.50B" },
             { -987'654'321'000, "-988B" },
             { 1'500'000'000'000, "1.50T" },
             { 1e15, "1000T" },
             { not_a_number, "NaN" },
         } })
        EXPECT_EQ(format_abbrev(value), expected) << value;
}

TEST(OptionalFormatters, WriteTheAbsentMarkForAnAbsentValue)
{
    EXPECT_EQ(absent_mark, "\u2014");
    std::optional<double> const absent;
    struct Case {
        std::string_view formatter;
        // The row owns its text, because the formatters return temporaries that a view would
        // outlive.
        std::string text;
    };
    // The calls take different arguments, so each row holds a finished result and a name for the
    // failure message. The last row asks for 65535 decimals, which must make no difference when
    // there is no value.
    for (auto const& [formatter, text] : std::array<Case, 10> { {
             { "format_opt_fixed", format_opt_fixed(absent, 2) },
             { "format_opt_signed", format_opt_signed(absent, 0) },
             { "format_opt_grouped", format_opt_grouped(absent, 2) },
             { "format_opt_grouped_auto", format_opt_grouped_auto(absent) },
             { "format_opt_grouped_signed", format_opt_grouped_signed(absent, 2) },
             { "format_opt_grouped_signed_auto", format_opt_grouped_signed_auto(absent) },
             { "format_opt_int", format_opt_int(absent) },
             { "format_opt_trimmed", format_opt_trimmed(absent) },
             { "format_opt_trimmed8", format_opt_trimmed8(absent) },
             { "format_opt_fixed, many decimals", format_opt_fixed(absent, 65535) },
         } })
        EXPECT_EQ(text, absent_mark) << formatter;
}

TEST(FormatNumber, CombinesDecimalsGroupingAndSign)
{
    using enum DigitGrouping;
    using enum NumberSign;
    struct Case {
        double value;
        Decimals decimals;
        DigitGrouping grouping;
        NumberSign sign;
        std::string_view expected;
    };
    // AboveZero adds a plus when the rounded text is above zero, so 0.004 gives 0.00 but 0.005001
    // gives +0.01; Always adds it to zero too. Truncation cuts, clamps to the 64-bit range and
    // turns not-a-number into 0, which then takes sign and grouping like any number. Doubles near
    // 1234567890123.4567 are 1/4096 apart; the nearest ends in .456787, hence .4568.
    for (auto [value, decimals, grouping, sign, expected] : std::array<Case, 26> { {
             { 0.004, Decimals::exactly(2), None, AboveZero, "0.00" },
             { 0.005001, Decimals::exactly(2), Thousands, AboveZero, "+0.01" },
             { -1e-7, Decimals::exactly(2), Thousands, AboveZero, "0.00" },
             { 1234.5, Decimals::at_most(4), Thousands, AboveZero, "+1,234.5" },
             { 0.00001, Decimals::at_most(4), Thousands, AboveZero, "0" },
             { not_a_number, Decimals::exactly(2), None, AboveZero, "NaN" },
             { 0.5, Decimals::exactly(3), None, Always, "+0.500" },
             { -0.0, Decimals::exactly(2), None, Always, "+0.00" },
             { -1e-7, Decimals::exactly(2), None, NegativeOnly, "0.00" },
             { -1e-7, Decimals::automatic(), Thousands, Always, "+0.00" },
             { -0.0, Decimals::exactly(2), Thousands, Always, "+0.00" },
             { 1234.5, Decimals::at_most(4), Thousands, Always, "+1,234.5" },
             { -1234.56789, Decimals::at_most(2), Thousands, Always, "-1,234.57" },
             { -0.00001, Decimals::at_most(4), None, Always, "+0" },
             { -0.00001, Decimals::at_most(4), Thousands, NegativeOnly, "0" },
             { 1234567890123.4567, Decimals::at_most(4), Thousands, NegativeOnly, "1,234,567,890,123.4568" },
             { 0.125, Decimals::automatic(), None, NegativeOnly, "0.125" },
             { -1234.5, Decimals::automatic(), None, Always, "-1234.50" },
             { 1234567.9, Decimals::truncated(), Thousands, NegativeOnly, "1,234,567" },
             { -1234567.9, Decimals::truncated(), Thousands, Always, "-1,234,567" },
             { 1e30, Decimals::truncated(), Thousands, NegativeOnly, "9,223,372,036,854,775,807" },
             { -1e30, Decimals::truncated(), Thousands, NegativeOnly, "-9,223,372,036,854,775,808" },
             { not_a_number, Decimals::truncated(), None, Always, "+0" },
             { not_a_number, Decimals::automatic(), Thousands, Always, "NaN" },
             { infinity, Decimals::at_most(8), Thousands, Always, "+inf" },
             { -infinity, Decimals::exactly(2), None, Always, "-inf" },
         } })
        EXPECT_EQ(format_number(value, { .decimals = decimals, .grouping = grouping, .sign = sign }), expected)
            << value << " rule " << static_cast<int>(decimals.rule) << " count " << decimals.count << " grouping "
            << static_cast<int>(grouping) << " sign " << static_cast<int>(sign);
}

TEST(FormatOptPercent, WritesAPercentageOrTheAbsentMark)
{
    using enum NumberSign;
    struct Case {
        std::optional<double> value;
        unsigned decimals;
        NumberSign sign;
        std::string_view expected;
    };
    // The value already is a percentage and is not multiplied by 100: 12.345 gives 12.3%. Digits
    // are not grouped, even for 1e12. Numbers that are not finite take the absent mark without a
    // percent sign.
    for (auto [value, decimals, sign, expected] : std::array<Case, 10> { {
             { 12.345, 1, NegativeOnly, "12.3%" },
             { 0.1 + 0.2, 2, NegativeOnly, "0.30%" },
             { -1e-7, 2, NegativeOnly, "0.00%" },
             { -0.0, 1, Always, "+0.0%" },
             { 1e12, 2, AboveZero, "+1000000000000.00%" },
             { 1e-7, 2, AboveZero, "0.00%" },
             { -2.5, 2, AboveZero, "-2.50%" },
             { not_a_number, 1, NegativeOnly, "\u2014" },
             { -infinity, 2, Always, "\u2014" },
             { std::nullopt, 2, NegativeOnly, "\u2014" },
         } })
        EXPECT_EQ(format_opt_percent(value, decimals, sign), expected) << testing::PrintToString(value);
}

TEST(FormatNumber, WritesTheGivenTextForAnAbsentValue)
{
    std::optional<double> const absent;
    EXPECT_EQ(format_number(absent, {}), absent_mark);
    EXPECT_EQ(format_number(absent, { .absent = "" }), "");
    // The absent text wins over the decimals rule; truncation would otherwise suggest a 0, as it
    // writes for not-a-number.
    EXPECT_EQ(format_number(absent, { .decimals = Decimals::truncated(), .absent = "n/a" }), "n/a");
    // The absent text has no effect on a value that is present, and the default options write zero
    // without decimals.
    EXPECT_EQ(format_number(0, { .absent = "" }), "0");
}
