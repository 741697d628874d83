// The market socket's codec over a mixed stream: the messages the sandbox sends a client that
// follows 16 symbols (quotes of all, trades of half, books of a quarter), each record decoded on
// the stream's path and every field of it read, against memcpy of the same messages, so that the
// ratio of the two reads off one run.
#include "feed.h"
#include "market_records.h"

#include <kovex/net/binwire.h>
#include <kovex/testing/allocation_count.h>

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using namespace kovex;
using net::binwire::Bytes;
namespace wire = net::binwire;

// Order matters here: the trades and the books go to a prefix of this list, and a symbol's index
// also sets its price range in quote_of.
constexpr std::array<std::string_view, 16> symbols { "AAPL", "MSFT", "NVDA", "SPY", "QQQ", "TSLA", "AMZN", "GOOGL",
    "BRK.B", "eIWM", "META", "AMD", "NFLX", "JPM", "XOM", "DIA" };
constexpr std::size_t traded = 8; // the first so many symbols' trades are followed
constexpr std::size_t booked = 4; // and the first so many symbols' books

// The messages are built once, before any timing, and the two totals cover one pass over all of
// them. A benchmark multiplies them by its iterations and so counts nothing per record while it
// runs.
struct Stream {
    std::vector<std::string> messages;
    std::size_t records { 0 };
    std::size_t bytes { 0 };
};

// A pure function of its two arguments, so a caller can ask again for an earlier move instead of
// keeping state. Symbol 0 at move 1: 20 + 7 / 100 gives 20.07 before rounding, a bid size of 100 +
// 1 * 100 = 200, an ask size of 200 + 3 * 100 = 500 and a volume of 1,000,001.
sandbox::Quote quote_of(std::size_t symbol, std::size_t move)
{
    // Bases lie 37 apart while the offset added below stays under 2, so two symbols' price ranges
    // don't overlap.
    auto const base = 20.0 + 37.0 * static_cast<double>(symbol);
    // The offset runs from 0.00 to 1.99 and steps by 7 cents modulo 200, so it differs from one
    // move to the next and repeats after 200 moves.
    auto const last = sandbox::round_to_tick(base + static_cast<double>((move * 7 + symbol * 3) % 200) / 100);
    // Taken from the rounded last price, as the tick may depend on the price. Bid and ask then lie
    // one tick to either side of it.
    auto const tick = sandbox::price_tick(last);
    return { last - tick, last + tick, last, static_cast<std::int64_t>(100 + (move + symbol) % 9 * 100),
        static_cast<std::int64_t>(200 + (move * 3 + symbol) % 7 * 100), static_cast<std::int64_t>(1'000'000 + move) };
}

// Five venues stepping away from the touch and two market makers, as the sandbox lays out a book.
void write_book(sandbox::market::RecordWriter& writer, std::string const& symbol, sandbox::Quote const& quote)
{
    using Level = sandbox::market::RecordWriter::DepthLevel;
    // Level 0 sits on the touch itself; each further one is a tick worse on both sides and 100
    // larger. A bid size of 200 gives 200, 300, 400, 500 and 600, on venue codes 1 to 5, with the
    // last member left empty.
    std::vector<Level> slots;
    auto const tick = sandbox::price_tick(quote.last);
    for (std::uint16_t i = 0; i < 5; ++i) {
        slots.push_back({ sandbox::round_to_tick(quote.bid - i * tick), sandbox::round_to_tick(quote.ask + i * tick),
            static_cast<std::uint32_t>(quote.bid_size + 100 * i), static_cast<std::uint32_t>(quote.ask_size + 100 * i),
            static_cast<std::uint16_t>(1 + i), {} });
    }
    // Unlike the slots, these levels carry a text in their last member. Their sizes are fixed, so
    // between moves just their prices change.
    std::vector<Level> const entries {
        { quote.bid, quote.ask, 300, 300, 1, "KVXM" },
        { sandbox::round_to_tick(quote.bid - tick), sandbox::round_to_tick(quote.ask + tick), 500, 500, 3, "SNDBX" },
    };
    writer.depth(symbol, slots, entries);
}

