// The native chart's last bar following live ticks: each tick updates the live bar, opens the
// next one, or changes nothing; ticks before any bar wait and are replayed once history gives
// the chart its bars; a hole after the last history bar on the same local day is noted so the
// chart can load it.
#pragma once

#include <kovex/chart/bar.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kovex::features::chart_bars {

enum class IntervalUnit : std::uint8_t { Minutes = 0, Days = 1, Weeks = 2, Months = 3 };

struct ChartInterval {
    std::uint32_t count { 1 };
    IntervalUnit unit { IntervalUnit::Minutes };
    bool operator==(ChartInterval const&) const = default;
};

struct LiveTick {
    std::optional<double> high {};
    std::optional<double> low {};
    double price { 0 };
    double size { 0 };
    std::int64_t time { 0 }; // UTC ms
};

inline constexpr std::size_t pending_tick_limit = 4096;

struct LiveBarState {
    std::optional<std::pair<std::int64_t, std::int64_t>> backfill_gap;
    std::optional<std::int64_t> history_end;
    std::optional<chart::Bar> live_bar;
    std::vector<LiveTick> pending_ticks;
    ChartInterval interval;
};

inline constexpr std::int64_t minute_ms = 60'000;
inline constexpr std::int64_t day_ms = 86'400'000;

// Division rounded toward negative infinity, so times before 1970 fall in their own buckets.
constexpr std::int64_t floor_div(std::int64_t value, std::int64_t divisor)
{
    auto quotient = value / divisor;
    if (value % divisor != 0 && (value < 0) != (divisor < 0))
        --quotient;
    return quotient;
}

// New York wall-clock milliseconds of a UTC instant (held as if UTC), and back: a repeated wall
// time gives the earlier instant, one inside a daylight-saving gap moves one hour on.
std::int64_t utc_ms_to_local_ms(std::int64_t utc_ms);
std::int64_t local_ms_to_utc_ms(std::int64_t local_ms);

// A Minutes interval whose count is not 0, 1, 5, 15, 30, 60 or 240.
bool is_custom_interval(ChartInterval interval);

// The UTC start of the bucket holding `time` on the grid laid from `anchor` in local time (a day
// or longer anchored at 00:00 UTC: by local dates, stamped at 00:00 UTC); the anchor itself for a
// time not after it. A custom interval starts a later local day at the time's whole minute.
std::int64_t calendar_period_start(ChartInterval interval, std::int64_t anchor, std::int64_t time, bool custom);

// The bar to draw, or none.
std::optional<chart::Bar> fold_live_tick(LiveBarState& state, LiveTick tick);
// The bars of the pending ticks, one per bucket in its latest state, in time order.
std::vector<chart::Bar> replay_pending_ticks(LiveBarState& state);

} // namespace kovex::features::chart_bars
