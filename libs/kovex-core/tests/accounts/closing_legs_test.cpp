// Closing legs of option positions and the positions sharing an underlying.
#include <kovex/core/accounts/closing_legs.h>
#include <kovex/core/accounts/shared_underlyings.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace kovex::core {
namespace {

// Checks how option positions become closing legs, how sizes are rounded, and which symbols share
// an underlying. option_position builds its input from an OCC symbol, so the expiry, strike and
// side in the expected legs come from the symbol text itself.
ClosingPosition option_position(std::string symbol, double quantity)
{
    auto parsed = parse_occ_symbol(symbol);
    EXPECT_TRUE(parsed) << symbol;
    // The symbol is parsed above, before this move gives its text away.
    return ClosingPosition { std::move(symbol), quantity, parsed.value_or(OccParts {}) };
}

TEST(WholePositionSize, RoundsHalvesAwayFromZeroWithinUnsigned32Bits)
{
    struct Case {
        double quantity;
        std::uint32_t expected;
    };
    // Sign is dropped and halves go up in size, so -2.5 gives 3 and -0.5 gives 1. Sizes too large
    // for 32 bits, infinity included, stop at 4294967295, and NaN gives 0.
    Case const cases[] = {
        { 3, 3 },
        { -2.5, 3 },
        { 2.5, 3 },
        { -2.4, 2 },
        { 0.4, 0 },
        { -0.5, 1 },
        { 0, 0 },
        { 4294967295.0, 4294967295u },
        { 1e12, 4294967295u },
        { -1e12, 4294967295u },
        { std::numeric_limits<double>::infinity(), 4294967295u },
        { std::nan(""), 0 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(whole_position_size(c.quantity), c.expected) << c.quantity;
}

TEST(ClosingLegs, MakeOneLegPerPositionWithLabelRatioAndDirection)
{
    std::vector<ClosingPosition> const positions {
        option_position("AAPL240621C00150000", 3),
        option_position("AAPL240621P00152500", -6),
    };
    // The divisor 3 turns sizes 3 and 6 into ratios 1 and 2. The last three digits of an OCC
    // strike are decimals, so 00152500 is 152.5, and the label drops needless zeros.
    std::vector<ClosingLeg> const expected {
        { "AAPL240621C00150000", "2024-06-21", "AAPL 150C 2024-06-21", 150.0, 1, true, false },
        { "AAPL240621P00152500", "2024-06-21", "AAPL 152.5P 2024-06-21", 152.5, 2, false, true },
    };
    EXPECT_EQ(closing_legs(positions, 3), expected);

    std::vector<ClosingPosition> const half { option_position("AAPL240621P00152500", -2.5) };
    // Size 2.5 is rounded to 3 before it becomes the ratio; cutting it off would give 2.
    auto const legs = closing_legs(half, 1);
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0].ratio, 3u);
    EXPECT_EQ(legs[0].label, "AAPL 152.5P 2024-06-21");
    EXPECT_FALSE(legs[0].is_long);

    EXPECT_TRUE(closing_legs({}, 1).empty());
}

TEST(SharedUnderlyingSymbols, TakeEveryGroupOfTwoOrMore)
{
    UnderlyingGroups const groups {
        { "AAPL", { "AAPL240621C00150000", "AAPL240621P00152500", "AAPL" } },
        { "MSFT", { "MSFT" } },
        { "SPY", { "SPY240621C00500000", "SPY240621C00510000" } },
        { "QQQ", {} },
    };
    // Only group members are returned, not the keys: "AAPL" is here because it is a member, while
    // "SPY" is not one. Groups of one or none add nothing.
    std::set<std::string> const expected {
        "AAPL240621C00150000",
        "AAPL240621P00152500",
        "AAPL",
        "SPY240621C00500000",
        "SPY240621C00510000",
    };
    EXPECT_EQ(shared_underlying_symbols(groups), expected);
    EXPECT_TRUE(shared_underlying_symbols({}).empty());
}

} // namespace
} // namespace kovex::core
