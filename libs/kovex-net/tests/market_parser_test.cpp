// The market parser: frames turned into events and signals, its bookkeeping inputs, the stream's
// statistics and record ages, the stall probe's frame check and the parser task end to end.
#include "market_records.h"

#include <kovex/net/market_parser.h>
#include <kovex/testing/captured_log.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace kovex::net {
namespace {

namespace asio = boost::asio;
using sandbox::market::RecordWriter;
using sandbox::market::wire_price;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

constexpr std::int64_t start_wall_ms = 1'737'124'200'000; // 2025-01-17 14:30:00 UTC

// Compact records the sandbox's writer has no call for (failure statuses, expiry keys, arbitrary
// snapshot fields), built field by field.
class Compact {
public:
    explicit Compact(std::uint8_t kind)
        : m_bytes { static_cast<char>(0xA1), static_cast<char>(kind) }
    {
    }
    Compact& u8(std::uint8_t value) { return little_endian(value, 1); }
    Compact& u16(std::uint16_t value) { return little_endian(value, 2); }
    Compact& u32(std::uint32_t value) { return little_endian(value, 4); }
    Compact& u64(std::uint64_t value) { return little_endian(value, 8); }
    Compact& price(double value) { return little_endian(static_cast<std::uint64_t>(wire_price(value)), 8); }
    Compact& f64(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return little_endian(bits, 8);
    }
    Compact& text8(std::string const& text)
    {
        u8(static_cast<std::uint8_t>(text.size()));
        m_bytes += text;
        return *this;
    }
    std::string const& bytes() const { return m_bytes; }

private:
    Compact& little_endian(std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }

    std::string m_bytes;
};

// A snapshot's field value by its id; the id decides the wire type.
struct SnapshotField {
    int id;
    double value;
};

Compact snapshot_record(std::string const& symbol, std::vector<SnapshotField> fields)
{
    std::sort(fields.begin(), fields.end(), [](auto const& a, auto const& b) { return a.id < b.id; });
    std::array<std::uint64_t, 2> masks {}; // ids 0–63, ids 64–127
    for (auto const& field : fields)
        masks[static_cast<std::size_t>(field.id / 64)] |= 1ULL << (field.id % 64);
    Compact record(0x10);
    record.text8(symbol).u64(masks[0]).u64(masks[1]);
    for (auto const& [id, value] : fields) {
        switch (id) {
        case 3:
        case 4: record.u32(static_cast<std::uint32_t>(value)); break;
        case 8:
        case 15:
        case 21: record.u64(static_cast<std::uint64_t>(value)); break;
        case 47:
        case 60:
        case 67: record.u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value))); break;
        case 36:
        case 61: record.u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); break;
        case 62:
        case 64: record.f64(value); break;
        default: record.price(value); break;
        }
    }
    return record;
}

// The trade record's further prices (price_2 … price_7), which the writer leaves at 0, written
// into the trade it wrote last.
void set_trade_prices(RecordWriter const& writer, std::string& frame, std::array<double, 6> prices)
{
    frame = writer.bytes();
    auto const record_start = frame.size() - (4 + 96 + 4); // a 4-letter symbol
    for (std::size_t i = 0; i < prices.size(); ++i) {
        auto const raw = static_cast<std::uint64_t>(wire_price(prices[i]));
        for (std::size_t byte = 0; byte < 8; ++byte)
            frame[record_start + 4 + 48 + 8 * i + byte] = static_cast<char>(raw >> (8 * byte));
    }
}

std::string framed(std::string const& record)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(record.size() >> (8 * i)));
    return out + record;
}

std::string framed(Compact const& record)
{
    return framed(record.bytes());
}

sandbox::Quote book_quote(double bid, double ask)
{
    return sandbox::Quote { bid, ask, 0, 100, 200, 0 };
}

template<typename T>
std::vector<T> events_of(std::vector<ParserOutput> const& outputs)
{
    std::vector<T> found;
    for (auto const& output : outputs)
        if (auto const* event = std::get_if<NetEvent>(&output))
            if (auto const* held = std::get_if<T>(event))
                found.push_back(*held);
    return found;
}

std::vector<ParserSignal> signals_of(std::vector<ParserOutput> const& outputs)
{
    std::vector<ParserSignal> found;
    for (auto const& output : outputs)
        if (auto const* held = std::get_if<ParserSignal>(&output))
            found.push_back(*held);
    return found;
}

std::vector<std::string> notices_of(std::vector<ParserOutput> const& outputs)
{
    std::vector<std::string> texts;
    for (auto const& notice : events_of<event::NetNotice>(outputs))
        texts.push_back(notice.text);
    return texts;
}

struct Parser {
    core::ManualClock clock { start_wall_ms };
    MarketParserState state = new_market_parser_state(clock);

