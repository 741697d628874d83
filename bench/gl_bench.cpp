// The GPU renderer beside the Qt painter: the frames of a 500 × 12 price table, of a
// 100,000-row list and of a heat map of translucent cells at 1600 × 900, drawn by each backend
// from the same scenes. The GPU side runs on whatever OpenGL the display gives (Mesa's software
// renderer under Xvfb here) and waits for the frame to finish; the painter draws into a kept
// surface.
#include "price_grid.h"

#include "backend/gl/gl_device.h"
#include "backend/gl/gl_renderer.h"

#include <gui/elements/div.h>
#include <gui/elements/text.h>
#include <gui/elements/uniform_list.h>
#include <gui/snapshot.h>
#include <gui/test.h>
#include <kovex/testing/virtual_display.h>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace gui;
using price_grid::price_text;
using price_grid::price_tick;

constexpr Size<int> kWindow { 1600, 900 };
constexpr std::size_t kScenes = 8; // frames of changed prices drawn in turn

// The display, the application on it and the GL device, made once for the process.
struct GlSetup {
    kovex::testing::VirtualDisplay display;
    std::shared_ptr<gl::GlDevice> device;
    std::string error;

    GlSetup()
    {
        auto xvfb = kovex::testing::find_on_path("Xvfb");
        if (!xvfb) {
            error = "no Xvfb";
            return;
        }
        error = display.start(
            *xvfb, std::filesystem::temp_directory_path() / ("kovex-gl-bench-" + std::to_string(::getpid())));
        if (!error.empty())
            return;
        ::setenv("DISPLAY", display.display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "gl-bench";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv);
        auto made = gl::GlDevice::create();
        if (made)
            device = *made;
        else
            error = made.error();
    }
};

GlSetup& setup()
{
    static auto* made = new GlSetup(); // lives to the end: Qt's statics need it
    return *made;
}

