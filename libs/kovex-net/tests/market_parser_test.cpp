// The market parser: frames turned into events and signals, its bookkeeping inputs, trades,
// quotes, snapshots, books and tape backlogs.
#include "market_parser_harness.h"
#include "market_records.h"

#include <kovex/net/market_parser.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kovex::net {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace parser_testing;

// Trades ----------------------------------------------------------------------------------------

TEST(MarketTrades, TakeTheirSideFromTheQuoteThenTheTickThenTheLastSide)
{
    // The quote in each row is 10.00 by 10.02, so 10.01 is its midpoint. A price off the midpoint
    // settles the side and outweighs an opposing tick. At 10.01 the tick decides, then the side
    // kept from an earlier trade, and with neither the side is 0.
    struct Case {
        double price;
        std::int8_t tick;
        std::optional<std::int8_t> last_side;
        std::int8_t expected;
    };
    for (auto const& [price, tick, last_side, expected] : std::array<Case, 8> { {
             { 10.02, -1, std::nullopt, 1 }, // at the ask
             { 10.00, 1, std::nullopt, -1 }, // at the bid
             { 10.015, -1, std::nullopt, 1 }, // above the midpoint
             { 10.005, 1, std::nullopt, -1 }, // below the midpoint
             { 10.01, 1, std::nullopt, 1 },
             { 10.01, -1, 1, -1 },
             { 10.01, 0, -1, -1 },
             { 10.01, 0, std::nullopt, 0 },
         } }) {
        // A new parser for each row keeps the last side stored by one case from deciding the next.
        Parser parser;
        parser.track_trades("AAPL");
        if (last_side)
            parser.state.last_side["AAPL"] = *last_side;
        RecordWriter writer;
        // The quote has to precede the trade in the frame, because the trade is judged against the
        // quote known when it is parsed.
        writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
        writer.trade("AAPL", price, 100, 5000, 1, tick, 0, parser.now_ms());
        auto const prints = events_of<event::TradePrints>(parser.frame(writer));
        ASSERT_EQ(prints.size(), 1u) << price;
        ASSERT_EQ(prints[0].prints.size(), 1u);
        EXPECT_EQ(prints[0].prints[0].side, expected) << price << " tick " << int(tick);
        EXPECT_FALSE(prints[0].backlog);
        auto const kept = parser.state.last_side.find("AAPL");
        // An undecided side must leave no entry behind. A stored 0 would look like a known last
        // side to later trades, while 1 or -1 is kept for them.
        if (expected == 0)
            EXPECT_EQ(kept, parser.state.last_side.end()) << price;
        else
            EXPECT_EQ(kept->second, expected) << price;
    }
}

// Both trades are in one frame with no quote before them. The first has tick -3, which gives side
// -1 whatever its size. The second has tick 0 and falls back to the -1 that the first one stored,
// so the memory works within a frame too.
TEST(MarketTrades, WithoutAQuoteReferenceTheTickDecides)
{
    Parser parser;
    parser.track_trades("AAPL");
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 5000, 1, -3, 0, parser.now_ms());
    writer.trade("AAPL", 10.01, 100, 5100, 2, 0, 0, parser.now_ms());
    auto const prints = events_of<event::TradePrints>(parser.frame(writer));
    // Each live trade gives its own event with one print; trades of the same symbol in a frame are
    // not merged.
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].prints[0].side, -1);
    EXPECT_EQ(prints[1].prints[0].side, -1);
}

