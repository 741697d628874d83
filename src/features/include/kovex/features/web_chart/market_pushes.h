// The web chart page's market-data pushes: "ticks" for quote symbols, "book" and "tape" for
// depth symbols, "flow" for order-flow symbols. Each builder reads the stores, remembers per
// symbol what it sent, and skips what did not change.
#pragma once

#include <kovex/app/stores/dom_store.h>
#include <kovex/core/json.h>
#include <kovex/core/market/quote.h>
#include <kovex/features/widget_helpers/flow_store.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::features::web_chart {

// A flow push carries at most this many prints.
inline constexpr std::size_t flow_chunk_prints = 20'000;

// A symbol's quote, none when the store has none.
using QuoteLookup = std::function<std::optional<core::Quote>(std::string const& symbol)>;

// The values of the last tick pushed for a symbol.
struct TickSnapshot {
    std::optional<double> last;
    std::optional<double> candle_price;
    std::optional<double> cumulative_volume;
    std::optional<double> regular_last;
    std::optional<double> change;
    std::optional<double> bid;
    std::optional<double> ask;
    std::optional<double> open;
    std::optional<double> high;
    std::optional<double> low;
    std::optional<double> volume;
};

// The highest and lowest candle price seen since the symbol's last tick.
struct TradedRange {
    double high { 0 };
    double low { 0 };
};

struct TickState {
    std::map<std::string, TickSnapshot> sent;
    std::map<std::string, TradedRange> ranges;

    void forget(std::string const& symbol)
    {
        sent.erase(symbol);
        ranges.erase(symbol);
    }
};

// On every quote notice: widens each quote symbol's range by its current candle price.
void track_traded_ranges(TickState& state, std::set<std::string> const& symbols, QuoteLookup const& quote);

// {"t":"ticks","ticks":[...]} for the symbols (or only `only`) that changed since their last
// tick; none when none did. Every tick carries `now_ms`.
std::optional<Json> build_tick_push(TickState& state, std::set<std::string> const& symbols, QuoteLookup const& quote,
    std::int64_t now_ms, std::optional<std::string> const& only = std::nullopt);

// What of a depth symbol's book and tape was pushed.
struct DepthPushState {
    std::optional<std::uint64_t> book_revision; // the depth store's revision of the last book pushed
    std::optional<std::int64_t> last_seq; // the highest tape sequence number pushed
};

// "book" and "tape" pushes of every depth symbol whose book revision or tape moved on.
std::vector<Json> build_depth_pushes(
    std::map<std::string, DepthPushState>& states, std::set<std::string> const& symbols, app::DomStore const& store);

// What of a flow symbol's prints was looked at.
struct FlowProgress {
    std::uint64_t covered { 0 }; // counted from the first print the store ever held
    bool catch_up_sent { false };
};

// "flow" pushes of the new prints with a side of every flow symbol, at most flow_chunk_prints
// each; the last push of a symbol's first build says "done":true.
std::vector<Json> build_flow_pushes(
    std::map<std::string, FlowProgress>& symbols, std::function<flow::FlowData const*(std::string const&)> const& flow);

} // namespace kovex::features::web_chart
