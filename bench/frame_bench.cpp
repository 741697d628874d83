// Benchmarks of whole frames: a table of 500 rows × 12 text cells whose prices change every
// frame in a 1600 × 900 window (rows clipping their cells, and rows that do not), and a uniform
// list of 100,000 rows. Each reports the time per
// frame of the render, layout, prepaint and paint phases and the heap allocations per frame;
// the drawing benchmarks time the Qt painter drawing the frame into an image of the window's
// size, whole or only where it differs from the frame before (over that frame's pixels), with
// every price changing each frame or only a few of them. The kit's data table shows the same
// prices, 500 rows of 12 columns, and is timed per frame beside the plain table, and in a taller
// window with 40 rows in view for 500 and for 5,000 rows.
#include "price_grid.h"

#include <kovex/kit/prim/root.h>
#include <kovex/kit/table/data_table.h>
#include <kovex/kit/table/table_model.h>

#include <gui/damage.h>
#include <gui/elements/div.h>
#include <gui/elements/text.h>
#include <gui/elements/uniform_list.h>
#include <gui/snapshot.h>
#include <gui/test.h>
#include <kovex/testing/allocation_count.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gui;

void add_inter(TestApp& t)
{
    for (char const* face : { "Regular", "Medium", "SemiBold", "Bold" })
        (void)t.app().text_system().add_font_file(std::string(KOVEX_INTER_FONT_DIR) + "/Inter-" + face + ".otf");
}

using price_grid::price_text;
using price_grid::price_tick;

// Rows clip their cells, as a table's do, unless told otherwise: clipped, the rows below the
// window are not laid out or painted.
enum class RowClip { Clipped, Unclipped };

AnyElement table(std::uint64_t frame, int rows, std::uint64_t every = 1, RowClip clip = RowClip::Clipped)
{
    auto body = div().flex().flex_col().size_full().overflow_hidden().text_size(px(12)).font_features(
        { FontFeature { "tnum", 1 } });
    for (int row = 0; row < rows; ++row) {
        auto line = div().flex().flex_row().h(px(18)).flex_shrink_0().border_b(px(1)).border_color(rgb(0x2a2a2a));
        if (clip == RowClip::Clipped)
            line.overflow_hidden();
        for (int column = 0; column < 12; ++column)
            line.child(
                div().w(px(120)).p_x(px(4)).child(price_text(row, column, price_tick(row, column, frame, every))));
        body.child(std::move(line));
    }
    return body;
}

struct PhaseTotals {
    double render = 0, layout = 0, prepaint = 0, paint = 0;
    std::uint64_t allocations_at_start = kovex::testing::allocation_count();
    void add(FrameTimings const& t)
    {
        auto ms = [](Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        render += ms(t.render);
        layout += ms(t.layout);
        prepaint += ms(t.prepaint);
        paint += ms(t.paint);
    }
    void report(benchmark::State& state, std::int64_t frames) const
    {
        auto const n = static_cast<double>(frames);
        state.counters["render_ms"] = render / n;
        state.counters["layout_ms"] = layout / n;
        state.counters["prepaint_ms"] = prepaint / n;
        state.counters["paint_ms"] = paint / n;
        state.counters["allocs_per_frame"]
            = static_cast<double>(kovex::testing::allocation_count() - allocations_at_start) / n;
    }
};

// Draws a frame after each `change` and reports the phases and the primitives of the last.
template<typename Change>
void time_frames(benchmark::State& state, TestApp& t, Window& window, Change change)
{
    PhaseTotals totals;
    std::int64_t frames = 0;
    for (auto _ : state) {
        change();
        t.app().draw_windows();
        totals.add(window.frame_timings());
        ++frames;
        benchmark::DoNotOptimize(window.scene().primitives.size());
    }
    totals.report(state, frames);
    state.counters["primitives"] = static_cast<double>(window.scene().primitives.size());
}

void BM_PriceTableFrame(benchmark::State& state, RowClip clip)
{
    TestApp t;
    add_inter(t);
    std::uint64_t frame = 0;
    auto& window = t.draw({ 1600, 900 }, [&] { return table(frame, 500, 1, clip); });
    time_frames(state, t, window, [&] {
        ++frame;
        window.refresh();
    });
}
BENCHMARK_CAPTURE(BM_PriceTableFrame, rows_clipped, RowClip::Clipped)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceTableFrame, rows_unclipped, RowClip::Unclipped)->Unit(benchmark::kMillisecond);

// The prices as the kit's data table's rows: 12 number columns, at the end of their cells.
class PriceRows : public kovex::kit::TableRows {
public:
    explicit PriceRows(std::uint64_t const& frame, std::size_t rows = 500)
        : m_frame(frame)
        , m_rows(rows)
    {
    }
    std::size_t column_count() const override { return 12; }
    kovex::kit::ColumnDef column_def(std::size_t index) const override
    {
        auto const column = std::to_string(index);
        return { "price-" + column, "Price " + column, 120, false, kovex::kit::column_align_end };
    }
    std::size_t row_count() const override { return m_rows; }
    AnyElement render_cell(std::size_t row, std::size_t column, Window&, App&) override
    {
        return text(price_text(static_cast<int>(row), static_cast<int>(column), m_frame));
    }
    AnyElement render_empty(Window&, App&) override { return text("No prices"); }

private:
    std::uint64_t const& m_frame;
    std::size_t m_rows;
};

