// The market parser: one task per market-socket connection that turns binary messages into
// events for the UI and signals for the socket task, with the per-connection state the
// conversion needs (exchange names, trade tracking, pending snapshots, session volumes, pending
// option-chain requests) and the stream's statistics and record ages.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/log_rate.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/binwire.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/events.h>
#include <kovex/net/socket_health.h>
#include <kovex/net/socket_queues.h>

#include <boost/asio/awaitable.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::net {

// What the parser tells the socket task.
namespace parser_signal {
struct Authenticated {
    bool operator==(Authenticated const&) const = default;
};
struct AuthFailed {
    std::string text; // "{status} {message}"
    bool operator==(AuthFailed const&) const = default;
};
struct TokenNotice {
    std::uint8_t code { 0 };
    bool operator==(TokenNotice const&) const = default;
};
struct Pong {
    std::uint32_t id { 0 };
    Instant arrival {}; // of the message that carried it
    bool operator==(Pong const&) const = default;
};
} // namespace parser_signal

using ParserSignal = std::variant<parser_signal::Authenticated, parser_signal::AuthFailed, parser_signal::TokenNotice,
    parser_signal::Pong>;

// What the socket task hands the parser, handled in the order sent.
namespace parser_input {
struct Frame {
    std::string bytes;
    Instant arrival {};
};
// Quotes became wanted for these symbols: their snapshots are awaited.
struct QuoteStart {
    std::vector<std::string> symbols;
};
struct TradeTracking {
    std::string symbol;
    bool on { false };
};
struct TradeTrackingReset {
    std::set<std::string> symbols;
};
struct OptionRequest {
    std::uint32_t id { 0 };
    OptionChainRequest request;
};
} // namespace parser_input

using ParserInput = std::variant<parser_input::Frame, parser_input::QuoteStart, parser_input::TradeTracking,
    parser_input::TradeTrackingReset, parser_input::OptionRequest>;

// One output of a frame, in record order.
using ParserOutput = std::variant<NetEvent, ParserSignal>;

struct PendingSnapshot {
    std::uint64_t newest_quote_time { 0 };
    std::uint64_t newest_trade_time { 0 };
    bool last_price_trade_seen { false };
};

struct SessionVolume {
    std::uint64_t largest { 0 };
    std::uint64_t excluded { 0 };
};

struct QuoteReference {
    double bid { 0 };
    double ask { 0 };
};

// At most so many malformed-record warnings a second of the parser's clock.
inline constexpr std::uint32_t malformed_lines_per_second = 5;

// Counters of decoded records, by kind.
enum class RecordCount : std::uint8_t { Quotes, Trades, Books, Snapshots, TapeBacklogs, Other };

struct MarketParserState {
    core::Clock const* clock { nullptr };

    // Statistics.
    std::array<std::uint32_t, 6> counts {};
    Instant stats_since {};
    std::optional<std::uint64_t> last_age;
    std::uint64_t max_record_time { 0 };
    std::uint64_t min_record_time { UINT64_MAX };
    std::vector<std::int64_t> age_samples;

    // Conversion.
    std::unordered_map<std::uint16_t, std::string> exchange_names;
    std::unordered_set<std::string> trade_tracked;
    std::unordered_map<std::string, QuoteReference> quote_reference;
    std::unordered_map<std::string, std::int8_t> last_side;
    std::unordered_map<std::string, PendingSnapshot> pending_snapshots;
    std::unordered_map<std::string, SessionVolume> session_volumes;
    std::map<std::uint32_t, OptionChainRequest> pending_requests;

    // The last record of each kind, kept so that its storage serves the next one of that kind:
    // quotes, trades and books come mixed.
    std::array<binwire::MarketWireRecord, binwire::market_record_kinds> scratch_records;

    // The malformed-record warnings: the malformed records of the messages left unlogged are
    // counted by the next line written.
    core::LogRate malformed { malformed_lines_per_second };

    Instant frame_arrival {};
    Instant last_age_event {};
    // The stall probe's own.
    std::optional<Instant> previous_frame_arrival;
    Instant age_window_start {};
};

// The 74 exchange codes the stream knows before any exchange table arrives.
std::unordered_map<std::uint16_t, std::string> builtin_exchange_names();

// A fresh state: the built-in exchange names, empty tables, windows starting now.
MarketParserState new_market_parser_state(core::Clock const& clock);

// Counts the record and writes the 10-second summary, only while debug logging of
// kovex_net::ws is on.
void count_market_record(MarketParserState& state, binwire::MarketWireRecord const& record);
// The age of a time-stamped record against the wall clock; a time of 0 is ignored.
void note_record_age(MarketParserState& state, std::uint64_t record_time_ms);

// A frame's events and signals, in the order of its records. Framing and record errors are
// skipped and logged, one line a message naming the first and counting the others ("market ws:
// malformed record: … (and 99999 more in this message)"), at most malformed_lines_per_second
// lines a second; the next line written counts the records of the messages left out.
std::vector<ParserOutput> handle_market_frame(MarketParserState& state, binwire::Bytes frame);

// Applies a bookkeeping input (anything but a frame) to the state.
void apply_parser_input(MarketParserState& state, ParserInput input);

TradePrint format_trade_print(
    double price, std::uint32_t size, std::int8_t tick, std::uint32_t seq, std::uint64_t trade_time, std::string venue);

// The stall probe's per-frame check: the read gap and the 10-second record-age report.
// `earlier_max_record_time` is the largest record time before this frame.
void stall_probe_frame(
    MarketParserState& state, Instant arrival, std::uint64_t earlier_max_record_time, std::size_t frame_length);

// Where the parser's signals go (the socket task's mailbox); a closed end drops them.
using SignalSink = std::function<void(ParserSignal)>;

// Handles the inputs in order until the queue is closed and empty, then hands back the
// unanswered option-chain requests ordered by request id.
boost::asio::awaitable<std::vector<std::pair<std::uint32_t, OptionChainRequest>>> run_market_parser(
    AsyncReceiver<ParserInput> inputs, EventSender events, SignalSink signals, core::Clock const& clock);

} // namespace kovex::net
