// A native chart widget of one to four charts: the six cell layouts, the cells the primary
// chart creates and drops to fit its layout, the focused cell, the crosshair the cells share,
// and the render that composes the toolbar rows, bodies, menus and the grid.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace kovex::features::native_chart {

struct ChartCellLayout {
    std::string_view code; // "1" for the single chart, which is saved as no value
    std::string_view label;
    // Columns left to right, each its cell numbers top to bottom.
    std::vector<std::vector<std::size_t>> columns;
};

// Indices 0 to 5: "1", "2h", "2v", "3h", "1+2", "4".
std::span<ChartCellLayout const> chart_cell_layouts();
std::size_t layout_extra_cells(std::size_t layout);

// Creates and drops cells to fit the primary chart's layout.
void sync_chart_cells(NativeChartView& primary, gui::Context<NativeChartView>& cx);
void set_focused_cell(NativeChartView& primary, std::size_t cell, gui::Context<NativeChartView>& cx);
// A press on a chart gives its cell the widget's focus.
void focus_pressed_cell(NativeChartView& view, gui::Context<NativeChartView>& cx);
// Hands this chart's crosshair bar time to the widget's other charts when it changed.
void share_crosshair_time(NativeChartView& view, gui::Context<NativeChartView>& cx);
void broadcast_crosshair_time(
    NativeChartView& primary, std::size_t source, std::optional<std::int64_t> time, gui::Context<NativeChartView>& cx);

// Each queued notice becomes a warning notification of the window, in order; the queue empties.
void show_pending_notices(NativeChartView& view, gui::Window& window, gui::App& app);

gui::AnyElement render_native_chart(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
