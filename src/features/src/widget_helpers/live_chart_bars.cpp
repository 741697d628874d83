// Folding live ticks into the chart's last bar.
#include <kovex/features/widget_helpers/live_chart_bars.h>

#include <kovex/chart/time_zone.h>
#include <kovex/core/civil_date.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::chart_bars {

namespace {

// Folds live ticks into a chart's last bar, with periods that follow New York wall time.
// fold_live_tick asks calendar_period_start which period a tick falls in, then updates the live
// bar or replaces it with a new one. Ticks that come before there is a live bar wait in the state,
// and replay_pending_ticks runs them through the same fold once the bar is set.
std::int64_t interval_ms(ChartInterval interval)
{
    return std::max<std::int64_t>(interval.count, 1) * minute_ms;
}

// NaN stands for no value, so the other side is taken; std::max alone would give a result that
// depends on the argument order.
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

constexpr std::int64_t hour_ms = 3'600'000;
constexpr std::int64_t half_day_ms = 43'200'000;

// The exchange's clock: New York.
chart::ZoneId exchange_zone()
{
    static chart::ZoneId const zone = chart::resolve_time_zone("America/New_York");
    return zone;
}

std::int64_t offset_at(std::int64_t utc_ms)
{
    return static_cast<std::int64_t>(chart::zone_offset_ms(exchange_zone(), static_cast<double>(utc_ms)));
}

} // namespace

// The result is wall time written as if it were UTC, so dividing it by day_ms gives the New York
// date: 17:00 UTC in winter reads as 12:00.
std::int64_t utc_ms_to_local_ms(std::int64_t utc_ms)
{
    return utc_ms + static_cast<std::int64_t>(chart::zone_offset_ms(exchange_zone(), static_cast<double>(utc_ms)));
}

// Where the clocks go back, 01:30 happens twice: the offsets of -4 h and -5 h give 05:30 and 06:30
// UTC, both read back as 01:30, and the earlier is returned.
std::int64_t local_ms_to_utc_ms(std::int64_t local_ms)
{
    // The offsets half a day either side cover any one change; a candidate is good when it reads
    // back as the wall time asked for. A wall time in the hour the clocks skip moves one hour on.
    for (std::int64_t const wall : { local_ms, local_ms + hour_ms }) {
        // For 02:30 on the day the clocks go forward, the candidates 06:30 and 07:30 UTC read back
        // as 01:30 and 03:30, so neither is kept and the second round asks for 03:30.
        std::optional<std::int64_t> found;
        for (std::int64_t const probe : { wall - half_day_ms, wall + half_day_ms }) {
            std::int64_t const candidate = wall - offset_at(probe);
            if (utc_ms_to_local_ms(candidate) == wall)
                found = found ? std::min(*found, candidate) : candidate;
        }
        if (found)
            return *found;
    }
    return local_ms;
}

// Any minute count outside the list is custom, such as 3 or 45. The list holds 0 because
// interval_ms reads it as 1.
bool is_custom_interval(ChartInterval interval)
{
    if (interval.unit != IntervalUnit::Minutes)
        return false;
    for (std::uint32_t const standard : { 0U, 1U, 5U, 15U, 30U, 60U, 240U })
        if (interval.count == standard)
            return false;
    return true;
}

