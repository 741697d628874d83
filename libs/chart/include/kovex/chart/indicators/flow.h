// Order flow by price: the footprint of each bar built from the host's trade prints, and the
// volume profile of a range of bars with its point of control and value area.
#pragma once

#include <kovex/chart/bar.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kovex::chart {

// Which side started a trade.
enum class FlowSide : std::uint8_t { Buy, Sell };

// One trade print as the host feeds it: the start time of the bar it belongs to.
struct FlowPrint {
    std::int64_t bar_time { 0 };
    double price { 0 };
    double size { 0 };
    FlowSide side { FlowSide::Buy };

    bool operator==(FlowPrint const&) const = default;
};

// Buy and sell volume at one price, or in one profile row.
using BuySell = std::pair<double, double>;

// Price levels are kept to six decimals: the key is the price in micro-units.
inline constexpr double flow_level_scale = 1'000'000.0;

// The prints of one bar.
struct FlowBar {
    double buy_volume { 0 };
    double sell_volume { 0 };
    // Level key (price in micro-units, ascending) to its (buy, sell) volume.
    std::map<std::int64_t, BuySell> levels;
    std::uint32_t print_count { 0 };

    bool operator==(FlowBar const&) const = default;
};

// The footprints of a chart's bars, keyed by bar start time.
using FlowPrints = std::unordered_map<std::int64_t, FlowBar>;

// Per bar index, the bar's footprint or null; may be shorter than the bars.
using FlowPerBar = std::span<FlowBar const* const>;

// The footprint of bar i, null past the end of the list.
inline FlowBar const* bar_footprint(FlowPerBar flow, std::size_t i)
{
    return i < flow.size() ? flow[i] : nullptr;
}

// price × 1,000,000 rounded half away from zero, saturated to the 64-bit range; NaN gives 0.
std::int64_t flow_level_key(double price);
double flow_level_price(std::int64_t key);

// Adds one print to its bar's footprint, creating it on the bar's first valid print. A size
// that is not a positive finite number, or a price that is not finite, changes nothing.
void add_flow_print(FlowPrints& flow, std::int64_t bar_time, double price, double size, FlowSide side);

// Each bar's footprint looked up by its time; empty when there are no prints at all. The
// pointers stay valid while the map is not changed.
std::vector<FlowBar const*> flow_per_bar(std::span<Bar const> bars, FlowPrints const& flow);

struct VolumeProfile {
    // Row 0 at the bottom.
    std::vector<BuySell> rows;
    std::uint64_t first_bar { 0 };
    std::uint64_t last_bar { 0 }; // inclusive
    double base_price { 0 };
    double row_height { 0 };
    std::uint64_t poc_row { 0 };
    std::uint64_t value_area_low { 0 };
    std::uint64_t value_area_high { 0 };
    // Some bar had more than 5 % of its volume without prints, spread over its range.
    bool estimated { false };

    bool operator==(VolumeProfile const&) const = default;
};

// Volume by price over bars first_bar..last_bar (cut at the last bar) in `rows` equal rows,
// with the value area holding `value_area_fraction` of the volume. Nothing when no bar is
// covered, no price is finite, there is no volume or rows is 0.
std::optional<VolumeProfile> compute_volume_profile(std::span<Bar const> bars, FlowPerBar flow, std::uint64_t first_bar,
    std::uint64_t last_bar, std::uint64_t rows, double value_area_fraction);

// The maximal runs of equal consecutive keys as inclusive (first, last) index pairs.
std::vector<std::pair<std::size_t, std::size_t>> equal_key_runs(std::span<std::int64_t const> keys);

} // namespace kovex::chart
