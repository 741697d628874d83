// The market parser: replies and notices, frames, the stream's statistics and record ages, the
// stall probe's frame check and the parser task end to end.
#include "market_parser_harness.h"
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
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;
using namespace parser_testing;

// Replies and notices ---------------------------------------------------------------------------

TEST(MarketReplies, AuthenticationAnswersBecomeSignals)
{
    struct Case {
        std::uint16_t status;
        ParserSignal expected;
    };
    // Each case gets a parser of its own. The failure text is the status and the server's message
    // joined by a space, while a success drops the message.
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
    // The second case rejects six symbols: the notice counts all six but names the first five, so
    // F is missing from the expected text. The last case is a plain success and gives no notice.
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
        // A successful unsubscribe travels in the same frame in each case, and the exact
        // comparison below shows that it adds no notice.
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
    // Of the four replies in this frame, this one names no symbols and the next one failed as a
    // whole, so neither gives an event, even though the failed one lists LOST.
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
    // The arrival is set three seconds ahead of the clock, which tells the two apart: the pong has
    // to carry the frame's arrival and not the time at which it was parsed.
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
    // The first time is 14:30:00.250 UTC, five hours ahead of Eastern time in January; the second
    // is 16:00 UTC, four hours ahead in July. Milliseconds appear when they are not zero, and a
    // server time of 0 gives an empty string instead of a date in 1970.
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

// Built by hand to give each entry a key and the reply any status. The layout is request id,
// status and entry count, then a date and a length-prefixed key for each entry; the count comes
// from the vector, so it agrees with what follows.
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
    // The reply carries an id and no root, so the request has to be pending first: the SPY in the
    // answer is taken from it.
    parser.pending(7, market_command::Expiries { "SPY" });
    // Three entries are dropped for impossible dates: month 13, day 0 and January 32. The other
    // two keep the order in which they were sent.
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
    // With an empty key on the wire, the date alone is the expiry's key and the kind is unset; a
    // key of W is appended after a colon.
    EXPECT_EQ(answers[0].answer.expiries[1].key, "2025-02-21");
    EXPECT_EQ(answers[0].answer.expiries[1].kind, std::nullopt);
    // The answer uses up the request, so a second reply with id 7 would find nothing to answer.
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
    // Request 3 is gone although the reply was of the wrong kind: a reply takes the request with
    // its id before the kinds are compared, and a later contracts reply with id 3 would be ignored
    // too.
    EXPECT_TRUE(parser.state.pending_requests.empty());
}

