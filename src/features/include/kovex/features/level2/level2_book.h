// The level 2 book: the market makers' quotes of one symbol split into bid and ask rows, best
// first, with each side's largest and total size, the cursor kept on the rows, and the order a
// row stages.
#pragma once

#include <kovex/app/stores/dom_store.h>
#include <kovex/features/order_ticket/ticket_intent.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::level2 {

enum class BookSide : std::uint8_t { Ask = 0, Bid = 1 };

struct BookRow {
    std::string mmid;
    double price { 0 };
    double size { 0 };
    bool operator==(BookRow const&) const = default;
};

struct BookSides {
    std::vector<BookRow> bids; // highest price first
    std::vector<BookRow> asks; // lowest price first
    double max_bid_size { 0 };
    double max_ask_size { 0 };
    double total_bid_size { 0 };
    double total_ask_size { 0 };
};

// Every entry with a positive size gives a row on that side; rows are sorted stably by price
// (bids down, asks up), equal prices by size from the largest down.
BookSides split_book(std::vector<net::BookRow> const& entries);

struct BookCursor {
    BookSide side { BookSide::Bid };
    std::size_t row { 0 };
    bool operator==(BookCursor const&) const = default;
};

// The cursor after the rows changed: kept in range, moved to the other side when its side
// emptied, placed on the best bid (else ask) when there was none and the widget holds the lock.
std::optional<BookCursor> fixed_cursor(std::optional<BookCursor> cursor, BookSides const& book, bool locked);

// The cursor after one of the level 2 cursor actions; none when the action is not a cursor
// action or leaves nothing to move on.
std::optional<BookCursor> moved_cursor(
    std::optional<BookCursor> cursor, BookSides const& book, std::string_view action);

// The bid share of displayed size: total bid ÷ (bid + ask), 0.5 for an empty book.
double bid_share(BookSides const& book);

// A row's price with 2 decimals and its size as a whole number; "—" for no number.
std::string book_price_text(double price);
std::string book_size_text(double size);

// A LIMIT order at the row's price with the default quantity and time in force: a buy at an ask,
// a sell at a bid; none for a blank symbol or a price that is not positive and finite.
std::optional<order_ticket::TicketIntent> level2_stage_intent(std::string_view symbol, BookSide side, double price);

} // namespace kovex::features::level2
