// Number texts: complete-parse reading and locale-free writing.
#include <kovex/core/number_text.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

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
    EXPECT_EQ(format_fixed(-0.001, 2), "-0.00");
    EXPECT_EQ(format_fixed(3, 2), "3.00");
    EXPECT_EQ(format_fixed(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(format_fixed(HUGE_VAL, 2), "inf");
    EXPECT_EQ(format_fixed(-HUGE_VAL, 2), "-inf");
    EXPECT_EQ(format_fixed(std::nan(""), 2), "NaN");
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
