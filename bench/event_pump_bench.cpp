// The event pump on the hot path of every quote: one full batch of 1,024 quote events for 500
// subscribed symbols applied into the market store, as one drain inside an update of the
// application state, and as the whole pump step (the wake, the drain, the released-data check).
#include "app_state_harness.h"

#include <kovex/app/events/event_pump.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/net/event_queue.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kovex;
using app::testing::AppHarness;

constexpr std::size_t symbol_count = 500;

std::string symbol_name(std::size_t index)
{
    return "S" + std::to_string(index);
}

// Every symbol wanted for its quotes, each already in the store, and a batch of quotes that
// moves their prices.
struct QuoteBatch {
    AppHarness harness;
    net::SubscriptionHandle handle;
    std::vector<net::NetEvent> quotes;

    QuoteBatch()
        : handle(net::subscription_handle_new(harness.read().subscriptions))
    {
        std::vector<net::SubscriptionEntry> entries;
        for (std::size_t i = 0; i < symbol_count; ++i)
            entries.push_back({ symbol_name(i), 0, 1, 0, 0 });
        net::subscription_replace(handle, std::move(entries));
        for (std::size_t i = 0; i < app::event_batch_limit; ++i) {
            core::Quote quote;
            quote.symbol = symbol_name(i % symbol_count);
            auto const price = 100 + static_cast<double>(i % 37) / 100;
            quote.bid = price;
            quote.ask = price + 0.02;
            quote.last = price + 0.01;
            quote.bid_size = 300;
            quote.ask_size = 500;
            quote.volume = 1'000'000 + static_cast<double>(i);
            quotes.push_back(net::event::QuoteUpdate { std::move(quote) });
        }
        queue();
        harness.test.run_until_parked();
    }

    void queue()
    {
        for (auto const& quote : quotes)
            harness.send(quote);
    }
};

void BM_EventPumpDrainQuoteBatch(benchmark::State& state)
{
    QuoteBatch batch;
    auto& app = batch.harness.app();
    for (auto _ : state) {
        state.PauseTiming();
        batch.queue();
        auto first = batch.harness.net.events().try_receive();
        state.ResumeTiming();
        std::uint64_t count = 1;
        batch.harness.state.update(app, [&](app::AppState& s, gui::Context<app::AppState>& cx) {
            app::drain_event_batch(s, std::move(*first), count, cx);
        });
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(app::event_batch_limit));
    state.counters["per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * app::event_batch_limit),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventPumpDrainQuoteBatch)->Unit(benchmark::kMicrosecond);

void BM_EventPumpStepQuoteBatch(benchmark::State& state)
{
    QuoteBatch batch;
    for (auto _ : state) {
        state.PauseTiming();
        batch.queue();
        state.ResumeTiming();
        batch.harness.test.run_until_parked();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(app::event_batch_limit));
    state.counters["per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * app::event_batch_limit),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventPumpStepQuoteBatch)->Unit(benchmark::kMicrosecond);

} // namespace
