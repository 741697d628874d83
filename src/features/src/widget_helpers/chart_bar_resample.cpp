// Resampling fetched bars into a custom minute interval.
#include <kovex/features/widget_helpers/chart_bar_resample.h>

#include <kovex/features/widget_helpers/live_chart_bars.h>

#include <algorithm>
#include <cmath>

namespace kovex::features::chart_bars {

namespace {

// Folds bars into longer ones when the interval is not a standard length. resample_chart_bars
// measures its boundaries in local time from the start of the current output bar, restarts them on
// a new local day, and finally may drop a partial first day.
std::int64_t positive_mod(std::int64_t a, std::int64_t b)
{
    return a - floor_div(a, b) * b;
}

} // namespace

// Tries the longest base first: 90 gives 30, and 7 gives 1.
std::uint32_t resample_base_minutes(std::uint32_t interval)
{
    for (std::uint32_t const base : { 240U, 60U, 30U, 15U, 5U })
        if (interval % base == 0)
            return base;
    return 1;
}

std::vector<chart::Bar> resample_chart_bars(std::span<chart::Bar const> bars, std::uint32_t interval, bool off)
{
    std::vector<chart::Bar> input(bars.begin(), bars.end());
    bool const standard
        = interval == 1 || interval == 5 || interval == 15 || interval == 30 || interval == 60 || interval == 240;
    if (off || standard || interval == 0)
        return input;
    // The factor serves the early return and the reservation; grouping below goes by time, so gaps
    // between bars do not shift it.
    auto const factor = interval / resample_base_minutes(interval);
    if (factor <= 1 || input.empty())
        return input;

    std::vector<chart::Bar> out;
    out.reserve(input.size() / factor + 1);
    out.push_back(input.front());
    auto const length = static_cast<std::int64_t>(interval) * minute_ms;
    for (std::size_t i = 1; i < input.size(); ++i) {
        auto const& bar = input[i];
        auto const p = utc_ms_to_local_ms(out.back().time);
        auto const t = utc_ms_to_local_ms(bar.time);
        if (t > p) {
            // For 90 minutes and a current bar at 09:30, a bar at 10:00 yields 09:30 and is folded
            // in, while one at 11:05 yields 11:00 and opens a new bar. On a later local day the
            // bar's own minute becomes the start.
            auto const s = floor_div(t, day_ms) > floor_div(p, day_ms) ? floor_div(t, minute_ms) * minute_ms
                                                                       : t - positive_mod(t - p, length);
            if (s > p) {
                auto opened = bar;
                opened.time = local_ms_to_utc_ms(s);
                out.push_back(opened);
                continue;
            }
        }
        auto& last = out.back();
        // A NaN high or low never replaces a known one.
        if (!std::isnan(bar.high))
            last.high = std::isnan(last.high) ? bar.high : std::max(last.high, bar.high);
        if (!std::isnan(bar.low))
            last.low = std::isnan(last.low) ? bar.low : std::min(last.low, bar.low);
        last.close = bar.close;
        // Volume stays absent until some folded bar carries one.
        if (bar.volume)
            last.volume = last.volume ? *last.volume + *bar.volume : *bar.volume;
    }

    auto const first = utc_ms_to_local_ms(out.front().time);
    auto const time_of_day = positive_mod(first, day_ms);
    bool const session_start
        = time_of_day == 0 || time_of_day == 4 * 3'600'000 || time_of_day == 9 * 3'600'000 + 1'800'000;
    // A first bar at none of these local times (00:00, 04:00, 09:30) suggests data that begins
    // mid-session, so that day is dropped. If no later day exists, the bars are kept.
    if (!session_start) {
        auto const first_day = floor_div(first, day_ms);
        auto const later = std::find_if(out.begin(), out.end(),
            [&](chart::Bar const& b) { return floor_div(utc_ms_to_local_ms(b.time), day_ms) > first_day; });
        if (later != out.end())
            out.erase(out.begin(), later);
    }
    return out;
}

} // namespace kovex::features::chart_bars