// The messages of a session: the sign-in's, the subscription's (its reply, each symbol's snapshot,
// the backlogs of the traded symbols, the books), then one message a move of the feed.
Stream mixed_stream(std::size_t moves)
{
    Stream stream;
    sandbox::market::RecordWriter writer;
    // Closes the message under way. The bytes and the record count have to be taken before
    // clear(), which readies the same writer for the next message; whatever is written after the
    // last flush would not reach the stream.
    auto const flush = [&] {
        stream.messages.push_back(writer.bytes());
        stream.records += writer.records();
        stream.bytes += writer.bytes().size();
        writer.clear();
    };
    // Times are in milliseconds around this instant: the backlogs' prints lie before it, the moves
    // after it.
    std::uint64_t const start_ms = 1'737'124'200'000;
    writer.auth_reply(1, 200, "OK");
    writer.exchange_table({ { 1, "NASDAQ" }, { 3, "NYSE" }, { 7, "ARCA" }, { 90, "KOVEX ATS" } });
    writer.market_status("US", false, false, start_ms);
    flush();
    // The second message holds 29 writer calls: this reply, 16 snapshots, 8 backlogs and 4 books.
    // All of them use move 0, which the feed below then continues from.
    writer.subscribe_reply(2, 200, "OK", {});
    for (std::size_t s = 0; s < symbols.size(); ++s)
        writer.snapshot(std::string(symbols[s]), quote_of(s, 0), start_ms);
    for (std::size_t s = 0; s < traded; ++s) {
        auto const last = quote_of(s, 0).last;
        std::vector<sandbox::market::RecordWriter::Print> prints;
        // Oldest print first, from 20 seconds before the start to 1 second before it. As i stays
        // below 20, the unsigned 20 - i is at least 1 and doesn't wrap. Prices cycle over the last
        // price and the two ticks below it.
        for (std::uint32_t i = 0; i < 20; ++i)
            prints.push_back({ sandbox::round_to_tick(last - sandbox::price_tick(last) * (i % 3)), 100 * (1 + i % 5),
                i + 1, 1 + i % 3, start_ms - 1000 * (20 - i) });
        writer.tape_backlog(std::string(symbols[s]), prints);
    }
    for (std::size_t s = 0; s < booked; ++s)
        write_book(writer, std::string(symbols[s]), quote_of(s, 0));
    flush();
    // One sequence across all traded symbols, not one each: move 1 uses 0 to 7, move 2 uses 8 to
    // 15.
    std::uint32_t seq = 0;
    // Starts at 1 because move 0 went out with the snapshots, and because the trades look back to
    // move - 1, which would wrap at 0. A move makes 28 calls: 16 quotes, 8 trades and 4 books.
    for (std::size_t move = 1; move <= moves; ++move) {
        auto const time = start_ms + 250 * move;
        for (std::size_t s = 0; s < symbols.size(); ++s) {
            auto const symbol = std::string(symbols[s]);
            auto const quote = quote_of(s, move);
            writer.quote(symbol, quote, time, static_cast<std::uint16_t>(1 + s % 3), 3);
            if (s < traded) {
                // Sevens are tested first, so 77, a multiple of both, gets 0x82. Sequence 0 gets
                // 0x82 as well, 11 gets 0x81 and 1 gets 0.
                std::uint8_t const flags = seq % 7 == 0 ? 0x82 : seq % 11 == 0 ? 0x81 : 0;
                auto const before = quote_of(s, move - 1).last;
                // The direction against the previous move's last price. For symbol 0 the offset
                // goes from 1.96 at move 28 to 0.03 at move 29, which gives -1. Comparing doubles
                // with == works since both come out of the same calculation.
                std::int8_t const tick = quote.last == before ? 0 : quote.last > before ? 1 : -1;
                writer.trade(
                    symbol, quote.last, 100, static_cast<std::uint64_t>(quote.volume), seq++, tick, flags, time);
            }
            if (s < booked)
                write_book(writer, symbol, quote);
        }
        flush();
    }
    return stream;
}

