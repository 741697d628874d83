// Number texts: complete-parse reading, locale-free writing, and the binary noise of computed
// values rounded away.
#include <kovex/core/number_text.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;

TEST(ParseNumber, AcceptsOnlyCompleteTexts)
{
    struct Case {
        std::string_view text;
        std::optional<double> expected;
    };
    for (auto [text, expected] : std::array<Case, 14> { {
             { "10", 10.0 },
             { "+1.5", 1.5 },
             { "-2.25", -2.25 },
             { ".5", 0.5 },
             { "1e3", 1000.0 },
             { " 10", std::nullopt },
             { "10 ", std::nullopt },
             { "abc", std::nullopt },
             { "", std::nullopt },
             { "+", std::nullopt },
             { "+-1", std::nullopt },
             { "1,5", std::nullopt },
             { "0x10", std::nullopt },
             { "1e-400", 0.0 },
         } })
        EXPECT_EQ(parse_number(text), expected) << text;
}

TEST(ParseNumber, NonFiniteTextsFollowThePolicy)
{
    EXPECT_EQ(parse_number("inf"), std::nullopt);
    EXPECT_EQ(parse_number("NaN"), std::nullopt);
    EXPECT_EQ(parse_number("1e400"), std::nullopt);
    EXPECT_EQ(parse_number("-Infinity", NonFinite::Accept), -HUGE_VAL);
    auto nan = parse_number("nan", NonFinite::Accept);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(FormatFixed, RoundsTheBinaryValueWithTiesToEven)
{
    EXPECT_EQ(format_fixed(1234.5, 0), "1234");
    EXPECT_EQ(format_fixed(0.125, 2), "0.12");
    EXPECT_EQ(format_fixed(-0.001, 2), "0.00");
    EXPECT_EQ(format_fixed(-0.0, 1), "0.0");
    EXPECT_EQ(format_fixed(-0.006, 2), "-0.01");
    EXPECT_EQ(format_fixed(3, 2), "3.00");
    EXPECT_EQ(format_fixed(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(format_fixed(HUGE_VAL, 2), "inf");
    EXPECT_EQ(format_fixed(-HUGE_VAL, 2), "-inf");
    EXPECT_EQ(format_fixed(std::nan(""), 2), "NaN");
}

TEST(FormatFixed, WritesAValueThatRoundsToZeroWithoutASign)
{
    struct Case {
        double value;
        unsigned decimals;
        std::string_view expected;
    };
    // Past the stack buffer the text is written into a string of its own.
    std::string const long_zero = "0." + std::string(500, '0');
    for (auto [value, decimals, expected] : std::array<Case, 5> { {
             { -1e-7, 2, "0.00" },
             { -0.0, 0, "0" },
             { -0.4, 0, "0" },
             { -1e-7, 7, "-0.0000001" },
             { -0.0, 500, long_zero },
         } }) {
        EXPECT_EQ(format_fixed(value, decimals), expected) << value << " with " << decimals;
        std::array<char, 32> buffer;
        if (expected.size() <= buffer.size()) {
            EXPECT_EQ(write_fixed(buffer, value, decimals), expected) << value << " with " << decimals;
        }
    }
}

TEST(FormatShortest, RoundTripsWithoutExponent)
{
    EXPECT_EQ(format_shortest(150), "150");
    EXPECT_EQ(format_shortest(2.5), "2.5");
    EXPECT_EQ(format_shortest(0.1), "0.1");
    EXPECT_EQ(format_shortest(1e21), "1000000000000000000000");
    EXPECT_EQ(format_shortest(0.000001), "0.000001");
    EXPECT_EQ(format_shortest(-92.5), "-92.5");
}

TEST(SignificantText, KeepsTheDigitsADoubleHoldsAndNoneOfItsNoiseWhateverTheMagnitude)
{
    struct Case {
        double value;
        std::string_view expected;
    };
    for (auto [value, expected] : std::array<Case, 13> { {
             { 187.25 + 17 * 0.01, "187.42" },
             { 41.660000000000004, "41.66" },
             { 0.1 + 0.2, "0.3" },
             { 1e21 + 0.5e7, "1000000000000000000000" },
             { 123456789012345678901.5, "123456789012346000000" },
             { -9.8765432109876e18, "-9876543210987600000" },
             { -5123.4000000000005, "-5123.4" },
             { 123456789012345.0, "123456789012345" },
             { 0.000123456789012345, "0.000123456789012345" },
             { 2.5e-20, "0.000000000000000000025" },
             { 0.0, "0" },
             { -0.0, "0" },
             { HUGE_VAL, "inf" },
         } })
        EXPECT_EQ(significant_text(value), expected) << format_shortest(value);
    EXPECT_EQ(significant_text(std::nan("")), "NaN");
}

TEST(NoiseFreeDecimalText, RewritesOnlyPlainDecimalsWithMoreDigitsThanADoubleHolds)
{
    struct Case {
        std::string_view text;
        std::optional<std::string> expected;
    };
    for (auto const& [text, expected] : std::array<Case, 13> { {
             { "187.42000000000002", "187.42" },
             { "+41.660000000000004", "+41.66" },
             { "-0.30000000000000004", "-0.3" },
             { "0.000012340000000000001", "0.00001234" },
             { "123456789012345678901.5", "123456789012346000000" },
             { "-98765432109876543210.25", "-98765432109876500000" },
             { "187.40", std::nullopt },
             { "3.14159265358979", std::nullopt },
             { "12345678901234567890", std::nullopt },
             { "1.0000000000000002e5", std::nullopt },
             { "$187.42000000000002", std::nullopt },
             { "1,187.42000000000002", std::nullopt },
             { "+.", std::nullopt },
         } })
        EXPECT_EQ(noise_free_decimal_text(text), expected) << text;
}