    std::vector<ParserOutput> frame(std::string const& bytes)
    {
        auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data());
        return handle_market_frame(state, binwire::Bytes(data, bytes.size()));
    }
    std::vector<ParserOutput> frame(RecordWriter const& writer) { return frame(writer.bytes()); }
    std::vector<ParserOutput> frame(Compact const& record) { return frame(framed(record)); }

    void track_trades(std::string const& symbol)
    {
        apply_parser_input(state, parser_input::TradeTracking { symbol, true });
    }
    void await_snapshot(std::string const& symbol)
    {
        apply_parser_input(state, parser_input::QuoteStart { { symbol } });
    }
    void pending(std::uint32_t id, OptionChainRequest request)
    {
        apply_parser_input(state, parser_input::OptionRequest { id, std::move(request) });
    }
    std::uint64_t now_ms() const { return static_cast<std::uint64_t>(clock.wall_ms()); }
};

// Turns debug logging of the market socket's target on while it lives.
class DebugLogging {
public:
    DebugLogging()
        : m_log(core::logger("kovex_net::ws"))
        , m_level(m_log->level())
    {
        m_log->set_level(spdlog::level::debug);
    }
    ~DebugLogging() { m_log->set_level(m_level); }
    DebugLogging(DebugLogging const&) = delete;
    DebugLogging& operator=(DebugLogging const&) = delete;

private:
    std::shared_ptr<spdlog::logger> m_log;
    spdlog::level::level_enum m_level;
};

// Trades ----------------------------------------------------------------------------------------

TEST(MarketTrades, TakeTheirSideFromTheQuoteThenTheTickThenTheLastSide)
{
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
        Parser parser;
        parser.track_trades("AAPL");
        if (last_side)
            parser.state.last_side["AAPL"] = *last_side;
        RecordWriter writer;
        writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
        writer.trade("AAPL", price, 100, 5000, 1, tick, 0, parser.now_ms());
        auto const prints = events_of<event::TradePrints>(parser.frame(writer));
        ASSERT_EQ(prints.size(), 1u) << price;
        ASSERT_EQ(prints[0].prints.size(), 1u);
        EXPECT_EQ(prints[0].prints[0].side, expected) << price << " tick " << int(tick);
        EXPECT_FALSE(prints[0].backlog);
        auto const kept = parser.state.last_side.find("AAPL");
        if (expected == 0)
            EXPECT_EQ(kept, parser.state.last_side.end()) << price;
        else
            EXPECT_EQ(kept->second, expected) << price;
    }
}

TEST(MarketTrades, WithoutAQuoteReferenceTheTickDecides)
{
    Parser parser;
    parser.track_trades("AAPL");
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 5000, 1, -3, 0, parser.now_ms());
    writer.trade("AAPL", 10.01, 100, 5100, 2, 0, 0, parser.now_ms());
    auto const prints = events_of<event::TradePrints>(parser.frame(writer));
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].prints[0].side, -1);
    EXPECT_EQ(prints[1].prints[0].side, -1);
}

TEST(MarketTrades, OfAnUntrackedSymbolGiveOnlyAQuoteUpdate)
{
    Parser parser;
    parser.track_trades("AAPL");
    apply_parser_input(parser.state, parser_input::TradeTracking { "AAPL", false });
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 5000, 1, 1, 0, parser.now_ms());
    auto const outputs = parser.frame(writer);
    EXPECT_THAT(events_of<event::TradePrints>(outputs), IsEmpty());
    auto const quotes = events_of<event::QuoteUpdate>(outputs);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].quote.last, 10.01);
    EXPECT_EQ(quotes[0].quote.volume, 5000);
    EXPECT_EQ(quotes[0].quote.tick, 1);
}

TEST(MarketTrades, PrintComesBeforeTheQuoteUpdate)
{
    Parser parser;
    parser.track_trades("AAPL");
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 5000, 1, 1, 0, parser.now_ms(), 3);
    auto const outputs = parser.frame(writer);
    ASSERT_EQ(outputs.size(), 2u);
    auto const& prints = std::get<event::TradePrints>(std::get<NetEvent>(outputs[0]));
    EXPECT_TRUE(std::holds_alternative<event::QuoteUpdate>(std::get<NetEvent>(outputs[1])));
    ASSERT_EQ(prints.prints.size(), 1u);
    auto const& print = prints.prints[0];
    EXPECT_EQ(print.venue, "NYSE");
    EXPECT_EQ(print.size, 100u);
    EXPECT_EQ(print.seq, 1u);
    EXPECT_EQ(print.trade_time, start_wall_ms);
    EXPECT_EQ(print.time, "09:30:00");
    EXPECT_EQ(print.date, "2025-01-17");
}