// The pointer reaches into `text`, which therefore has to outlive the use of the result. The
// benchmarks pass strings of a stream that stays unchanged while they run.
Bytes bytes_of(std::string const& text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

// Every field of a decoded record folded into one sum, as a reader of the record would touch
// them: integers as they are, doubles by their bits, texts byte by byte.
class FieldReader {
public:
    // Handed to DoNotOptimize after each pass: with the sum in use, the compiler can't drop the
    // field reads that lead to it.
    std::uint64_t sum() const { return m_sum; }

    // std::visit needs a call that fits each alternative of the record variant, so a new record
    // kind needs an overload here before the benchmark compiles.
    void operator()(wire::QuoteRecord const& quote)
    {
        read(quote.symbol, quote.bid_exchange, quote.ask_exchange, quote.quote_time, quote.bid, quote.ask,
            quote.bid_size, quote.ask_size);
    }
    void operator()(wire::TradeRecord const& trade)
    {
        read(trade.symbol, trade.exchange, trade.trade_time, trade.tick, trade.flags, trade.size, trade.seq,
            trade.volume, trade.price, trade.price_2, trade.price_3, trade.price_4, trade.price_5, trade.price_6,
            trade.price_7);
    }
    void operator()(wire::DepthRecord const& depth)
    {
        // One loop serves both lists through their addresses, which requires them to have the same
        // type.
        read(depth.symbol);
        for (auto const* levels : { &depth.slots, &depth.entries })
            for (auto const& level : *levels)
                read(level.bid_price, level.ask_price, level.bid_size, level.ask_size, level.venue, level.mmid);
    }
    void operator()(wire::QuoteSnapshotRecord const& s)
    {
        read(s.symbol, s.bid, s.ask, s.bid_size, s.ask_size, s.quote_time, s.last, s.trade_time, s.field_16, s.field_17,
            s.field_18, s.field_19, s.field_20, s.volume, s.field_24, s.field_25, s.field_36, s.field_37, s.field_38,
            s.field_47, s.field_60, s.field_61, s.field_62, s.field_64, s.field_67);
    }
    void operator()(wire::TapeBacklogRecord const& backlog)
    {
        read(backlog.symbol);
        for (auto const& print : backlog.prints)
            read(print.price, print.size, print.seq, print.exchange, print.trade_time);
    }
    void operator()(wire::AuthReplyRecord const& reply)
    {
        read(reply.request_id, reply.status, reply.value, reply.message);
    }
    void operator()(wire::SubscribeReplyRecord const& reply)
    {
        read(reply.request_id, reply.status, reply.message, reply.value);
        for (auto const& rejected : reply.rejected)
            read(rejected.reason, rejected.symbol);
    }
    void operator()(wire::UnsubscribeReplyRecord const& reply) { read(reply.request_id, reply.status, reply.value); }
    void operator()(wire::PongRecord const& pong) { read(pong.request_id, pong.value); }
    void operator()(wire::ServerErrorRecord const& error) { read(error.request_id, error.status, error.message); }
    void operator()(wire::ExpiriesReplyRecord const& reply)
    {
        read(reply.request_id, reply.status);
        for (auto const& expiry : reply.expiries)
            read(expiry.date, expiry.key);
    }
    void operator()(wire::ContractsReplyRecord const& reply)
    {
        read(reply.request_id, reply.status);
        for (auto const& contract : reply.contracts)
            read(contract.right, contract.strike, contract.symbol);
    }
    void operator()(wire::TokenNoticeRecord const& notice) { read(notice.code, notice.value); }
    void operator()(wire::MarketStatusRecord const& status)
    {
        read(status.market, status.early_hours, status.after_hours, status.server_time);
    }
    void operator()(wire::ExchangeTableRecord const& table)
    {
        for (auto const& exchange : table.exchanges)
            read(exchange.code, exchange.name);
    }
    // Nothing is read from this kind; the 1 merely leaves a trace of the visit in the sum.
    void operator()(wire::IgnoredRecord const&) { m_sum += 1; }

private:
    // The fold calls add once per field, from left to right, and overload resolution picks the
    // right add for each type.
    template<typename... Fields>
    void read(Fields const&... fields)
    {
        (add(fields), ...);
    }
    template<typename T>
    void add(T const& value)
    {
        // Doubles go in by bit pattern, so no rounding or range check of a conversion enters the
        // cost. bit_cast demands equal sizes: a 32-bit float field would not compile.
        if constexpr (std::is_floating_point_v<T>) {
            m_sum += std::bit_cast<std::uint64_t>(value);
        } else if constexpr (std::is_convertible_v<T const&, std::string_view>) {
            // Length plus bytes: "SPY" adds 3 + 83 + 80 + 89 = 255. The cast to an unsigned byte
            // keeps a char above 127 from being sign-extended.
            std::string_view const text = value;
            m_sum += text.size();
            for (auto const byte : text)
                m_sum += static_cast<std::uint8_t>(byte);
        } else {
            // Integers, flags and enumerations. A negative value wraps, so a tick of -1 in effect
            // takes 1 off the sum.
            m_sum += static_cast<std::uint64_t>(value);
        }
    }
    // More specialized than the add above, so an optional comes here. Its presence counts as 1,
    // which tells an empty one (0) from one that holds zero (1).
    template<typename T>
    void add(std::optional<T> const& value)
    {
        m_sum += value.has_value();
        if (value)
            add(*value);
    }

    // Unsigned, so overflow wraps by definition.
    std::uint64_t m_sum { 0 };
};

// Shared by both benchmarks, so their rates have the same numerator and differ by time alone.
// Called after the loop, when the iteration count is final.
void report(benchmark::State& state, Stream const& stream)
{
    state.counters["records"]
        = benchmark::Counter(static_cast<double>(state.iterations() * stream.records), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.bytes));
}

