// The option chain: a frame of 80, 400 and 800 strikes, all shown (the rows in view the only
// ones built, the contracts near them the only ones subscribed), with both sides' 12 shown columns
// (six a side) whose quotes all change before every frame, reporting the render-to-paint time:
// the longer chains cost about what the shortest does; and a metrics batch of 1,000 contracts as
// the background executor runs it, with the UI thread's part of a batch (planning the jobs and
// keeping the results) apart.
#include "frame_totals.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/features/option_chain/option_chain_view.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kovex;
namespace oc = features::option_chain;

std::string contract(bool call, int i)
{
    return fmt::format("SPY270618{}{:08d}", call ? 'C' : 'P', (400 + i) * 1000);
}

class ChainBench {
public:
    explicit ChainBench(int strikes)
        : strike_count(strikes)
    {
        for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
            (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        gui::WindowOptions options;
        // Wide enough for the six columns a side that fit beside the strike without open interest
        // (12 in all), tall enough for every row of 80 strikes and the price line.
        options.size = { 850, 2600 };
        window = t.app().open_window(options, [this](gui::Window& opened, gui::App& app) {
            if (!view) {
                oc::OptionChainSetup setup;
                setup.subscriber = net::subscription_handle_new(registry);
                setup.market = market;
                view = oc::new_option_chain_view(std::move(setup), opened, app);
            }
            return gui::AnyView(kit::window_root(gui::AnyView(*view), opened, app));
        });
        t.run_until_parked();
        view->update(t.app(), [this](oc::OptionChainView& v, gui::Context<oc::OptionChainView>& cx) {
            oc::refresh_option_chain(v, cx);
            oc::set_strike_count(v, "All", cx);
            oc::apply_option_expiries(v, "SPY", { { "2027-06-18", "2027-06-18", "2027-06-18:M", "M" } }, cx);
            net::event::OptionContracts answer { { "SPY", "2027-06-18:M", {}, {} } };
            for (int i = 0; i < strike_count; ++i) {
                answer.answer.calls.push_back({ 400.0 + i, contract(true, i) });
                answer.answer.puts.push_back({ 400.0 + i, contract(false, i) });
            }
            oc::receive_option_contracts(v, answer, cx);
        });
        quote("SPY", 440, 439.9, 440.1);
        feed();
        t.run_until_parked();
    }

    void quote(std::string symbol, double last, double bid, double ask)
    {
        market.update(t.app(), [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) {
            core::Quote q;
            q.symbol = std::move(symbol);
            q.last_trade = last;
            q.bid = bid;
            q.ask = ask;
            q.volume = 1000 + tick;
            app::apply_quote(store, std::move(q), cx);
        });
    }

    // Every contract's bid, ask and last move.
    void feed()
    {
        ++tick;
        for (int i = 0; i < strike_count; ++i) {
            auto const step = static_cast<double>((tick + i) % 7) * 0.01;
            auto const call = std::max(0.05, 40.0 - i + step);
            auto const put = std::max(0.05, i - 40.0 + step);
            quote(contract(true, i), call, call - 0.05, call + 0.05);
            quote(contract(false, i), put, put - 0.05, put + 0.05);
        }
    }

    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    gui::TestApp t;
    gui::Entity<app::MarketStore> market { t.app().new_entity(app::new_market_store()) };
    std::optional<gui::Entity<oc::OptionChainView>> view;
    gui::Window* window { nullptr };
    int strike_count;
    int tick { 0 };
};

void BM_OptionChainFrameQuotesEveryFrame(benchmark::State& state)
{
    ChainBench bench(static_cast<int>(state.range(0)));
    kovex::bench::FrameTotals totals;
    for (auto _ : state) {
        bench.feed();
        bench.t.app().draw_windows();
        totals.add(bench.window->frame_timings());
    }
    totals.report(state);
    auto const& chain = bench.view->read(bench.t.app());
    state.counters["rows"] = static_cast<double>(chain.window_end - chain.window_start);
    auto const [first, last] = chain.scroll_handle.visible_range();
    state.counters["rows_built"] = static_cast<double>(last - first);
    state.counters["max_column_offset"] = static_cast<double>(chain.layout.max_column_offset);
}
BENCHMARK(BM_OptionChainFrameQuotesEveryFrame)->Arg(80)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

std::vector<features::option_chain::ChainMetricsRow> thousand_jobs()
{
    std::vector<features::option_chain::ChainMetricsRow> rows;
    for (int i = 0; i < 1000; ++i) {
        bool const call = i % 2 == 0;
        auto const strike = 300.0 + (i / 2) * 0.5;
        auto const price = std::max(0.05, call ? 440.0 - strike : strike - 440.0) + 1.5;
        rows.push_back({ std::nullopt, price, 440.0, 0.013, contract(call, i / 2), strike, call });
    }
    return rows;
}

// The background part: one call of the pricing routine per contract.
void BM_OptionChainMetricsBatchThousandContracts(benchmark::State& state)
{
    auto const jobs = thousand_jobs();
    for (auto _ : state) {
        auto results = oc::compute_chain_metrics(jobs, "2027-06-18", core::system_clock());
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["contracts"] = 1000;
}
BENCHMARK(BM_OptionChainMetricsBatchThousandContracts)->Unit(benchmark::kMillisecond);

// The UI thread's part of the same batch: planning the jobs and keeping the results.
void BM_OptionChainMetricsUiThreadPartThousandContracts(benchmark::State& state)
{
    auto const jobs = thousand_jobs();
    std::vector<oc::MetricsContract> contracts;
    for (auto const& job : jobs)
        contracts.push_back({ job.symbol, job.strike, job.call, std::nullopt, job.market_price });
    auto const results = oc::compute_chain_metrics(jobs, "2027-06-18", core::system_clock());
    gui::Instant now { std::chrono::seconds(1000) };
    for (auto _ : state) {
        oc::MetricsState metrics;
        auto plan = oc::plan_metrics(metrics, contracts, 440.0, 1.43, now);
        auto const generation = oc::start_metrics(metrics);
        oc::finish_metrics_batch(metrics, generation, results, now);
        benchmark::DoNotOptimize(plan.jobs.data());
        now += std::chrono::seconds(10);
    }
}
BENCHMARK(BM_OptionChainMetricsUiThreadPartThousandContracts)->Unit(benchmark::kMillisecond);

} // namespace