TEST(MarketTrades, OfAnUntrackedSymbolGiveOnlyAQuoteUpdate)
{
    Parser parser;
    parser.track_trades("AAPL");
    // Tracking is switched on and then off, so the test covers removal of a tracked symbol, not
    // merely one that was never added.
    apply_parser_input(parser.state, parser_input::TradeTracking { "AAPL", false });
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 5000, 1, 1, 0, parser.now_ms());
    auto const outputs = parser.frame(writer);
    EXPECT_THAT(events_of<event::TradePrints>(outputs), IsEmpty());
    auto const quotes = events_of<event::QuoteUpdate>(outputs);
    ASSERT_EQ(quotes.size(), 1u);
    // Price, cumulative volume and tick still reach the quote, since tracking governs the prints
    // and not the quote update.
    EXPECT_EQ(quotes[0].quote.last, 10.01);
    EXPECT_EQ(quotes[0].quote.volume, 5000);
    EXPECT_EQ(quotes[0].quote.tick, 1);
}

TEST(MarketTrades, PrintComesBeforeTheQuoteUpdate)
{
    Parser parser;
    parser.track_trades("AAPL");
    RecordWriter writer;
    // The arguments after the symbol are price, trade size, cumulative volume, sequence number,
    // tick, flags, time and exchange code. Code 3 becomes the venue "NYSE".
    writer.trade("AAPL", 10.01, 100, 5000, 1, 1, 0, parser.now_ms(), 3);
    auto const outputs = parser.frame(writer);
    ASSERT_EQ(outputs.size(), 2u);
    // The outputs are nested variants. If the order changed, std::get would throw
    // std::bad_variant_access and the test would fail here, so the order itself is what these two
    // lines pin down.
    auto const& prints = std::get<event::TradePrints>(std::get<NetEvent>(outputs[0]));
    EXPECT_TRUE(std::holds_alternative<event::QuoteUpdate>(std::get<NetEvent>(outputs[1])));
    ASSERT_EQ(prints.prints.size(), 1u);
    auto const& print = prints.prints[0];
    EXPECT_EQ(print.venue, "NYSE");
    EXPECT_EQ(print.size, 100u);
    EXPECT_EQ(print.seq, 1u);
    EXPECT_EQ(print.trade_time, start_wall_ms);
    // The date and clock are text in Eastern time, while trade_time keeps the raw milliseconds.
    EXPECT_EQ(print.time, "09:30:00");
    EXPECT_EQ(print.date, "2025-01-17");
}

TEST(MarketTrades, FlagsDecideVolumeAndLastPrice)
{
    // Bit 7 makes the low bits count. With it set, bit 1 keeps the trade out of the session volume
    // and bit 0 keeps it from setting the regular last price. So 0x82 gives 5000 - 100 = 4900,
    // while 0x02 changes nothing.
    struct Case {
        std::uint8_t flags;
        bool counts_volume;
        double session_volume;
        bool sets_session_last;
    };
    for (auto const& [flags, counts_volume, session_volume, sets_session_last] : std::array<Case, 4> { {
             { 0x00, true, 5000, true },
             { 0x02, true, 5000, true }, // bit 7 is not set
             { 0x82, false, 4900, true },
             { 0x81, true, 5000, false },
         } }) {
        Parser parser;
        parser.track_trades("AAPL");
        RecordWriter writer;
        writer.trade("AAPL", 10.01, 100, 5000, 1, 1, flags, parser.now_ms());
        auto const outputs = parser.frame(writer);
        auto const prints = events_of<event::TradePrints>(outputs);
        auto const quotes = events_of<event::QuoteUpdate>(outputs);
        ASSERT_EQ(prints.size(), 1u);
        ASSERT_EQ(quotes.size(), 1u);
        EXPECT_EQ(prints[0].prints[0].counts_volume, counts_volume) << int(flags);
        // The second extra figure holds the session volume, which is the cumulative volume less
        // the sizes of excluded trades.
        EXPECT_EQ(quotes[0].quote.extra_figures[1], session_volume) << int(flags);
        EXPECT_EQ(quotes[0].quote.regular_last.has_value(), sets_session_last) << int(flags);
        // The plain last price follows every trade in the table; the flags affect regular_last
        // alone.
        EXPECT_EQ(quotes[0].quote.last, 10.01) << int(flags);
    }
}