TEST(MarketTrades, FlagsDecideVolumeAndLastPrice)
{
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
        EXPECT_EQ(quotes[0].quote.extra_figures[1], session_volume) << int(flags);
        EXPECT_EQ(quotes[0].quote.regular_last.has_value(), sets_session_last) << int(flags);
        EXPECT_EQ(quotes[0].quote.last, 10.01) << int(flags);
    }
}

TEST(MarketTrades, ANewSessionClearsTheExcludedVolume)
{
    Parser parser;
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 1000, 1, 1, 0x82, parser.now_ms());
    writer.trade("AAPL", 10.01, 50, 1200, 2, 1, 0x82, parser.now_ms());
    writer.trade("AAPL", 10.01, 10, 599, 3, 1, 0, parser.now_ms()); // below half of 1200
    std::vector<std::optional<double>> sessions;
    for (auto const& update : events_of<event::QuoteUpdate>(parser.frame(writer)))
        sessions.push_back(update.quote.extra_figures[1]);
    EXPECT_THAT(sessions, ElementsAre(900, 1050, 599));
    EXPECT_EQ(parser.state.session_volumes["AAPL"].largest, 599u);
    EXPECT_EQ(parser.state.session_volumes["AAPL"].excluded, 0u);
}

TEST(MarketTrades, FillTheQuoteFromTheirFurtherPrices)
{
    Parser parser;
    RecordWriter writer;
    writer.trade("AAPL", 10.01, 100, 5000, 1, 1, 0, parser.now_ms());
    std::string frame;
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
    EXPECT_EQ(quote.last, 10.01);
    EXPECT_EQ(quote.trade_time, start_wall_ms);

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
    writer.quote("AAPL", book_quote(10.00, 10.04), parser.now_ms(), 3, 150);
    writer.quote("MSFT", book_quote(0, 20.00), 0, 12, 12);
    auto const quotes = events_of<event::QuoteUpdate>(parser.frame(writer));
    ASSERT_EQ(quotes.size(), 2u);
    auto const& quote = quotes[0].quote;
    EXPECT_EQ(quote.symbol, "AAPL");
    EXPECT_EQ(quote.bid, 10.00);
    EXPECT_EQ(quote.ask, 10.04);
    EXPECT_EQ(quote.bid_size, 100);
    EXPECT_EQ(quote.ask_size, 200);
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
    writer.exchange_table({ { 3, "XNYS" }, { 150, "NEWX" } });
    writer.quote("AAPL", book_quote(10.00, 10.04), parser.now_ms(), 3, 150);
    auto const outputs = parser.frame(writer);
    ASSERT_EQ(outputs.size(), 1u);
    auto const quotes = events_of<event::QuoteUpdate>(outputs);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].quote.bid_exchange, "XNYS");
    EXPECT_EQ(quotes[0].quote.ask_exchange, "NEWX");
}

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
    EXPECT_EQ(quotes.size(), 2u);
    return quotes.empty() ? core::Quote {} : quotes.back().quote;
}

TEST(MarketSnapshots, LeaveOutTheQuotePartOlderThanALiveQuote)
{
    Parser parser;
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
    EXPECT_FALSE(parser.state.pending_snapshots.contains("AAPL"));
}

TEST(MarketSnapshots, LeaveOutTheTradePartOlderThanALiveTrade)
{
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
        EXPECT_EQ(snapshot.extra_figures[1], 7000) << int(live_flags);
    }
}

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
    EXPECT_EQ(quote.shares_out, 1'500'000);
    EXPECT_EQ(quote.extra_figures[2], 3);
    EXPECT_EQ(quote.avg_volume, 42'000);
    EXPECT_EQ(quote.pe, 21.5);
    EXPECT_EQ(quote.dividend, 0.88);
    EXPECT_EQ(quote.ssr, true);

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
    EXPECT_EQ(parser.state.session_volumes["AAPL"].largest, 10'000u);
    EXPECT_EQ(parser.state.session_volumes["AAPL"].excluded, 300u);
}

// Books -----------------------------------------------------------------------------------------

TEST(MarketBooks, RowsFollowTheirVenueSlotAndLevelsSumEveryRow)
{
    Parser parser;
    RecordWriter writer;
    writer.depth("AAPL", { { 10.00, 10.05, 100, 200, 3, "" } },
        { { 10.00, 0, 50, 0, 3, "MMA" }, { 10.00, 10.05, 25, 0, 3, "MMB" } });
    auto const books = events_of<event::BookUpdate>(parser.frame(writer));
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].symbol, "AAPL");
    EXPECT_THAT(books[0].rows,
        ElementsAre(BookRow { "NYSE", 10.00, 100, 10.05, 200 }, BookRow { "MMA", 10.00, 50, 0, 0 },
            BookRow { "MMB", 10.00, 25, 0, 0 }));
    EXPECT_THAT(books[0].levels, ElementsAre(BookLevel { 1005, 0, 200 }, BookLevel { 1000, 175, 0 }));
}

