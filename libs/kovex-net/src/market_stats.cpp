// The market stream's diagnostics: record counters with their 10-second summary, record ages,
// and the stall probe's per-frame check.
#include <kovex/core/log.h>
#include <kovex/net/market_parser.h>
#include <kovex/net/stall_probe.h>

#include <algorithm>
#include <fmt/format.h>

#include "net_log.h"

namespace kovex::net {

using namespace std::chrono_literals;

namespace {

// The choice is made per held type at compile time, so a record type added to the variant falls
// into Other without a compile error until it gets a branch here.
RecordCount record_count_of(binwire::MarketWireRecord const& record)
{
    return std::visit(
        [](auto const& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, binwire::QuoteRecord>)
                return RecordCount::Quotes;
            else if constexpr (std::is_same_v<T, binwire::TradeRecord>)
                return RecordCount::Trades;
            else if constexpr (std::is_same_v<T, binwire::DepthRecord>)
                return RecordCount::Books;
            else if constexpr (std::is_same_v<T, binwire::QuoteSnapshotRecord>)
                return RecordCount::Snapshots;
            else if constexpr (std::is_same_v<T, binwire::TapeBacklogRecord>)
                return RecordCount::TapeBacklogs;
            else
                return RecordCount::Other;
        },
        record);
}

// A duration in its diagnostic form: "10.0031s", "250ms", "1.5µs", "12ns", trailing zeros of
// the fraction dropped.
std::string duration_text(std::chrono::nanoseconds elapsed)
{
    // A negative duration counts as zero and prints as "0ns".
    auto const count = static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed.count(), 0));
    struct Unit {
        std::uint64_t size;
        int digits;
        char const* suffix;
    };
    auto const unit = count >= 1'000'000'000 ? Unit { 1'000'000'000, 9, "s" }
        : count >= 1'000'000                 ? Unit { 1'000'000, 6, "ms" }
        : count >= 1'000                     ? Unit { 1'000, 3, "µs" }
                                             : Unit { 1, 0, "ns" };
    auto text = std::to_string(count / unit.size);
    if (auto const fraction = count % unit.size; fraction != 0) {
        // The fraction is padded to the unit's width, or its leading zeros would be lost:
        // 10'003'100'000ns leaves 3'100'000, which becomes "003100000" and, trimmed, "10.0031s". A
        // non-zero fraction has a digit for the trim to stop at.
        auto digits = fmt::format("{:0{}}", fraction, unit.digits);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text + unit.suffix;
}

std::int64_t signed_difference(std::uint64_t later, std::uint64_t earlier)
{
    // Unsigned subtraction wraps and the cast turns it back into a negative number: 5 minus 8
    // gives -3.
    return static_cast<std::int64_t>(later - earlier);
}

} // namespace

MarketParserState new_market_parser_state(core::Clock const& clock)
{
    MarketParserState state;
    // Only the address is kept, so the clock must outlive the state.
    state.clock = &clock;
    auto const now = clock.monotonic();
    state.stats_since = now;
    state.exchange_names = builtin_exchange_names();
    state.frame_arrival = now;
    state.last_age_event = now;
    state.age_window_start = now;
    return state;
}

void count_market_record(MarketParserState& state, binwire::MarketWireRecord const& record)
{
    // Checked first, so that with debug off a record costs neither a count nor a clock reading.
    if (!detail::ws_log()->should_log(spdlog::level::debug))
        return;
    ++state.counts[static_cast<std::size_t>(record_count_of(record))];
    auto const now = state.clock->monotonic();
    auto const elapsed = now - state.stats_since;
    // No timer drives the summary: it waits for the first record at or past ten seconds, which is
    // itself counted. After a quiet spell the span is longer, so the line prints the real elapsed
    // time.
    if (elapsed < 10s)
        return;
    auto const& c = state.counts;
    // The labels rely on RecordCount's values running in this same order.
    detail::ws_log()->debug("market ws: {} quotes, {} trades, {} books, {} snapshots, {} tape backlogs, {} other in {}",
        c[0], c[1], c[2], c[3], c[4], c[5], duration_text(elapsed));
    state.counts = {};
    state.stats_since = now;
}

void note_record_age(MarketParserState& state, std::uint64_t record_time_ms)
{
    // Zero stands for a record without a time; letting it through would pin the minimum at 0.
    if (record_time_ms == 0)
        return;
    auto const now = static_cast<std::uint64_t>(std::max<std::int64_t>(state.clock->wall_ms(), 0));
    // A record stamped ahead of the wall clock gets age 0 instead of wrapping to a huge number,
    // while the maximum and minimum keep its time as sent.
    std::uint64_t const age = now > record_time_ms ? now - record_time_ms : 0;
    state.max_record_time = std::max(state.max_record_time, record_time_ms);
    state.min_record_time = std::min(state.min_record_time, record_time_ms);
    if (stall_probe_enabled())
        state.age_samples.push_back(static_cast<std::int64_t>(std::min<std::uint64_t>(age, INT64_MAX)));
    state.last_age = age;
}

void stall_probe_frame(
    MarketParserState& state, Instant arrival, std::uint64_t earlier_max_record_time, std::size_t frame_length)
{
    // UINT64_MAX is the minimum's value while no record time has been noted.
    bool const frame_had_time = state.min_record_time != UINT64_MAX;
    if (state.previous_frame_arrival && frame_had_time && earlier_max_record_time != 0) {
        auto const gap = std::chrono::duration_cast<std::chrono::milliseconds>(arrival - *state.previous_frame_arrival);
        if (gap >= 200ms) {
            auto const now = static_cast<std::uint64_t>(std::max<std::int64_t>(state.clock->wall_ms(), 0));
            detail::ws_log()->warn(
                "stall-probe net: read gap {}ms; exchange clock {}ms -> {}ms across it; frame {}B, oldest "
                "record {}ms old",
                gap.count(), signed_difference(state.min_record_time, earlier_max_record_time),
                signed_difference(state.max_record_time, earlier_max_record_time), frame_length,
                signed_difference(now, state.min_record_time));
        }
    }
    // Updated for frames without record times too, so the gap is between neighbouring frames.
    state.previous_frame_arrival = arrival;

    auto const now = state.clock->monotonic();
    // An empty window stays open, so after a quiet spell the first samples are reported at once.
    // Past this check there is at least one sample, which the size minus one below needs.
    if (now - state.age_window_start < 10s || state.age_samples.empty())
        return;
    auto& samples = state.age_samples;
    std::sort(samples.begin(), samples.end());
    // With 11 samples this is 10, so p50 reads index 5 and p99 index 9; a single sample serves for
    // every figure.
    auto const last = samples.size() - 1;
    // Whole-number shares keep the floor of share × (n − 1) exact.
    auto const at = [&](std::size_t percent) { return samples[percent * last / 100]; };
    detail::ws_log()->warn("stall-probe net: record age over 10s n={} min {} p50 {} p90 {} p99 {} max {}",
        samples.size(), samples.front(), at(50), at(90), at(99), samples.back());
    samples.clear();
    state.age_window_start = now;
}

} // namespace kovex::net
