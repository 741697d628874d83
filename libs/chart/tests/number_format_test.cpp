// Number texts by the ECMAScript Number-to-string and toFixed rules.
#include <kovex/chart/number_format.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string_view>

namespace kovex::chart {
namespace {

// Runs number-to-text functions over tables of input and expected output and compares whole
// strings, so digits, sign, trailing zeros and exponent form are all pinned. Ties are judged on
// the double that is stored, not on the decimal written in the source, which is why some rows that
// look like ties round down. Each row is independent of the others, and a failure message names
// the row by its expected text or its input.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Exponent form starts below 0.000001 and at 1e21: 0.0000015 stays positional while 1.5e-7 does
// not, and 1e20 is written out with all its zeros. Negative zero loses its sign.
TEST(NumberToText, WritesShortestDigitsPositionallyOrWithExponent)
{
    struct Case {
        double x;
        std::string_view expected;
    };
    // The digits are the fewest that read back as the same double. 0.1 + 0.2 needs 17 of them,
    // while 5e-324 needs one. 9007199254740993 is 2^53 + 1, which no double holds, so the literal
    // itself already becomes ...992.
    for (auto const& [x, expected] : std::array<Case, 24> { {
             { not_a_number, "NaN" },
             { infinity, "Infinity" },
             { -infinity, "-Infinity" },
             { 0.0, "0" },
             { -0.0, "0" },
             { 0.1, "0.1" },
             { 100, "100" },
             { -42.5, "-42.5" },
             { 0.000001, "0.000001" },
             { 0.0000015, "0.0000015" },
             { 1e-7, "1e-7" },
             { 1.5e-7, "1.5e-7" },
             { -1.5e-7, "-1.5e-7" },
             { 1.2345678901234568e20, "123456789012345680000" },
             { 1e21, "1e+21" },
             { 1.5e300, "1.5e+300" },
             { 0.1 + 0.2, "0.30000000000000004" },
             { 123456789, "123456789" },
             { 1e20, "100000000000000000000" },
             { 5e-324, "5e-324" },
             { 1.7976931348623157e308, "1.7976931348623157e+308" },
             { 9007199254740993.0, "9007199254740992" },
             { 0.000123, "0.000123" },
             { 12.3456e-3, "0.0123456" },
         } })
        EXPECT_EQ(number_to_text(x), expected) << expected;
}

// 2.5, 0.125 and 0.375 are exact in binary and so are true ties; rounding half to even would give
// "2" and "0.12" for the first two.
TEST(FormatFixedHalfUp, RoundsExactTiesUp)
{
    struct Case {
        double x;
        unsigned decimals;
        std::string_view expected;
    };
    // A carry may lengthen the integer part, as 999.5 to "1000", and missing decimals are filled
    // with zeros, as 0.5 to "0.500".
    for (auto const& [x, decimals, expected] : std::array<Case, 14> { {
             { 2.5, 0, "3" },
             { 0.5, 0, "1" },
             { 1.5, 0, "2" },
             { 9.5, 0, "10" },
             { 99.95, 1, "100.0" }, // stored above the tie
             { 0.125, 2, "0.13" },
             { 0.375, 2, "0.38" },
             { 1.005, 2, "1.00" }, // stored just below the tie
             { 2.675, 2, "2.67" },
             { 1.45, 1, "1.4" },
             { 999.5, 0, "1000" },
             { 0.0, 3, "0.000" },
             { 1234.5678, 2, "1234.57" },
             { 0.5, 3, "0.500" },
         } })
        EXPECT_EQ(format_fixed_half_up(x, decimals), expected) << x << " with " << decimals;
}

// The count is a double and is cut towards zero before the range check, so -0.5 counts as 0 and
// passes while -1 is refused. NaN also counts as 0.
TEST(NumberToFixed, TruncatesTheCountAndRefusesOutOfRange)
{
    struct Case {
        double x;
        double decimals;
        // Empty means that the count was refused; a value that is not finite still gives a text.
        std::optional<std::string_view> expected;
    };
    // The sign belongs to the value before rounding: -0.001 keeps it as "-0.00", but -0.0 is
    // written "0.00". The magnitude is rounded, so -2.5 goes away from zero to "-3". From 1e21 on
    // the count no longer matters and the exponent form is used.
    for (auto const& [x, decimals, expected] : std::array<Case, 14> { {
             { 1.23, 101, std::nullopt },
             { 1.23, -1, std::nullopt },
             { 1.23, infinity, std::nullopt },
             { 1.23, -infinity, std::nullopt },
             { 1.23, not_a_number, "1" },
             { 1.23, 2.9, "1.23" },
             { 1.23, -0.5, "1" },
             { 1e21, 2, "1e+21" },
             { -1e21, 2, "-1e+21" },
             { not_a_number, 2, "NaN" },
             { -0.0, 2, "0.00" },
             { -0.001, 2, "-0.00" },
             { -2.5, 0, "-3" },
             { infinity, 2, "Infinity" },
         } })
        EXPECT_EQ(number_to_fixed(x, decimals), expected) << x << " with " << decimals;

    // 100 is the largest accepted count. The text is "0." plus 100 decimals, hence 102 characters,
    // and the 555 after the zeros shows that the digits come from the stored double and are not
    // padding.
    auto const hundred = number_to_fixed(0.1, 100);
    ASSERT_TRUE(hundred);
    EXPECT_EQ(hundred->size(), 102u);
    EXPECT_EQ(hundred->substr(0, 22), "0.10000000000000000555");
}

// Here a bad count never leads to an empty result. NaN and infinity both mean two decimals, 25 is
// limited to 20, -4 becomes 0 and 1.7 is cut to 1.
TEST(NumberToFixedClamped, LimitsTheCountToTwenty)
{
    struct Case {
        double x;
        double decimals;
        std::string_view expected;
    };
    for (auto const& [x, decimals, expected] : std::array<Case, 7> { {
             { 1.23, not_a_number, "1.23" },
             { 1.23, infinity, "1.23" },
             { 1.23, 25, "1.22999999999999998224" },
             { 1.23, -4, "1" },
             { 1.23, 1.7, "1.2" },
             { 5e21, 3, "5e+21" },
             { -7.125, 2, "-7.13" },
         } })
        EXPECT_EQ(number_to_fixed_clamped(x, decimals), expected) << x << " with " << decimals;

    // The double nearest to 101.255 lies just below the tie, so it rounds down, while 0.5 is an
    // exact tie and rounds up.
    EXPECT_EQ(format_axis_value(101.255, { .decimals = 2 }), "101.25");
    EXPECT_EQ(format_axis_value(0.5, { .decimals = 0 }), "1");
}

// 999'999 is still below a million, so it is divided by 1000 and 999.999 then rounds to "1000K"
// rather than "1M". B is the last suffix, so 1e12 reads "1000B". Trailing zeros are dropped, and a
// value that rounds to zero loses its minus sign.
TEST(FormatCompact, ChoosesTheSuffixBeforeRounding)
{
    struct Case {
        double value;
        std::string_view expected;
    };
    for (auto const& [value, expected] : std::array<Case, 13> { {
             { 1500, "1.5K" },
             { 2'000'000, "2M" },
             { 1'234'567, "1.23M" },
             { 3'250'000'000, "3.25B" },
             { -2500, "-2.5K" },
             { 0.5, "0.5" },
             { 999.999, "1000" },
             { 999'999, "1000K" },
             { 1e12, "1000B" },
             { 0, "0" },
             { -0.001, "0" },
             { not_a_number, "NaN" },
             { 12, "12" },
         } })
        EXPECT_EQ(format_compact(value, 2), expected) << value;
    // A NaN count falls back to two decimals: 1234 is 1.234 thousand and becomes "1.23K".
    EXPECT_EQ(format_compact(1234, not_a_number), "1.23K");
    EXPECT_EQ(format_compact(1234, 0), "1K");
}

} // namespace
} // namespace kovex::chart