// The kit's data table of the same prices, each changing every frame: the rows tell the table,
// which draws its visible rows again.
void time_data_table(benchmark::State& state, std::size_t rows, Size<Pixels> window_size)
{
    TestApp t;
    add_inter(t);
    std::uint64_t frame = 0;
    auto const table_state = t.app().new_entity(kovex::kit::new_table_state(std::make_unique<PriceRows>(frame, rows)));
    auto const table = kovex::kit::new_data_table(table_state, t.app());
    // Inside the kit's root, as the program's windows are: its theme's surface and text colours.
    WindowOptions options;
    options.size = window_size;
    auto& window = *t.app().open_window(options,
        [&](Window& opened, App& app) { return AnyView(kovex::kit::window_root(AnyView(table), opened, app)); });
    t.run_until_parked();
    time_frames(state, t, window, [&] {
        ++frame;
        table_state.update(t.app(), [](kovex::kit::TableState&, Context<kovex::kit::TableState>& cx) { cx.notify(); });
    });
}

void BM_DataTableFrame(benchmark::State& state)
{
    time_data_table(state, 500, { 1600, 900 });
}
BENCHMARK(BM_DataTableFrame)->Unit(benchmark::kMillisecond);

// Forty rows in view (a header and 40 rows of 24/14 rem), for 500 rows and for 5,000: the frame
// must not cost more for a longer list.
void BM_DataTableFrameFortyRows(benchmark::State& state)
{
    time_data_table(state, static_cast<std::size_t>(state.range(0)), { 1600, 1127 });
}
BENCHMARK(BM_DataTableFrameFortyRows)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// A surface of the window's size, kept from frame to frame as a window's backing store is; the
// Qt peers draw into one kept image the same way, so that both figures are the drawing's and not
// the allocator's (a fresh window-sized image a frame is either reused heap or a new mapping
// faulted in, which one depending on what ran before).
SceneSurface window_surface(Window const& window)
{
    return SceneSurface(
        { static_cast<int>(window.viewport_size().width), static_cast<int>(window.viewport_size().height) },
        window.scale_factor());
}

void BM_PriceTableDrawScene(benchmark::State& state)
{
    TestApp t;
    add_inter(t);
    std::uint64_t frame = 0;
    auto& window = t.draw({ 1600, 900 }, [&] { return table(frame, 500); });
    auto surface = window_surface(window);
    surface.render(window.scene(), window.text_system());
    for (auto _ : state) {
        ++frame;
        window.refresh();
        t.app().draw_windows();
        surface.render(window.scene(), window.text_system());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PriceTableDrawScene)->Unit(benchmark::kMillisecond);

// Draws each frame of a window into a surface that keeps its pixels, as a window's backing
// store does: the whole frame, or only its damage against the frame before.
enum class Redraw { Whole, Damage };

struct SurfaceDrawing {
    SceneSurface surface;
    RepaintTracker tracker;
    double damage_ms = 0, draw_ms = 0;

    explicit SurfaceDrawing(Window& window)
        : surface(window_surface(window))
    {
    }
    void draw(Window& window, Redraw redraw)
    {
        auto& text_system = window.text_system();
        auto const start = std::chrono::steady_clock::now();
        auto const damage = tracker.next_frame(window, text_system);
        auto const compared = std::chrono::steady_clock::now();
        if (redraw == Redraw::Whole)
            surface.render(window.scene(), text_system);
        else if (!damage.empty())
            surface.render_inside(window.scene(), damage.rectangles, text_system);
        auto const drawn = std::chrono::steady_clock::now();
        auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        damage_ms += ms(compared - start);
        draw_ms += ms(drawn - compared);
    }
    void report(benchmark::State& state, Window const& window, std::int64_t frames) const
    {
        auto const n = static_cast<double>(frames);
        auto const& stats = tracker.stats();
        // The first frame, drawn before the timing, is left out.
        auto const window_area = static_cast<double>(window.viewport_size().width) * window.viewport_size().height;
        state.counters["damage_ms"] = damage_ms / n;
        state.counters["draw_ms"] = draw_ms / n;
        state.counters["damaged_share"] = (stats.area - window_area) / (n * window_area);
        state.counters["rects_per_frame"] = static_cast<double>(stats.rectangles - 1) / n;
    }
};

// The table drawn into a kept surface, whole or inside the damage, with prices changing every
// `every` frames.
void BM_PriceTableDrawSurface(benchmark::State& state, Redraw redraw)
{
    auto const every = static_cast<std::uint64_t>(state.range(0));
    TestApp t;
    add_inter(t);
    std::uint64_t frame = 0;
    auto& window = t.draw({ 1600, 900 }, [&] { return table(frame, 500, every); });
    SurfaceDrawing drawing(window);
    drawing.draw(window, Redraw::Whole);
    drawing.damage_ms = drawing.draw_ms = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        ++frame;
        window.refresh();
        t.app().draw_windows();
        drawing.draw(window, redraw);
        ++frames;
    }
    drawing.report(state, window, frames);
}