// The first two trades are excluded, so the figures are 1000 - 100 = 900 and 1200 - 150 = 1050.
// The third reports 599, less than half of the largest volume 1200, which is taken as a new
// session: the excluded 150 is dropped and 599 stands as it is. A volume of 600 would not be below
// half.
TEST(MarketTrades, ANewSessionClearsTheExcludedVolume)
{
    Parser parser;
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 1000, 1, 1, 0x82, parser.now_ms());
    writer.trade("AAPL", 10.01, 50, 1200, 2, 1, 0x82, parser.now_ms());
    writer.trade("AAPL", 10.01, 10, 599, 3, 1, 0, parser.now_ms()); // below half of 1200
    // Keeping the optionals means that a missing figure shows up as a failed match instead of
    // being dereferenced.
    std::vector<std::optional<double>> sessions;
    for (auto const& update : events_of<event::QuoteUpdate>(parser.frame(writer)))
        sessions.push_back(update.quote.extra_figures[1]);
    EXPECT_THAT(sessions, ElementsAre(900, 1050, 599));
    // After the reset the largest volume restarts from the new session's 599, not from 1200, so
    // later trades are measured against the new day.
    EXPECT_EQ(parser.state.session_volumes["AAPL"].largest, 599u);
    EXPECT_EQ(parser.state.session_volumes["AAPL"].excluded, 0u);
}

TEST(MarketTrades, FillTheQuoteFromTheirFurtherPrices)
{
    Parser parser;
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 5000, 1, 1, 0, parser.now_ms());
    std::string frame;
    // The six prices come out as open, high, low, last_trade, close and net_change, in that order.
    set_trade_prices(writer, frame, { 9.50, 10.40, 9.40, 10.05, 9.90, 0.15 });
    auto quotes = events_of<event::QuoteUpdate>(parser.frame(frame));
    ASSERT_EQ(quotes.size(), 1u);
    auto const& quote = quotes[0].quote;
    EXPECT_EQ(quote.last_trade, 10.05);
    EXPECT_EQ(quote.extra_figures[0], 10.05);
    EXPECT_EQ(quote.net_change, 0.15);
    EXPECT_EQ(quote.open, 9.50);
    EXPECT_EQ(quote.high, 10.40);
    EXPECT_EQ(quote.low, 9.40);
    EXPECT_EQ(quote.close, 9.90);
    // The trade's own price stays in last, even though last_trade takes the further price 10.05.
    EXPECT_EQ(quote.last, 10.01);
    EXPECT_EQ(quote.trade_time, start_wall_ms);

    // Zero prices count as absent. last_trade then falls back to the trade's own 10.01, and the
    // change of 0.15 is dropped because the price it belongs with is missing. The open is empty
    // although the same parser reported 9.50 before: an update carries what its own record gives,
    // not merged values.
    set_trade_prices(writer, frame, { 0, 0, 0, 0, 0, 0.15 });
    quotes = events_of<event::QuoteUpdate>(parser.frame(frame));
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].quote.last_trade, 10.01);
    EXPECT_EQ(quotes[0].quote.net_change, std::nullopt); // only beside price_5
    EXPECT_EQ(quotes[0].quote.open, std::nullopt);
}

// Quotes ----------------------------------------------------------------------------------------

