// Moving averages, bands, oscillators, true range and the VWAP with its anchor periods.
#include <kovex/chart/indicators/ta.h>

#include <kovex/chart/date_format.h>
#include <kovex/chart/indicators/ta_steps.h>

#include "../floor_division.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kovex::chart {

namespace {

constexpr double ms_per_day = 86'400'000.0;
// Median bar gaps in this range make a chart intraday.
constexpr std::uint64_t longest_intraday_gap_ms = 86'399'999;
// From this median gap on, the anchor period is the year.
constexpr std::uint64_t weekly_gap_ms = 345'600'000;

// Every output starts as a series of empty optionals, so a bar that a loop skips stays missing
// without further work.
Series all_missing(std::size_t size)
{
    return Series(size);
}

// The step is taken by value, so each call starts from the state it was given and carries it from
// bar to bar. The output has one slot per input bar, and a missing input gives a missing output.
Series smooth(SeriesView values, SmoothStep step)
{
    Series out = all_missing(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = step.step(values[i]);
    return out;
}

// Calls fill(i) at every bar whose window of the last n bars is fully present.
template<typename Fill>
void for_each_full_window(SeriesView values, std::uint64_t n, Fill fill)
{
    // With n = 0 the test run >= n would hold on missing bars too, and fill would read empty
    // values.
    if (n == 0)
        return;
    // The run counts consecutive present values, and a missing one sets it back to 0. With n = 3
    // and values 1, 2, missing, 4, 5, 6, only index 5 is filled. A run of n also means i + 1 >= n,
    // so the window start i + 1 - n cannot wrap below zero.
    std::uint64_t run = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        run = values[i] ? run + 1 : 0;
        if (run >= n)
            fill(i);
    }
}

// Element-wise combination where both inputs are present.
template<typename Combine>
Series combine(SeriesView a, SeriesView b, Combine op)
{
    // The result takes the length of a; where b is shorter, the tail stays missing.
    Series out = all_missing(a.size());
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] && b[i])
            out[i] = op(*a[i], *b[i]);
    return out;
}

// Highest (or lowest) of each full window; costs bars × n.
template<typename Pick>
Series rolling_extreme(SeriesView values, std::uint64_t n, Pick pick)
{
    Series out = all_missing(values.size());
    // Only full windows reach pick, which reads its values without checking them.
    for_each_full_window(values, n, [&](std::size_t i) { out[i] = pick(values, n, i); });
    return out;
}

std::optional<double> hlc3(Bar const& bar)
{
    // One NaN or infinite price makes the sum non-finite, so the bar gets no price rather than
    // spoiling later sums.
    double const price = (bar.high + bar.low + bar.close) / 3;
    return std::isfinite(price) ? std::optional(price) : std::nullopt;
}

std::int64_t local_day(Bar const& bar, ZoneId zone)
{
    double const time = static_cast<double>(bar.time);
    // Floor, not truncation, keeps times before the epoch on the right day: with no zone offset,
    // -1 ms belongs to day -1, not day 0.
    double const day = std::floor((time + zone_offset_ms(zone, time)) / ms_per_day);
    // Converting NaN to an integer is undefined, so it becomes day 0.
    return std::isnan(day) ? 0 : static_cast<std::int64_t>(day);
}

// year × 12 + month − 1 of a day count; days beyond the calendar's range keep their count.
std::int64_t month_key(std::int64_t day)
{
    auto const parts = date_parts_from_ms(static_cast<double>(day) * ms_per_day);
    return parts ? parts->year * 12 + parts->month : day;
}

// The upper median of the positive gaps between consecutive bar times; 0 without any.
std::uint64_t median_positive_gap(std::span<Bar const> bars)
{
    std::vector<std::uint64_t> gaps;
    // One allocation, rather than a doubling for each power of two of the bars.
    gaps.reserve(bars.size());
    // Equal and backward times are skipped, so duplicates cannot pull the median to 0. Subtracting
    // as unsigned values keeps a very wide gap from overflowing a signed integer.
    for (std::size_t i = 1; i < bars.size(); ++i)
        if (bars[i].time > bars[i - 1].time)
            gaps.push_back(static_cast<std::uint64_t>(bars[i].time) - static_cast<std::uint64_t>(bars[i - 1].time));
    if (gaps.empty())
        return 0;
    // Index size / 2 is the upper of the two middles when the count is even: gaps 1, 1, 3, 3 give
    // 3. nth_element puts just this element in its sorted place, which costs less than a full
    // sort.
    auto const middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

// Buy volume minus sell volume of one bar; estimated is set when over 5% of the volume had to be
// judged from the price.
struct DeltaBar {
    double delta { 0 };
    bool estimated { false };
};

// Prints give the measured part, and volume they do not cover is weighted by where the close lies
// in the bar's range. With volume 100, buys 50, sells 30, low 0, high 10 and close 7.5, the
// measured part is 20, the uncovered volume 20 and the location 0.5. The delta is 30, and 20 / 100
// exceeds 0.05, so it is estimated.
DeltaBar bar_delta(Bar const& bar, FlowBar const* prints)
{
    double const volume = bar.volume && std::isfinite(*bar.volume) && *bar.volume > 0 ? *bar.volume : 0;
    double measured = 0;
    double uncovered = volume;
    double total = volume;
    if (prints) {
        double const printed = prints->buy_volume + prints->sell_volume;
        measured = prints->buy_volume - prints->sell_volume;
        // Prints may add up to more than the bar's volume; then nothing is uncovered and the total
        // is the printed volume.
        uncovered = std::max(volume - printed, 0.0);
        total = printed + uncovered;
    }
    // The location runs from -1 at the low to 1 at the high. A flat or non-finite range gives 0,
    // so uncovered volume then adds nothing to the delta.
    double const range = bar.high - bar.low;
    double const location
        = std::isfinite(range) && range > 0 ? 2 * std::clamp((bar.close - bar.low) / range, 0.0, 1.0) - 1 : 0;
    return { measured + uncovered * location, total > 0 && uncovered / total > 0.05 };
}

} // namespace

