// The price grid's strike counts: rounding half away from zero, saturation and NaN.
#include <kovex/core/price_grid.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

using namespace kovex::core;

TEST(StrikeInUnits, RoundsHalfAwayFromZeroAndSaturates)
{
    constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    using enum StrikeUnit;
    struct Case {
        double strike;
        StrikeUnit unit;
        std::int64_t expected;
    };
    for (auto [strike, unit, expected] : std::array<Case, 14> { {
             { 187.5, Cent, 18'750 },
             { 187.5, Thousandth, 187'500 },
             { 0.125, Cent, 13 },
             { -0.125, Cent, -13 },
             { 0.0625, Thousandth, 63 },
             { -0.0625, Thousandth, -63 },
             { 0.1249, Cent, 12 },
             { 9.2e16, Cent, 9'200'000'000'000'000'000 },
             { 1e300, Cent, most },
             { -1e300, Thousandth, least },
             { infinity, Thousandth, most },
             { -infinity, Cent, least },
             { not_a_number, Cent, 0 },
             { not_a_number, Thousandth, 0 },
         } })
        EXPECT_EQ(strike_in_units(strike, unit), expected)
            << strike << (unit == Cent ? " in cents" : " in thousandths");
}
