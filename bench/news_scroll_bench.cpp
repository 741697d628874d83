// A news widget's scroll frame: a list of N stories (with day headers) scrolled by one wheel
// notch per frame. The list renders, lays out and paints only the rows in view, so a frame must
// not cost more with 400 stories than with 50 (goal: at most 2 ms).
#include "frame_totals.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/news_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/features/news/news_view.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>
#include <gui/window_options.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kovex;

// Benchmark fixture that holds a headless app with one open news view already filled with stories.
// The registry and the store get senders that drop commands, so nothing leaves the process. The
// app is declared first and so destroyed last, after the entity handles that refer to it.
struct NewsScroll {
    gui::TestApp t;
    core::ManualClock clock { 1'741'194'000'000 };
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    gui::Entity<app::NewsStore> store;
    gui::Entity<features::news::NewsView> view;
    gui::Window* window { nullptr };

    explicit NewsScroll(std::size_t stories)
    {
        for (char const* face : { "Regular", "Medium", "SemiBold" })
            (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        kit::install_menus(t.app());
        store = app::new_news_store(t.app(), [](net::NetCommand) {});
        features::news::NewsViewStores stores { t.app().new_entity(app::new_market_store()),
            t.app().new_entity(app::new_watchlist_store(nullptr)), t.app().new_entity(app::new_positions_store(clock)),
            nullptr };
        gui::WindowOptions options;
        options.size = { 900, 700 };
        // The callback captures the constructor's locals by reference, so it must not run after
        // the constructor returns. It also sets the view member that the benchmark reads for its
        // scroll state.
        window = t.app().open_window(options, [&](gui::Window& opened, gui::App& app) {
            view = features::news::new_news_view(
                app, net::subscription_handle_new(registry), stores, std::nullopt, "SPY", opened, clock);
            return gui::AnyView(kit::window_root(gui::AnyView(view), opened, app));
        });
        std::vector<core::NewsItem> items;
        auto const now = std::chrono::time_point_cast<std::chrono::nanoseconds>(clock.now());
        // Ids start at 1, and each story is 17 minutes older than the one before. 50 stories span
        // 833 minutes and 400 span 6783, nearly five days, so the longer list crosses several day
        // boundaries. Every third title is long, which mixes row heights.
        for (std::size_t i = 0; i < stories; ++i) {
            core::NewsItem item;
            item.id = static_cast<std::int64_t>(i + 1);
            item.title = "Story " + std::to_string(i)
                + (i % 3 == 0 ? " with a headline long enough to wrap onto a second line" : "");
            item.symbols = { "SPY" };
            item.timestamp = now - std::chrono::minutes(17 * i);
            items.push_back(std::move(item));
        }
        store.update(t.app(), [&](app::NewsStore& s, auto& cx) {
            app::apply_news_items(s, net::event::NewsItems { std::move(items), false }, cx);
        });
        // Settling and drawing here keeps the cost of the first frame out of the measured loop and
        // lays the list out before its scroll limits are read.
        t.run_until_parked();
        t.app().draw_windows();
    }
};

void BM_NewsListScrollFrame(benchmark::State& state)
{
    NewsScroll bench(static_cast<std::size_t>(state.range(0)));
    bench::FrameTotals totals;
    float direction = -1;
    for (auto _ : state) {
        // The offset runs from 0 at the top down to minus the maximum height. The first pass sees
        // 0, flips direction to 1 and sends -24, which scrolls down. Within one pixel of the
        // bottom it flips again and sends +24, so the list moves back and forth for however many
        // iterations run.
        auto scroll = bench.view.read(bench.t.app()).list_state.scroll;
        if (scroll.offset().y <= -scroll.max_offset().height + 1 || scroll.offset().y >= 0)
            direction = -direction;
        bench.t.scroll_wheel(*bench.window, { 200, 300 }, gui::ScrollDelta::pixels({ 0, -24 * direction }));
        bench.t.app().draw_windows();
        totals.add(bench.window->frame_timings());
    }
    totals.report(state);
}
BENCHMARK(BM_NewsListScrollFrame)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
