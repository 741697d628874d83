// The tape's rows: directions, the cursor's row, cursor moves and the copied line.
#include <kovex/features/time_and_sales/tape_rows.h>

#include "../shared/number_texts.h"

#include <gtest/gtest.h>

#include <array>

namespace kovex::features::time_and_sales {
namespace {

// Checks the plain functions behind the tape, without a window: rows are filled from a deque of
// prints, newest first, and then used for directions, for finding and moving the cursor, and for
// texts. The helpers build prints with a fixed time and date, so that only price, sequence number
// and size vary.
net::TradePrint print(double price, std::uint32_t seq, std::uint32_t size = 100)
{
    net::TradePrint p;
    p.price = price;
    p.seq = seq;
    p.size = size;
    p.time = "09:30:01";
    p.date = "2024-03-05";
    return p;
}

std::vector<TapeRow> rows_of(std::deque<net::TradePrint> const& tape)
{
    std::vector<TapeRow> rows;
    fill_tape_rows(rows, tape);
    return rows;
}

TEST(TapeRows, EachPrintIsComparedWithTheOneBeforeIt)
{
    // Arrived 10.00, 10.05, 10.05: the tape holds them newest first.
    std::deque<net::TradePrint> const tape { print(10.05, 3), print(10.05, 2), print(10.00, 1) };
    auto const rows = rows_of(tape);
    ASSERT_EQ(rows.size(), 3U);
    // Newest first, row 0 compares 10.05 with 10.05 and row 1 compares 10.05 with 10.00. The
    // oldest row has nothing before it and counts as unchanged.
    EXPECT_EQ(rows[0].direction, TickDirection::Unchanged);
    EXPECT_EQ(rows[1].direction, TickDirection::Up);
    EXPECT_EQ(rows[2].direction, TickDirection::Unchanged);
    std::deque<net::TradePrint> const down { print(9.5, 2), print(10, 1) };
    EXPECT_EQ(rows_of(down)[0].direction, TickDirection::Down);
}

// The cursor is held by its print's sequence number, not its row. Print 4 is at row 1, and a newer
// print on top pushes it to row 2. An empty tape gives no row.
TEST(TapeRows, TheCursorStaysOnItsPrint)
{
    std::deque<net::TradePrint> tape { print(10, 5), print(10, 4), print(10, 3) };
    TapeCursor const cursor { true, 4, 1 };
    EXPECT_EQ(cursor_row(rows_of(tape), cursor), 1U);
    tape.push_front(print(11, 6));
    EXPECT_EQ(cursor_row(rows_of(tape), cursor), 2U);
    // Gone from the tape: the oldest row.
    EXPECT_EQ(cursor_row(rows_of({ print(1, 9), print(1, 8) }), cursor), 1U);
    EXPECT_EQ(cursor_row({}, cursor), std::nullopt);
}

// With nothing selected, a step counts from just above the first row: 10 lands on row 9, or on 4
// when there are five rows. A move that ends where it began, such as up from row 0, gives no
// target, and neither does an empty tape.
TEST(MovedCursorRow, StepsClampAndRefuseStandingStill)
{
    struct Case {
        std::size_t count;
        std::optional<std::size_t> selected;
        std::int64_t delta;
        std::optional<std::size_t> target;
    };
    for (auto const& [count, selected, delta, target] : std::array<Case, 7> { {
             { 20, std::nullopt, 1, 0 },
             { 20, std::nullopt, -1, 0 },
             { 20, std::nullopt, 10, 9 },
             { 5, std::nullopt, 10, 4 },
             { 20, 0, -1'000'000, std::nullopt },
             { 20, 3, 1'000'000, 19 },
             { 0, std::nullopt, 1, std::nullopt },
         } })
        EXPECT_EQ(moved_cursor_row(count, selected, delta), target) << count << " " << delta;
}

TEST(TapeRows, PricesAndSizesOfAwkwardNumbersAreWellFormedTexts)
{
    // The same value serves as price and size, so the joined copy line is tried with both awkward
    // at once.
    for (double const value : features::testing::awkward_numbers) {
        TapeRow row;
        row.time = "09:30:01";
        row.price = row.size = value;
        for (auto const& text : { tape_price_text(value, true), tape_price_text(value, false), tape_size_text(value),
                 tape_row_copy_text(row) })
            EXPECT_EQ(features::testing::number_text_fault(text), "") << value << ": " << text;
    }
    EXPECT_EQ(tape_price_text(0.1 + 0.2, true), "0.30");
    EXPECT_EQ(tape_price_text(1e-7, true), "0.00");
}

TEST(TapeRowCopyText, JoinsTimePriceAndSizeWithTabs)
{
    auto rows = rows_of({ print(12.5, 1, 300) });
    EXPECT_EQ(tape_row_copy_text(rows[0]), "2024-03-05 09:30:01\t12.50\t300");
    // Without a date the line starts at the time, with no leading space. A price below 1 keeps its
    // four decimals here, where 12.5 showed two.
    rows[0].date.clear();
    rows[0].price = 0.1234;
    EXPECT_EQ(tape_row_copy_text(rows[0]), "09:30:01\t0.1234\t300");
    EXPECT_EQ(tape_price_text(1234.5, true), "1,234.50");
}

} // namespace
} // namespace kovex::features::time_and_sales