TEST(MarketBooks, VenuesWithoutASlotComeLastWithAnEmptyRow)
{
    Parser parser;
    RecordWriter writer;
    writer.depth("AAPL", { { 10.00, 10.05, 100, 200, 3, "" } },
        { { 9.99, 10.06, 10, 20, 12, "MMX" }, { 10.00, 10.05, 5, 7, 3, "MMA" }, { 0, 10.06, 30, 40, 999, "MMZ" } });
    auto const books = events_of<event::BookUpdate>(parser.frame(writer));
    ASSERT_EQ(books.size(), 1u);
    EXPECT_THAT(books[0].rows,
        ElementsAre(BookRow { "NYSE", 10.00, 100, 10.05, 200 }, BookRow { "MMA", 10.00, 5, 10.05, 7 },
            BookRow { "NQNM", 0, 0, 0, 0 }, BookRow { "MMX", 9.99, 10, 10.06, 20 }, BookRow { "", 0, 0, 0, 0 },
            BookRow { "MMZ", 0, 0, 10.06, 40 }));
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
    writer.tape_backlog(
        "AAPL", { { 10.02, 100, 3, 3, t }, { 10.01, 50, 2, 70'000, t - 1 }, { 10.01, 10, 1, 12, t - 2 } });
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
    EXPECT_THAT(ticks_and_sides, ElementsAre(std::pair { 1, 1 }, std::pair { 0, 0 }, std::pair { 0, 0 }));
    EXPECT_THAT(venues, ElementsAre("NYSE", "", "NQNM"));
    EXPECT_EQ(prints[0].prints[1].seq, 2u);
    EXPECT_EQ(prints[0].prints[2].trade_time, start_wall_ms - 2);
}

TEST(TradePrintFormat, WritesEasternTimeAndTheTickAsSide)
{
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
        EXPECT_EQ(print.tick, tick) << time;
        EXPECT_TRUE(print.counts_volume);
        EXPECT_EQ(print.venue, "ARCA");
    }
}

// Replies and notices ---------------------------------------------------------------------------

TEST(MarketReplies, AuthenticationAnswersBecomeSignals)
{
    struct Case {
        std::uint16_t status;
        ParserSignal expected;
    };
    for (auto const& [status, expected] : std::array<Case, 2> { {
             { 200, parser_signal::Authenticated {} },
             { 401, parser_signal::AuthFailed { "401 message" } },
         } }) {
        Parser parser;
        RecordWriter writer;
        writer.auth_reply(1, status, "message");
        EXPECT_THAT(signals_of(parser.frame(writer)), ElementsAre(expected)) << status;
    }
}

TEST(MarketReplies, SubscribeFailuresAndRejectionsBecomeNotices)
{
    struct Case {
        std::uint16_t status;
        std::vector<std::string> rejected;
        std::vector<std::string> notices;
    };
    std::vector<Case> const cases {
        { 503, {}, { "subscribe failed: 503 busy" } },
        { 200, { "A", "B", "C", "D", "E", "F" }, { "subscribe rejected 6 symbol(s): A, B, C, D, E" } },
        { 200, { "ZZZZ" }, { "subscribe rejected 1 symbol(s): ZZZZ" } },
        { 200, {}, {} },
    };
    for (auto const& [status, rejected, notices] : cases) {
        Parser parser;
        RecordWriter writer;
        writer.subscribe_reply(4, status, "busy", rejected);
        writer.unsubscribe_reply(5, 200);
        EXPECT_EQ(notices_of(parser.frame(writer)), notices) << status;
    }
}

TEST(MarketReplies, RejectedSymbolsReachTheUiWithTheServersText)
{
    Parser parser;
    RecordWriter writer;
    writer.subscribe_reply(4, 200, "not entitled", { "ZZZZ", "NOPE" });
    writer.subscribe_reply(5, 200, "", {});
    writer.subscribe_reply(6, 503, "busy", { "LOST" });
    writer.subscribe_reply(7, 200, "OK", { "QQQQ" });
    auto const rejected = events_of<event::SymbolsRejected>(parser.frame(writer));
    ASSERT_EQ(rejected.size(), 2u) << "only a reply that names rejected symbols";
    EXPECT_THAT(rejected[0].symbols, ElementsAre("ZZZZ", "NOPE"));
    EXPECT_EQ(rejected[0].message, "not entitled");
    EXPECT_THAT(rejected[1].symbols, ElementsAre("QQQQ"));
    EXPECT_EQ(rejected[1].message, "") << "a success's plain OK says nothing of the rejected";
}

TEST(MarketReplies, PongsAndTokenNoticesBecomeSignals)
{
    Parser parser;
    parser.state.frame_arrival = parser.clock.monotonic() + 3s;
    RecordWriter writer;
    writer.pong(77, 123);
    writer.token_notice(2);
    EXPECT_THAT(signals_of(parser.frame(writer)),
        ElementsAre(ParserSignal { parser_signal::Pong { 77, parser.state.frame_arrival } },
            ParserSignal { parser_signal::TokenNotice { 2 } }));
}

TEST(MarketReplies, MarketStatusCarriesTheServerTimeWithTheEasternOffset)
{
    struct Case {
        std::uint64_t server_time;
        char const* expected;
    };
    for (auto const& [server_time, expected] : std::array<Case, 3> { {
             { 1'737'124'200'250, "2025-01-17T09:30:00.250-05:00" },
             { 1'752'595'200'000, "2025-07-15T12:00:00-04:00" },
             { 0, "" },
         } }) {
        Parser parser;
        RecordWriter writer;
        writer.market_status("US", true, false, server_time);
        auto const statuses = events_of<event::MarketStatusUpdate>(parser.frame(writer));
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0].status, (MarketStatus { "US", expected, true, false })) << server_time;
    }
}