TEST(MarketQuotes, CarryPricesSizesSpreadAndExchangeNames)
{
    Parser parser;
    RecordWriter writer;
    // Exchange code 3 has a built-in name and 150 has none, so the ask exchange stays empty
    // instead of showing a number.
    writer.quote("AAPL", book_quote(10.00, 10.04), parser.now_ms(), 3, 150);
    // A bid of 0 means there is no bid, so neither spread nor midpoint can be formed. A time of 0
    // likewise becomes no quote time.
    writer.quote("MSFT", book_quote(0, 20.00), 0, 12, 12);
    auto const quotes = events_of<event::QuoteUpdate>(parser.frame(writer));
    ASSERT_EQ(quotes.size(), 2u);
    auto const& quote = quotes[0].quote;
    EXPECT_EQ(quote.symbol, "AAPL");
    EXPECT_EQ(quote.bid, 10.00);
    EXPECT_EQ(quote.ask, 10.04);
    EXPECT_EQ(quote.bid_size, 100);
    EXPECT_EQ(quote.ask_size, 200);
    // The difference 10.04 - 10.00 is not exact in binary floating point, hence the tolerance here
    // and for the midpoint.
    EXPECT_NEAR(*quote.spread, 0.04, 1e-12);
    EXPECT_NEAR(*quote.mid_price, 10.02, 1e-12);
    EXPECT_EQ(quote.quote_time, start_wall_ms);
    EXPECT_EQ(quote.bid_exchange, "NYSE");
    EXPECT_EQ(quote.ask_exchange, std::nullopt);
    EXPECT_EQ(quote.last, std::nullopt);

    auto const& one_sided = quotes[1].quote;
    EXPECT_EQ(one_sided.spread, std::nullopt);
    EXPECT_EQ(one_sided.mid_price, std::nullopt);
    EXPECT_EQ(one_sided.quote_time, std::nullopt);
    EXPECT_EQ(one_sided.bid_exchange, "NQNM");
}

TEST(MarketQuotes, AnExchangeTableOverridesAndExtendsTheNames)
{
    Parser parser;
    RecordWriter writer;
    // The table must come before the quote that uses it. It replaces the name of code 3, adds code
    // 150, and gives no output of its own, so the frame yields one output in total.
    writer.exchange_table({ { 3, "XNYS" }, { 150, "NEWX" } });
    writer.quote("AAPL", book_quote(10.00, 10.04), parser.now_ms(), 3, 150);
    auto const outputs = parser.frame(writer);
    ASSERT_EQ(outputs.size(), 1u);
    auto const quotes = events_of<event::QuoteUpdate>(outputs);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].quote.bid_exchange, "XNYS");
    EXPECT_EQ(quotes[0].quote.ask_exchange, "NEWX");
}

// The codes have a gap: 74 is missing while 75 is present, so the number of names must not be used
// as the highest code.
TEST(ExchangeNames, KnowSeventyFourCodesBeforeAnyTable)
{
    auto const names = builtin_exchange_names();
    EXPECT_EQ(names.size(), 74u);
    EXPECT_EQ(names.at(1), "NQEX");
    EXPECT_EQ(names.at(42), "C2");
    EXPECT_EQ(names.at(73), "MEMX");
    EXPECT_EQ(names.at(75), "LTSE");
    EXPECT_FALSE(names.contains(74));
    EXPECT_FALSE(names.contains(0));
}

// Snapshots -------------------------------------------------------------------------------------

// The update of a snapshot half a second old, written after the live records the writer holds.
core::Quote snapshot_update(Parser& parser, RecordWriter& writer)
{
    writer.snapshot("AAPL", sandbox::Quote { 9.90, 9.96, 9.93, 10, 20, 7000 }, parser.now_ms() - 500);
    auto const quotes = events_of<event::QuoteUpdate>(parser.frame(writer));
    // The caller has written exactly one live record, whose update comes first and the snapshot's
    // second. That is why the last update is the one returned.
    EXPECT_EQ(quotes.size(), 2u);
    // The expectation above does not stop the function, so an empty result needs its own guard
    // before back() is called.
    return quotes.empty() ? core::Quote {} : quotes.back().quote;
}

