// Exit row texts after a change of entry mode: the shortest text that keeps the exit price.
#include <kovex/features/shared/exit_offset_text.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::features {
namespace {

using core::OffsetMode;

TEST(ExitOffsetText, PriceModeKeepsFourDecimalsOnlyBelowOneDollarOffWholeCents)
{
    struct Case {
        double value;
        char const* expected;
    };
    for (auto [value, expected] : std::array<Case, 5> { {
             { 0.12346, "0.1235" },
             { 0.5, "0.50" },
             { 0.12, "0.12" },
             { 12.3456, "12.35" },
             { 1.5, "1.50" },
         } })
        EXPECT_EQ(exit_offset_text(OffsetMode::Price, value, {}), expected) << value;
}

// A selling take profit lies above the base, so every offset here raises it.
ExitOffsetContext above(double base, OffsetMode mode, double target)
{
    return { base, core::OrderSide::Sell, core::ExitKind::TakeProfit, mode, core::SecurityKind::Stock, target };
}

TEST(ExitOffsetText, OffsetModesWriteTheFewestDecimalsThatLandOnTheExitPrice)
{
    struct Case {
        OffsetMode mode;
        double value;
        ExitOffsetContext context;
        char const* expected;
    };
    for (auto const& [mode, value, context, expected] : std::array<Case, 9> { {
             { OffsetMode::Percent, 5, above(100, OffsetMode::Percent, 105), "5" },
             { OffsetMode::Percent, 10, above(100, OffsetMode::Percent, 110), "10" },
             { OffsetMode::Percent, 2.5, above(100, OffsetMode::Percent, 102.5), "2.5" },
             { OffsetMode::Percent, 1.234, above(1000, OffsetMode::Percent, 1012.34), "1.234" },
             { OffsetMode::Percent, 1.2345, above(10000, OffsetMode::Percent, 10123.45), "1.2345" },
             { OffsetMode::Amount, 0.5, above(100, OffsetMode::Amount, 100.5), "0.50" },
             { OffsetMode::Amount, 2, above(100, OffsetMode::Amount, 102), "2.00" },
             { OffsetMode::Amount, 0.125, above(0.5, OffsetMode::Amount, 0.625), "0.125" },
             // No text of 2 to 4 decimals reaches this price.
             { OffsetMode::Amount, 0.123456, above(100, OffsetMode::Amount, 100.5), "0.1235" },
         } })
        EXPECT_EQ(exit_offset_text(mode, value, context), expected) << value;
}

TEST(ExitOffsetText, OptionsRoundTheCandidatePriceToCents)
{
    // 0.1251 above 0.5: an option exit lands on 0.63, which "0.13" already reaches; a stock
    // exit keeps 4 decimals there and needs them all.
    auto option = above(0.5, OffsetMode::Amount, 0.63);
    option.security = core::SecurityKind::Option;
    EXPECT_EQ(exit_offset_text(OffsetMode::Amount, 0.1251, option), "0.13");
    EXPECT_EQ(exit_offset_text(OffsetMode::Amount, 0.1251, above(0.5, OffsetMode::Amount, 0.6251)), "0.1251");
}

} // namespace
} // namespace kovex::features