Compact expiries_reply(std::uint32_t id, std::uint16_t status, std::vector<binwire::ExpiryEntry> const& entries)
{
    Compact record(0x86);
    record.u32(id).u16(status).u16(static_cast<std::uint16_t>(entries.size()));
    for (auto const& entry : entries)
        record.u32(entry.date).text8(entry.key);
    return record;
}

TEST(MarketOptionReplies, ExpiriesKeepValidDatesInOrder)
{
    Parser parser;
    parser.pending(7, market_command::Expiries { "SPY" });
    auto const outputs = parser.frame(expiries_reply(
        7, 200, { { 20250117, "W" }, { 20251317, "M" }, { 20250200, "" }, { 20250221, "" }, { 20250132, "" } }));
    auto const answers = events_of<event::OptionExpiries>(outputs);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].answer.root, "SPY");
    ASSERT_EQ(answers[0].answer.expiries.size(), 2u);
    auto const& weekly = answers[0].answer.expiries[0];
    EXPECT_EQ(weekly.date, "2025-01-17");
    EXPECT_EQ(weekly.key, "2025-01-17:W");
    EXPECT_EQ(weekly.kind, "W");
    EXPECT_EQ(answers[0].answer.expiries[1].key, "2025-02-21");
    EXPECT_EQ(answers[0].answer.expiries[1].kind, std::nullopt);
    EXPECT_TRUE(parser.state.pending_requests.empty());
}

TEST(MarketOptionReplies, AnswersWithoutTheirKindOfRequestAreIgnored)
{
    Parser parser;
    parser.pending(3, market_command::Contracts { "SPY", "2025-01-17" });
    RecordWriter writer;
    writer.expiries(3, { 20250117 }); // answers a contracts request
    writer.expiries(4, { 20250117 }); // answers nothing
    writer.contracts(5, { { 'C', 600, "SPY250117C00600000" } });
    EXPECT_THAT(parser.frame(writer), IsEmpty());
    EXPECT_TRUE(parser.state.pending_requests.empty());
}

TEST(MarketOptionReplies, ContractsAreSortedIntoCallsAndPuts)
{
    Parser parser;
    parser.pending(9, market_command::Contracts { "SPY", "2025-01-17:W" });
    RecordWriter writer;
    writer.contracts(
        9, { { 'C', 600, "SPY250117C00600000" }, { 'P', 595.5, "SPY250117P00595500" }, { 'X', 601, "SPY250117X" } });
    auto const answers = events_of<event::OptionContracts>(parser.frame(writer));
    ASSERT_EQ(answers.size(), 1u);
    auto const& answer = answers[0].answer;
    EXPECT_EQ(answer.root, "SPY");
    EXPECT_EQ(answer.expiry_key, "2025-01-17:W");
    EXPECT_THAT(answer.calls, ElementsAre(core::OptionContract { 600, "SPY250117C00600000" }));
    EXPECT_THAT(answer.puts, ElementsAre(core::OptionContract { 595.5, "SPY250117P00595500" }));
}

TEST(MarketOptionReplies, FailedAnswersGiveANoticeAndTheFailure)
{
    struct Case {
        OptionChainRequest request;
        Compact reply;
        std::string notice;
        std::optional<std::string> expiry_key;
    };
    std::vector<Case> const cases {
        { market_command::Expiries { "SPY" }, expiries_reply(2, 500, {}), "expiry dates for SPY failed: 500",
            std::nullopt },
        { market_command::Contracts { "SPY", "2025-01-17:W" }, Compact(0x87).u32(2).u16(404).u16(0),
            "contracts for SPY 2025-01-17:W failed: 404", "2025-01-17:W" },
    };
    for (auto const& [request, reply, text, expiry_key] : cases) {
        Parser parser;
        parser.pending(2, request);
        auto const outputs = parser.frame(reply);
        EXPECT_THAT(notices_of(outputs), ElementsAre(text));
        auto const failures = events_of<event::OptionRequestFailed>(outputs);
        ASSERT_EQ(failures.size(), 1u) << text;
        EXPECT_EQ(failures[0].root, "SPY");
        EXPECT_EQ(failures[0].expiry_key, expiry_key) << text;
        EXPECT_EQ(failures[0].message, text) << "the failure carries the notice's text";
    }
}

