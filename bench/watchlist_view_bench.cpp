// A watchlist widget's share of one event pump batch: 1,024 quote events for the 500 symbols of
// the selected list. The widget hears the market store once per batch (its redraw filter over
// the streamed symbols) and the next frame's rows take their state (the display order, sorted
// by a live value, and the visible rows' quotes); nothing is drawn. Run with 1, 10 and 100
// lists of 500 symbols each: the cost must not grow with the lists the user keeps.
#include "app_state_harness.h"

#include <kovex/app/events/event_pump.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/features/watchlist/watchlist_order.h>
#include <kovex/features/watchlist/watchlist_rows_state.h>
#include <kovex/features/watchlist/watchlist_streaming.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/net/event_queue.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace kovex;
using namespace kovex::features::watchlist;
using app::testing::AppHarness;

constexpr std::size_t symbol_count = 500;

std::string symbol_name(std::size_t list, std::size_t index)
{
    return "L" + std::to_string(list) + "S" + std::to_string(index);
}

// The widget over the application state's stores, `list_count` lists of 500 symbols, the first
// selected and sorted by the change in percent, and a batch that moves every symbol's quote.
struct WatchlistBatch {
    AppHarness harness;
    net::SubscriptionHandle everything;
    gui::Entity<WatchlistView> view;
    std::vector<net::NetEvent> quotes;

    explicit WatchlistBatch(std::size_t list_count)
        : everything(net::subscription_handle_new(harness.read().subscriptions))
    {
        auto& state = harness.read();
        view = watchlist_view_new(app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
            { state.market_store, state.watchlist_store, nullptr }, harness.window, harness.app());

        std::vector<core::Watchlist> lists;
        for (std::size_t l = 0; l < list_count; ++l) {
            core::Watchlist list { static_cast<std::int64_t>(l + 1), "List " + std::to_string(l), {} };
            for (std::size_t i = 0; i < symbol_count; ++i)
                list.symbols.push_back(symbol_name(l, i));
            lists.push_back(std::move(list));
        }
        harness.deliver(net::event::WatchlistsLoaded { std::move(lists) });
        view.update(harness.app(), [](WatchlistView& v, gui::Context<WatchlistView>& cx) {
            set_watchlist_sort(v, true, SortKey::ChangePercent, cx);
        });

        // Every symbol of the selected list stays wanted, as the sweep would have it, so that the
        // dispatcher applies each quote.
        std::vector<net::SubscriptionEntry> entries;
        for (std::size_t i = 0; i < symbol_count; ++i)
            entries.push_back({ symbol_name(0, i), 0, 1, 0, 0 });
        net::subscription_replace(everything, std::move(entries));
        for (std::size_t i = 0; i < app::event_batch_limit; ++i) {
            core::Quote quote;
            quote.symbol = symbol_name(0, i % symbol_count);
            auto const price = 100 + static_cast<double>(i % 37) / 100;
            quote.bid = price;
            quote.ask = price + 0.02;
            quote.last = price + 0.01;
            quote.net_change = static_cast<double>(i % 11) / 10 - 0.5;
            quote.volume = 1'000'000 + static_cast<double>(i);
            quotes.push_back(net::event::QuoteUpdate { std::move(quote) });
        }
        drain();
        harness.take_commands();
    }

    template<typename F>
    decltype(auto) update(F&& fn)
    {
        return view.update(harness.app(), std::forward<F>(fn));
    }

    void drain()
    {
        queue();
        drain_queued();
    }
    void queue()
    {
        for (auto const& quote : quotes)
            harness.send(quote);
    }
    // One pump batch through the dispatcher, as the pump hands it over.
    void drain_queued()
    {
        auto first = harness.net.events().try_receive();
        std::uint64_t count = 1;
        harness.state.update(harness.app(), [&](app::AppState& s, gui::Context<app::AppState>& cx) {
            app::drain_event_batch(s, std::move(*first), count, cx);
        });
    }
};

// The widget's state work for one batch: the redraw filter finds its streamed symbols moved,
// and the frame's rows take their state. With `resort` the order's one-second cache has run out,
// so the 500 symbols are sorted again (at most once a second); without, the cache serves.
void view_share(benchmark::State& state, bool resort)
{
    WatchlistBatch batch(static_cast<std::size_t>(state.range(0)));
    auto const stale
        = std::vector<std::optional<std::uint64_t>>(batch.view.read(batch.harness.app()).quote_versions.size());
    for (auto _ : state) {
        state.PauseTiming();
        batch.update([&](WatchlistView& v, gui::Context<WatchlistView>&) {
            v.quote_versions = stale;
            if (resort)
                v.order_cache.source.reset();
        });
        state.ResumeTiming();
        batch.update([](WatchlistView& v, gui::Context<WatchlistView>& cx) {
            on_watchlist_market_change(v, cx);
            auto rows = prepare_watchlist_rows(v, { 0, 20 }, RowsPane::Cells, cx);
            benchmark::DoNotOptimize(rows);
        });
    }
}

void BM_WatchlistViewBatchResorted(benchmark::State& state)
{
    view_share(state, true);
}
BENCHMARK(BM_WatchlistViewBatchResorted)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_WatchlistViewBatchCached(benchmark::State& state)
{
    view_share(state, false);
}
BENCHMARK(BM_WatchlistViewBatchCached)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// For scale: the whole drain of the batch into the stores with the widget observing.
void BM_WatchlistPumpDrain(benchmark::State& state)
{
    WatchlistBatch batch(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        batch.queue();
        state.ResumeTiming();
        batch.drain_queued();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(app::event_batch_limit));
}
BENCHMARK(BM_WatchlistPumpDrain)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
