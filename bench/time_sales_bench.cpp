// The time-and-sales widget at 1,000 prints a second: each frame of a 60 Hz window takes the
// 17 prints of its sixtieth of a second into the depth store, and the widget, tall enough to
// show all 100 rows of the tape, redraws; the case reports the frame's render-to-paint time. A
// second case fills the order-flow store with 400,000 prints of one symbol and reports its
// memory.
#include <kovex/app/stores/dom_store.h>
#include <kovex/features/time_and_sales/time_sales_view.h>
#include <kovex/features/widget_helpers/flow_store.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kovex;

// 1,000 / 60 is 16.7, rounded up, so the true rate is 1,020 a second.
constexpr int prints_per_frame = 17; // 1,000 a second at 60 frames a second

// Holds the test app, the depth store and the one view drawn from it. The window callback captures
// this object's address, so it must stay where it was built.
class TapeBench {
public:
    TapeBench()
    {
        // The fonts are added before the window opens, so its first layout can already use them.
        for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
            (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        gui::WindowOptions options;
        options.size = { 500, 3200 };
        window = t.app().open_window(options, [this](gui::Window& opened, gui::App& app) {
            // The view needs the opened window, so it is made here, and only once: a later call
            // wraps the same view again.
            if (!view)
                view = features::time_and_sales::new_time_sales_view(
                    { "SPY", net::subscription_handle_new(registry), dom, nullptr, std::nullopt }, opened, app);
            return gui::AnyView(kit::window_root(gui::AnyView(*view), opened, app));
        });
        // Seven batches give 119 prints, enough to fill the 100 rows before timing starts.
        for (int i = 0; i < 7; ++i)
            feed();
        // Lets pending work finish here, so that it does not fall into the first timed frame.
        t.run_until_parked();
    }

    // Sequence numbers run on from batch to batch, starting at 1, so no print repeats an earlier
    // one.
    void feed()
    {
        std::vector<net::TradePrint> batch;
        for (int i = 0; i < prints_per_frame; ++i) {
            net::TradePrint p;
            ++seq;
            p.seq = seq;
            // Prices cycle from 100.00 to 100.12: print 13 gives 100.00 and print 14 gives 100.01.
            p.price = 100 + static_cast<double>(seq % 13) * 0.01;
            p.size = 100 + seq % 900;
            p.time = "09:30:01";
            p.date = "2024-03-05";
            batch.push_back(p);
        }
        dom.update(t.app(), [&](app::DomStore& store, gui::Context<app::DomStore>& cx) {
            app::apply_trade_prints(store, "SPY", std::move(batch), app::PrintBatch::Live, cx);
        });
    }

    // Commands are dropped, so subscribing sends nothing. Members are destroyed in reverse order,
    // so the registry outlives the app and the view.
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    gui::TestApp t;
    gui::Entity<app::DomStore> dom { t.app().new_entity(app::new_dom_store()) };
    std::optional<gui::Entity<features::time_and_sales::TimeSalesView>> view;
    gui::Window* window { nullptr };
    std::uint32_t seq { 0 };
};

double ms(auto d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The counters add up the window's own phase timings, so feeding the store counts in the
// benchmark's time but not in frame_ms.
void BM_TimeSalesThousandPrintsPerSecond(benchmark::State& state)
{
    TapeBench bench;
    double frame = 0, layout = 0, prepaint = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        bench.feed();
        bench.t.app().draw_windows();
        auto const& timings = bench.window->frame_timings();
        frame += ms(timings.render + timings.layout + timings.prepaint + timings.paint);
        layout += ms(timings.layout);
        prepaint += ms(timings.prepaint);
        ++frames;
    }
    auto const n = static_cast<double>(frames);
    state.counters["frame_ms"] = frame / n;
    state.counters["layout_ms"] = layout / n;
    state.counters["prepaint_ms"] = prepaint / n;
    // Shows how full the tape was; fewer than 100 rows would make the frame times too low.
    state.counters["rows"] = static_cast<double>(
        features::time_and_sales::time_sales_table(bench.view->read(bench.t.app()), bench.t.app()).rows.size());
}
BENCHMARK(BM_TimeSalesThousandPrintsPerSecond)->Unit(benchmark::kMillisecond);

// Each iteration fills a new store, so none starts with prints from the one before.
void BM_FlowStoreFourHundredThousandPrints(benchmark::State& state)
{
    double megabytes = 0;
    for (auto _ : state) {
        features::flow::FlowStore store;
        store.acquire_flow_symbol("SPY");
        std::vector<net::TradePrint> batch(1000);
        // Goes one batch past the capacity: for 400,000 the last i is 400,000, which makes 401
        // batches.
        for (std::uint32_t i = 0; i < features::flow::flow_capacity + 1000; i += 1000) {
            for (std::uint32_t j = 0; j < 1000; ++j) {
                // Numbers continue across batches: the first ends at 1,000 and the second starts
                // at 1,001.
                batch[j].seq = i + j + 1;
                batch[j].trade_time = i + j;
                batch[j].price = 100;
                batch[j].size = 100;
            }
            store.apply_flow_prints("SPY", batch);
        }
        // Read while the store still exists; the counter reports the last iteration's value.
        megabytes = static_cast<double>(store.flow("SPY")->memory_bytes()) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(store.flow("SPY")->dropped());
    }
    state.counters["memory_mb"] = megabytes;
}
BENCHMARK(BM_FlowStoreFourHundredThousandPrints)->Unit(benchmark::kMillisecond);

} // namespace