TEST(MarketOptionReplies, AServerErrorFailsThePendingRequestOnce)
{
    Parser parser;
    parser.pending(9, market_command::Contracts { "SPY", "2025-01-17:W" });
    RecordWriter writer;
    writer.server_error(9, 500, "boom");
    auto const first = parser.frame(writer);
    auto const second = parser.frame(writer);
    EXPECT_THAT(notices_of(first), ElementsAre("WebSocket server error (request 9): 500 boom"));
    auto const failures = events_of<event::OptionRequestFailed>(first);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].root, "SPY");
    EXPECT_EQ(failures[0].expiry_key, "2025-01-17:W");
    EXPECT_EQ(failures[0].message, "500 boom") << "the server's status and text";
    EXPECT_EQ(second.size(), 1u);
    EXPECT_THAT(notices_of(second), ElementsAre("WebSocket server error (request 9): 500 boom"));
}

// Frames ----------------------------------------------------------------------------------------

TEST(MarketFrames, AMalformedRecordIsLoggedAndSkipped)
{
    testing::CapturedLog log("kovex_net::ws");
    Parser parser;
    RecordWriter writer;
    writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
    writer.raw("\x01");
    writer.quote("MSFT", book_quote(20.00, 20.02), parser.now_ms());
    auto frame = writer.bytes() + std::string("\x02\x00", 2);
    auto const quotes = events_of<event::QuoteUpdate>(parser.frame(frame));
    ASSERT_EQ(quotes.size(), 2u);
    EXPECT_EQ(quotes[0].quote.symbol, "AAPL");
    EXPECT_EQ(quotes[1].quote.symbol, "MSFT");
    EXPECT_THAT(log.warnings(),
        ElementsAre("market ws: malformed record: nanex record of 1 bytes (and 1 more in this message)"));
}

