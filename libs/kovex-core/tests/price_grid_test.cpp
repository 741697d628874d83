// The price grid: decimal rounding half away from zero, whatever the binary value, and the
// strike counts with their saturation and NaN.
#include <kovex/core/price_grid.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using namespace kovex::core;

// Checks the price arithmetic with tables of inputs and expected results. decimal_units,
// divide_half_away and strike_in_units yield integer counts, and the other functions yield doubles
// that stand for decimal prices or money. Those doubles are mostly compared with EXPECT_EQ, so a
// result one bit away from the nearest double of the decimal fails. EXPECT_DOUBLE_EQ, which allows
// a few units in the last place, is kept for values near 1e300.
TEST(DecimalUnits, RoundsTheDecimalTextHalfAwayFromZero)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        unsigned decimals;
        std::optional<std::int64_t> expected;
    };
    // 1.005, 0.285 and 2.675 lie just below their halves in binary, so scaling by 100 and
    // rounding would give 100, 28 and 267.
    for (auto [value, decimals, expected] : std::array<Case, 16> { {
             { 1.005, 2, 101 },
             { -1.005, 2, -101 },
             { 0.285, 2, 29 },
             { 2.675, 2, 268 },
             { 1.0049999, 2, 100 },
             { 0.12345, 4, 1'235 },
             { 0.00005, 4, 1 },
             { 0.00004, 4, 0 },
             { 0.004, 2, 0 },
             { 0.5, 0, 1 },
             { 250, 2, 25'000 },
             { 1e-300, 4, 0 },
             { 0, 4, 0 },
             { 1e20, 2, std::nullopt },
             { infinity, 2, std::nullopt },
             { std::numeric_limits<double>::quiet_NaN(), 2, std::nullopt },
         } })
        EXPECT_EQ(decimal_units(value, decimals), expected) << value << " to " << decimals;
}

TEST(RoundHalfAway, GivesTheNearestDoubleOfTheRoundedDecimal)
{
    struct Case {
        double value;
        unsigned decimals;
        // 1e20 has no count of hundredths in an int64, yet here it comes back unchanged.
        double expected;
    };
    for (auto [value, decimals, expected] : std::array<Case, 7> { {
             { 1.005, 2, 1.01 },
             { 1.115, 2, 1.12 },
             { -0.125, 2, -0.13 },
             { 0.99995, 4, 1.0 },
             { 12.3456, 2, 12.35 },
             { 1e20, 2, 1e20 },
             { 1e308, 2, std::numeric_limits<double>::infinity() },
         } })
        EXPECT_EQ(round_half_away(value, decimals), expected) << value << " to " << decimals;
    // EXPECT_EQ cannot see this, because -0.0 equals 0.0: a negative value rounded to zero keeps
    // its sign.
    EXPECT_TRUE(std::signbit(round_half_away(-0.001, 2)));
}

TEST(DivideHalfAway, RoundsTheQuotientAwayFromZeroAtHalves)
{
    struct Case {
        std::int64_t units;
        std::int64_t divisor;
        // Plain integer division cuts towards zero, so -150 / 100 would give -1. The remainder of
        // 50 is half the divisor and moves the result to -2, while -149 leaves 49 and stays at -1.
        std::int64_t expected;
    };
    for (auto [units, divisor, expected] : std::array<Case, 7> { {
             { 5, 2, 3 },
             { -5, 2, -3 },
             { 4, 3, 1 },
             { 5, 3, 2 },
             { -149, 100, -1 },
             { -150, 100, -2 },
             { 0, 7, 0 },
         } })
        EXPECT_EQ(divide_half_away(units, divisor), expected) << units << " / " << divisor;
}

TEST(MovedPrice, WorksTheExactDecimalMoveAndRoundsItOnce)
{
    struct Case {
        double base;
        double move;
        PriceMove unit;
        SecurityKind kind;
        // 12.2 moved by 2.5 percent is exactly 12.505 and gives 12.51. Stock results below 1 keep
        // four decimals, and the moved price decides this, not the base: 1.0 less 0.0049 gives
        // 0.9951, where two decimals would give 1.0.
        double expected;
    };
    // Each case's binary sum or product lies just below the half that its exact value reaches.
    for (auto [base, move, unit, kind, expected] : std::array<Case, 12> { {
             { 20.08, 1.005, PriceMove::Amount, SecurityKind::Stock, 21.09 },
             { 20.08, -1.005, PriceMove::Amount, SecurityKind::Stock, 19.08 },
             { 2.01, 0.005, PriceMove::Amount, SecurityKind::Option, 2.02 },
             { 12.2, 2.5, PriceMove::Percent, SecurityKind::Stock, 12.51 },
             { 10.2, -2.5, PriceMove::Percent, SecurityKind::Stock, 9.95 },
             { 20.1, 0.5, PriceMove::Percent, SecurityKind::Stock, 20.2 },
             { 20.1, -0.5, PriceMove::Percent, SecurityKind::Stock, 20.0 },
             { 0.1007, 0.00005, PriceMove::Amount, SecurityKind::Stock, 0.1008 },
             { 0.118, 2.5, PriceMove::Percent, SecurityKind::Stock, 0.121 },
             { 0.9, 1.0 / 3, PriceMove::Percent, SecurityKind::Stock, 0.903 },
             { 1.0, -0.00005, PriceMove::Amount, SecurityKind::Stock, 1.0 },
             { 1.0, -0.0049, PriceMove::Amount, SecurityKind::Stock, 0.9951 },
         } })
        EXPECT_EQ(moved_price_on_grid(base, move, unit, kind), expected)
            << base << (unit == PriceMove::Percent ? " by percent " : " by ") << move;
    // moved_price takes the number of decimals from its caller, so 0.858 becomes 0.86 although it
    // is below 1.
    EXPECT_EQ(moved_price(0.853, 0.005, PriceMove::Amount, 2), 0.86);
    EXPECT_EQ(moved_price(-1.25, -0.005, PriceMove::Amount, 2), -1.26);
    // NaN is unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(moved_price_on_grid(20.0, std::nan(""), PriceMove::Amount, SecurityKind::Stock)));
    EXPECT_DOUBLE_EQ(moved_price_on_grid(1e300, 1.0, PriceMove::Amount, SecurityKind::Stock), 1e300);
}

TEST(PriceDifference, SubtractsAndMoneySumAddsTheDecimalValues)
{
    EXPECT_EQ(price_difference(21.09, 20.08), 1.01);
    // Binary subtraction gives -0.19999999999999998 here, and the binary sum of 0.1 and 0.2 below
    // gives 0.30000000000000004.
    EXPECT_EQ(price_difference(0.1, 0.3), -0.2);
    EXPECT_DOUBLE_EQ(price_difference(1e300, 1.0), 1e300);
    EXPECT_EQ(money_sum(0.1, 0.2), 0.3);
    // The sum is not rounded to cents: 1.005 keeps its third decimal.
    EXPECT_EQ(money_sum(1.00499999, 0.00000001), 1.005);
}

TEST(OrderMoney, RoundsTheExactProductOnceToCents)
{
    EXPECT_EQ(order_money(10, 0.0445, 1), 0.45);
    // The exact product is -1.995. The result is the amount without the sign of the quantity,
    // rounded to 2.00.
    EXPECT_EQ(order_money(-7, 0.285, 1), 2.0);
    // Rounding the price to 1.01 before multiplying would give 303 instead of 301.5.
    EXPECT_EQ(order_money(3, 1.005, 100), 301.5);
    EXPECT_EQ(order_money(1, 0.00333333, 1), 0.0);
    EXPECT_EQ(order_money(1, 1e300, 1), std::nullopt);
}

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
        // 0.125 and 0.0625 are exact in binary, so 12.5 cents and 62.5 thousandths are true
        // halves. 9.2e16 strikes the top of the range: its 9.2e18 cents still fit below the int64
        // maximum of about 9.22e18, and larger values or infinities stop at the limits.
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
