// The carried state of the running averages, advanced one bar at a time: the whole-series
// indicators loop over these steps, and the chart's live updates resume them at the last bar,
// so that both give the same numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kovex::chart {

// Simple average of the last n present values, restarted by a gap.
struct SmaStep {
    std::uint64_t n { 0 };
    std::uint64_t run { 0 };
    double sum { 0 };

    // The average at bar i; reads the window back from values (values[i] is the new value).
    std::optional<double> step(std::span<std::optional<double> const> values, std::size_t i);
};

// EMA and Wilder's smoothing: seeded by the simple average of the first n consecutive values,
// restarted by every gap.
struct SmoothStep {
    std::uint64_t n { 0 };
    double alpha { 0 };
    bool seeded { false };
    std::uint64_t count { 0 };
    double sum { 0 };
    double value { 0 };

    std::optional<double> step(std::optional<double> value_in);
};

SmoothStep ema_step(std::uint64_t n);
SmoothStep rma_step(std::uint64_t n);

} // namespace kovex::chart

namespace kovex::chart {

// Whether the n values ending at bar i are all present.
bool full_window(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i);

// The window values at a bar whose window is full.
double wma_at(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i);
double stdev_at(std::span<std::optional<double> const> values, std::uint64_t n, double mean, std::size_t i);
double window_max_at(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i);
double window_min_at(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i);

// 50 without any movement, 100 without losses.
double rsi_value(double gain, double loss);
// The range of a bar widened to the close before when there is one.
double true_range_value(double high, double low, std::optional<double> previous_close);
// Where the close lies in the window's range, 0 to 100; 50 for an empty range.
double stochastic_value(double close, double highest, double lowest);

} // namespace kovex::chart
