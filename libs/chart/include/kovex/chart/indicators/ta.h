// The technical indicators of the chart's studies: moving averages, bands, VWAP with its
// anchor periods, oscillators, true range and the volume delta. Every function is pure and
// returns lists index-aligned with its input; a length of 0 gives all-missing values.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/color.h>
#include <kovex/chart/indicators/flow.h>
#include <kovex/chart/indicators/study_colors.h>
#include <kovex/chart/time_zone.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kovex::chart {

// One optional value per bar.
using Series = std::vector<std::optional<double>>;
using SeriesView = std::span<std::optional<double> const>;

Series sma(SeriesView values, std::uint64_t n);
Series ema(SeriesView values, std::uint64_t n);
// Wilder's smoothing.
Series rma(SeriesView values, std::uint64_t n);
Series wma(SeriesView values, std::uint64_t n);
// Population standard deviation around the SMA of the same window.
Series rolling_stdev(SeriesView values, std::uint64_t n);

struct BollingerBands {
    Series basis;
    Series upper;
    Series lower;
};
BollingerBands bollinger(SeriesView values, std::uint64_t n, double multiplier);

// The anchor period of each bar: its local day on intraday charts, else its month, or its
// year for bars four or more days apart.
std::vector<std::int64_t> anchor_keys(std::span<Bar const> bars, ZoneId zone);
// True where a bar's key differs from the bar before; never at bar 0.
std::vector<bool> period_starts(std::span<std::int64_t const> keys);

struct VwapSeries {
    Series vwap;
    Series deviation; // volume-weighted standard deviation of hlc3
};
VwapSeries vwap(std::span<Bar const> bars, std::span<std::int64_t const> keys);

Series rsi(SeriesView values, std::uint64_t n);

struct MacdSeries {
    Series macd;
    Series signal;
    Series histogram;
};
MacdSeries macd(SeriesView values, std::uint64_t fast, std::uint64_t slow, std::uint64_t signal);

Series true_range(SeriesView high, SeriesView low, SeriesView close);
Series rolling_max(SeriesView values, std::uint64_t n);
Series rolling_min(SeriesView values, std::uint64_t n);

struct StochasticSeries {
    Series k;
    Series d;
};
StochasticSeries stochastic(SeriesView high, SeriesView low, SeriesView close, std::uint64_t k_length,
    std::uint64_t k_smoothing, std::uint64_t d_length);

struct VolumeDelta {
    Series delta; // present on every bar
    std::vector<Rgba> colors;
};
// Measured buy − sell of the prints plus the volume without prints, signed by where the bar
// closed in its range.
VolumeDelta volume_delta(std::span<Bar const> bars, FlowPerBar flow);

struct CumulativeDelta {
    Series cvd;
    std::vector<std::optional<Rgba>> colors; // the faded colour on mostly estimated bars
};
// Restarts at flagged bars when flags are given (empty: never).
CumulativeDelta cumulative_delta(
    std::span<Bar const> bars, FlowPerBar flow, std::vector<bool> const& flags, Rgba faded_color);

} // namespace kovex::chart