void with_fonts(TestApp& t)
{
    for (char const* face : { "Regular", "Medium" })
        (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
}

// A row of twelve price cells, 18 px high, its cells clipped.
AnyElement price_row(int row, std::uint64_t frame)
{
    auto cells = div().flex().flex_row().h(px(18)).flex_shrink_0().overflow_hidden().border_b(px(1)).border_color(
        rgb(0x2a2a2a));
    for (int column = 0; column < 12; ++column)
        cells.child(div().w(px(120)).p_x(px(4)).child(price_text(row, column, price_tick(row, column, frame, 1))));
    return cells;
}

// Scenes of the table, or of the list scrolled to another place, with prices of successive frames.
struct Scenes {
    TestApp t;
    std::vector<Scene> scenes;
};

std::unique_ptr<Scenes> table_scenes()
{
    auto made = std::make_unique<Scenes>();
    with_fonts(made->t);
    std::uint64_t frame = 0;
    auto& window = made->t.draw({ 1600, 900 }, [&] {
        auto body = div()
                        .flex()
                        .flex_col()
                        .size_full()
                        .overflow_hidden()
                        .text_size(px(12))
                        .bg(rgb(0x101010))
                        .text_color(rgb(0xe0e0e0));
        for (int row = 0; row < 500; ++row)
            body.child(price_row(row, frame));
        return body;
    });
    for (std::size_t i = 0; i < kScenes; ++i) {
        ++frame;
        window.refresh();
        made->t.app().draw_windows();
        made->scenes.push_back(window.scene());
    }
    return made;
}

std::unique_ptr<Scenes> list_scenes()
{
    auto made = std::make_unique<Scenes>();
    with_fonts(made->t);
    std::uint64_t frame = 0;
    std::size_t const count = 100'000;
    UniformListScrollHandle handle;
    auto& window = made->t.draw({ 1600, 900 }, [&] {
        return div()
            .size_full()
            .flex()
            .flex_col()
            .bg(rgb(0x101010))
            .text_color(rgb(0xe0e0e0))
            .child(uniform_list("rows", count,
                [&frame](std::size_t first, std::size_t last, Window&, App&) {
                    std::vector<AnyElement> rows;
                    for (auto i = first; i < last; ++i)
                        rows.emplace_back(price_row(static_cast<int>(i), frame));
                    return rows;
                })
                       .flex_1()
                       .text_size(px(12))
                       .track_scroll(handle));
    });
    for (std::size_t i = 0; i < kScenes; ++i) {
        ++frame;
        handle.scroll().set_offset({ 0, -price_grid::list_offset(count, frame) });
        window.refresh();
        made->t.app().draw_windows();
        made->scenes.push_back(window.scene());
    }
    return made;
}

// A heat map over the whole window: 64 × 36 translucent square cells half a pixel off the
// pixel grid, over an opaque background, in eight shades that turn frame by frame.
std::unique_ptr<Scenes> heat_map_scenes()
{
    auto made = std::make_unique<Scenes>();
    for (std::size_t frame = 0; frame < kScenes; ++frame) {
        Scene scene;
        Quad background;
        background.bounds = { { 0, 0 }, { 1600, 900 } };
        background.background = rgb(0x101010);
        scene.primitives.push_back({ background, std::nullopt });
        for (int row = 0; row < 36; ++row) {
            for (int column = 0; column < 64; ++column) {
                Quad cell;
                cell.bounds = { { column * 25.0f + 0.5f, row * 25.0f + 0.5f }, { 24, 24 } };
                auto const shade = static_cast<float>((row * 64 + column + static_cast<int>(frame)) % 8) / 8.0f;
                cell.background = hsla(shade * 0.33f, 0.8f, 0.5f, 0.5f);
                scene.primitives.push_back({ cell, std::nullopt });
            }
        }
        made->scenes.push_back(std::move(scene));
    }
    return made;
}

// The CPU time of every thread of the process, in milliseconds: a software rasterizer draws on
// threads of its own, which the benchmark's own time (the calling thread's) leaves out.
double process_cpu_ms()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Reports the process's CPU time a frame over the loop it is made before.
struct ProcessCpu {
    benchmark::State& state;
    double start { process_cpu_ms() };
    ~ProcessCpu()
    {
        state.counters["process_cpu_ms"]
            = benchmark::Counter(process_cpu_ms() - start, benchmark::Counter::kAvgIterations);
    }
};

void draw_with_painter(benchmark::State& state, Scenes& scenes)
{
    SceneSurface surface(kWindow, 1);
    std::size_t i = 0;
    ProcessCpu const cpu { state };
    for (auto _ : state)
        surface.render(scenes.scenes[i++ % kScenes], scenes.t.app().text_system());
    state.counters["primitives"] = static_cast<double>(scenes.scenes[0].primitives.size());
}

void draw_with_gpu(benchmark::State& state, Scenes& scenes)
{
    auto& gl = setup();
    if (!gl.device) {
        state.SkipWithError(gl.error.c_str());
        return;
    }
    auto renderer = gl::GlRenderer::create(gl.device);
    if (!renderer) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    (*renderer)->resize(kWindow.width, kWindow.height);
    std::size_t i = 0;
    ProcessCpu const cpu { state };
    for (auto _ : state) {
        auto drawn = (*renderer)->draw(
            scenes.scenes[i++ % kScenes], scenes.t.app().text_system(), 1, gl::Transparency::Opaque);
        if (!drawn) {
            state.SkipWithError(drawn.error().c_str());
            return;
        }
        (*renderer)->finish();
    }
    state.counters["primitives"] = static_cast<double>(scenes.scenes[0].primitives.size());
    auto const& stats = (*renderer)->last_frame();
    state.counters["quad_batches"] = static_cast<double>(stats.quad_batches + stats.plain_quad_batches);
    state.counters["sprite_batches"] = static_cast<double>(stats.sprite_batches);
    state.counters["fill_draws"] = static_cast<double>(stats.fill_draws);
    state.counters["composed_runs"] = static_cast<double>(stats.composed_runs);
    state.SetLabel(gl.device->renderer_string());
}

void BM_PriceTableFramePainter(benchmark::State& state)
{
    (void)setup();
    draw_with_painter(state, *table_scenes());
}
void BM_PriceTableFrameGpu(benchmark::State& state)
{
    (void)setup();
    draw_with_gpu(state, *table_scenes());
}
void BM_HundredThousandRowListFramePainter(benchmark::State& state)
{
    (void)setup();
    draw_with_painter(state, *list_scenes());
}
void BM_HundredThousandRowListFrameGpu(benchmark::State& state)
{
    (void)setup();
    draw_with_gpu(state, *list_scenes());
}

void BM_HeatMapFramePainter(benchmark::State& state)
{
    (void)setup();
    draw_with_painter(state, *heat_map_scenes());
}
void BM_HeatMapFrameGpu(benchmark::State& state)
{
    (void)setup();
    draw_with_gpu(state, *heat_map_scenes());
}

BENCHMARK(BM_PriceTableFramePainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceTableFrameGpu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredThousandRowListFramePainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredThousandRowListFrameGpu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatMapFramePainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatMapFrameGpu)->Unit(benchmark::kMillisecond);

} // namespace
