// The depth store: ladders and their scale, rows, the tape's backlog and live prints, venues and removal.
#include "observed_store.h"

#include <kovex/app/stores/dom_store.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using Observed = testing::ObservedStore<DomStore>;

// Builds a print with just the fields the tape tests look at. The sequence number decides order
// and repeats, the price serves as a label to recognise the print by, and an empty venue records
// nothing.
net::TradePrint print_of(std::uint32_t seq, double price = 1, std::string venue = {})
{
    net::TradePrint print;
    print.seq = seq;
    print.price = price;
    print.venue = std::move(venue);
    return print;
}

// Delivers one batch inside a single update, so one call stands for one event and the notification
// counts in the tests can be read as counts of events.
void prints(Observed& dom, std::string const& symbol, std::vector<net::TradePrint> batch, PrintBatch kind)
{
    dom.update([&](DomStore& store, gui::Context<DomStore>& cx) {
        apply_trade_prints(store, symbol, std::move(batch), kind, cx);
    });
}

// Lists the tape from front to back, newest first. The lookup throws if the symbol has no tape,
// which fails the test instead of passing as an empty tape.
std::vector<double> tape_prices(Observed& dom, std::string const& symbol)
{
    std::vector<double> result;
    for (auto const& print : dom.read().tapes.at(symbol))
        result.push_back(print.price);
    return result;
}

// Delivers one book event in an update of its own, like prints() does for the tape.
void levels(Observed& dom, std::string const& symbol, std::vector<net::BookLevel> const& book)
{
    dom.update([&](DomStore& store, gui::Context<DomStore>& cx) { apply_book_levels(store, symbol, book, cx); });
}

TEST(DomStoreBook, EachEventReplacesTheLadderAndScalesByTheLargestRealSize)
{
    Observed dom(new_dom_store());
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The scale comes from every level given, not from those that survive. Key 1000 appears twice
    // and ends as 200 and 10, yet the 300 of its first appearance is still the maximum. The NaN
    // sizes are passed over on either side.
    levels(dom, "AAPL", { { 1000, 300, 0 }, { 1001, nan, 50 }, { 1002, 0, nan }, { 1000, 200, 10 } });
    auto const& ladder = dom.read().ladders.at("AAPL");
    EXPECT_EQ(ladder.max_size, 300);
    EXPECT_EQ(ladder.levels.size(), 3u);
    EXPECT_EQ(ladder.levels.at(1000), (BookSizes { 200, 10 })); // a later level with the same key wins

    // A second event starts afresh: keys 1000 to 1002 are gone, and the scale drops from 300 to 7,
    // the larger of the two new sizes.
    levels(dom, "AAPL", { { 990, 5, 7 } });
    auto const& replaced = dom.read().ladders.at("AAPL");
    EXPECT_EQ(replaced.max_size, 7);
    EXPECT_EQ(replaced.levels.size(), 1u);
    EXPECT_EQ(dom.notifications(), 2);
}

TEST(DomStoreBook, LevelsAndRowsEachRaiseTheBookCounter)
{
    Observed dom(new_dom_store());
    std::vector<net::BookRow> const rows { { "NSDQ", 10, 100, 10.1, 200 }, { "ARCA", 9.99, 50, 0, 0 } };
    // Levels and rows share one counter across all symbols. This update takes it to 1 and then 2
    // for AAPL; the next gives MSFT 3 and AAPL 4. Each symbol keeps the number of its own latest
    // change.
    dom.update([&](DomStore& store, gui::Context<DomStore>& cx) {
        apply_book_levels(store, "AAPL", std::vector<net::BookLevel> { { 1000, 1, 1 } }, cx);
        apply_book_rows(store, "AAPL", rows, cx);
    });
    dom.update([&](DomStore& store, gui::Context<DomStore>& cx) {
        apply_book_rows(store, "MSFT", { { "EDGX", 1, 1, 2, 2 } }, cx);
        apply_book_rows(store, "AAPL", { rows[1] }, cx);
    });
    auto const& store = dom.read();
    EXPECT_EQ(store.book_count, 4u);
    EXPECT_EQ(store.book_seq.at("AAPL"), 4u);
    EXPECT_EQ(store.book_seq.at("MSFT"), 3u);
    EXPECT_EQ(store.book_rows.at("AAPL"), std::vector<net::BookRow> { rows[1] });
    // Rows alone create no ladder, since the two are kept in separate maps.
    EXPECT_FALSE(store.ladders.contains("MSFT"));
}