// Finds the UTC start of the period that holds time, counting whole periods from anchor, the start
// of a known bar. A time at or before the anchor gives the anchor, so a late tick lands in the
// current bar and never opens an older one.
std::int64_t calendar_period_start(ChartInterval interval, std::int64_t anchor, std::int64_t time, bool custom)
{
    if (time <= anchor)
        return anchor;
    auto const local_anchor = utc_ms_to_local_ms(anchor);
    auto const local_time = utc_ms_to_local_ms(time);
    if (interval.unit == IntervalUnit::Minutes) {
        // A custom interval does not carry its grid into a later New York date: with 45-minute
        // bars, a first tick at 09:30:20 the next day starts a bar at 09:30.
        if (custom && floor_div(local_time, day_ms) > floor_div(local_anchor, day_ms))
            return local_ms_to_utc_ms(floor_div(local_time, minute_ms) * minute_ms);
        auto const length = interval_ms(interval);
        // With 5-minute bars anchored at 09:30, a tick at 09:43 has two whole lengths behind it
        // and starts at 09:40.
        auto const start = local_anchor + floor_div(local_time - local_anchor, length) * length;
        return local_ms_to_utc_ms(start);
    }
    // A bar stamped at 00:00 UTC names its New York date by its UTC date (no New York session
    // starts at 19:00 or 20:00 of the day before); any other stamp is read as New York wall time.
    bool const date_stamp = anchor - floor_div(anchor, day_ms) * day_ms == 0;
    auto const wall_anchor = date_stamp ? anchor : local_anchor;
    auto const count = std::max<std::int64_t>(interval.count, 1);
    auto const anchor_day = floor_div(wall_anchor, day_ms);
    auto const day = floor_div(local_time, day_ms);
    std::int64_t start = wall_anchor;
    if (interval.unit == IntervalUnit::Months) {
        // Whole calendar months from the anchor's, on the anchor's day (or the month's last) and
        // time of day.
        auto const anchor_date = core::civil_from_days(anchor_day);
        auto const date = core::civil_from_days(day);
        std::int64_t const months
            = (date.year - anchor_date.year) * 12 + (std::int64_t { date.month } - anchor_date.month);
        // The remainder drops the unfinished period: with a count of 3 and a January anchor, May
        // is 4 months on, 4 - 1 = 3, and the bar starts in April.
        std::int64_t const month_index = anchor_date.year * 12 + (anchor_date.month - 1) + (months - months % count);
        std::int64_t const year = floor_div(month_index, 12);
        auto const month = static_cast<unsigned>(month_index - year * 12 + 1);
        auto const next_first
            = month == 12 ? core::days_from_civil(year + 1, 1, 1) : core::days_from_civil(year, month + 1, 1);
        auto const last_day = static_cast<unsigned>(next_first - core::days_from_civil(year, month, 1));
        // The cap keeps the day valid: an anchor on 31 January gives 30 April.
        start = core::days_from_civil(year, month, std::min(anchor_date.day, last_day)) * day_ms
            + (wall_anchor - anchor_day * day_ms);
    } else {
        // Whole calendar days from the anchor's day, at the anchor's time of day.
        auto const days = count * (interval.unit == IntervalUnit::Weeks ? 7 : 1);
        auto const elapsed = day - anchor_day;
        // Weekly bars 10 days after the anchor keep 10 - 3 = 7 days.
        start = wall_anchor + (elapsed - elapsed % days) * day_ms;
    }
    // 00:00 UTC is still the evening before in New York, so a tick soon after a date stamp can
    // count as day -1; the anchor is kept then.
    if (start <= wall_anchor)
        return anchor;
    return date_stamp ? start : local_ms_to_utc_ms(start);
}

// Gives the bar as it stands after the tick, or nothing when the price is not finite, the tick was
// queued or the bar did not change.
std::optional<chart::Bar> fold_live_tick(LiveBarState& state, LiveTick tick)
{
    if (!std::isfinite(tick.price))
        return std::nullopt;
    if (!state.live_bar) {
        // When the queue is full, new ticks are dropped and the earliest stay.
        if (state.pending_ticks.size() < pending_tick_limit)
            state.pending_ticks.push_back(tick);
        return std::nullopt;
    }
    auto& bar = *state.live_bar;
    double const size = std::isfinite(tick.size) && tick.size > 0 ? tick.size : 0;
    auto const bucket = calendar_period_start(state.interval, bar.time, tick.time, is_custom_interval(state.interval));
    if (bucket != bar.time) {
        // A gap is noted only while the bar is still the last of the history and the step stays
        // within one New York date: 5-minute bars going from 10:00 to 10:15 record that pair, a
        // step overnight does not.
        if (state.history_end && state.interval.unit == IntervalUnit::Minutes && bar.time == *state.history_end
            && bucket - bar.time > interval_ms(state.interval)
            && floor_div(utc_ms_to_local_ms(bucket), day_ms) == floor_div(utc_ms_to_local_ms(bar.time), day_ms))
            state.backfill_gap = std::pair { bar.time, bucket };
        // bar refers into the state, so this assignment makes the new bar the one later ticks fold
        // into.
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
    // Copied because folding moves the live bar on, while the test below needs the period it
    // started in.
    auto const anchor = state.live_bar->time;
    auto pending = std::move(state.pending_ticks);
    // Emptied so that a second call does not replay the same ticks.
    state.pending_ticks.clear();
    bool const custom = is_custom_interval(state.interval);
    for (auto tick : pending) {
        // Ticks of the starting bar's own period still move its prices but add nothing to its
        // volume.
        if (calendar_period_start(state.interval, anchor, tick.time, custom) == anchor)
            tick.size = 0;
        auto bar = fold_live_tick(state, tick);
        if (!bar)
            continue;
        // Several ticks of one period leave one bar, in its latest state.
        if (!bars.empty() && bars.back().time == bar->time)
            bars.back() = *bar;
        else
            bars.push_back(*bar);
    }
    return bars;
}

} // namespace kovex::features::chart_bars
