// The level 2 book: rows by side and price, the side figures, the cursor rules and the staged
// order; and the chart's price staging beside it.
#include <kovex/core/format.h>
#include <kovex/core/symbol_key.h>
#include <kovex/features/level2/chart_price_staging.h>
#include <kovex/features/level2/level2_book.h>

#include "../shared/number_texts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kovex::features::level2 {
namespace {

// The ask defaults to zero, so a call with three arguments describes a market maker that quotes
// only a bid. The sides of a row are judged separately when the book is split.
net::BookRow entry(std::string id, double bid, double bid_size, double ask = 0, double ask_size = 0)
{
    return { std::move(id), bid, bid_size, ask, ask_size };
}

TEST(Level2Book, SortsEachSideBestFirstThenBySize)
{
    // D's bid has no size and its ask size is not a number, so D appears on neither side, and C's
    // zero ask is left out too. The bids sort as B at 10.01, then C before A, since at 10.00 the
    // size of 300 beats 100. The total is 50 + 300 + 100 = 450.
    auto const book = split_book({ entry("A", 10.00, 100, 10.05, 10), entry("B", 10.01, 50, 10.03, 10),
        entry("C", 10.00, 300), entry("D", 9.99, 0, 10.04, std::nan("")) });
    ASSERT_EQ(book.bids.size(), 3U);
    EXPECT_EQ(book.bids[0], (BookRow { "B", 10.01, 50 }));
    EXPECT_EQ(book.bids[1], (BookRow { "C", 10.00, 300 }));
    EXPECT_EQ(book.bids[2], (BookRow { "A", 10.00, 100 }));
    ASSERT_EQ(book.asks.size(), 2U);
    EXPECT_EQ(book.asks[0].price, 10.03);
    EXPECT_EQ(book.max_bid_size, 300);
    EXPECT_EQ(book.total_bid_size, 450);
}

TEST(Level2Book, TheShareOfDisplayedSize)
{
    BookSides book;
    // With nothing displayed on either side the share is an even half, which avoids dividing zero
    // by zero. With sizes it is 300 / (300 + 100) = 0.75.
    EXPECT_EQ(bid_share(book), 0.5);
    book.total_bid_size = 300;
    book.total_ask_size = 100;
    EXPECT_EQ(bid_share(book), 0.75);
}

TEST(Level2Book, RowsAndSharesOfAwkwardNumbersAreWellFormedTexts)
{
    // Each awkward value is tried as a price, a size, a percentage and the bid total behind a
    // share. The ask total of 1 keeps the other side from being empty.
    for (double const value : features::testing::awkward_numbers) {
        BookSides book;
        book.total_bid_size = value;
        book.total_ask_size = 1;
        // The share is a fraction and the formatter takes a percentage, hence the factor of 100.
        // An empty fault text means that the number is well formed.
        for (auto const& text : { book_price_text(value), book_size_text(value),
                 core::format_opt_percent(100 * bid_share(book), 1), core::format_opt_percent(value, 1) })
            EXPECT_EQ(features::testing::number_text_fault(text), "") << value << ": " << text;
    }
    // The binary noise at the end of a price must not reach the screen, and a size that is not a
    // number is shown as a dash.
    EXPECT_EQ(book_price_text(187.42000000000002), "187.42");
    EXPECT_EQ(book_size_text(std::nan("")), "\u2014");
}

TEST(Level2Book, TheCursorStaysOnRows)
{
    auto const book = split_book({ entry("A", 10, 1, 11, 1), entry("B", 9, 1, 12, 1), entry("C", 8, 1, 13, 1) });
    auto const only_asks = split_book({ entry("A", 0, 0, 11, 1) });
    // When a cursor is required and there is none, one is made on the first row, here on the asks
    // because the bids are empty. When it isn't required, its absence is left as it is.
    EXPECT_EQ(fixed_cursor(std::nullopt, only_asks, true), (BookCursor { BookSide::Ask, 0 }));
    EXPECT_EQ(fixed_cursor(std::nullopt, book, false), std::nullopt);
    // An index past the end is pulled back to the last row, so 5 becomes 2 with three asks. If the
    // cursor's side has no rows it crosses to the other side, and an empty book leaves no cursor
    // even when one is required.
    EXPECT_EQ(fixed_cursor(BookCursor { BookSide::Ask, 5 }, book, true), (BookCursor { BookSide::Ask, 2 }));
    EXPECT_EQ(fixed_cursor(BookCursor { BookSide::Bid, 2 }, only_asks, true), (BookCursor { BookSide::Ask, 0 }));
    EXPECT_EQ(fixed_cursor(BookCursor { BookSide::Bid, 2 }, BookSides {}, true), std::nullopt);
    struct Case {
        std::optional<BookCursor> from;
        char const* action;
        std::optional<BookCursor> to;
    };
    // Without a cursor, a first step down lands on the first bid rather than the second, and a
    // page runs on to the last of the three. Steps stop at both ends without wrapping. Changing
    // side keeps the row index, and the jump goes to row 0 of the side it is on. An action that
    // moves nothing gives no cursor.
    for (auto const& c : std::vector<Case> {
             { std::nullopt, "page_down", BookCursor { BookSide::Bid, 2 } },
             { std::nullopt, "row_next", BookCursor { BookSide::Bid, 0 } },
             { BookCursor { BookSide::Bid, 0 }, "row_next", BookCursor { BookSide::Bid, 1 } },
             { BookCursor { BookSide::Bid, 2 }, "row_next", BookCursor { BookSide::Bid, 2 } },
             { BookCursor { BookSide::Bid, 0 }, "row_prev", BookCursor { BookSide::Bid, 0 } },
             { BookCursor { BookSide::Bid, 2 }, "side_ask", BookCursor { BookSide::Ask, 2 } },
             { BookCursor { BookSide::Ask, 2 }, "jump_inside", BookCursor { BookSide::Ask, 0 } },
             { BookCursor { BookSide::Ask, 1 }, "stage_order", std::nullopt },
         })
        EXPECT_EQ(moved_cursor(c.from, book, c.action), c.to) << c.action;
    EXPECT_EQ(moved_cursor(std::nullopt, BookSides {}, "row_next"), std::nullopt);
}

TEST(Level2Book, AnAskRowStagesABuyLimitWithTheDefaultQuantity)
{
    // The symbol is trimmed before use. The quantity stays 0 and the time in force empty, which
    // leaves both open for the ticket that receives the order.
    auto const intent = level2_stage_intent(" SPY ", BookSide::Ask, 25.10);
    ASSERT_TRUE(intent);
    auto const& order = std::get<order_ticket::intent::StageOrder>(*intent);
    EXPECT_EQ(order.symbol, "SPY");
    EXPECT_EQ(order.side, core::OrderSide::Buy);
    EXPECT_EQ(order.price, 25.10);
    EXPECT_EQ(order.quantity, 0);
    EXPECT_EQ(order.order_type, core::OrderType::Limit);
    EXPECT_EQ(order.time_in_force, std::nullopt);
    EXPECT_EQ(std::get<order_ticket::intent::StageOrder>(*level2_stage_intent("SPY", BookSide::Bid, 1)).side,
        core::OrderSide::Sell);
    // A blank symbol, a zero price or a price that is not a number stages nothing, so a caller
    // must test the result before reading it.
    EXPECT_FALSE(level2_stage_intent("  ", BookSide::Ask, 25.10));
    EXPECT_FALSE(level2_stage_intent("SPY", BookSide::Ask, 0));
    EXPECT_FALSE(level2_stage_intent("SPY", BookSide::Ask, std::nan("")));
}

TEST(ChartPriceStaging, SymbolsAndPrices)
{
    // The comparison ignores the exchange prefix, the case and outer spaces, but two blank symbols
    // don't count as the same.
    EXPECT_TRUE(core::same_symbol("nasdaq:aapl ", "AAPL"));
    EXPECT_FALSE(core::same_symbol(" ", " "));
    struct Case {
        double picked;
        double reference;
        std::optional<double> price;
        core::OrderSide side;
    };
    // A price below the reference buys, and one equal to it sells. 187.456 rounds to the cent,
    // 187.46, while 0.123456 keeps four decimals, 0.1235. At four decimals 0.00004 rounds to zero
    // and so stages nothing, and neither does a reference of zero.
    for (auto const& c : std::vector<Case> { { 187.456, 190, 187.46, core::OrderSide::Buy },
             { 190.00, 190, 190.00, core::OrderSide::Sell }, { 0.123456, 0.2, 0.1235, core::OrderSide::Buy },
             { 0.00004, 0.2, std::nullopt, core::OrderSide::Buy }, { 10, 0, std::nullopt, core::OrderSide::Buy } }) {
        auto const intent = chart_price_stage_intent("AAPL", c.picked, true, c.reference);
        ASSERT_EQ(intent.has_value(), c.price.has_value()) << c.picked;
        if (!intent)
            continue;
        auto const& order = std::get<order_ticket::intent::StageOrder>(*intent);
        EXPECT_EQ(order.price, c.price);
        EXPECT_EQ(order.side, c.side);
        EXPECT_EQ(order.order_type, core::OrderType::Limit);
    }
    // An option contract's symbol is refused even though the same kind of price passes for a
    // stock. The second call differs only in its flag, which alone is enough to refuse.
    EXPECT_FALSE(chart_price_stage_intent("AAPL250117C00150000", 5, true, 6));
    EXPECT_FALSE(chart_price_stage_intent("AAPL", 5, false, 6));
}

} // namespace
} // namespace kovex::features::level2
