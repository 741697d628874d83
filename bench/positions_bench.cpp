// The positions widget with 200 and 2,000 positions over 60 and 600 underlyings (a stock and two
// or three option contracts of each) in a 1600 × 900 headless window inside the kit's root. The
// first case, also at 20,000 positions over 6,000 underlyings, moves every quote between frames
// and reports the frame's render-to-paint time (and each phase), the time a tick takes (the
// market store's taking of the quotes and the view's re-pricing of its rows, each apart too), and
// the rows built per tick, and fails when a tick looks a quote up by its symbol's text; the
// second moves one stock's quote, whose group holds options, and reports the same, with the rows
// a full rebuild builds and the time it takes beside them.
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/positions/positions_view.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kovex;
using features::positions::PositionsView;

// Three underlyings for every ten positions: 60 for 200.
std::size_t underlyings_for(std::size_t position_count)
{
    return position_count * 3 / 10;
}

std::string root_of(std::size_t index)
{
    return "U" + std::to_string(index);
}

// The first positions are the underlyings' stocks, the others their contracts.
std::string position_symbol(std::size_t index, std::size_t underlying_count)
{
    if (index < underlying_count)
        return root_of(index);
    auto const strike = 100 + (index / underlying_count) * 5;
    return root_of(index % underlying_count) + "240621" + (index % 2 == 0 ? "C" : "P") + "00" + std::to_string(strike)
        + "000";
}

