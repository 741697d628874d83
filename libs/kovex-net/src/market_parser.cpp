// The market parser task: the socket task's inputs handled in order, each frame's outputs
// delivered, the record age reported, and the unanswered option requests handed back at the end.
#include <kovex/net/market_parser.h>
#include <kovex/net/stall_probe.h>

namespace kovex::net {

using namespace std::chrono_literals;

namespace {

// Applies one non-frame input to the parser state; it holds a reference, so it lives only for the
// visit.
struct InputApplier {
    MarketParserState& state;

    // Does nothing because handle_input sends frames to handle_frame first; the overload is needed
    // for the visit to cover each input type.
    void operator()(parser_input::Frame const&) const { }
    void operator()(parser_input::QuoteStart const& start) const
    {
        // Assigning a blank snapshot over an existing one makes a repeated start for a symbol
        // begin again, without leftovers from the earlier one.
        for (auto const& symbol : start.symbols)
            state.pending_snapshots.insert_or_assign(symbol, PendingSnapshot {});
    }
    void operator()(parser_input::TradeTracking const& tracking) const
    {
        if (tracking.on) {
            state.trade_tracked.insert(tracking.symbol);
            return;
        }
        // The reference quote and last side go with the tracking, so turning it on again later
        // does not begin from stale values.
        state.trade_tracked.erase(tracking.symbol);
        state.quote_reference.erase(tracking.symbol);
        state.last_side.erase(tracking.symbol);
    }
    void operator()(parser_input::TradeTrackingReset const& reset) const
    {
        // Replaces the set instead of adding to it: a symbol absent from the reset is no longer
        // tracked.
        state.trade_tracked = std::unordered_set<std::string>(reset.symbols.begin(), reset.symbols.end());
    }
    void operator()(parser_input::OptionRequest const& request) const
    {
        state.pending_requests.insert_or_assign(request.id, request.request);
    }
};

// Keeps the order of the outputs. With an empty signal sink, events still go out and signals are
// dropped.
void deliver(std::vector<ParserOutput> outputs, EventSender const& events, SignalSink const& signals)
{
    for (auto& output : outputs) {
        if (auto* event = std::get_if<NetEvent>(&output))
            events.send(std::move(*event));
        else if (signals)
            signals(std::move(std::get<ParserSignal>(output)));
    }
}

void handle_frame(
    MarketParserState& state, parser_input::Frame const& frame, EventSender const& events, SignalSink const& signals)
{
    state.frame_arrival = frame.arrival;
    // Copied before the frame is handled, so that the probe gets the maximum as it stood before
    // this frame.
    auto const earlier_max_record_time = state.max_record_time;
    // The minimum starts over for each frame, from the largest value, so that a record time can
    // only lower it.
    state.min_record_time = UINT64_MAX;
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(frame.bytes.data());
    auto outputs = handle_market_frame(state, binwire::Bytes(bytes, frame.bytes.size()));
    if (stall_probe_enabled())
        stall_probe_frame(state, frame.arrival, earlier_max_record_time, frame.bytes.size());
    deliver(std::move(outputs), events, signals);

    auto const now = state.clock->monotonic();
    // Checked only when a frame arrives, and at most one event a second goes out: after one at
    // 10.0s, a frame at 10.7s sends none and one at 11.0s does.
    if (state.last_age && now - state.last_age_event >= 1s) {
        events.send(event::MarketDataAge { *state.last_age });
        state.last_age_event = now;
    }
}

// A plain function, so that the coroutine holds no state of its own across a wait.
void handle_input(MarketParserState& state, ParserInput input, EventSender const& events, SignalSink const& signals)
{
    if (auto const* frame = std::get_if<parser_input::Frame>(&input))
        handle_frame(state, *frame, events, signals);
    else
        apply_parser_input(state, std::move(input));
}

std::vector<std::pair<std::uint32_t, OptionChainRequest>> take_pending_requests(MarketParserState& state)
{
    std::vector<std::pair<std::uint32_t, OptionChainRequest>> requests;
    requests.reserve(state.pending_requests.size());
    for (auto& [id, request] : state.pending_requests)
        requests.emplace_back(id, std::move(request));
    // The loop leaves moved-from requests behind, so the entries are removed before the state can
    // be used again.
    state.pending_requests.clear();
    return requests;
}

} // namespace

void apply_parser_input(MarketParserState& state, ParserInput input)
{
    std::visit(InputApplier { state }, input);
}

// Runs until the input queue ends, which is the normal way to stop it. The state is local, so each
// run starts with nothing tracked or pending.
boost::asio::awaitable<std::vector<std::pair<std::uint32_t, OptionChainRequest>>> run_market_parser(
    AsyncReceiver<ParserInput> inputs, EventSender events, SignalSink signals, core::Clock const& clock)
{
    auto state = new_market_parser_state(clock);
    for (;;) {
        auto input = co_await inputs.receive();
        if (!input)
            break;
        handle_input(state, std::move(*input), events, signals);
    }
    co_return take_pending_requests(state);
}

} // namespace kovex::net