TEST(MarketOptionReplies, ContractsAreSortedIntoCallsAndPuts)
{
    Parser parser;
    parser.pending(9, market_command::Contracts { "SPY", "2025-01-17:W" });
    RecordWriter writer;
    // The third contract is neither C nor P and ends up in neither list. The root and the expiry
    // key are not in the reply; they come from the pending request.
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
    // A failed expiries request has no expiry key to report, while a failed contracts request
    // hands back its own, suffix included. The chained calls return a reference to the temporary
    // Compact, which Case copies before the temporary goes.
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
    // The writer is not cleared, so the same bytes are parsed again. The first pass takes request
    // 9 out of the pending ones; the second finds none and gives the notice alone.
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
    // A record of one byte, too short for its kind. Its length is still readable, so the parser
    // can step over it and reach the MSFT quote.
    writer.raw("\x01");
    writer.quote("MSFT", book_quote(20.00, 20.02), parser.now_ms());
    // Two stray bytes at the end cannot hold a four-byte length, which makes them the second
    // malformed piece, the \"1 more\" of the log line. The explicit size keeps the zero byte,
    // where a bare literal would end at it.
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
    // Four zero bytes are a length of 0, so this message is 100,000 empty records. The first is
    // described in the log line and the other 99,999 are counted in it.
    EXPECT_TRUE(parser.frame(std::string(std::size_t { 4 } * 100'000, '\0')).empty());
    auto const lines = log.warnings();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("(and 99999 more in this message)"));
}

TEST(MarketFrames, MalformedMessagesWriteAFewLinesASecondOfTheClockAndTheNextCountsWhatWasLeftOut)
{
    testing::CapturedLog log("kovex_net::ws");
    Parser parser;
    // Each message has two malformed pieces: a record of length 1 holding a single byte, and two
    // bytes left over that are too few for another length.
    std::string const two_bad = std::string("\x01\x00\x00\x00\x01", 5) + std::string("\x02\x00", 2);
    for (int i = 0; i < 20; ++i)
        parser.frame(two_bad);
    EXPECT_EQ(log.warnings().size(), malformed_lines_per_second) << "in one second of the clock";

    // At 999 ms the first second is still running, so this message writes nothing and joins the
    // count of those left out; one more millisecond opens a new second.
    parser.clock.advance(std::chrono::milliseconds(999));
    parser.frame(two_bad);
    EXPECT_EQ(log.warnings().size(), malformed_lines_per_second);
    parser.clock.advance(std::chrono::milliseconds(1));
    parser.frame(two_bad);
    auto const lines = log.warnings();
    ASSERT_EQ(lines.size(), malformed_lines_per_second + 1);
    // The 32 is counted in pieces, not messages: with five lines written, 15 of the first 20
    // messages and the one at 999 ms went unlogged, and 16 messages of two pieces make 32.
    EXPECT_EQ(lines.back(),
        "market ws: malformed record: nanex record of 1 bytes (and 1 more in this message, 32 in messages not "
        "logged)");
}

TEST(MarketParserInputs, KeepTheBookkeepingTheyName)
{
    Parser parser;
    parser.track_trades("AAPL");
    // Values left from earlier quotes and trades are planted here, since turning tracking off must
    // clear them together with the symbol; otherwise they would still be there when tracking is
    // turned on again.
    parser.state.quote_reference["AAPL"] = QuoteReference { 1, 2 };
    parser.state.last_side["AAPL"] = 1;
    apply_parser_input(parser.state, parser_input::TradeTracking { "AAPL", false });
    EXPECT_FALSE(parser.state.trade_tracked.contains("AAPL"));
    EXPECT_FALSE(parser.state.quote_reference.contains("AAPL"));
    EXPECT_FALSE(parser.state.last_side.contains("AAPL"));

    apply_parser_input(parser.state, parser_input::TradeTrackingReset { { "MSFT", "SPY" } });
    EXPECT_EQ(parser.state.trade_tracked, (std::unordered_set<std::string> { "MSFT", "SPY" }));

    // An entry with progress in it is planted first. A new quote start must put it back to time 0
    // and no trade seen, and not merely add the symbols that are absent.
    parser.state.pending_snapshots["MSFT"] = PendingSnapshot { 5, 6, true };
    apply_parser_input(parser.state, parser_input::QuoteStart { { "MSFT", "QQQ" } });
    EXPECT_EQ(parser.state.pending_snapshots["MSFT"].newest_quote_time, 0u);
    EXPECT_FALSE(parser.state.pending_snapshots["MSFT"].last_price_trade_seen);
    EXPECT_TRUE(parser.state.pending_snapshots.contains("QQQ"));

    parser.pending(4, market_command::Expiries { "SPY" });
    // Reusing an id replaces the request: one entry stays, and it is the later one.
    parser.pending(4, market_command::Expiries { "QQQ" });
    ASSERT_EQ(parser.state.pending_requests.size(), 1u);
    EXPECT_EQ(std::get<market_command::Expiries>(parser.state.pending_requests.at(4)).root, "QQQ");
}

// Statistics ------------------------------------------------------------------------------------

TEST(MarketStatistics, WithDebugLoggingTheFirstRecordAfterTenSecondsWritesTheSummary)
{
    // Records are counted only while debug logging is on, so this has to come before the first
    // frame.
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

    // The window is now 10.0031 s long. The pong that closes it is counted before the line is
    // written, hence the \"1 other\", and the two quotes are those sent at 0 s and 9 s.
    parser.clock.advance(1s + 3100us);
    writer.clear();
    writer.pong(1, 0);
    parser.frame(writer);
    EXPECT_THAT(log.at(spdlog::level::debug),
        ElementsAre("market ws: 2 quotes, 1 trades, 0 books, 0 snapshots, 0 tape backlogs, 1 other in 10.0031s"));
    EXPECT_EQ(parser.state.counts, (std::array<std::uint32_t, 6> {}));
    // The next window starts at the record that wrote the summary, not at the ten-second mark it
    // had passed by 3.1 ms.
    EXPECT_EQ(parser.state.stats_since, parser.clock.monotonic());
}

TEST(MarketStatistics, WithoutDebugLoggingNothingIsCounted)
{
    Parser parser;
    testing::CapturedLog log("kovex_net::ws");
    RecordWriter writer;
    writer.quote("AAPL", book_quote(10.00, 10.02), parser.now_ms());
    writer.pong(1, 0);
    // Far beyond the ten seconds, so the missing summary is due to the log level and not to a
    // window still open.
    parser.clock.advance(60s);
    parser.frame(writer);
    EXPECT_EQ(parser.state.counts, (std::array<std::uint32_t, 6> {}));
    EXPECT_THAT(log.at(spdlog::level::debug), IsEmpty());
}

TEST(RecordAge, MeasuresAgainstTheWallClockAndIgnoresTimeZero)
{
    Parser parser;
    auto const now = parser.now_ms();
    // Time 0 leaves the state untouched. The minimum keeps its starting value of UINT64_MAX, which
    // any real record time falls below.
    note_record_age(parser.state, 0);
    EXPECT_EQ(parser.state.last_age, std::nullopt);
    EXPECT_EQ(parser.state.max_record_time, 0u);
    EXPECT_EQ(parser.state.min_record_time, UINT64_MAX);

    note_record_age(parser.state, now - 250);
    EXPECT_EQ(parser.state.last_age, 250u);
    // A record five seconds ahead of the wall clock has age 0; a plain unsigned subtraction would
    // wrap to a huge number. Its time still raises the maximum.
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
    // The first case is reported and each of the others lacks one condition: 199 ms is too short a
    // gap, an earlier maximum of 0 means no record time was known before the frame, and the last
    // frame brought no time of its own.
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
        // The first frame has no earlier arrival to measure from, so it does no more than set the
        // starting point of the gap.
        stall_probe_frame(state, first, 0, 10);
        EXPECT_EQ(state.previous_frame_arrival, first);
        // Stands in for parsing a frame whose records span 1,100 to 1,300. The wall clock stays at
        // 2,000, as the arrivals are passed in, so the oldest record is 2,000 - 1,100 = 900 ms
        // old.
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

    // The window was kept open for lack of samples, so these are reported at once, at the same
    // clock time. The expected figures fit a sorted index of (n - 1) * p rounded down: p50 gives
    // 4.5, index 4, value 5; p90 gives 8.1 and p99 gives 8.91, both index 8, value 9.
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
    // Spawning only queues the coroutine: it first runs inside io.poll(), by which time the inputs
    // below are waiting in order. The sink refers to the signals vector, which must outlive the
    // run.
    auto result = asio::co_spawn(
        io, run_market_parser(std::move(inputs.receiver), events.sender, sink, clock), asio::use_future);

    // Has to come ahead of the frame, because the trade print is expected for a tracked symbol.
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
    // Runs what is ready and returns once the parser waits for more input, so the first frame is
    // handled before the clock moves on.
    io.poll();

    clock.advance(1s);
    writer.clear();
    writer.quote("AAPL", book_quote(10.01, 10.03), clock.wall_ms() - 250);
    inputs.sender.send(parser_input::Frame { writer.bytes(), clock.monotonic() });
    // Giving up the sender ends the queue after the inputs already in it. The parser then
    // finishes, which lets io.run() return and makes the future ready.
    inputs.sender.release();
    io.run();

    std::vector<std::string> names;
    while (auto event = events.receiver.try_receive())
        names.emplace_back(event_name(*event));
    // The first four events come from the first frame, where the trade gives its prints and then a
    // quote update of its own; the last two come from the frame a second later. The login answer
    // and the pong are absent because they go to the sink.
    EXPECT_THAT(names,
        ElementsAre("QuoteUpdate", "TradePrints", "QuoteUpdate", "OptionExpiries", "QuoteUpdate", "MarketDataAge"));
    EXPECT_THAT(signals,
        ElementsAre(ParserSignal { parser_signal::Authenticated {} },
            ParserSignal { parser_signal::Pong { 8, first_arrival } }));

    // Request 3 was answered in the first frame, and the other two come back ordered by id: 5 was
    // sent before 2 but follows it here.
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
    // More than a second after the start, so the first frame is due to report an age; its quote is
    // 40 ms old by the wall clock.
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
    // Both frames carry the same quote at the same clock time, so a single 40 shows that the
    // second one sent no age event.
    EXPECT_THAT(ages, ElementsAre(40u));
}

} // namespace
} // namespace kovex::net