TEST(DomStoreTape, BacklogKeepsTheHundredHighestSequenceNumbersNewestFirst)
{
    Observed dom(new_dom_store());
    // Puts a venue on record first, so that the comparison below has something the backlog could
    // disturb.
    prints(dom, "AAPL", { print_of(7, 7, "NYSE") }, PrintBatch::Live);
    auto const venues_before = dom.read().venue_seen_at;

    std::vector<net::TradePrint> backlog;
    for (std::uint32_t seq = 1; seq <= 150; ++seq)
        backlog.push_back(print_of(seq, seq, "ARCA"));
    // The store has to sort for itself, as the batch arrives out of order. The fixed seed makes a
    // failure repeatable.
    std::shuffle(backlog.begin(), backlog.end(), std::mt19937 { 42 });
    // Moves the clock on so that a venue time wrongly refreshed by the backlog would differ from
    // the saved one.
    dom.clock().advance(1s);
    prints(dom, "AAPL", backlog, PrintBatch::Backlog);

    std::vector<double> expected(100);
    // Filling through reverse iterators puts 51 in the last place and 150 in the first, the order
    // of a tape that lists its newest print first.
    std::iota(expected.rbegin(), expected.rend(), 51.0);
    EXPECT_EQ(tape_prices(dom, "AAPL"), expected);
    EXPECT_EQ(dom.read().venue_seen_at, venues_before); // a backlog leaves the venues alone
    EXPECT_EQ(dom.read().tape_count, 2u);
    EXPECT_EQ(dom.read().tape_seq.at("AAPL"), 2u);
    EXPECT_EQ(dom.notifications(), 2);
}

TEST(DomStoreTape, BacklogKeepsTheFirstOfARepeatedSequenceNumber)
{
    Observed dom(new_dom_store());
    prints(dom, "AAPL", { print_of(5, 1.0), print_of(0, 2.0), print_of(9, 3.0), print_of(5, 4.0), print_of(0, 5.0) },
        PrintBatch::Backlog);
    // Sorted by sequence number this is 9, 5, 0, 0. The second 5 (price 4.0) is dropped, while
    // both zeros stay and keep the order they came in.
    EXPECT_EQ(tape_prices(dom, "AAPL"), (std::vector<double> { 3.0, 1.0, 2.0, 5.0 }));
}

TEST(DomStoreTape, LivePrintsGoToTheFrontWithoutRepeats)
{
    Observed dom(new_dom_store());
    prints(dom, "AAPL", { print_of(10, 1.0) }, PrintBatch::Live);
    // Each accepted print is put in front of the one before it, so the last print accepted from a
    // batch leads the tape. From 1.0 the tape grows to 2.0, 1.0, then 4.0, 2.0, 1.0, then 5.0 in
    // front of those.
    prints(dom, "AAPL", { print_of(11, 2.0), print_of(10, 3.0), print_of(0, 4.0), print_of(0, 5.0), print_of(11, 6.0) },
        PrintBatch::Live);
    // 10 was in the tape; 11 repeats one taken from this event; seq 0 is never a repeat.
    EXPECT_EQ(tape_prices(dom, "AAPL"), (std::vector<double> { 5.0, 4.0, 2.0, 1.0 }));
    EXPECT_EQ(dom.notifications(), 2);
}

TEST(DomStoreTape, LiveTapeKeepsItsHundredNewest)
{
    Observed dom(new_dom_store());
    std::vector<net::TradePrint> live;
    for (std::uint32_t seq = 1; seq <= 130; ++seq)
        live.push_back(print_of(seq, seq));
    prints(dom, "AAPL", live, PrintBatch::Live);
    auto const prices = tape_prices(dom, "AAPL");
    // Stops the test here on a wrong size, because front() and back() must not be called on an
    // empty vector.
    ASSERT_EQ(prices.size(), tape_capacity);
    EXPECT_EQ(prices.front(), 130);
    // With 130 prints and room for 100, the 30 oldest fall off the back and 31 is the last one
    // left.
    EXPECT_EQ(prices.back(), 31);
}

TEST(DomStoreTape, LivePrintsRecordTheirVenueKeys)
{
    // The key is the part of the venue before the first bar, trimmed and put in upper case.
    // "Edgx|a|b" gives "EDGX", and " |nyse" gives nothing because only a space stands before the
    // bar.
    struct Case {
        char const* venue;
        char const* key; // empty: nothing recorded
    };
    for (auto const& c : std::array<Case, 6> { {
             { "nyse|x", "NYSE" },
             { " arca ", "ARCA" },
             { "Edgx|a|b", "EDGX" },
             { "", "" },
             { "   ", "" },
             { " |nyse", "" },
         } }) {
        Observed dom(new_dom_store());
        dom.clock().advance(3s);
        prints(dom, "AAPL", { print_of(1, 1, c.venue) }, PrintBatch::Live);
        auto const& venues = dom.read().venue_seen_at;
        // Wrapped in a string view because the key is a plain character pointer, which has no
        // empty() of its own.
        if (std::string_view(c.key).empty()) {
            EXPECT_FALSE(venues.contains("AAPL")) << '"' << c.venue << '"';
        } else {
            ASSERT_TRUE(venues.contains("AAPL")) << c.venue;
            auto const& seen = venues.at("AAPL");
            EXPECT_EQ(seen.size(), 1u) << c.venue;
            EXPECT_EQ(seen.at(c.key), dom.now()) << c.venue;
        }
        EXPECT_EQ(dom.read().tapes.at("AAPL").front().venue, c.venue); // the print is copied whole
    }
}

