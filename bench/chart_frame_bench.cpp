// A frame of the native chart at 1600 × 900: 10,000 one-minute bars with about 200 in view,
// volume and three studies (SMA, EMA, RSI), built by the framework and drawn by the Qt painter.
// One case folds a new price into the last bar each frame (goal: at most 4 ms); the other only
// moves the pointer, so the crosshair follows it (goal: at most 1 ms, no study recomputed and no
// bar laid out again). Each reports the framework's frame and the painter's drawing apart.
#include "frame_totals.h"

#include <kovex/core/clock.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/net/subscriptions.h>

#include <gui/damage.h>
#include <gui/elements/div.h>
#include <gui/snapshot.h>
#include <gui/test.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kovex;
using namespace kovex::features::native_chart;

constexpr std::int64_t wall_ms = 1'772'463'600'000;
constexpr std::int64_t minute_ms = 60'000;
constexpr int bar_count = 10'000;

std::string minute_bars()
{
    std::string t, o, h, l, c, v;
    double close = 100;
    for (int i = 0; i < bar_count; ++i) {
        auto const time = (wall_ms - (bar_count - i) * minute_ms) / 1000;
        double const open = close;
        close = open + 0.3 * std::sin(i / 11.0) + 0.2 * std::cos(i * 1.7);
        auto const sep = i ? "," : "";
        t += sep + std::to_string(time);
        o += sep + std::to_string(open);
        c += sep + std::to_string(close);
        h += sep + std::to_string(std::max(open, close) + 0.1);
        l += sep + std::to_string(std::min(open, close) - 0.1);
        v += sep + std::to_string(1000 + (i * 7919) % 5000);
    }
    return R"({"s":"ok","t":[)" + t + "],\"o\":[" + o + "],\"h\":[" + h + "],\"l\":[" + l + "],\"c\":[" + c
        + "],\"v\":[" + v + "]}";
}

ChartIndicator indicator(std::string kind)
{
    ChartIndicator made;
    made.kind = std::move(kind);
    return made;
}

struct ChartFrame {
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    std::vector<net::command::ChartHttpRequest> requests;
    gui::TestApp t;
    gui::Entity<NativeChartView> view;
    gui::Window* window { nullptr };
    gui::SceneSurface surface { { 1600, 900 }, 1.0f };

    ChartFrame()
    {
        for (char const* face : { "Regular", "Medium", "SemiBold" })
            (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
        view = t.app().new_entity<NativeChartView>([&](gui::Context<NativeChartView>& cx) {
            NativeChartView made;
            made.canvas->created = cx.app().clock().now();
            made.chart = std::make_shared<NativeChart>("AAPL",
                NativeChartHost {
                    .send = [this](net::command::ChartHttpRequest r) { requests.push_back(std::move(r)); },
                    .now_ms = [] { return wall_ms; },
                    .after = {},
                    .flow_store = std::make_shared<features::flow::FlowStore>(),
                    .chart_state = nullptr,
                },
                static_cast<std::uint8_t>(kit::active_theme_preset(cx.app())));
            made.subscription = net::subscription_handle_new(registry);
            made.chart->apply_indicators({ indicator("sma"), indicator("ema"), indicator("rsi") });
            return made;
        });
        window = &t.draw(
            { 1600, 900 }, [this] { return gui::AnyElement(gui::div().flex().size_full().child(gui::AnyView(view))); });
        t.run_until_parked();
        auto const body = minute_bars();
        for (auto const& request : requests)
            if (request.path.starts_with("/v1/chart/history?"))
                (void)chart().handle_response({ request.view_id, request.request_id, true, body });
        redraw();
    }

    NativeChart& chart() { return *view.read(t.app()).chart; }

    void redraw()
    {
        view.update(t.app(), [](NativeChartView&, gui::Context<NativeChartView>& cx) { cx.notify(); });
        t.app().draw_windows();
    }

    // Draws the window's last frame with the Qt painter, only where it differs from the frame
    // before as a window's backing store is drawn, then whole; the times in milliseconds.
    struct Painted {
        double damage { 0 };
        double whole { 0 };
    };
    Painted paint()
    {
        auto const ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        auto& text_system = t.app().text_system();
        auto const start = std::chrono::steady_clock::now();
        if (auto const damage = tracker.next_frame(*window, text_system); !damage.empty())
            surface.render_inside(window->scene(), damage.rectangles, text_system, tracker.shown_extents());
        auto const damaged = std::chrono::steady_clock::now();
        surface.render(window->scene(), text_system);
        return { ms(damaged - start), ms(std::chrono::steady_clock::now() - damaged) };
    }

    gui::RepaintTracker tracker;
};

struct PaintTotals {
    double damage { 0 };
    double whole { 0 };
    void add(ChartFrame::Painted p)
    {
        damage += p.damage;
        whole += p.whole;
    }
};

// The framework's frame (frame_ms and its phases), the painter's drawing of the frame's damage
// (damage_paint_ms, as a window draws it) and of the whole frame (whole_paint_ms).
void report(benchmark::State& state, bench::FrameTotals const& totals, PaintTotals const& painted, std::size_t bars)
{
    totals.report(state);
    auto const n = static_cast<double>(totals.frames);
    state.counters["damage_paint_ms"] = painted.damage / n;
    state.counters["whole_paint_ms"] = painted.whole / n;
    state.counters["bars"] = static_cast<double>(bars);
}

void BM_NativeChartFrameLiveTick(benchmark::State& state)
{
    ChartFrame bench;
    bench::FrameTotals totals;
    PaintTotals painted;
    double price = 100;
    for (auto _ : state) {
        price += 0.01;
        core::Quote quote;
        quote.symbol = "AAPL";
        quote.last = price;
        (void)bench.chart().apply_quote(quote);
        bench.redraw();
        totals.add(bench.window->frame_timings());
        painted.add(bench.paint());
    }
    report(state, totals, painted, bench.chart().engine().bars.size());
}
BENCHMARK(BM_NativeChartFrameLiveTick)->Unit(benchmark::kMillisecond);

void BM_NativeChartFrameCrosshairMove(benchmark::State& state)
{
    ChartFrame bench;
    bench::FrameTotals totals;
    PaintTotals painted;
    float x = 400;
    for (auto _ : state) {
        x = x > 1200 ? 400 : x + 7;
        bench.t.mouse_move(*bench.window, { x, 300 });
        bench.t.app().draw_windows();
        totals.add(bench.window->frame_timings());
        painted.add(bench.paint());
    }
    report(state, totals, painted, bench.chart().engine().bars.size());
}
BENCHMARK(BM_NativeChartFrameCrosshairMove)->Unit(benchmark::kMillisecond);

} // namespace
