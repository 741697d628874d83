// Benchmarks of the layout engine on a window-sized tree of about 10,000 nodes.
#include <gui/layout.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using gui::AvailableSpace;
using gui::LayoutEngine;
using gui::LayoutId;
using gui::LayoutLength;
using gui::LayoutStyle;

LayoutStyle flex(gui::FlexDirection direction)
{
    LayoutStyle style;
    style.display = gui::Display::Flex;
    style.flex_direction = direction;
    return style;
}

// Only the size is set; the cells that use it are requested with an empty child list.
LayoutStyle leaf(float width, float height)
{
    LayoutStyle style;
    style.size = { LayoutLength::pixels(width), LayoutLength::pixels(height) };
    return style;
}

// A root column of 20 sections; each section a row of 8 columns; each column a header row of
// three cells and a wrapping grid of 55 cells: 9,781 nodes.
LayoutId build_window_tree(LayoutEngine& engine)
{
    // The tree is built from the leaves up, because request_layout takes the ids of children that
    // already exist: cells, then header and grid, then column, section and root.
    std::vector<LayoutId> sections;
    for (int section = 0; section < 20; ++section) {
        std::vector<LayoutId> columns;
        for (int column = 0; column < 8; ++column) {
            std::vector<LayoutId> header_cells;
            for (int cell = 0; cell < 3; ++cell)
                header_cells.push_back(engine.request_layout(leaf(30, 12), {}));
            auto header_style = flex(gui::FlexDirection::Row);
            header_style.gap.width = LayoutLength::pixels(4);
            header_style.justify_content = gui::JustifyContent::SpaceBetween;
            auto header = engine.request_layout(header_style, header_cells);

            std::vector<LayoutId> grid_cells;
            for (int cell = 0; cell < 55; ++cell)
                grid_cells.push_back(engine.request_layout(leaf(40, 16), {}));
            auto grid_style = flex(gui::FlexDirection::Row);
            // Wrapping gives the engine line breaking to do. A column is (1600 - 7 × 6) / 8 =
            // 194.75 wide, or 186.75 inside its padding, which fits four 40-pixel cells with their
            // gaps, so 55 cells take 14 lines.
            grid_style.flex_wrap = gui::FlexWrap::Wrap;
            grid_style.gap = { LayoutLength::pixels(2), LayoutLength::pixels(2) };
            grid_style.flex_grow = 1;
            // Those lines need 14 × 16 + 13 × 2 = 250 pixels, far more than a twentieth of the
            // window's height; a scrolling axis lets the grid be shorter than its content.
            grid_style.overflow.y = gui::Overflow::Scroll;
            auto grid = engine.request_layout(grid_style, grid_cells);

            auto column_style = flex(gui::FlexDirection::Column);
            // With a zero basis and equal growth, the columns share the row evenly whatever their
            // content.
            column_style.flex_basis = LayoutLength::pixels(0);
            column_style.flex_grow = 1;
            column_style.padding = gui::Edges<LayoutLength>::all(LayoutLength::pixels(4));
            std::vector<LayoutId> const parts { header, grid };
            columns.push_back(engine.request_layout(column_style, parts));
        }
        auto section_style = flex(gui::FlexDirection::Row);
        section_style.flex_grow = 1;
        section_style.gap.width = LayoutLength::pixels(6);
        sections.push_back(engine.request_layout(section_style, columns));
    }
    auto root_style = flex(gui::FlexDirection::Column);
    // The fractions resolve against the space given to compute_layout, so the root fills the
    // window.
    root_style.size = { LayoutLength::fraction(1), LayoutLength::fraction(1) };
    return engine.request_layout(root_style, sections);
}

gui::Size<AvailableSpace> const window { AvailableSpace::definite(1600), AvailableSpace::definite(900) };

void compute_layout_bench(benchmark::State& state)
{
    LayoutEngine engine;
    // Built once outside the loop, so the time is that of laying out an unchanged tree in the same
    // space again.
    auto const root = build_window_tree(engine);
    for (auto _ : state) {
        engine.compute_layout(root, window);
        // Handing the result to DoNotOptimize keeps the compiler from discarding it as unused.
        benchmark::DoNotOptimize(engine.layout_bounds(root));
    }
    state.counters["nodes"] = static_cast<double>(engine.node_count());
}
BENCHMARK(compute_layout_bench)->Unit(benchmark::kMillisecond);

// What a frame pays: the tree is requested anew, then laid out.
void build_and_compute_layout_bench(benchmark::State& state)
{
    LayoutEngine engine;
    for (auto _ : state) {
        // Without the clear, each pass would add another 9,781 nodes to the same engine. It also
        // ends the previous pass's ids, so the root is taken afresh below.
        engine.clear();
        auto const root = build_window_tree(engine);
        engine.compute_layout(root, window);
        benchmark::DoNotOptimize(engine.layout_bounds(root));
    }
    state.counters["nodes"] = static_cast<double>(engine.node_count());
}
BENCHMARK(build_and_compute_layout_bench)->Unit(benchmark::kMillisecond);

} // namespace