class PositionsBench {
public:
    explicit PositionsBench(std::size_t position_count)
    {
        auto const underlying_count = underlyings_for(position_count);
        for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
            (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        std::vector<core::PositionRecord> held;
        for (std::size_t i = 0; i < position_count; ++i) {
            core::PositionRecord record;
            record.symbol = position_symbol(i, underlying_count);
            record.is_option = i >= underlying_count;
            record.quantity = static_cast<double>(i % 7 + 1) * (i % 3 == 0 ? -1 : 1);
            record.average_price = record.is_option ? 2.5 : 100;
            // As the account feed sends it: one position in ten opened on the benchmark's day.
            record.created_at = i % 10 == 0 ? "2024-03-04T14:35:12.120Z" : "2024-02-27T15:01:44.000Z";
            symbols.push_back(record.symbol);
            held.push_back(std::move(record));
        }
        stores.positions.update(t.app(),
            [&](app::PositionsStore& store, auto& cx) { app::apply_positions_snapshot(store, std::move(held), cx); });
        tick_all();
        view = features::positions::new_positions_view(t.app(), net::subscription_handle_new(registry), stores, clock);
        gui::WindowOptions options;
        options.size = { 1600, 900 };
        window = t.app().open_window(options, [this](gui::Window& opened, gui::App& app) {
            return gui::AnyView(kit::window_root(gui::AnyView(view), opened, app));
        });
        t.run_until_parked();
    }

    // Moves the quotes of `which` in one update of the store, as the event pump applies a batch.
    template<typename Symbols>
    void tick(Symbols const& which)
    {
        ++step;
        stores.market.update(t.app(), [&](app::MarketStore& store, gui::Context<app::MarketStore>& cx) {
            auto const start = std::chrono::steady_clock::now();
            for (auto const& symbol : which) {
                core::Quote quote;
                quote.symbol = symbol;
                bool const option = symbol.size() > 8;
                double const base = option ? 3 : 100;
                quote.last_trade = base + static_cast<double>((step * 7 + symbol.size()) % 41) / 100;
                quote.bid = *quote.last_trade - 0.01;
                quote.ask = *quote.last_trade + 0.01;
                app::apply_quote(store, std::move(quote), cx);
            }
            store_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        });
    }
    void tick_all() { tick(symbols); }

    PositionsView const& state() { return view.read(t.app()); }

    std::vector<net::NetCommand> sent;
    std::shared_ptr<net::SubscriptionRegistry> registry
        = net::subscription_registry_new([this](net::NetCommand command) { sent.push_back(std::move(command)); });
    gui::TestApp t;
    core::ManualClock clock { 1'709'571'600'000 };
    features::positions::PositionsStores stores {
        t.app().new_entity(app::new_positions_store(clock)),
        t.app().new_entity(app::new_orders_store()),
        t.app().new_entity(app::new_market_store()),
        nullptr,
    };
    std::vector<std::string> symbols;
    std::uint64_t step { 0 };
    double store_ms { 0 }; // spent by the market store taking the ticks' quotes, before the view is told
    gui::Entity<PositionsView> view;
    gui::Window* window { nullptr };
};

double ms(gui::Duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template<typename Tick>
void time_ticks(benchmark::State& state, PositionsBench& bench, Tick tick)
{
    double frame = 0, render = 0, layout = 0, prepaint = 0, paint = 0, reprice = 0;
    std::int64_t frames = 0;
    auto const before = bench.state().counts;
    auto const store_before = bench.store_ms;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        tick();
        reprice += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        bench.t.app().draw_windows();
        auto const& timings = bench.window->frame_timings();
        render += ms(timings.render);
        layout += ms(timings.layout);
        prepaint += ms(timings.prepaint);
        paint += ms(timings.paint);
        frame += ms(timings.render + timings.layout + timings.prepaint + timings.paint);
        ++frames;
    }
    auto const after = bench.state().counts;
    auto const n = static_cast<double>(frames);
    state.counters["frame_ms"] = frame / n;
    state.counters["render_ms"] = render / n;
    state.counters["layout_ms"] = layout / n;
    state.counters["prepaint_ms"] = prepaint / n;
    state.counters["paint_ms"] = paint / n;
    state.counters["reprice_ms"] = reprice / n;
    // Of that, the market store's own taking of the quotes, which any view of them costs; the
    // rest is the positions view's re-pricing.
    state.counters["store_ms"] = (bench.store_ms - store_before) / n;
    state.counters["view_reprice_ms"] = (reprice - (bench.store_ms - store_before)) / n;
    state.counters["rows_built_per_tick"] = static_cast<double>(after.rows_built - before.rows_built) / n;
    state.counters["rebuilds"] = static_cast<double>(after.rebuilds - before.rebuilds);
    state.counters["table_rows"]
        = static_cast<double>(features::positions::positions_table(bench.state(), bench.t.app()).rows.size());
}

// The rows read their quotes through the slots the build found them in: a tick looks no quote
// up by its symbol's text.
void BM_PositionsEveryQuoteMoves(benchmark::State& state)
{
    PositionsBench bench(static_cast<std::size_t>(state.range(0)));
    auto const lookups_before = bench.state().counts.quote_lookups;
    time_ticks(state, bench, [&] { bench.tick_all(); });
    auto const lookups = bench.state().counts.quote_lookups - lookups_before;
    state.counters["quote_lookups"] = static_cast<double>(lookups);
    if (lookups != 0)
        state.SkipWithError("a tick looked quotes up by their symbols' text");
}
BENCHMARK(BM_PositionsEveryQuoteMoves)->Arg(200)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

void BM_PositionsOneQuoteMoves(benchmark::State& state)
{
    PositionsBench bench(static_cast<std::size_t>(state.range(0)));
    std::array const one { root_of(7) };
    time_ticks(state, bench, [&] { bench.tick(one); });
    // What a full rebuild builds and takes (as when a position or an order changes), for
    // comparison.
    auto const before = bench.state().counts.rows_built;
    auto const start = std::chrono::steady_clock::now();
    bench.view.update(bench.t.app(),
        [](PositionsView& v, gui::Context<PositionsView>& cx) { features::positions::rebuild_positions_rows(v, cx); });
    state.counters["rebuild_ms"]
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["rows_built_by_a_rebuild"] = static_cast<double>(bench.state().counts.rows_built - before);
}
BENCHMARK(BM_PositionsOneQuoteMoves)->Arg(200)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

} // namespace
