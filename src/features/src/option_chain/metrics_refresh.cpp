// The option chain's metrics bookkeeping: the jobs of a render, the throttle and the apply.
#include <kovex/features/option_chain/metrics_refresh.h>

namespace kovex::features::option_chain {

// The dividend is counted four times a year, so 0.25 on a price of 100 gives 0.01, a fraction and
// not a percentage. A missing or non-positive dividend or price gives 0.
double chain_dividend_yield(std::optional<double> dividend, double price)
{
    if (dividend && *dividend > 0 && price > 0)
        return 4.0 * *dividend / price;
    return 0;
}

MetricsPlan plan_metrics(MetricsState const& state, std::span<MetricsContract const> contracts,
    std::optional<double> underlying_price, std::optional<double> dividend, gui::Instant now)
{
    MetricsPlan plan;
    if (state.in_flight)
        return plan;
    auto const price = underlying_price.value_or(0);
    // Written as a negation so that a NaN price, like a missing or zero one, also ends the plan
    // with no jobs.
    if (!(price > 0))
        return plan;
    auto const yield = chain_dividend_yield(dividend, price);
    for (auto const& contract : contracts) {
        if (contract.symbol.empty())
            continue;
        MetricsInputs inputs;
        inputs.option_price = contract.last && *contract.last > 0 ? contract.last : std::nullopt;
        inputs.iv = contract.feed_iv;
        inputs.underlying_price = price;
        inputs.dividend_yield = yield;
        if (!inputs.option_price && !inputs.iv)
            continue;
        // A kept result spares the work only while its inputs are unchanged and it is no older
        // than metrics_reuse.
        if (auto const found = state.metrics.find(contract.symbol); found != state.metrics.end()
            && found->second.inputs == inputs && now - found->second.applied_at <= metrics_reuse)
            continue;
        plan.jobs.push_back(
            { inputs.iv, inputs.option_price, price, yield, contract.symbol, contract.strike, contract.call });
    }
    if (plan.jobs.empty())
        return plan;
    // The throttle runs from the last applied batch; with none applied yet the batch goes at once.
    if (!state.applied_at || now - *state.applied_at >= metrics_throttle) {
        plan.step = MetricsStep::Batch;
    } else {
        plan.step = MetricsStep::Wait;
        plan.wait = metrics_throttle - (now - *state.applied_at);
    }
    return plan;
}

std::uint64_t start_metrics(MetricsState& state)
{
    state.in_flight = true;
    return state.generation;
}

bool finish_metrics_batch(
    MetricsState& state, std::uint64_t generation, std::vector<ChainMetricsResult> results, gui::Instant now)
{
    // Cleared before the generation check, so a batch whose results are dropped still lets the
    // next one start.
    state.in_flight = false;
    if (generation != state.generation)
        return false;
    for (auto& result : results) {
        ContractMetrics entry { result.metrics,
            { result.iv, result.market_price, result.underlying_price, result.dividend_yield }, now };
        state.metrics.insert_or_assign(std::move(result.symbol), std::move(entry));
    }
    state.applied_at = now;
    return true;
}

// Forgets the results and the throttle, and the new generation makes finish_metrics_batch drop a
// batch still running. in_flight is left alone, so no second batch starts until that one returns.
void restart_metrics(MetricsState& state)
{
    state.metrics.clear();
    state.applied_at.reset();
    ++state.generation;
}

} // namespace kovex::features::option_chain