TEST(MarketSnapshots, LeaveOutTheQuotePartOlderThanALiveQuote)
{
    Parser parser;
    // Awaiting the snapshot is what makes the parser compare its age with live records. Here the
    // quote is 500 ms newer, so the snapshot's bid, ask, sizes and derived values are left out
    // while its trade part stays.
    parser.await_snapshot("AAPL");
    RecordWriter writer;
    writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
    auto const snapshot = snapshot_update(parser, writer);
    EXPECT_EQ(snapshot.bid, std::nullopt);
    EXPECT_EQ(snapshot.ask, std::nullopt);
    EXPECT_EQ(snapshot.bid_size, std::nullopt);
    EXPECT_EQ(snapshot.ask_size, std::nullopt);
    EXPECT_EQ(snapshot.spread, std::nullopt);
    EXPECT_EQ(snapshot.mid_price, std::nullopt);
    EXPECT_EQ(snapshot.quote_time, std::nullopt);
    EXPECT_EQ(snapshot.last, 9.93);
    EXPECT_EQ(snapshot.regular_last, 9.93);
    EXPECT_EQ(snapshot.volume, 7000);
    EXPECT_EQ(snapshot.extra_figures[1], 7000);
    EXPECT_EQ(snapshot.trade_time, start_wall_ms - 500);
    // The awaited entry is used up by the snapshot that answers it.
    EXPECT_FALSE(parser.state.pending_snapshots.contains("AAPL"));
}

TEST(MarketSnapshots, LeaveOutTheTradePartOlderThanALiveTrade)
{
    // Both live trades are newer than the snapshot, so its last price and volume are left out.
    // With flags 0x81 the live trade set no regular last price, so the snapshot's 9.93 is still
    // the best known and stays.
    struct Case {
        std::uint8_t live_flags;
        bool keeps_session_last;
    };
    for (auto const& [live_flags, keeps_session_last] : std::array<Case, 2> { {
             { 0x00, false }, { 0x81, true }, // the live trade did not set the last price
         } }) {
        Parser parser;
        parser.await_snapshot("AAPL");
        RecordWriter writer;
        writer.trade("AAPL", 10.01, 100, 8000, 1, 1, live_flags, parser.now_ms());
        auto const snapshot = snapshot_update(parser, writer);
        EXPECT_EQ(snapshot.bid, 9.90); // no live quote: the quote part stays
        EXPECT_EQ(snapshot.last, std::nullopt);
        EXPECT_EQ(snapshot.last_trade, std::nullopt);
        EXPECT_EQ(snapshot.volume, std::nullopt);
        EXPECT_EQ(snapshot.trade_time, std::nullopt);
        EXPECT_EQ(snapshot.regular_last.has_value(), keeps_session_last) << int(live_flags);
        // The session volume is delivered even though the plain volume is withheld. Neither live
        // trade was excluded, so nothing is subtracted from 7000.
        EXPECT_EQ(snapshot.extra_figures[1], 7000) << int(live_flags);
    }
}

// The live quote is newer here as well, but nothing was awaited, so the older bid of 9.90 is still
// delivered. The midpoint is (9.90 + 9.96) / 2 = 9.93, taken from the snapshot's own prices.
TEST(MarketSnapshots, WithoutAnAwaitedEntryDeliverEverything)
{
    Parser parser;
    RecordWriter writer;
    writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
    auto const snapshot = snapshot_update(parser, writer);
    EXPECT_EQ(snapshot.bid, 9.90);
    EXPECT_EQ(snapshot.ask_size, 20);
    EXPECT_NEAR(*snapshot.mid_price, 9.93, 1e-12);
    EXPECT_EQ(snapshot.quote_time, start_wall_ms - 500);
    EXPECT_EQ(snapshot.last_trade, 9.93);
}

