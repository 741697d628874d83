// Reading typed numbers and stepping prices by ticks.
#include <kovex/app/price/step_price.h>
#include <kovex/app/price/typed_number.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

TEST(ReadTypedNumber, ReadsATextAsWrittenOrNotAtAll)
{
    struct Case {
        std::string text;
        std::optional<TypedNumber> read;
    };
    double const huge = std::numeric_limits<double>::infinity();
    for (auto const& [text, read] : std::vector<Case> {
             { "1000000", TypedNumber { 1'000'000, 0 } },
             { "1,000,000", TypedNumber { 1'000'000, 0 } },
             { "1,000.5", TypedNumber { 1000.5, 1 } },
             { " 7 ", TypedNumber { 7, 0 } },
             { "12.345", TypedNumber { 12.345, 3 } },
             { "12.500", TypedNumber { 12.5, 1 } },
             { "5.", TypedNumber { 5, 0 } },
             { ".25", TypedNumber { 0.25, 2 } },
             { "-1.5", TypedNumber { -1.5, 1 } },
             { "0000", TypedNumber { 0, 0 } },
             { "1" + std::string(400, '0'), TypedNumber { huge, 0 } },
             { "", std::nullopt },
             { ".", std::nullopt },
             { "-", std::nullopt },
             { "1e308", std::nullopt },
             { "1E5", std::nullopt },
             { "+5", std::nullopt },
             { "--1", std::nullopt },
             { "1-", std::nullopt },
             { "0x10", std::nullopt },
             { "1,00", std::nullopt },
             { "1,0000", std::nullopt },
             { ",100", std::nullopt },
             { "1000,000", std::nullopt },
             { "1.000,5", std::nullopt },
             { "1 000", std::nullopt },
             { "1.2.3", std::nullopt },
             { "inf", std::nullopt },
             { "nan", std::nullopt },
             { "\xd9\xa1", std::nullopt },
         }) {
        EXPECT_EQ(read_typed_number(text), read) << '"' << text << '"';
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
