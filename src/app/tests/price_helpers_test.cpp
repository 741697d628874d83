// The numeric field filters and stepping prices by ticks.
#include <kovex/app/price/price_text_filter.h>
#include <kovex/app/price/step_price.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace kovex::app {
namespace {

TEST(PriceTextFilter, AcceptsWhatCanStillBecomeAPrice)
{
    struct Case {
        std::string_view text;
        bool unsigned_accepted;
        bool signed_accepted;
    };
    for (auto [text, unsigned_accepted, signed_accepted] : std::array<Case, 19> { {
             { "", true, true },
             { ".", true, true },
             { "5.", true, true },
             { ".25", true, true },
             { "999999.9999", true, true },
             { "0000", true, true },
             { "1234567", false, true },
             { "12345678", false, false },
             { "1.23456", false, false },
             { "1.2.3", false, false },
             { "-1", false, true },
             { "-", false, true },
             { "-1234567.1234", false, true },
             { "--1", false, false },
             { "1-", false, false },
             { "+1", false, false },
             { "1e5", false, false },
             { " 1", false, false },
             { "1,5", false, false },
         } }) {
        EXPECT_EQ(accept_unsigned_price_text(text), unsigned_accepted) << '"' << text << '"';
        EXPECT_EQ(accept_signed_price_text(text), signed_accepted) << '"' << text << '"';
    }
}

TEST(StepPrice, MovesByTheTickOfItsSideOfOne)
{
    struct Case {
        double price;
        std::int32_t steps;
        TickGrid grid;
        StepFloor floor;
        double expected;
    };
    using enum TickGrid;
    using enum StepFloor;
    for (auto [price, steps, grid, floor, expected] : std::array<Case, 18> { {
             { 1.00, -1, ByPrice, OneTick, 0.9999 },
             { 0.9999, 1, ByPrice, OneTick, 1.00 },
             { 1.00, -1, WholeCents, OneTick, 0.99 },
             { 0.0001, -5, ByPrice, OneTick, 0.0001 },
             { 0.0001, -5, ByPrice, None, -0.0004 },
             { 0.01, -3, WholeCents, OneTick, 0.01 },
             { 0.01, -3, WholeCents, None, -0.02 },
             { 12.3456, 0, ByPrice, OneTick, 12.35 },
             { 0.12345, 0, ByPrice, OneTick, 0.1235 },
             { 0.12345, 0, WholeCents, OneTick, 0.12 },
             { 12.34, 3, ByPrice, OneTick, 12.37 },
             { 1.02, -3, ByPrice, OneTick, 0.9999 },
             { 0.9998, 3, ByPrice, OneTick, 1.01 },
             { 0.5, 2, WholeCents, OneTick, 0.52 },
             { 0.5, -1, ByPrice, OneTick, 0.4999 },
             { -0.5, -1, ByPrice, None, -0.5001 },
             // Half a cent as written rounds up, although 1.005 lies just below it in binary.
             { 1.005, 0, WholeCents, OneTick, 1.01 },
             { 0.0001, 9'999, ByPrice, OneTick, 1.00 },
         } })
        EXPECT_DOUBLE_EQ(step_price(price, steps, grid, floor), expected)
            << price << " by " << steps << (grid == WholeCents ? " whole cents" : "")
            << (floor == None ? " no floor" : "");
}

TEST(StepPrice, DefaultsToThePriceGridWithTheFloor)
{
    EXPECT_DOUBLE_EQ(step_price(1.00, -1), 0.9999);
    EXPECT_DOUBLE_EQ(step_price(0.0001, -5), 0.0001);
}

} // namespace
} // namespace kovex::app
