// When the option chain works out implied volatility and greeks: which shown contracts need new
// figures, whether a batch starts now or after the 250 ms throttle, and how a finished batch is
// kept or dropped. The figures themselves are worked out off the UI thread
// (widget_helpers/chain_metrics_step.h); this file holds only the UI thread's bookkeeping.
#pragma once

#include <kovex/features/widget_helpers/chain_metrics_step.h>

#include <gui/executor.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::option_chain {

inline constexpr gui::Duration metrics_throttle = std::chrono::milliseconds(250);
inline constexpr gui::Duration metrics_reuse = std::chrono::seconds(5);

struct MetricsInputs {
    std::optional<double> iv;
    std::optional<double> option_price;
    double underlying_price { 0 };
    double dividend_yield { 0 };

    bool operator==(MetricsInputs const&) const = default;
};

struct ContractMetrics {
    std::optional<core::OptionMetrics> metrics; // none when nothing could be worked out
    MetricsInputs inputs;
    gui::Instant applied_at {};
};

// One shown contract side, with what its quote carries.
struct MetricsContract {
    std::string symbol;
    double strike { 0 };
    bool call { true };
    std::optional<double> feed_iv;
    std::optional<double> last;
};

struct MetricsState {
    std::map<std::string, ContractMetrics, std::less<>> metrics;
    std::optional<gui::Instant> applied_at;
    std::uint64_t generation { 0 };
    bool in_flight { false };
};

enum class MetricsStep : std::uint8_t { Nothing, Batch, Wait };

struct MetricsPlan {
    MetricsStep step { MetricsStep::Nothing };
    std::vector<ChainMetricsRow> jobs;
    gui::Duration wait {};
};

// The underlying's dividend yield: 4 × the quarterly dividend ÷ the price when both are above 0.
double chain_dividend_yield(std::optional<double> dividend, double price);

// Nothing while a batch or wait is in flight or without jobs; a batch when none was applied
// yet or the throttle has passed; otherwise a wait for the rest of the throttle.
MetricsPlan plan_metrics(MetricsState const& state, std::span<MetricsContract const> contracts,
    std::optional<double> underlying_price, std::optional<double> dividend, gui::Instant now);

// Marks the batch or wait as started; returns the generation the batch belongs to.
std::uint64_t start_metrics(MetricsState& state);

// Back on the UI thread: ends the flight and stores the results when the batch's generation is
// still the current one (one applied instant for all); whether they were stored.
bool finish_metrics_batch(
    MetricsState& state, std::uint64_t generation, std::vector<ChainMetricsResult> results, gui::Instant now);

// New underlying or new contracts: the cache empties and a running batch's results will be
// dropped.
void restart_metrics(MetricsState& state);

} // namespace kovex::features::option_chain
