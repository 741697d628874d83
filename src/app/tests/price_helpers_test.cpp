// The price fields' typing filters, reading typed numbers, tidying them and stepping prices by
// ticks.
#include <kovex/app/price/price_text_filter.h>
#include <kovex/app/price/step_price.h>
#include <kovex/app/price/typed_number.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {
namespace {

// Runs tables of texts and prices through the price helpers and compares each result with the one
// written in its row. A typed text meets three kinds of function: the filters judge whether it may
// stand in the field while still unfinished, the reader turns a finished text into a value, and
// the tidying functions rewrite it as text. Stepping works on doubles instead, so its results are
// compared with a small tolerance. The cases share no state and can run in any order.
TEST(PriceTextFilter, AcceptsWhatCanStillBecomeAPrice)
{
    // The empty text, a lone point, 5 followed by a point, .25 and 999999.9999 are
    // accepted; 1234567, 1.23456, 1.2.3, -1 and 1e5 are refused (unsigned); -1234567.1234 is
    // accepted and two leading minus signs are refused (signed).
    struct Case {
        // The two filters differ in the sign and in the room before the point: six digits
        // unsigned, seven signed. So 1234567 passes just the signed one and 12345678 neither,
        // while both stop at four decimals. Commas are refused here although the reader further
        // down takes them as thousands separators.
        std::string_view text;
        bool unsigned_accepted;
        bool signed_accepted;
    };
    for (auto [text, unsigned_accepted, signed_accepted] : std::array<Case, 21> { {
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
             { "1,000", false, false },
             { "\xd9\xa1", false, false },
         } }) {
        EXPECT_EQ(accept_unsigned_price_text(text), unsigned_accepted) << '"' << text << '"';
        EXPECT_EQ(accept_signed_price_text(text), signed_accepted) << '"' << text << '"';
    }
}

TEST(TidyTypedNumber, RewritesTheTextsOwnDigitsAndRoundsOnlyPastFourDecimals)
{
    // The steps' examples, then long texts: no digit changes but by the rounding to four
    // decimals (a binary float would turn 583491498092.32 into 583491498092.3199).
    struct Case {
        // An owning string, because some rows build their text by concatenation and a view would
        // dangle once the temporary is gone.
        std::string text;
        // An empty optional means that there is nothing to rewrite. That covers a text already in
        // its tidy form, such as 12.345, as well as one that is no number, such as abc, so a
        // caller can't tell the two apart from this result.
        std::optional<std::string> quantity;
        // A price is padded to two decimals and otherwise keeps what was typed up to four, so 3
        // becomes 3.00 and 12.500 stays. A text that had to be rounded keeps all four decimals:
        // 2.00001 gives 2.0000, whereas the quantity drops the trailing zeros and gives 2.
        // Rounding may carry into the whole part, as 9.99999 to 10.0000, and a negative number
        // that rounds to zero loses its minus sign.
        std::optional<std::string> price;
    };
    for (auto const& [text, quantity, price] : std::vector<Case> {
             { "10.50", "10.5", std::nullopt },
             { "2.0000", "2", std::nullopt },
             { "12.5", std::nullopt, "12.50" },
             { "1.23456", "1.2346", "1.2346" },
             { "3", std::nullopt, "3.00" },
             { "12.50", "12.5", std::nullopt },
             { "12.345", std::nullopt, std::nullopt },
             { "12.500", "12.5", std::nullopt },
             { "0.4525", std::nullopt, std::nullopt },
             { "1.", "1", "1.00" },
             { ".5", "0.5", "0.50" },
             { "007", "7", "7.00" },
             { "-1.5", std::nullopt, "-1.50" },
             { "1,234.5", "1234.5", "1234.50" },
             { "2.00001", "2", "2.0000" },
             { "0.99995", "1", "1.0000" },
             { "9.99999", "10", "10.0000" },
             { "999999.99995", "1000000", "1000000.0000" },
             { "0.00004", "0", "0.0000" },
             { "-0.00004", "0", "0.0000" },
             { "583491498092.32", std::nullopt, std::nullopt },
             { "583491498092.3", std::nullopt, "583491498092.30" },
             { "99999999999999999", std::nullopt, "99999999999999999.00" },
             { "99999999999999999.5", std::nullopt, "99999999999999999.50" },
             { "12345678901234567890.123456789", "12345678901234567890.1235", "12345678901234567890.1235" },
             { "1" + std::string(400, '0'), std::nullopt, "1" + std::string(400, '0') + ".00" },
             { "0." + std::string(30, '0') + "1", "0", "0.0000" },
             { "abc", std::nullopt, std::nullopt },
             { "1e308", std::nullopt, std::nullopt },
             { "", std::nullopt, std::nullopt },
             { ".", std::nullopt, std::nullopt },
             { "-", std::nullopt, std::nullopt },
         }) {
        EXPECT_EQ(tidy_typed_quantity(text), quantity) << "quantity " << text;
        EXPECT_EQ(tidy_typed_price(text), price) << "price " << text;
    }
}

TEST(ReadTypedNumber, ReadsATextAsWrittenOrNotAtAll)
{
    struct Case {
        std::string text;
        // The value, then the number of decimals left after trailing zeros are dropped: 12.500
        // reads as 12.5 with 1. Commas must separate full groups of three before the point, so
        // 1,000.5 is read but 1,00 and 1000,000 are not. Spaces are accepted around the number,
        // not inside it.
        std::optional<TypedNumber> read;
    };
    // A one with 400 zeros is beyond the largest double, about 1.8e308, yet it is still a readable
    // number, so it comes back as infinity. The text inf is refused, as is 1e308, which would fit
    // but has a letter in it.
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
        // ByPrice moves by 0.0001 below one and by 0.01 from one up, and the tick is chosen anew
        // along the way: 1.02 by -3 passes 1.01 and 1.00 and ends at 0.9999. At exactly 1.00 the
        // direction decides, down by the small tick and up by the large one. WholeCents uses 0.01
        // on both sides. With zero steps the price is just rounded to its grid.
        TickGrid grid;
        // OneTick stops a fall at one tick of the grid in use, 0.0001 or 0.01. None lets the price
        // go through zero, as spreads can need: 0.01 by -3 whole cents gives -0.02.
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
    // This result tells the default grid apart, since WholeCents would give 0.99.
    EXPECT_DOUBLE_EQ(step_price(1.00, -1), 0.9999);
    // Without the floor the result would be -0.0004.
    EXPECT_DOUBLE_EQ(step_price(0.0001, -5), 0.0001);
}

} // namespace
} // namespace kovex::app
