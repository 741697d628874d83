// Depth of book per symbol, the market makers' rows and the tape of recent trade prints.
#pragma once

#include <kovex/app/stores/symbol_map.h>
#include <kovex/net/market_events.h>

#include <gui/app.h>
#include <gui/executor.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kovex::app {

struct BookSizes {
    double bid_size { 0 };
    double ask_size { 0 };
    bool operator==(BookSizes const&) const = default;
};

struct BookLadder {
    std::unordered_map<std::int64_t, BookSizes> levels; // by price key (price × 100, rounded)
    double max_size { 0 }; // the largest size of any level: the scale of depth bars
};

inline constexpr std::size_t tape_capacity = 100;

enum class PrintBatch : std::uint8_t {
    Live,
    Backlog, // the server's batch of recent prints for a new subscription
};

struct DomStore {
    SymbolMap<BookLadder> ladders;
    SymbolMap<std::vector<net::BookRow>> book_rows; // as last received
    SymbolMap<std::deque<net::TradePrint>> tapes; // newest first, at most tape_capacity
    SymbolMap<SymbolMap<gui::Instant>> venue_seen_at; // when a print last came from each venue
    SymbolMap<std::uint64_t> book_seq; // `book_count` at the symbol's last book change
    std::uint64_t book_count { 0 };
    SymbolMap<std::uint64_t> tape_seq; // `tape_count` at the symbol's last print update
    std::uint64_t tape_count { 0 };
    // The symbols whose book the server refused to subscribe, with its text (empty when it gave
    // none), until a book comes, the book is no longer wanted or it is asked for again.
    SymbolMap<std::string> rejected;
};

DomStore new_dom_store();

// Replaces the symbol's whole ladder with the levels; notifies.
void apply_book_levels(
    DomStore& store, std::string_view symbol, std::span<net::BookLevel const> levels, gui::Context<DomStore>& cx);

// Replaces the symbol's rows; notifies.
void apply_book_rows(
    DomStore& store, std::string_view symbol, std::vector<net::BookRow> rows, gui::Context<DomStore>& cx);

// A backlog replaces the tape with its highest sequence numbers; live prints go to the front.
// Notifies.
void apply_trade_prints(DomStore& store, std::string_view symbol, std::vector<net::TradePrint> prints, PrintBatch batch,
    gui::Context<DomStore>& cx);

// The server refused the symbols' subscriptions; notifies.
void note_rejected_symbols(
    DomStore& store, std::span<std::string const> symbols, std::string const& message, gui::Context<DomStore>& cx);
// The symbol is asked for again: its rejection goes; notifies when it had one.
void forget_rejected_symbol(DomStore& store, std::string_view symbol, gui::Context<DomStore>& cx);

// Each notifies only when the symbol had something to remove; the book's rejection goes too.
void remove_symbol_book(DomStore& store, std::string_view symbol, gui::Context<DomStore>& cx);
void remove_symbol_tape(DomStore& store, std::string_view symbol, gui::Context<DomStore>& cx);

// The symbol's depth stamp (`book_seq`): equal stamps mean an unchanged book; none before its
// first book.
std::optional<std::uint64_t> book_stamp(DomStore const& store, std::string_view symbol);

// The venue key of a print's venue text: the part before the first "|", trimmed, upper-cased.
std::string venue_key(std::string_view venue);

} // namespace kovex::app