AnyElement price_list(std::size_t count, std::uint64_t const& frame, std::uint64_t every,
    UniformListScrollHandle const& handle, std::size_t& rendered)
{
    return div().size_full().flex().flex_col().child(uniform_list("rows", count,
        [&frame, every, &rendered](std::size_t first, std::size_t last, Window&, App&) {
            std::vector<AnyElement> rows;
            rendered += last - first;
            for (auto i = first; i < last; ++i) {
                auto line = div().flex().flex_row().h(px(18)).text_size(px(12));
                auto const row = static_cast<int>(i);
                for (int column = 0; column < 12; ++column)
                    line.child(div().w(px(120)).child(price_text(row, column, price_tick(row, column, frame, every))));
                rows.emplace_back(std::move(line));
            }
            return rows;
        })
                                                         .flex_1()
                                                         .track_scroll(handle));
}

// Scrolls the list to another place each frame.
void scroll_for_frame(UniformListScrollHandle& handle, std::size_t count, std::uint64_t frame)
{
    handle.scroll().set_offset({ 0, -price_grid::list_offset(count, frame) });
}

enum class Scrolls { No, Yes };

// A window showing the list, scrolled to another place each frame unless told otherwise, its
// prices changing every `every` frames.
struct ScrolledList {
    TestApp t;
    std::size_t count;
    Scrolls scrolls;
    std::uint64_t every;
    UniformListScrollHandle handle;
    std::uint64_t frame = 0;
    std::size_t rendered = 0;
    Window* window = nullptr;

    explicit ScrolledList(std::size_t rows, Scrolls scrolling = Scrolls::Yes, std::uint64_t price_every = 1)
        : count(rows)
        , scrolls(scrolling)
        , every(price_every)
    {
        add_inter(t);
        window = &t.draw({ 1600, 900 }, [this] { return price_list(count, frame, every, handle, rendered); });
        rendered = 0;
    }
    void next_frame()
    {
        ++frame;
        if (scrolls == Scrolls::Yes)
            scroll_for_frame(handle, count, frame);
        window->refresh();
        t.app().draw_windows();
    }
};

// Rows of the same list: the cost per frame should not depend on the row count.
void BM_UniformListFrame(benchmark::State& state)
{
    ScrolledList list(static_cast<std::size_t>(state.range(0)));
    PhaseTotals totals;
    std::int64_t frames = 0;
    for (auto _ : state) {
        list.next_frame();
        totals.add(list.window->frame_timings());
        ++frames;
    }
    totals.report(state, frames);
    state.counters["rows_rendered_per_frame"] = static_cast<double>(list.rendered) / static_cast<double>(frames);
}
BENCHMARK(BM_UniformListFrame)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The list's frames drawn by the Qt painter as well.
void BM_UniformListDrawScene(benchmark::State& state)
{
    ScrolledList list(static_cast<std::size_t>(state.range(0)));
    auto surface = window_surface(*list.window);
    surface.render(list.window->scene(), list.window->text_system());
    for (auto _ : state) {
        list.next_frame();
        surface.render(list.window->scene(), list.window->text_system());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UniformListDrawScene)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The list drawn into a kept surface, whole or inside the damage: scrolled every frame (which
// moves every row, so the damage is the whole window), or standing still while a few prices
// change.
void BM_UniformListDrawSurface(benchmark::State& state, Redraw redraw)
{
    bool const scrolled = state.range(0) != 0;
    ScrolledList list(100'000, scrolled ? Scrolls::Yes : Scrolls::No, scrolled ? 1 : 97);
    SurfaceDrawing drawing(*list.window);
    drawing.draw(*list.window, Redraw::Whole);
    drawing.damage_ms = drawing.draw_ms = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        list.next_frame();
        drawing.draw(*list.window, redraw);
        ++frames;
    }
    drawing.report(state, *list.window, frames);
}

// Each surface benchmark draws whole and inside the damage, over the values of one argument.
void register_surface_benchmark(std::string const& name, void (*run)(benchmark::State&, Redraw), char const* argument,
    std::vector<std::int64_t> values)
{
    for (auto [mode, redraw] : { std::pair { "/whole", Redraw::Whole }, std::pair { "/damage", Redraw::Damage } }) {
        auto* benchmark = benchmark::RegisterBenchmark(
            (name + mode).c_str(), [run, redraw](benchmark::State& state) { run(state, redraw); });
        benchmark->ArgName(argument)->Unit(benchmark::kMillisecond);
        for (auto value : values)
            benchmark->Arg(value);
    }
}

bool const surface_benchmarks_registered = [] {
    register_surface_benchmark("BM_PriceTableDrawSurface", BM_PriceTableDrawSurface, "every", { 1, 97 });
    register_surface_benchmark("BM_UniformListDrawSurface", BM_UniformListDrawSurface, "scrolls", { 1, 0 });
    return true;
}();

} // namespace
