// The widget's layout button and the menu it opens: the six cell layouts and the switch that
// gives every chart the same symbol.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <optional>

namespace kovex::features::native_chart {

// A 22 × 16 picture of a cell layout: its columns side by side, each column's cells stacked,
// 1.5 px apart, in the accent colour when selected and the muted text colour otherwise.
gui::AnyElement layout_preview_icon(std::size_t layout, bool selected, gui::App& app);

gui::AnyElement chart_layout_button(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
void toggle_chart_layout_menu(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
// Closes the menu; a new layout is stored and saved, and the next render fits the cells to it.
void select_cell_layout(NativeChartView& view, std::size_t layout, gui::Context<NativeChartView>& cx);
// Linking on gives every cell the primary chart's symbol; off changes no symbol.
void set_cells_linked(NativeChartView& view, bool linked, gui::Context<NativeChartView>& cx);
std::optional<gui::AnyElement> render_chart_layout_menu(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
