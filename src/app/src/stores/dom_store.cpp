// The depth store: ladders and market-maker rows per symbol, and the bounded tape of prints.
#include <kovex/app/stores/dom_store.h>

#include <kovex/core/market/quote.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovex::app {

namespace {

// A book that came ends the symbol's rejection.
void mark_book_change(DomStore& store, std::string_view symbol)
{
    // One counter serves all symbols and is not reset when a symbol is removed. A symbol that is
    // removed and comes back therefore gets a higher stamp than it had before.
    store.book_count += 1;
    symbol_entry(store.book_seq, symbol) = store.book_count;
    erase_symbol(store.rejected, symbol);
}

// A size that is not a number never becomes the scale.
double larger_size(double held, double size)
{
    return std::isnan(size) ? held : std::max(held, size);
}

void take_backlog(std::deque<net::TradePrint>& tape, std::vector<net::TradePrint> prints)
{
    // Highest sequence number first, the newest-first order the live path keeps too. The stable
    // sort leaves prints with equal numbers in arrival order.
    std::stable_sort(
        prints.begin(), prints.end(), [](net::TradePrint const& a, net::TradePrint const& b) { return a.seq > b.seq; });
    tape.clear();
    // Sorted, equal sequence numbers sit together: a repeat follows the print taken before it.
    std::optional<std::uint32_t> last_taken;
    for (auto& print : prints) {
        if (tape.size() == tape_capacity)
            break;
        // Zero means the print has no number to compare, so such prints are all kept: 7, 7, 5, 0,
        // 0 becomes 7, 5, 0, 0.
        if (print.seq != 0 && last_taken == print.seq)
            continue;
        last_taken = print.seq;
        tape.push_back(std::move(print));
    }
}

bool tape_holds_seq(std::deque<net::TradePrint> const& tape, std::uint32_t seq)
{
    return std::any_of(tape.begin(), tape.end(), [&](net::TradePrint const& held) { return held.seq == seq; });
}

// Removes the symbol from both maps and, when either held it, its sequence entry too; whether
// either held it.
template<typename A, typename B>
bool erase_symbol_parts(
    SymbolMap<A>& first, SymbolMap<B>& second, SymbolMap<std::uint64_t>& seq, std::string_view symbol)
{
    // Both erases run before the test. Joined in one condition, a hit in the first map would leave
    // the symbol in the second.
    bool const had_first = erase_symbol(first, symbol);
    bool const had_second = erase_symbol(second, symbol);
    if (!had_first && !had_second)
        return false;
    erase_symbol(seq, symbol);
    return true;
}

} // namespace

DomStore new_dom_store()
{
    return DomStore {};
}

void apply_book_levels(
    DomStore& store, std::string_view symbol, std::span<net::BookLevel const> levels, gui::Context<DomStore>& cx)
{
    mark_book_change(store, symbol);
    auto& ladder = symbol_entry(store.ladders, symbol);
    // The table is cleared, not rebuilt: a book event replaces the whole ladder.
    ladder.levels.clear();
    // Restarting at zero makes the scale belong to this book alone. Bid and ask sizes share it:
    // levels 200/500 and 300/100 give 500.
    ladder.max_size = 0;
    for (auto const& level : levels) {
        ladder.max_size = larger_size(larger_size(ladder.max_size, level.bid_size), level.ask_size);
        // When two levels carry the same price key the later one stays in the table, though both
        // have counted towards max_size.
        ladder.levels.insert_or_assign(level.price_key, BookSizes { level.bid_size, level.ask_size });
    }
    cx.notify();
}

void apply_book_rows(
    DomStore& store, std::string_view symbol, std::vector<net::BookRow> rows, gui::Context<DomStore>& cx)
{
    mark_book_change(store, symbol);
    symbol_entry(store.book_rows, symbol) = std::move(rows);
    cx.notify();
}

void apply_trade_prints(DomStore& store, std::string_view symbol, std::vector<net::TradePrint> prints, PrintBatch batch,
    gui::Context<DomStore>& cx)
{
    // The stamp moves for each batch, even one whose prints all turn out to be repeats.
    store.tape_count += 1;
    symbol_entry(store.tape_seq, symbol) = store.tape_count;
    auto& tape = symbol_entry(store.tapes, symbol);

    // A backlog replaces the tape and leaves the venue times alone, since its prints are not fresh
    // sightings.
    if (batch == PrintBatch::Backlog) {
        take_backlog(tape, std::move(prints));
        cx.notify();
        return;
    }

    std::vector<std::string> venues;
    for (auto& print : prints) {
        // The tape already holds the earlier prints of this batch, so a repeat inside the batch is
        // dropped as well.
        if (print.seq != 0 && tape_holds_seq(tape, print.seq))
            continue;
        // The venue is read before the print is moved into the tape.
        if (auto venue = venue_key(print.venue); !venue.empty())
            venues.push_back(std::move(venue));
        // The last print of the batch ends up in front: 8 then 9 on a tape starting with 7 gives
        // 9, 8, 7. Batches must therefore come oldest first to keep the tape newest first.
        tape.push_front(std::move(print));
    }
    // Trimming cuts from the back, where the oldest prints are.
    if (tape.size() > tape_capacity)
        tape.resize(tape_capacity);

    if (!venues.empty()) {
        auto const now = cx.app().clock().now();
        auto& seen = symbol_entry(store.venue_seen_at, symbol);
        for (auto& venue : venues)
            seen.insert_or_assign(std::move(venue), now);
    }
    cx.notify();
}

void note_rejected_symbols(
    DomStore& store, std::span<std::string const> symbols, std::string const& message, gui::Context<DomStore>& cx)
{
    // The message stays until a book arrives for the symbol, or until the symbol is forgotten or
    // removed.
    for (auto const& symbol : symbols)
        symbol_entry(store.rejected, symbol) = message;
    cx.notify();
}

void forget_rejected_symbol(DomStore& store, std::string_view symbol, gui::Context<DomStore>& cx)
{
    if (erase_symbol(store.rejected, symbol))
        cx.notify();
}

void remove_symbol_book(DomStore& store, std::string_view symbol, gui::Context<DomStore>& cx)
{
    // The rejection is erased in its own statement, and the parts stand on the left of the `||`
    // below, so neither result can skip the other's removal.
    bool const rejected = erase_symbol(store.rejected, symbol);
    if (erase_symbol_parts(store.ladders, store.book_rows, store.book_seq, symbol) || rejected)
        cx.notify();
}

void remove_symbol_tape(DomStore& store, std::string_view symbol, gui::Context<DomStore>& cx)
{
    if (erase_symbol_parts(store.tapes, store.venue_seen_at, store.tape_seq, symbol))
        cx.notify();
}

std::optional<std::uint64_t> book_stamp(DomStore const& store, std::string_view symbol)
{
    if (auto const* seq = find_symbol(store.book_seq, symbol))
        return *seq;
    return std::nullopt;
}

// The keys of venue_seen_at are made here, so a lookup in that map needs a key from this function.
// An empty key is not recorded.
std::string venue_key(std::string_view venue)
{
    return core::ascii_upper(core::text_before_bar(venue));
}

} // namespace kovex::app