TEST(MarketSnapshots, TakeTheirPriceFromTheFirstFieldThatIsNotZero)
{
    // The price falls through fields 19, 9, 25 and 24, skipping those that are absent or zero. The
    // separate figure comes from 19 or 25 and never from 9 or 24: in the second row the price is
    // 10.5 from field 9, but the figure is 10.2 from field 25.
    struct Case {
        std::vector<SnapshotField> fields;
        std::optional<double> price;
        std::optional<double> price_5_figure;
    };
    std::vector<Case> const cases {
        { { { 19, 11.0 }, { 9, 10.5 }, { 25, 10.2 }, { 24, 10.1 } }, 11.0, 11.0 },
        { { { 9, 10.5 }, { 25, 10.2 }, { 24, 10.1 } }, 10.5, 10.2 },
        { { { 9, 0 }, { 25, 10.2 }, { 24, 10.1 } }, 10.2, 10.2 },
        { { { 9, 0 }, { 24, 10.1 } }, 10.1, std::nullopt },
        { { { 9, 0 }, { 25, 0 }, { 24, 10.1 } }, 10.1, std::nullopt },
        { { { 9, 0 } }, std::nullopt, std::nullopt },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Parser parser;
        auto const quotes = events_of<event::QuoteUpdate>(parser.frame(snapshot_record("AAPL", cases[i].fields)));
        ASSERT_EQ(quotes.size(), 1u) << i;
        EXPECT_EQ(quotes[0].quote.last_trade, cases[i].price) << i;
        EXPECT_EQ(quotes[0].quote.extra_figures[0], cases[i].price_5_figure) << i;
    }
}

