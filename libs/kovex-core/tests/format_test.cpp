// Trimmed decimals and prices on their grid.
#include <kovex/core/format.h>

#include <gtest/gtest.h>

#include <array>
#include <string_view>

using namespace kovex::core;

TEST(FormatDecimalTrimmed, KeepsAtMostFourDecimalsWithoutTrailingZeros)
{
    struct Case {
        double value;
        std::string_view expected;
    };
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
    for (auto [value, is_option, expected] : std::array<Case, 10> { {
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
        EXPECT_EQ(format_price(value, is_option), expected) << value << (is_option ? " option" : " stock");
}