// The step gets the whole view and an index, not one value, because it goes back to older values
// to drop them from its sum.
Series sma(SeriesView values, std::uint64_t n)
{
    Series out = all_missing(values.size());
    SmaStep step { n };
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = step.step(values, i);
    return out;
}

Series ema(SeriesView values, std::uint64_t n)
{
    return smooth(values, ema_step(n));
}

// Differs from ema only in the weight of the newest value: for n = 14 it is 1/14 here and 2/15
// there.
Series rma(SeriesView values, std::uint64_t n)
{
    return smooth(values, rma_step(n));
}

Series wma(SeriesView values, std::uint64_t n)
{
    Series out = all_missing(values.size());
    for_each_full_window(values, n, [&](std::size_t i) { out[i] = wma_at(values, n, i); });
    return out;
}

Series rolling_stdev(SeriesView values, std::uint64_t n)
{
    Series const mean = sma(values, n);
    Series out = all_missing(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A mean exists only where the last n values are all present, which is what stdev_at
        // needs.
        if (mean[i])
            out[i] = stdev_at(values, n, *mean[i], i);
    }
    return out;
}

BollingerBands bollinger(SeriesView values, std::uint64_t n, double multiplier)
{
    BollingerBands bands;
    bands.basis = sma(values, n);
    // rolling_stdev takes its mean from the same sma, so the basis and both bands begin on the
    // same bar and share their gaps.
    Series const deviation = rolling_stdev(values, n);
    bands.upper = combine(bands.basis, deviation, [&](double m, double d) { return m + multiplier * d; });
    bands.lower = combine(bands.basis, deviation, [&](double m, double d) { return m - multiplier * d; });
    return bands;
}

// Only a change between neighbouring keys matters to the users of this result, so days, months and
// years can share one integer type. A median gap of one hour gives day keys, one of 86'400'000 ms
// month keys, and one of 604'800'000 ms year keys.
std::vector<std::int64_t> anchor_keys(std::span<Bar const> bars, ZoneId zone)
{
    std::vector<std::int64_t> keys;
    keys.reserve(bars.size());
    for (Bar const& bar : bars)
        keys.push_back(local_day(bar, zone));
    // A gap of 0 means no time ever rises, as with a single bar; it does not count as intraday and
    // goes on to the check for repeated days.
    std::uint64_t const gap = median_positive_gap(bars);
    if (gap >= 1 && gap <= longest_intraday_gap_ms)
        return keys;
    // Several bars on one day (an irregular intraday chart) still anchor by day.
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
        return keys;
    // Month keys rise by one from December to January, so dividing by 12 leaves the year: 2024 ×
    // 12 + 11 = 24299 gives 2024.
    for (auto& key : keys) {
        key = month_key(key);
        if (gap >= weekly_gap_ms)
            key = floor_div(key, 12);
    }
    return keys;
}

// The first flag stays false, as there is no earlier bar to differ from.
std::vector<bool> period_starts(std::span<std::int64_t const> keys)
{
    std::vector<bool> flags(keys.size(), false);
    for (std::size_t i = 1; i < keys.size(); ++i)
        flags[i] = keys[i] != keys[i - 1];
    return flags;
}

// Keeps volume-weighted sums of the price and its square since the last key change. Prices 10 and
// 20 with volumes 1 and 3 give a mean of 70 / 4 = 17.5 and a variance of 1300 / 4 - 306.25 =
// 18.75, so the deviation is about 4.33.
VwapSeries vwap(std::span<Bar const> bars, std::span<std::int64_t const> keys)
{
    VwapSeries out { all_missing(bars.size()), all_missing(bars.size()) };
    double sum_pv = 0;
    double sum_ppv = 0;
    double sum_v = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The reset comes before the bar is added, so a bar with a new key opens its own period.
        // Bars beyond the end of keys never reset.
        if (i >= 1 && i < keys.size() && keys[i] != keys[i - 1]) {
            sum_pv = 0;
            sum_ppv = 0;
            sum_v = 0;
        }
        auto const price = hlc3(bars[i]);
        auto const volume = bars[i].volume;
        if (price && volume && std::isfinite(*volume) && *volume > 0) {
            sum_pv += *price * *volume;
            sum_ppv += *price * *price * *volume;
            sum_v += *volume;
        }
        // A bar without usable volume repeats the running value, but after a reset the series
        // stays missing until some volume arrives.
        if (sum_v > 0) {
            double const mean = sum_pv / sum_v;
            out.vwap[i] = mean;
            // Rounding can push the difference slightly below zero when prices are nearly equal;
            // the max keeps the square root from giving NaN.
            out.deviation[i] = std::sqrt(std::max(sum_ppv / sum_v - mean * mean, 0.0));
        }
    }
    return out;
}