TEST(MarketSnapshots, FillTheFurtherFiguresWithinTheirRanges)
{
    Parser parser;
    auto const quotes = events_of<event::QuoteUpdate>(parser.frame(snapshot_record("AAPL",
        { { 16, 9.5 }, { 17, 10.4 }, { 18, 9.4 }, { 20, -0.25 }, { 24, 9.9 }, { 36, 2'500'000 }, { 37, 12.5 },
            { 38, 8.25 }, { 47, 1500 }, { 60, 3 }, { 61, 42'000 }, { 62, 21.5 }, { 64, 0.88 }, { 67, 1 } })));
    ASSERT_EQ(quotes.size(), 1u);
    auto const& quote = quotes[0].quote;
    EXPECT_EQ(quote.open, 9.5);
    EXPECT_EQ(quote.high, 10.4);
    EXPECT_EQ(quote.low, 9.4);
    EXPECT_EQ(quote.net_change, -0.25);
    EXPECT_EQ(quote.close, 9.9);
    EXPECT_EQ(quote.market_cap, 2'500'000);
    EXPECT_EQ(quote.high52, 12.5);
    EXPECT_EQ(quote.low52, 8.25);
    // Field 47 counts thousands, so 1500 becomes 1,500,000 shares.
    EXPECT_EQ(quote.shares_out, 1'500'000);
    EXPECT_EQ(quote.extra_figures[2], 3);
    EXPECT_EQ(quote.avg_volume, 42'000);
    EXPECT_EQ(quote.pe, 21.5);
    EXPECT_EQ(quote.dividend, 0.88);
    EXPECT_EQ(quote.ssr, true);

    // Zero has two meanings. Market cap and dividend pass it through as a value, and field 67
    // turns it into false, but the 52-week prices, shares, average volume, P/E and field 60 treat
    // it as absent. The low of -1 shows that a negative price is dropped too.
    auto const low = events_of<event::QuoteUpdate>(parser.frame(snapshot_record("AAPL",
        { { 36, 0 }, { 37, 0 }, { 38, -1 }, { 47, 0 }, { 60, 0 }, { 61, 0 }, { 62, 0 }, { 64, 0 }, { 67, 0 } })));
    ASSERT_EQ(low.size(), 1u);
    auto const& none = low[0].quote;
    EXPECT_EQ(none.market_cap, 0); // as carried
    EXPECT_EQ(none.dividend, 0);
    EXPECT_EQ(none.ssr, false);
    EXPECT_EQ(none.high52, std::nullopt);
    EXPECT_EQ(none.low52, std::nullopt);
    EXPECT_EQ(none.shares_out, std::nullopt);
    EXPECT_EQ(none.extra_figures[2], std::nullopt);
    EXPECT_EQ(none.avg_volume, std::nullopt);
    EXPECT_EQ(none.pe, std::nullopt);
}

// The stored state is a largest volume of 10,000 with 300 excluded. A snapshot of 10,500 belongs
// to that session and gives 10,500 - 300 = 10,200. One of 4,000 is below half of 10,000, so it
// counts as another session and nothing is subtracted.
TEST(MarketSnapshots, SubtractTheExcludedVolumeOfTheSameSession)
{
    Parser parser;
    parser.state.session_volumes["AAPL"] = SessionVolume { 10'000, 300 };
    auto same = events_of<event::QuoteUpdate>(parser.frame(snapshot_record("AAPL", { { 21, 10'500 } })));
    auto fresh = events_of<event::QuoteUpdate>(parser.frame(snapshot_record("AAPL", { { 21, 4'000 } })));
    ASSERT_EQ(same.size(), 1u);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(same[0].quote.extra_figures[1], 10'200);
    EXPECT_EQ(fresh[0].quote.extra_figures[1], 4'000);
    // Snapshots read this bookkeeping without changing it: 10,500 does not raise the largest
    // volume, and 4,000 does not reset it as a live trade would.
    EXPECT_EQ(parser.state.session_volumes["AAPL"].largest, 10'000u);
    EXPECT_EQ(parser.state.session_volumes["AAPL"].excluded, 300u);
}

// Books -----------------------------------------------------------------------------------------

TEST(MarketBooks, RowsFollowTheirVenueSlotAndLevelsSumEveryRow)
{
    Parser parser;
    RecordWriter writer;
    // The first list holds the venue's own quote and the second its market makers, each as bid,
    // ask, bid size, ask size, exchange code and maker name.
    writer.depth("AAPL", { { 10.00, 10.05, 100, 200, 3, "" } },
        { { 10.00, 0, 50, 0, 3, "MMA" }, { 10.00, 10.05, 25, 0, 3, "MMB" } });
    auto const books = events_of<event::BookUpdate>(parser.frame(writer));
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].symbol, "AAPL");
    // A side without size is blanked, price included: MMB's ask of 10.05 with size 0 becomes 0 and
    // 0.
    EXPECT_THAT(books[0].rows,
        ElementsAre(BookRow { "NYSE", 10.00, 100, 10.05, 200 }, BookRow { "MMA", 10.00, 50, 0, 0 },
            BookRow { "MMB", 10.00, 25, 0, 0 }));
    // Levels are keyed by price in cents and hold bid size, then ask size. The bids at 1000 add up
    // to 100 + 50 + 25 = 175, venue and makers together.
    EXPECT_THAT(books[0].levels, ElementsAre(BookLevel { 1005, 0, 200 }, BookLevel { 1000, 175, 0 }));
}

TEST(MarketBooks, VenuesWithoutASlotComeLastWithAnEmptyRow)
{
    Parser parser;
    RecordWriter writer;
    // MMA is written after MMX but comes out first, because its venue 3 has a slot. Venues 12 and
    // 999 have none, so each gets an empty row ahead of its maker; 999 has no known name and its
    // row is blank. MMZ has a bid size of 30 but no bid price, so that side is dropped.
    writer.depth("AAPL", { { 10.00, 10.05, 100, 200, 3, "" } },
        { { 9.99, 10.06, 10, 20, 12, "MMX" }, { 10.00, 10.05, 5, 7, 3, "MMA" }, { 0, 10.06, 30, 40, 999, "MMZ" } });
    auto const books = events_of<event::BookUpdate>(parser.frame(writer));
    ASSERT_EQ(books.size(), 1u);
    EXPECT_THAT(books[0].rows,
        ElementsAre(BookRow { "NYSE", 10.00, 100, 10.05, 200 }, BookRow { "MMA", 10.00, 5, 10.05, 7 },
            BookRow { "NQNM", 0, 0, 0, 0 }, BookRow { "MMX", 9.99, 10, 10.06, 20 }, BookRow { "", 0, 0, 0, 0 },
            BookRow { "MMZ", 0, 0, 10.06, 40 }));
    // The sums are 200 + 7 at 1005, 100 + 5 at 1000 and 20 + 40 at 1006. The levels are not sorted
    // by price: they stand in the order the rows bring them in, ask before bid.
    EXPECT_THAT(books[0].levels,
        ElementsAre(BookLevel { 1005, 0, 207 }, BookLevel { 1000, 105, 0 }, BookLevel { 1006, 0, 60 },
            BookLevel { 999, 10, 0 }));
}

// Tape backlogs ---------------------------------------------------------------------------------

TEST(MarketBacklogs, TickEachPrintAgainstTheNext)
{
    Parser parser;
    RecordWriter writer;
    auto const t = parser.now_ms();
    // Prints run from newest to oldest, so the next entry is the earlier trade. 10.02 against
    // 10.01 is an uptick, 10.01 against 10.01 is 0, and the oldest has nothing to compare with and
    // also gets 0.
    writer.tape_backlog(
        "AAPL", { { 10.02, 100, 3, 3, t }, { 10.01, 50, 2, 70'000, t - 1 }, { 10.01, 10, 1, 12, t - 2 } });
    // An empty backlog gives no event, so the frame's two records yield one.
    writer.tape_backlog("MSFT", {});
    auto const prints = events_of<event::TradePrints>(parser.frame(writer));
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].symbol, "AAPL");
    EXPECT_TRUE(prints[0].backlog);
    std::vector<std::pair<int, int>> ticks_and_sides;
    std::vector<std::string> venues;
    for (auto const& print : prints[0].prints) {
        ticks_and_sides.emplace_back(print.tick, print.side);
        venues.push_back(print.venue);
        EXPECT_TRUE(print.counts_volume);
    }
    // The side is taken from the tick alone; a tick of 0 does not inherit the side of a
    // neighbouring print.
    EXPECT_THAT(ticks_and_sides, ElementsAre(std::pair { 1, 1 }, std::pair { 0, 0 }, std::pair { 0, 0 }));
    // Code 70,000 has no name, so its venue is empty and the print is still delivered.
    EXPECT_THAT(venues, ElementsAre("NYSE", "", "NQNM"));
    EXPECT_EQ(prints[0].prints[1].seq, 2u);
    EXPECT_EQ(prints[0].prints[2].trade_time, start_wall_ms - 2);
}

TEST(TradePrintFormat, WritesEasternTimeAndTheTickAsSide)
{
    // The two real times cover both offsets: 14:30 UTC in January is 09:30, five hours behind, and
    // 15:59:59.999 UTC in July is 11:59:59, four hours behind, with the milliseconds cut off and
    // not rounded. A time too large for a calendar date gives empty strings.
    struct Case {
        std::uint64_t time;
        std::int8_t tick;
        char const* date;
        char const* clock;
        std::int8_t side;
    };
    for (auto const& [time, tick, date, clock, side] : std::array<Case, 3> { {
             { 1'737'124'200'000, 5, "2025-01-17", "09:30:00", 1 },
             { 1'752'595'199'999, -2, "2025-07-15", "11:59:59", -1 },
             { UINT64_MAX, 0, "", "", 0 },
         } }) {
        auto const print = format_trade_print(10.5, 7, tick, 9, time, "ARCA");
        EXPECT_EQ(print.date, date) << time;
        EXPECT_EQ(print.time, clock) << time;
        EXPECT_EQ(print.side, side) << time;
        // The side is the sign of the tick, but the print keeps the tick itself, so 5 stays 5
        // beside a side of 1.
        EXPECT_EQ(print.tick, tick) << time;
        EXPECT_TRUE(print.counts_volume);
        EXPECT_EQ(print.venue, "ARCA");
    }
}

} // namespace
} // namespace kovex::net