// The stream's own path: each message's records walked in place, each decoded into the previous
// record of its kind, every field of it read.
void BM_MarketCodecMixedDecode(benchmark::State& state)
{
    auto const stream = mixed_stream(static_cast<std::size_t>(state.range(0)));
    // One slot per record kind, kept across messages and iterations. Decoding over a record of the
    // same kind lets it reuse what it already holds; a single shared slot would switch
    // alternatives between a quote and a trade.
    std::array<wire::MarketWireRecord, wire::market_record_kinds> records;
    std::size_t failed = 0;
    // Read after the stream is built, so its strings stay out of the count.
    auto const allocations_at_start = testing::allocation_count();
    for (auto _ : state) {
        FieldReader reader;
        for (auto const& message : stream.messages) {
            auto const error = wire::for_each_market_record(bytes_of(message), [&](Bytes bytes) {
                // The kind is an unchecked index, so it has to stay below market_record_kinds.
                auto& record = records[wire::market_record_kind(bytes)];
                // Leaves the callback for this record alone. The failure is counted and reported
                // after the loop, which keeps error reporting out of the timed path.
                if (!wire::decode_market_record(bytes, record)) {
                    ++failed;
                    return;
                }
                std::visit(reader, record);
            });
            benchmark::DoNotOptimize(error);
        }
        benchmark::DoNotOptimize(reader.sum());
    }
    // A failed record skips its field reads, yet report counts it in full, so a run with failures
    // is marked as an error.
    if (failed > 0)
        state.SkipWithError("a record of the stream failed to decode");
    report(state, stream);
    // What remains are the lists of the rare records built afresh (the exchange table's).
    state.counters["allocations/record"] = static_cast<double>(testing::allocation_count() - allocations_at_start)
        / static_cast<double>(state.iterations() * stream.records);
}
// With 10 moves the two opening messages weigh in, with 32 of 312 writer calls; with 1,000 they
// nearly vanish, with 32 of 28,032.
BENCHMARK(BM_MarketCodecMixedDecode)->Arg(10)->Arg(1'000);

void BM_MarketCodecMixedMemcpy(benchmark::State& state)
{
    auto const stream = mixed_stream(static_cast<std::size_t>(state.range(0)));
    // Sized before the loop, so the timed part copies and allocates nothing.
    std::vector<std::string> copies;
    for (auto const& message : stream.messages)
        copies.emplace_back(message.size(), '\0');
    for (auto _ : state) {
        for (std::size_t i = 0; i < stream.messages.size(); ++i)
            std::memcpy(copies[i].data(), stream.messages[i].data(), stream.messages[i].size());
        // Makes the compiler treat the copies as read; otherwise it could drop the writes.
        benchmark::ClobberMemory();
    }
    report(state, stream);
}
// The same arguments as the decode benchmark, so each size has its counterpart.
BENCHMARK(BM_MarketCodecMixedMemcpy)->Arg(10)->Arg(1'000);

} // namespace