TEST(DomStoreTape, ALaterPrintFromAVenueMovesItsInstant)
{
    Observed dom(new_dom_store());
    prints(dom, "AAPL", { print_of(1, 1, "NYSE"), print_of(2, 1, "ARCA") }, PrintBatch::Live);
    auto const first = dom.now();
    dom.clock().advance(5s);
    // The lower-case name maps to the same key, so the entry for NYSE is moved to the new instant
    // and no second one appears. ARCA is not in this batch and keeps its first instant.
    prints(dom, "AAPL", { print_of(3, 1, "nyse") }, PrintBatch::Live);
    auto const& seen = dom.read().venue_seen_at.at("AAPL");
    EXPECT_EQ(seen.at("NYSE"), dom.now());
    EXPECT_EQ(seen.at("ARCA"), first);
}

TEST(DomStoreRejections, LastUntilABookComesTheBookIsReleasedOrItIsAskedForAgain)
{
    Observed dom { new_dom_store() };
    std::vector<std::string> const refused { "ZZZZ", "NOPE", "GONE" };
    dom.update([&](DomStore& store, gui::Context<DomStore>& cx) { note_rejected_symbols(store, refused, "", cx); });
    EXPECT_EQ(dom.notifications(), 1);
    EXPECT_EQ(dom.read().rejected.size(), 3u);

    // A ladder for the refused symbol clears its refusal, and the whole event notifies once,
    // bringing the count to 2.
    levels(dom, "ZZZZ", { net::BookLevel { 100, 1, 0 } });
    dom.update([](DomStore& store, gui::Context<DomStore>& cx) { remove_symbol_book(store, "NOPE", cx); });
    EXPECT_EQ(dom.notifications(), 3) << "removing a rejection alone notifies";
    dom.update([](DomStore& store, gui::Context<DomStore>& cx) { forget_rejected_symbol(store, "GONE", cx); });
    // The second call finds nothing to forget and stays silent, which is why the count ends at 4
    // and not 5.
    dom.update([](DomStore& store, gui::Context<DomStore>& cx) { forget_rejected_symbol(store, "GONE", cx); });
    EXPECT_EQ(dom.notifications(), 4);
    EXPECT_TRUE(dom.read().rejected.empty());
}

TEST(DomStoreRemoval, NotifiesOnlyWhenTheSymbolHadSomething)
{
    Observed dom(new_dom_store());
    // Four changes made in one update reach the observer as one notification. The symbols are set
    // up differently on purpose: AAPL has rows and a venue but no ladder, MSFT a ladder and a tape
    // without a venue.
    dom.update([&](DomStore& store, gui::Context<DomStore>& cx) {
        apply_book_rows(store, "AAPL", { { "NSDQ", 1, 1, 2, 2 } }, cx);
        apply_book_levels(store, "MSFT", std::vector<net::BookLevel> { { 100, 1, 1 } }, cx);
        apply_trade_prints(store, "AAPL", { print_of(1, 1, "NYSE") }, PrintBatch::Live, cx);
        apply_trade_prints(store, "MSFT", { print_of(1, 1) }, PrintBatch::Backlog, cx);
    });
    EXPECT_EQ(dom.notifications(), 1);

    // The notification number is the running total after the step, so the steps depend on their
    // order and cannot be moved about singly.
    struct Step {
        char const* symbol;
        bool book;
        int notifications;
    };
    // A book removal leaves the tape alone, which is why AAPL and MSFT can each notify once more
    // when their tapes go. Repeating a removal, or removing the unknown NVDA, leaves the total as
    // it was.
    for (auto const& step : std::array<Step, 8> { {
             { "NVDA", true, 1 },
             { "NVDA", false, 1 },
             { "AAPL", true, 2 }, // rows only
             { "MSFT", true, 3 }, // ladder only
             { "AAPL", true, 3 },
             { "AAPL", false, 4 }, // tape and venues
             { "MSFT", false, 5 }, // tape only
             { "MSFT", false, 5 },
         } }) {
        dom.update([&](DomStore& store, gui::Context<DomStore>& cx) {
            if (step.book)
                remove_symbol_book(store, step.symbol, cx);
            else
                remove_symbol_tape(store, step.symbol, cx);
        });
        EXPECT_EQ(dom.notifications(), step.notifications) << step.symbol << (step.book ? " book" : " tape");
    }
    auto const& store = dom.read();
    EXPECT_TRUE(store.ladders.empty());
    EXPECT_TRUE(store.book_rows.empty());
    EXPECT_TRUE(store.tapes.empty());
    EXPECT_TRUE(store.venue_seen_at.empty());
    EXPECT_TRUE(store.book_seq.empty());
    EXPECT_TRUE(store.tape_seq.empty());
    // The per-symbol numbers are erased but the totals are not wound back. A symbol that returns
    // therefore gets 3, a number it cannot have had before its removal.
    EXPECT_EQ(store.book_count, 2u);
    EXPECT_EQ(store.tape_count, 2u);
}

} // namespace
} // namespace kovex::app
