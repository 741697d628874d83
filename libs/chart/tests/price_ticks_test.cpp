// Round tick values, label decimals and the labelled ticks of a value axis.
#include <kovex/chart/price_ticks.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace kovex::chart {
namespace {

// Goes from picking round tick values to the finished axis ticks with their texts. The tick step
// follows from the range and a wanted count, which in turn follows from the pane height, and the
// step or a given tick size decides the decimals of the labels. Ranges or heights that cannot be
// divided give no ticks.
TEST(LinearPriceTicks, FallOnRoundDecimals)
{
    struct Case {
        double min;
        double max;
        double wanted;
        std::vector<double> expected;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The doubles are compared exactly, so 0.3 must be the literal's double and not the slightly
    // larger 3 * 0.1. Ticks stay inside the range: 0.15..0.35 gives only 0.2 and 0.3.
    for (auto const& c : std::array<Case, 6> { {
             { 100, 200, 5, { 100, 120, 140, 160, 180, 200 } },
             { 0.1, 0.7, 6, { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7 } },
             { 0.15, 0.35, 2, { 0.2, 0.3 } },
             { 5, 5, 4, {} },
             { 1, nan, 4, {} },
             { 0, 1e6, 0.001, { 0, 1e6 } },
         } })
        EXPECT_EQ(linear_price_ticks(c.min, c.max, c.wanted), c.expected) << c.min << ".." << c.max;
    // Past 1000 ticks at the computed step there are none.
    EXPECT_TRUE(linear_price_ticks(0, 1, 1e9).empty());
}

TEST(DecimalsNeeded, WritesTheIncrementExactly)
{
    // The count stops at 8, as for 1e-10, and increments that are zero or negative fall back to 2.
    for (auto const& [x, expected] : std::array<std::pair<double, int>, 7> {
             { { 0.01, 2 }, { 0.25, 2 }, { 1, 0 }, { 0.005, 3 }, { 1e-10, 8 }, { 0, 2 }, { -1, 2 } } })
        EXPECT_EQ(decimals_needed(x), expected) << x;
}

TEST(WantedPriceTicks, FollowsThePaneHeight)
{
    // The count does not grow in proportion to the height: 200 px want 4 ticks, but 1000 px want
    // 16, not 20.
    for (auto const& [height, expected] :
        std::array<std::pair<double, double>, 4> { { { 200, 4 }, { 60, 2 }, { 1000, 16 }, { 125, 3 } } })
        EXPECT_EQ(wanted_price_ticks(height), expected) << height;
}

TEST(PriceLabel, TakesDecimalsFromTheTickSizeOrTheStep)
{
    struct Case {
        PriceRange range;
        double height;
        double value;
        std::optional<double> tick_size;
        std::string expected;
    };
    // Labels have at least two decimals, even with a step of 100. The range 0..0.01 needs four,
    // and the empty range 5..5 has no step and falls back to two.
    for (auto const& c : std::array<Case, 5> { {
             { { 0, 1000 }, 400, 100, std::nullopt, "100.00" },
             { { 0, 1 }, 400, 0.25, std::nullopt, "0.25" },
             { { 0, 0.01 }, 400, 0.005, std::nullopt, "0.0050" },
             { { 0, 1000 }, 400, 100, 0.25, "100.00" },
             { { 5, 5 }, 400, 5, std::nullopt, "5.00" },
         } })
        EXPECT_EQ(price_label(c.range, c.height, c.value, c.tick_size), c.expected) << c.value;

    // 0 to 1000 in steps of 100 makes 11 ticks with both ends included, so index 1 is 100.
    auto const ticks = price_axis_ticks({ 0, 1000 }, 400, std::nullopt);
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_EQ(ticks[1], (PriceTick { "100.00", 100 }));
    EXPECT_TRUE(price_axis_ticks({ 0, 1000 }, std::numeric_limits<double>::infinity(), std::nullopt).empty());
}

} // namespace
} // namespace kovex::chart
