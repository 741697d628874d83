// One batch of the option chain's figures: implied volatility and greeks for each contract row,
// worked out away from the UI thread and returned in row order.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/market/quote.h>

#include <optional>
#include <string>
#include <vector>

namespace kovex::features::option_chain {

struct ChainMetricsRow {
    std::optional<double> iv; // a fraction (0.25) or, above 5, a percentage (25)
    std::optional<double> market_price; // present only when positive
    double underlying_price { 0 };
    double dividend_yield { 0 };
    std::string symbol;
    double strike { 0 };
    bool call { true };
};

struct ChainMetricsResult {
    std::optional<core::OptionMetrics> metrics;
    std::string symbol;
    std::optional<double> iv;
    std::optional<double> market_price;
    double underlying_price { 0 };
    double dividend_yield { 0 };
};

// One result per row, in row order; a row whose figures cannot be had has no metrics. `clock`
// tells whether a contract has expired.
std::vector<ChainMetricsResult> compute_chain_metrics(
    std::vector<ChainMetricsRow> rows, std::string expiry, core::Clock const& clock);

} // namespace kovex::features::option_chain
