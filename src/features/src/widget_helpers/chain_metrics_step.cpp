// The option chain's metrics batch.
#include <kovex/features/widget_helpers/chain_metrics_step.h>

namespace kovex::features::option_chain {

// Computes the option metrics of each row in input order, against one expiry and clock shared by
// the batch, and takes the rows by value so that each symbol can be moved into its result.
std::vector<ChainMetricsResult> compute_chain_metrics(
    std::vector<ChainMetricsRow> rows, std::string expiry, core::Clock const& clock)
{
    std::vector<ChainMetricsResult> results;
    results.reserve(rows.size());
    for (auto& row : rows) {
        auto metrics = core::option_metrics(row.underlying_price, row.strike,
            row.call ? core::OptionRight::Call : core::OptionRight::Put, row.iv, row.market_price, expiry,
            row.dividend_yield, clock);
        results.push_back(
            { metrics, std::move(row.symbol), row.iv, row.market_price, row.underlying_price, row.dividend_yield });
    }
    return results;
}

} // namespace kovex::features::option_chain
