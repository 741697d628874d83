// A watchlist widget's frame in its columns layout: 12 quote columns, 40 rows in view, and
// between frames a tick that moves the price, bid, ask and change of every row in view. Run
// with lists of 500, 10,000 and 50,000 symbols: a frame draws only the rows in view and fits the column
// widths only to the rows whose quotes moved, so its cost must not grow with the list (goal:
// render to paint at most 1 ms; the 10,000-symbol frame within 1.2 times the 500-symbol one).
// Reports the median frame, each phase, and the cell texts the width fitting measured per frame.
#include "app_state_harness.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kovex;
using namespace kovex::features::watchlist;
using app::testing::AppHarness;

constexpr std::size_t visible_rows = 40;
constexpr std::size_t column_count = 12;

struct WatchlistFrame {
    AppHarness harness;
    std::unique_ptr<storage::PrefsStore> prefs;
    gui::Entity<WatchlistView> view;
    gui::Window* window { nullptr };
    std::vector<std::string> symbols;
    std::uint64_t step { 0 };

    explicit WatchlistFrame(std::size_t count)
    {
        for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
            (void)harness.app().text_system().add_font_file(
                std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        storage::PrefsStoreOptions options;
        options.file_path = [] { return std::optional<std::filesystem::path>(); };
        options.clock = &harness.clock.clock();
        prefs = std::make_unique<storage::PrefsStore>(std::move(options));
        storage::set_watchlist_view(storage::WatchlistViewMode::Columns, *prefs);
        auto columns = storage::prefs_watchlist_columns(*prefs);
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i].visible = i < column_count;
        storage::set_watchlist_columns(columns, *prefs);

        auto& state = harness.read();
        view = watchlist_view_new(app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
            { state.market_store, state.watchlist_store, prefs.get() }, harness.window, harness.app());
        core::Watchlist list { 1, "Default", {} };
        for (std::size_t i = 0; i < count; ++i)
            list.symbols.push_back("S" + std::to_string(i));
        symbols = list.symbols;
        harness.deliver(net::event::WatchlistsLoaded { { std::move(list) } });

        // The header (28 px), the table's header row (26 px), 40 rows of 24 px and the status bar.
        gui::WindowOptions window_options;
        window_options.size = { 1000, 28 + 26 + 24 * static_cast<float>(visible_rows) + 24 };
        window = harness.app().open_window(window_options, [this](gui::Window& opened, gui::App& app) {
            return gui::AnyView(kit::window_root(gui::AnyView(view), opened, app));
        });
        tick();
        harness.test.run_until_parked();
        harness.app().draw_windows();
        harness.take_commands();
    }

    // One batch of quotes for the rows in view.
    void tick()
    {
        ++step;
        harness.read().market_store.update(harness.app(), [&](app::MarketStore& store, auto& cx) {
            for (std::size_t i = 0; i < std::min(visible_rows, symbols.size()); ++i) {
                core::Quote quote;
                quote.symbol = symbols[i];
                double const price = 100 + static_cast<double>((step * 7 + i) % 97) / 100;
                quote.last = price;
                quote.last_trade = price;
                quote.bid = price - 0.01;
                quote.ask = price + 0.01;
                quote.net_change = static_cast<double>((step + i) % 21) / 10 - 1;
                quote.volume = 1'000'000 + static_cast<double>(step);
                app::apply_quote(store, std::move(quote), cx);
            }
        });
    }
};

double ms(gui::Duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_WatchlistFrameEveryVisiblePriceMoves(benchmark::State& state)
{
    WatchlistFrame bench(static_cast<std::size_t>(state.range(0)));
    std::vector<double> frames;
    double render = 0, layout = 0, prepaint = 0, paint = 0;
    auto const measured_before = bench.view.read(bench.harness.app()).fit_cache.cells_measured;
    for (auto _ : state) {
        bench.tick();
        bench.harness.app().draw_windows();
        auto const& timings = bench.window->frame_timings();
        render += ms(timings.render);
        layout += ms(timings.layout);
        prepaint += ms(timings.prepaint);
        paint += ms(timings.paint);
        frames.push_back(ms(timings.render + timings.layout + timings.prepaint + timings.paint));
    }
    auto const n = static_cast<double>(frames.size());
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    state.counters["median_frame_ms"] = frames[frames.size() / 2];
    state.counters["render_ms"] = render / n;
    state.counters["layout_ms"] = layout / n;
    state.counters["prepaint_ms"] = prepaint / n;
    state.counters["paint_ms"] = paint / n;
    state.counters["cells_measured_per_frame"]
        = static_cast<double>(bench.view.read(bench.harness.app()).fit_cache.cells_measured - measured_before) / n;
}
BENCHMARK(BM_WatchlistFrameEveryVisiblePriceMoves)->Arg(500)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

} // namespace
