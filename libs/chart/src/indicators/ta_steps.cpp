// One-bar steps of the simple and smoothed averages.
#include <kovex/chart/indicators/ta_steps.h>

#include <algorithm>
#include <cmath>

namespace kovex::chart {

// Must be called with consecutive indexes, since run and sum describe the values just before i.
// With n = 3 and values 1, 2, 3, 4, the sum is 6 at index 2; at index 3 it becomes 10, drops the 1
// and gives 9 / 3 = 3.
std::optional<double> SmaStep::step(std::span<std::optional<double> const> values, std::size_t i)
{
    if (n == 0)
        return std::nullopt;
    // A gap discards the window, so the average returns only after n new values in a row.
    if (!values[i]) {
        run = 0;
        sum = 0;
        return std::nullopt;
    }
    ++run;
    sum += *values[i];
    // A run longer than n proves that values[i - n] exists and is present.
    if (run > n) {
        // Re-summing every n-th step keeps the running sum free of drift.
        if (run % n == 0) {
            sum = 0;
            for (std::size_t j = i + 1 - n; j <= i; ++j)
                sum += *values[j];
        } else {
            sum -= *values[i - n];
        }
    }
    if (run >= n)
        return sum / static_cast<double>(n);
    return std::nullopt;
}

// Returns nothing until n values in a row have come, then their plain mean, then the smoothed
// value. With n = 3 and alpha 0.5, the values 2, 4, 6, 8 give 4 at the third and 6 at the fourth.
std::optional<double> SmoothStep::step(std::optional<double> value_in)
{
    if (n == 0)
        return std::nullopt;
    if (!value_in) {
        seeded = false;
        count = 0;
        sum = 0;
        return std::nullopt;
    }
    double const v = *value_in;
    if (seeded) {
        value = value * (1 - alpha) + v * alpha;
        return value;
    }
    // For n = 1 the first value seeds at once.
    if (count + 1 == n) {
        value = (sum + v) / static_cast<double>(n);
        seeded = true;
        return value;
    }
    ++count;
    sum += v;
    return std::nullopt;
}

SmoothStep ema_step(std::uint64_t n)
{
    return SmoothStep { n, 2.0 / (static_cast<double>(n) + 1) };
}

// For n = 0 the division gives infinity, but step returns before using alpha.
SmoothStep rma_step(std::uint64_t n)
{
    return SmoothStep { n, 1.0 / static_cast<double>(n) };
}

} // namespace kovex::chart

namespace kovex::chart {

namespace {

// Needs a full window ending at i, as values are read unchecked.
template<typename Pick>
double window_extreme_at(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i, Pick pick)
{
    double best = *values[i];
    for (std::size_t j = i + 1 - n; j < i; ++j)
        best = pick(best, *values[j]);
    return best;
}

} // namespace

bool full_window(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i)
{
    // The test i + 1 < n must come before the loop, whose unsigned start would otherwise wrap.
    if (n == 0 || i >= values.size() || i + 1 < n)
        return false;
    for (std::size_t j = i + 1 - n; j <= i; ++j)
        if (!values[j])
            return false;
    return true;
}

// The newest value weighs n and the oldest 1: values 1, 2, 3 give (9 + 4 + 1) / 6, about 2.33.
double wma_at(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i)
{
    double const n_real = static_cast<double>(n);
    double const weight_sum = n_real * (n_real + 1) / 2;
    double sum = 0;
    double weight = n_real;
    // The decrement sits in the test so that an unsigned j can still reach index 0.
    for (std::size_t j = i + 1; j-- > i + 1 - n; weight -= 1)
        sum += weight * *values[j];
    return sum / weight_sum;
}

// Divides by n, not n - 1, so this is the population deviation.
double stdev_at(std::span<std::optional<double> const> values, std::uint64_t n, double mean, std::size_t i)
{
    double squares = 0;
    for (std::size_t j = i + 1 - n; j <= i; ++j) {
        double const d = *values[j] - mean;
        squares += d * d;
    }
    return std::sqrt(std::max(squares / static_cast<double>(n), 0.0));
}

double window_max_at(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i)
{
    return window_extreme_at(values, n, i, [](double a, double b) { return std::max(a, b); });
}

double window_min_at(std::span<std::optional<double> const> values, std::uint64_t n, std::size_t i)
{
    return window_extreme_at(values, n, i, [](double a, double b) { return std::min(a, b); });
}

// Without losses the ratio cannot be formed: a flat stretch gives 50 and pure gains 100. A gain of
// 3 and loss of 1 give 75.
double rsi_value(double gain, double loss)
{
    if (loss == 0)
        return gain == 0 ? 50.0 : 100.0;
    return 100 - 100 / (gain / loss + 1);
}

// The previous close brings in price jumps between bars: high 105, low 103 and previous close 100
// give 5, not 2.
double true_range_value(double high, double low, std::optional<double> previous_close)
{
    if (!previous_close)
        return high - low;
    return std::max({ high - low, std::abs(high - *previous_close), std::abs(low - *previous_close) });
}

// A flat window would divide by zero, so it gives the middle value.
double stochastic_value(double close, double highest, double lowest)
{
    double const span = highest - lowest;
    return span == 0 ? 50.0 : 100 * (close - lowest) / span;
}

} // namespace kovex::chart