// The first change exists at index 1 and rma needs n of them, so the first result is at index n. A
// missing value removes two changes, its own and the next bar's, and restarts both averages.
Series rsi(SeriesView values, std::uint64_t n)
{
    Series gains = all_missing(values.size());
    Series losses = all_missing(values.size());
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] && values[i - 1]) {
            gains[i] = std::max(*values[i] - *values[i - 1], 0.0);
            losses[i] = std::max(*values[i - 1] - *values[i], 0.0);
        }
    }
    return combine(rma(gains, n), rma(losses, n), rsi_value);
}

// With lengths 12, 26 and 9 the difference begins at index 25, where the slow average does, and
// the signal and histogram at index 33.
MacdSeries macd(SeriesView values, std::uint64_t fast, std::uint64_t slow, std::uint64_t signal)
{
    MacdSeries out;
    out.macd = combine(ema(values, fast), ema(values, slow), [](double f, double s) { return f - s; });
    out.signal = ema(out.macd, signal);
    out.histogram = combine(out.macd, out.signal, [](double m, double s) { return m - s; });
    return out;
}

Series true_range(SeriesView high, SeriesView low, SeriesView close)
{
    Series out = all_missing(high.size());
    for (std::size_t i = 0; i < high.size() && i < low.size(); ++i) {
        if (!high[i] || !low[i])
            continue;
        double const h = *high[i];
        double const l = *low[i];
        // The first bar, and a bar whose previous close is missing or beyond the close series,
        // falls back to high minus low.
        std::optional<double> const previous = i > 0 && i - 1 < close.size() ? close[i - 1] : std::nullopt;
        out[i] = true_range_value(h, l, previous);
    }
    return out;
}

Series rolling_max(SeriesView values, std::uint64_t n)
{
    return rolling_extreme(values, n, window_max_at);
}

Series rolling_min(SeriesView values, std::uint64_t n)
{
    return rolling_extreme(values, n, window_min_at);
}

// Each stage waits for a full window of the one before it: with lengths 14, 3 and 3, raw begins at
// index 13, k at 15 and d at 17.
StochasticSeries stochastic(SeriesView high, SeriesView low, SeriesView close, std::uint64_t k_length,
    std::uint64_t k_smoothing, std::uint64_t d_length)
{
    Series const highest = rolling_max(high, k_length);
    Series const lowest = rolling_min(low, k_length);
    Series raw = all_missing(close.size());
    for (std::size_t i = 0; i < close.size() && i < highest.size() && i < lowest.size(); ++i) {
        if (!close[i] || !highest[i] || !lowest[i])
            continue;
        raw[i] = stochastic_value(*close[i], *highest[i], *lowest[i]);
    }
    StochasticSeries out;
    out.k = sma(raw, k_smoothing);
    out.d = sma(out.k, d_length);
    return out;
}

VolumeDelta volume_delta(std::span<Bar const> bars, FlowPerBar flow)
{
    VolumeDelta out;
    out.delta.reserve(bars.size());
    out.colors.reserve(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        DeltaBar const bar = bar_delta(bars[i], bar_footprint(flow, i));
        out.delta.emplace_back(bar.delta);
        // A delta of exactly zero is coloured as a rise; the light shades mark estimated bars.
        if (bar.delta >= 0)
            out.colors.push_back(bar.estimated ? study_light_teal : study_teal);
        else
            out.colors.push_back(bar.estimated ? study_light_red : study_red);
    }
    return out;
}

CumulativeDelta cumulative_delta(
    std::span<Bar const> bars, FlowPerBar flow, std::vector<bool> const& flags, Rgba faded_color)
{
    CumulativeDelta out;
    out.cvd.reserve(bars.size());
    out.colors.reserve(bars.size());
    double running = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The sum is cleared before the bar is added, so a flagged bar counts towards its new
        // period: deltas 5, -2, 4 with a flag on the third give 5, 3, 4.
        if (i < flags.size() && flags[i])
            running = 0;
        DeltaBar const bar = bar_delta(bars[i], bar_footprint(flow, i));
        running += bar.delta;
        out.cvd.emplace_back(running);
        out.colors.push_back(bar.estimated ? std::optional(faded_color) : std::nullopt);
    }
    return out;
}

} // namespace kovex::chart