TEST(MarketFrames, AMessageOfAHundredThousandEmptyRecordsWritesOneLineThatCountsThem)
{
    testing::CapturedLog log("kovex_net::ws");
    Parser parser;
    EXPECT_TRUE(parser.frame(std::string(std::size_t { 4 } * 100'000, '\0')).empty());
    auto const lines = log.warnings();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("(and 99999 more in this message)"));
}

TEST(MarketFrames, MalformedMessagesWriteAFewLinesASecondOfTheClockAndTheNextCountsWhatWasLeftOut)
{
    testing::CapturedLog log("kovex_net::ws");
    Parser parser;
    std::string const two_bad = std::string("\x01\x00\x00\x00\x01", 5) + std::string("\x02\x00", 2);
    for (int i = 0; i < 20; ++i)
        parser.frame(two_bad);
    EXPECT_EQ(log.warnings().size(), malformed_lines_per_second) << "in one second of the clock";

    parser.clock.advance(std::chrono::milliseconds(999));
    parser.frame(two_bad);
    EXPECT_EQ(log.warnings().size(), malformed_lines_per_second);
    parser.clock.advance(std::chrono::milliseconds(1));
    parser.frame(two_bad);
    auto const lines = log.warnings();
    ASSERT_EQ(lines.size(), malformed_lines_per_second + 1);
    EXPECT_EQ(lines.back(),
        "market ws: malformed record: nanex record of 1 bytes (and 1 more in this message, 32 in messages not "
        "logged)");
}

TEST(MarketParserInputs, KeepTheBookkeepingTheyName)
{
    Parser parser;
    parser.track_trades("AAPL");
    parser.state.quote_reference["AAPL"] = QuoteReference { 1, 2 };
    parser.state.last_side["AAPL"] = 1;
    apply_parser_input(parser.state, parser_input::TradeTracking { "AAPL", false });
    EXPECT_FALSE(parser.state.trade_tracked.contains("AAPL"));
    EXPECT_FALSE(parser.state.quote_reference.contains("AAPL"));
    EXPECT_FALSE(parser.state.last_side.contains("AAPL"));

    apply_parser_input(parser.state, parser_input::TradeTrackingReset { { "MSFT", "SPY" } });
    EXPECT_EQ(parser.state.trade_tracked, (std::unordered_set<std::string> { "MSFT", "SPY" }));

    parser.state.pending_snapshots["MSFT"] = PendingSnapshot { 5, 6, true };
    apply_parser_input(parser.state, parser_input::QuoteStart { { "MSFT", "QQQ" } });
    EXPECT_EQ(parser.state.pending_snapshots["MSFT"].newest_quote_time, 0u);
    EXPECT_FALSE(parser.state.pending_snapshots["MSFT"].last_price_trade_seen);
    EXPECT_TRUE(parser.state.pending_snapshots.contains("QQQ"));

    parser.pending(4, market_command::Expiries { "SPY" });
    parser.pending(4, market_command::Expiries { "QQQ" });
    ASSERT_EQ(parser.state.pending_requests.size(), 1u);
    EXPECT_EQ(std::get<market_command::Expiries>(parser.state.pending_requests.at(4)).root, "QQQ");
}

// Statistics ------------------------------------------------------------------------------------

TEST(MarketStatistics, WithDebugLoggingTheFirstRecordAfterTenSecondsWritesTheSummary)
{
    DebugLogging debug;
    testing::CapturedLog log("kovex_net::ws");
    Parser parser;
    RecordWriter writer;
    writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
    writer.trade("AAPL", 10.01, 100, 5000, 1, 1, 0, parser.now_ms());
    parser.frame(writer);
    parser.clock.advance(9s);
    writer.clear();
    writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
    parser.frame(writer);
    EXPECT_THAT(log.at(spdlog::level::debug), IsEmpty());

    parser.clock.advance(1s + 3100us);
    writer.clear();
    writer.pong(1, 0);
    parser.frame(writer);
    EXPECT_THAT(log.at(spdlog::level::debug),
        ElementsAre("market ws: 2 quotes, 1 trades, 0 books, 0 snapshots, 0 tape backlogs, 1 other in 10.0031s"));
    EXPECT_EQ(parser.state.counts, (std::array<std::uint32_t, 6> {}));
    EXPECT_EQ(parser.state.stats_since, parser.clock.monotonic());
}

TEST(MarketStatistics, WithoutDebugLoggingNothingIsCounted)
{
    Parser parser;
    testing::CapturedLog log("kovex_net::ws");
    RecordWriter writer;
    writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
    writer.pong(1, 0);
    parser.clock.advance(60s);
    parser.frame(writer);
    EXPECT_EQ(parser.state.counts, (std::array<std::uint32_t, 6> {}));
    EXPECT_THAT(log.at(spdlog::level::debug), IsEmpty());
}

TEST(RecordAge, MeasuresAgainstTheWallClockAndIgnoresTimeZero)
{
    Parser parser;
    auto const now = parser.now_ms();
    note_record_age(parser.state, 0);
    EXPECT_EQ(parser.state.last_age, std::nullopt);
    EXPECT_EQ(parser.state.max_record_time, 0u);
    EXPECT_EQ(parser.state.min_record_time, UINT64_MAX);

    note_record_age(parser.state, now - 250);
    EXPECT_EQ(parser.state.last_age, 250u);
    note_record_age(parser.state, now + 5'000);
    EXPECT_EQ(parser.state.last_age, 0u);
    note_record_age(parser.state, 0);
    EXPECT_EQ(parser.state.last_age, 0u);
    EXPECT_EQ(parser.state.max_record_time, now + 5'000);
    EXPECT_EQ(parser.state.min_record_time, now - 250);
}

TEST(StallProbeFrame, ReportsALongReadGapAcrossTheExchangeClock)
{
    struct Case {
        std::chrono::milliseconds gap;
        std::uint64_t earlier_max;
        bool frame_had_time;
        bool reported;
    };
    for (auto const& [gap, earlier_max, frame_had_time, reported] : std::array<Case, 4> { {
             { 250ms, 1'000, true, true },
             { 199ms, 1'000, true, false },
             { 250ms, 0, true, false },
             { 250ms, 1'000, false, false },
         } }) {
        testing::CapturedLog log("kovex_net::ws");
        core::ManualClock clock(2'000);
        auto state = new_market_parser_state(clock);
        auto const first = clock.monotonic();
        stall_probe_frame(state, first, 0, 10);
        EXPECT_EQ(state.previous_frame_arrival, first);
        state.max_record_time = 1'300;
        state.min_record_time = frame_had_time ? 1'100 : UINT64_MAX;
        stall_probe_frame(state, first + gap, earlier_max, 64);
        EXPECT_EQ(state.previous_frame_arrival, first + gap);
        std::vector<std::string> expected;
        if (reported)
            expected.push_back("stall-probe net: read gap 250ms; exchange clock 100ms -> 300ms across it; frame 64B, "
                               "oldest record 900ms old");
        EXPECT_EQ(log.warnings(), expected) << gap.count();
    }
}

TEST(StallProbeFrame, ReportsTheRecordAgesEveryTenSeconds)
{
    testing::CapturedLog log("kovex_net::ws");
    core::ManualClock clock(2'000);
    auto state = new_market_parser_state(clock);
    clock.advance(10s);
    stall_probe_frame(state, clock.monotonic(), 0, 10);
    EXPECT_THAT(log.warnings(), IsEmpty());
    EXPECT_EQ(state.age_window_start + 10s, clock.monotonic()); // kept without samples

    state.age_samples = { 7, 3, 10, 1, 9, 2, 8, 4, 6, 5 };
    stall_probe_frame(state, clock.monotonic(), 0, 10);
    EXPECT_THAT(
        log.warnings(), ElementsAre("stall-probe net: record age over 10s n=10 min 1 p50 5 p90 9 p99 9 max 10"));
    EXPECT_THAT(state.age_samples, IsEmpty());
    EXPECT_EQ(state.age_window_start, clock.monotonic());
}

// The task --------------------------------------------------------------------------------------

TEST(MarketParserTask, DeliversInOrderReportsAgeAndHandsBackPendingRequests)
{
    asio::io_context io;
    core::ManualClock clock(start_wall_ms);
    auto inputs = make_async_queue<ParserInput>(io.get_executor());
    auto events = make_event_queue();
    std::vector<ParserSignal> signals;
    auto sink = [&signals](ParserSignal signal) { signals.push_back(std::move(signal)); };
    auto result = asio::co_spawn(
        io, run_market_parser(std::move(inputs.receiver), events.sender, sink, clock), asio::use_future);

    inputs.sender.send(parser_input::TradeTracking { "AAPL", true });
    inputs.sender.send(parser_input::OptionRequest { 5, market_command::Expiries { "SPY" } });
    inputs.sender.send(parser_input::OptionRequest { 2, market_command::Contracts { "QQQ", "2025-01-17" } });
    inputs.sender.send(parser_input::OptionRequest { 3, market_command::Expiries { "IWM" } });
    RecordWriter writer;
    writer.auth_reply(1, 200, "");
    writer.quote("AAPL", book_quote(10.00, 10.02), clock.wall_ms() - 100);
    writer.trade("AAPL", 10.02, 100, 5000, 1, 0, 0, clock.wall_ms() - 100);
    writer.pong(8, 0);
    writer.expiries(3, { 20250117 });
    auto const first_arrival = clock.monotonic();
    inputs.sender.send(parser_input::Frame { writer.bytes(), first_arrival });
    io.poll();

    clock.advance(1s);
    writer.clear();
    writer.quote("AAPL", book_quote(10.01, 10.03), clock.wall_ms() - 250);
    inputs.sender.send(parser_input::Frame { writer.bytes(), clock.monotonic() });
    inputs.sender.release();
    io.run();

    std::vector<std::string> names;
    while (auto event = events.receiver.try_receive())
        names.emplace_back(event_name(*event));
    EXPECT_THAT(names,
        ElementsAre("QuoteUpdate", "TradePrints", "QuoteUpdate", "OptionExpiries", "QuoteUpdate", "MarketDataAge"));
    EXPECT_THAT(signals,
        ElementsAre(ParserSignal { parser_signal::Authenticated {} },
            ParserSignal { parser_signal::Pong { 8, first_arrival } }));

    auto const pending = result.get();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].first, 2u);
    EXPECT_EQ(std::get<market_command::Contracts>(pending[0].second).expiry_key, "2025-01-17");
    EXPECT_EQ(pending[1].first, 5u);
    EXPECT_EQ(std::get<market_command::Expiries>(pending[1].second).root, "SPY");
}

TEST(MarketParserTask, SendsTheRecordAgeInTheAgeEvent)
{
    asio::io_context io;
    core::ManualClock clock(start_wall_ms);
    auto inputs = make_async_queue<ParserInput>(io.get_executor());
    auto events = make_event_queue();
    auto result = asio::co_spawn(io,
        run_market_parser(
            std::move(inputs.receiver), events.sender, [](ParserSignal) {}, clock),
        asio::use_future);
    io.poll(); // the parser starts, and with it the age window
    clock.advance(1500ms);
    RecordWriter writer;
    writer.quote("AAPL", book_quote(10.00, 10.02), clock.wall_ms() - 40);
    inputs.sender.send(parser_input::Frame { writer.bytes(), clock.monotonic() });
    inputs.sender.send(parser_input::Frame { writer.bytes(), clock.monotonic() }); // within the second
    inputs.sender.release();
    io.run();
    EXPECT_THAT(result.get(), IsEmpty());

    std::vector<std::uint64_t> ages;
    while (auto event = events.receiver.try_receive())
        if (auto const* age = std::get_if<event::MarketDataAge>(&*event))
            ages.push_back(age->age_ms);
    EXPECT_THAT(ages, ElementsAre(40u));
}

} // namespace
} // namespace kovex::net
