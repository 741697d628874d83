// Folding live ticks into the chart's last bar.
#include <kovex/features/widget_helpers/live_chart_bars.h>

#include <kovex/features/order_history/order_time.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace kovex::features::chart_bars {

namespace {

std::int64_t interval_ms(ChartInterval interval)
{
    return std::max<std::int64_t>(interval.count, 1) * minute_ms;
}

double larger(double a, double b)
{
    if (std::isnan(a))
        return b;
    if (std::isnan(b))
        return a;
    return std::max(a, b);
}

double smaller(double a, double b)
{
    if (std::isnan(a))
        return b;
    if (std::isnan(b))
        return a;
    return std::min(a, b);
}

} // namespace

std::int64_t utc_ms_to_local_ms(std::int64_t utc_ms)
{
    auto const seconds = static_cast<std::time_t>(floor_div(utc_ms, 1000));
    std::tm local {};
    if (::localtime_r(&seconds, &local) == nullptr)
        return utc_ms;
    return utc_ms + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::int64_t local_ms_to_utc_ms(std::int64_t local_ms)
{
    auto const seconds = floor_div(local_ms, 1000);
    auto const rest = local_ms - seconds * 1000;
    return order_history::local_wall_to_utc_seconds(seconds) * 1000 + rest;
}

bool is_custom_interval(ChartInterval interval)
{
    if (interval.unit != IntervalUnit::Minutes)
        return false;
    for (std::uint32_t const standard : { 0U, 1U, 5U, 15U, 30U, 60U, 240U })
        if (interval.count == standard)
            return false;
    return true;
}

std::int64_t calendar_period_start(ChartInterval interval, std::int64_t anchor, std::int64_t time, bool custom)
{
    if (time <= anchor)
        return anchor;
    auto const local_anchor = utc_ms_to_local_ms(anchor);
    auto const local_time = utc_ms_to_local_ms(time);
    if (interval.unit == IntervalUnit::Minutes) {
        if (custom && floor_div(local_time, day_ms) > floor_div(local_anchor, day_ms))
            return local_ms_to_utc_ms(floor_div(local_time, minute_ms) * minute_ms);
        auto const length = interval_ms(interval);
        auto const start = local_anchor + floor_div(local_time - local_anchor, length) * length;
        return local_ms_to_utc_ms(start);
    }
    // Days and longer: whole local days from the anchor's day.
    auto const days = std::max<std::int64_t>(interval.count, 1) * (interval.unit == IntervalUnit::Weeks ? 7 : 1);
    auto const anchor_day = floor_div(local_anchor, day_ms);
    auto const day = floor_div(local_time, day_ms);
    auto const start_day = anchor_day + floor_div(day - anchor_day, days) * days;
    return start_day == anchor_day ? anchor : local_ms_to_utc_ms(start_day * day_ms);
}

std::optional<chart::Bar> fold_live_tick(LiveBarState& state, LiveTick tick)
{
    if (!std::isfinite(tick.price))
        return std::nullopt;
    if (!state.live_bar) {
        if (state.pending_ticks.size() < pending_tick_limit)
            state.pending_ticks.push_back(tick);
        return std::nullopt;
    }
    auto& bar = *state.live_bar;
    double const size = std::isfinite(tick.size) && tick.size > 0 ? tick.size : 0;
    auto const bucket = calendar_period_start(state.interval, bar.time, tick.time, is_custom_interval(state.interval));
    if (bucket != bar.time) {
        if (state.history_end && state.interval.unit == IntervalUnit::Minutes && bar.time == *state.history_end
            && bucket - bar.time > interval_ms(state.interval)
            && floor_div(utc_ms_to_local_ms(bucket), day_ms) == floor_div(utc_ms_to_local_ms(bar.time), day_ms))
            state.backfill_gap = std::pair { bar.time, bucket };
        bar = chart::Bar { size, bucket, tick.price, tick.price, tick.price, tick.price };
        return bar;
    }
    double const high = tick.high ? std::max(*tick.high, tick.price) : tick.price;
    double const low = tick.low ? std::min(*tick.low, tick.price) : tick.price;
    if (tick.price == bar.close && size == 0 && high == tick.price && low == tick.price)
        return std::nullopt;
    bar.high = larger(bar.high, high);
    bar.low = smaller(bar.low, low);
    bar.close = tick.price;
    bar.volume = bar.volume ? *bar.volume + size : size;
    return bar;
}

std::vector<chart::Bar> replay_pending_ticks(LiveBarState& state)
{
    std::vector<chart::Bar> bars;
    if (!state.live_bar)
        return bars;
    auto const anchor = state.live_bar->time;
    auto pending = std::move(state.pending_ticks);
    state.pending_ticks.clear();
    bool const custom = is_custom_interval(state.interval);
    for (auto tick : pending) {
        if (calendar_period_start(state.interval, anchor, tick.time, custom) == anchor)
            tick.size = 0;
        auto bar = fold_live_tick(state, tick);
        if (!bar)
            continue;
        if (!bars.empty() && bars.back().time == bar->time)
            bars.back() = *bar;
        else
            bars.push_back(*bar);
    }
    return bars;
}

} // namespace kovex::features::chart_bars
