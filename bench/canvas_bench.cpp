// The signed-in main window's canvas frame: thirteen windows (a window of every widget kind and a
// second chart) at zoom 0.5 over the dot grid, in a 1600 × 900 headless window of the real
// application state. One case redraws the canvas as it stands, the other pans it by a pointer
// drag, a move before every frame; each reports the render-to-paint time of a frame (median and
// each phase's mean), the heap allocations per frame and the primitives drawn. A third case
// redraws a canvas of one window, and of thirteen with all but the first panned far out of view,
// so that the cost of windows the viewport does not show reads as the ratio of the two.
#include "main_window_harness.h"

#include <kovex/core/clock.h>
#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/features/main_view/canvas_gestures.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/storage/workspace/canvas_layout_file.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace kovex;

constexpr float bench_zoom = 0.5F;
// The canvas units the viewport shows at that zoom, across.
constexpr float shown_width = 3200;
constexpr float window_gap = 16;

enum class Placement { InView, FirstInView };

// Every kind at its new size, and a second chart, laid out in rows across the view; the first
// `count` of them, and with FirstInView every one after the first moved far right of the view.
core::CanvasLayout canvas_windows(std::size_t count, Placement placement)
{
    auto layout = core::default_canvas_layout(1);
    layout.mode = core::WorkspaceMode::Canvas;
    layout.windows.clear();
    layout.zoom = bench_zoom;
    std::vector<core::PanelKind> kinds(core::all_panel_kinds.begin(), core::all_panel_kinds.end());
    kinds.push_back(core::PanelKind::Chart);
    std::uint64_t id = 1;
    float x = window_gap;
    float y = window_gap;
    float tallest = 0;
    for (auto const kind : kinds) {
        auto const size = core::new_window_size(kind, 1);
        if (x + size.w > shown_width) {
            x = window_gap;
            y += tallest + window_gap;
            tallest = 0;
        }
        layout.windows.push_back(core::CanvasWindow { id++, kind, x, y, size.w, size.h, std::nullopt, std::nullopt });
        x += size.w + window_gap;
        tallest = std::max(tallest, size.h);
    }
    layout.windows.resize(std::min(layout.windows.size(), count));
    if (placement == Placement::FirstInView)
        for (std::size_t i = 1; i < layout.windows.size(); ++i)
            layout.windows[i].x += 4 * shown_width;
    layout.next_id = id;
    return layout;
}

struct CanvasWindowBench : bench::SignedInMainWindow {
    explicit CanvasWindowBench(std::size_t count = 13, Placement placement = Placement::InView)
        : SignedInMainWindow(
            "canvas-bench", { 1600, 900 }, [count, placement](std::filesystem::path const&, core::Clock const& clock) {
                (void)storage::write_canvas_layout_file(canvas_windows(count, placement), clock);
            })
    {
        // Timers and animations of the sign-in run out, and the canvas's first write is done.
        for (int i = 0; i < 120; ++i) {
            harness->test.advance_clock(std::chrono::milliseconds(50));
            harness->test.run_until_parked();
        }
    }

    gui::Entity<features::MainView> main_view()
    {
        return std::dynamic_pointer_cast<features::MainViewHolder>(harness->read().views.main_view)->main_view();
    }
};

// Redraws of the canvas as it stands, every window's view rendered anew.
void time_canvas_frames(benchmark::State& state, CanvasWindowBench& canvas)
{
    auto& window = canvas.window();
    auto const view = canvas.main_view();
    bench::FrameRecord record;
    for (auto _ : state) {
        state.PauseTiming();
        view.update(canvas.app(), [](features::MainView&, gui::Context<features::MainView>& cx) { cx.notify(); });
        auto const frames_before = window.frame_count();
        auto const allocations_before = kovex::testing::allocation_count();
        state.ResumeTiming();
        benchmark::DoNotOptimize(canvas.app().draw_windows());
        state.PauseTiming();
        if (window.frame_count() != frames_before + 1)
            state.SkipWithError("a redraw did not build exactly one frame");
        record.add(window, allocations_before);
        state.ResumeTiming();
    }
    record.report(state, window);
    state.counters["windows_drawn"] = static_cast<double>(view.read(canvas.app()).canvas.windows.size());
}

void BM_CanvasFrame(benchmark::State& state)
{
    CanvasWindowBench canvas;
    time_canvas_frames(state, canvas);
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMillisecond);

// One window in view, alone (1) or with twelve far out of view (13).
void BM_CanvasFrameOneInView(benchmark::State& state)
{
    CanvasWindowBench canvas(static_cast<std::size_t>(state.range(0)), Placement::FirstInView);
    time_canvas_frames(state, canvas);
}
BENCHMARK(BM_CanvasFrameOneInView)->Arg(1)->Arg(13)->Unit(benchmark::kMillisecond);

// A pan by the pointer: a press on the empty surface, then a move before each frame.
void BM_CanvasPanFrame(benchmark::State& state)
{
    CanvasWindowBench canvas;
    auto& window = canvas.window();
    auto const view = canvas.main_view();
    auto const viewport = view.read(canvas.app()).canvas_bounds->viewport;
    if (!viewport) {
        state.SkipWithError("the canvas was not laid out");
        return;
    }
    gui::Point<float> const press { viewport->right() - 20, viewport->bottom() - 20 };
    view.update(canvas.app(),
        [&](features::MainView& v, gui::Context<features::MainView>&) { features::begin_canvas_pan(v, press); });
    bench::FrameRecord record;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        float const offset = static_cast<float>(step++ % 200);
        window.dispatch_mouse_event(
            gui::MouseMoveEvent { { press.x - offset, press.y - offset / 2 }, gui::MouseButton::Left, {} });
        auto const allocations_before = kovex::testing::allocation_count();
        state.ResumeTiming();
        benchmark::DoNotOptimize(canvas.app().draw_windows());
        state.PauseTiming();
        record.add(window, allocations_before);
        state.ResumeTiming();
    }
    record.report(state, window);
    if (view.read(canvas.app()).canvas.pan_x == 0 && step > 1)
        state.SkipWithError("the drag did not pan the canvas");
}
BENCHMARK(BM_CanvasPanFrame)->Unit(benchmark::kMillisecond);

} // namespace
