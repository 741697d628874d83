// Splitting and sorting the level 2 book, its side figures, the cursor rules and the staged order.
#include <kovex/features/level2/level2_book.h>

#include <kovex/core/format.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::level2 {

namespace {

// Prices that cannot be compared count as equal, and the sizes decide.
template<typename Better>
void sort_side(std::vector<BookRow>& rows, Better better)
{
    // A stable sort keeps rows that tie on both price and size in the order the entries came in,
    // so they do not swap places between two refreshes of the same data.
    std::stable_sort(rows.begin(), rows.end(), [&](BookRow const& a, BookRow const& b) {
        // Asking `better` in both directions tells a real price difference from a tie, so one body
        // serves bids with `>` and asks with `<`.
        if (better(a.price, b.price))
            return true;
        if (better(b.price, a.price))
            return false;
        // On a tie the larger size leads: bids at 10.00 with sizes 3 and 7 come out as 7, then 3.
        return a.size > b.size;
    });
}

// Both outputs are reset first, so an empty side reports 0 and 0, which the divisions in bid_share
// and the size bars test for.
void side_figures(std::vector<BookRow> const& rows, double& max, double& total)
{
    max = 0;
    total = 0;
    for (auto const& row : rows) {
        // One NaN added to `total` would stay there for the rest of the pass.
        if (std::isnan(row.size))
            continue;
        max = std::max(max, row.size);
        total += row.size;
    }
}

std::vector<BookRow> const& side_rows(BookSides const& book, BookSide side)
{
    return side == BookSide::Bid ? book.bids : book.asks;
}

BookSide other(BookSide side)
{
    return side == BookSide::Bid ? BookSide::Ask : BookSide::Bid;
}

} // namespace

// An entry can give a row on both sides, on one or on none. After the sort, row 0 of each side is
// its best price, and the summary and the cursor rules rely on that.
BookSides split_book(std::vector<net::BookRow> const& entries)
{
    BookSides book;
    for (auto const& entry : entries) {
        // Zero, negative and NaN sizes all fail this test and give no row. The price is not tested
        // here.
        if (entry.bid_size > 0)
            book.bids.push_back({ entry.id, entry.bid_price, entry.bid_size });
        if (entry.ask_size > 0)
            book.asks.push_back({ entry.id, entry.ask_price, entry.ask_size });
    }
    sort_side(book.bids, [](double a, double b) { return a > b; });
    sort_side(book.asks, [](double a, double b) { return a < b; });
    side_figures(book.bids, book.max_bid_size, book.total_bid_size);
    side_figures(book.asks, book.max_ask_size, book.total_ask_size);
    return book;
}

// Fits a cursor to a book that has just changed. It keeps the side and the row number, not the
// market maker or the price: row 7 on a side that now has 5 rows becomes row 4.
std::optional<BookCursor> fixed_cursor(std::optional<BookCursor> cursor, BookSides const& book, bool locked)
{
    // A missing cursor is placed only under the keyboard lock, on the best bid, or on the best ask
    // when there are no bids.
    if (!cursor) {
        if (!locked)
            return std::nullopt;
        if (!book.bids.empty())
            return BookCursor { BookSide::Bid, 0 };
        if (!book.asks.empty())
            return BookCursor { BookSide::Ask, 0 };
        return std::nullopt;
    }
    auto const& own = side_rows(book, cursor->side);
    // The emptiness test has to come first, since `size() - 1` on an empty side would wrap to a
    // huge row number.
    if (!own.empty())
        return BookCursor { cursor->side, std::min(cursor->row, own.size() - 1) };
    auto const& rest = side_rows(book, other(cursor->side));
    if (!rest.empty())
        return BookCursor { other(cursor->side), std::min(cursor->row, rest.size() - 1) };
    return std::nullopt;
}

// Changes nothing itself. An empty result means an empty book or an action that is not a cursor
// move.
std::optional<BookCursor> moved_cursor(std::optional<BookCursor> cursor, BookSides const& book, std::string_view action)
{
    if (book.bids.empty() && book.asks.empty())
        return std::nullopt;
    BookSide side = cursor ? cursor->side : BookSide::Bid;
    if (side_rows(book, side).empty())
        side = other(side);
    // At least one side has rows by now and `side` names such a side, so `n - 1` cannot wrap.
    std::size_t const n = side_rows(book, side).size();
    std::size_t const k = std::min(cursor ? cursor->row : 0, n - 1);
    // The first key press without a cursor lands on row 0 instead of stepping past it.
    if (action == "row_next")
        return BookCursor { side, cursor ? std::min(k + 1, n - 1) : 0 };
    if (action == "row_prev")
        return BookCursor { side, cursor && k > 0 ? k - 1 : 0 };
    // Without a cursor the page counts from above the top, so it ends on row 9, the tenth. From
    // row 3 of 8 rows it stops at row 7.
    if (action == "page_down")
        return BookCursor { side, std::min(cursor ? k + 10 : 9, n - 1) };
    if (action == "page_up")
        return BookCursor { side, cursor && k > 10 ? k - 10 : 0 };
    if (action == "jump_inside")
        return BookCursor { side, 0 };
    if (action == "side_bid" || action == "side_ask") {
        auto const wanted = action == "side_bid" ? BookSide::Bid : BookSide::Ask;
        auto const& rows = side_rows(book, wanted);
        // A side without rows cannot take the cursor, so it stays where it was.
        if (rows.empty())
            return BookCursor { side, cursor ? k : 0 };
        // The row number carries across: bid row 6 becomes ask row 3 when there are 4 asks.
        return BookCursor { wanted, cursor ? std::min(k, rows.size() - 1) : 0 };
    }
    return std::nullopt;
}

// Sizes of 300 bid and 100 ask give 0.75. With no size on either side the result is an even 0.5,
// not a division by zero.
double bid_share(BookSides const& book)
{
    double const sum = book.total_bid_size + book.total_ask_size;
    return sum > 0 ? book.total_bid_size / sum : 0.5;
}

std::string book_price_text(double price)
{
    return core::format_opt_fixed(core::finite_or_absent(price), 2);
}

std::string book_size_text(double size)
{
    return core::format_opt_int(core::finite_or_absent(size));
}

std::optional<order_ticket::TicketIntent> level2_stage_intent(std::string_view symbol, BookSide side, double price)
{
    auto const trimmed = core::trim(symbol);
    // A blank symbol or a price that is not finite and positive stages nothing.
    if (trimmed.empty() || !std::isfinite(price) || !(price > 0))
        return std::nullopt;
    order_ticket::intent::StageOrder order;
    order.symbol = std::string(trimmed);
    // The order takes the opposite side of the quote: a click on an ask at 10.05 stages a limit
    // buy at 10.05, a click on a bid a sell.
    order.side = side == BookSide::Ask ? core::OrderSide::Buy : core::OrderSide::Sell;
    order.price = price;
    order.quantity = 0;
    order.order_type = core::OrderType::Limit;
    order.may_route_to_entry = true;
    return order_ticket::TicketIntent { std::move(order) };
}

} // namespace kovex::features::level2
