// The native chart widget's own symbol search: opened by its shortcut or by a character typed
// on any of its charts, shown as a card over the widget, and a chosen symbol goes to the
// focused cell, or to every chart (and out to the widget's link group) when the widget is
// linked or the primary chart has the focus.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::native_chart {

// The primary chart's search, made on first need in the window the chart is drawn in.
void ensure_native_chart_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
// Shows the search with its field focused; whether there is one to show.
bool show_native_chart_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

// Opens or closes the widget's search; a cell asks its primary chart.
void toggle_native_chart_widget_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
// Opens it (the symbol search shortcut); an open search keeps its query.
void open_native_chart_widget_search(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
// A character typed on a chart starts the query; a cell hands it to its primary chart.
void forward_key_to_widget_search(
    NativeChartView& view, std::string character, gui::Window& window, gui::Context<NativeChartView>& cx);
// A symbol chosen in the search; an empty one only closes it.
void apply_widget_search_pick(NativeChartView& view, std::string symbol, gui::Context<NativeChartView>& cx);
void dismiss_native_chart_widget_search(NativeChartView& view, gui::Context<NativeChartView>& cx);

// The card over the widget while the search is open; none otherwise.
std::optional<gui::AnyElement> render_native_chart_search(NativeChartView& view, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
