// The indicators button of a chart's toolbar row and the menu it opens over the chart: the
// catalogue's indicators in two sections, each added with a click while the chart holds fewer
// than 32.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <optional>
#include <string>

namespace kovex::features::native_chart {

gui::AnyElement indicators_button(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
void toggle_indicator_menu(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
void close_indicator_popover(NativeChartView& view, gui::Context<NativeChartView>& cx);
// Adds an indicator of the kind and closes the menu; nothing at 32 indicators.
void add_chart_indicator(NativeChartView& view, std::string const& kind, gui::Context<NativeChartView>& cx);

// The title row of a chart popover with its close button ("<id>-close").
gui::AnyElement popover_header(
    std::string const& id, std::string title, gui::ClickListener close, gui::Window& window, gui::App& app);

// The popover over the chart while the menu is open; none otherwise.
std::optional<gui::AnyElement> indicator_popover(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

// Escape closes one of the chart's floating panels: the settings panel, else the layout menu,
// else the indicator menu or editor.
bool close_chart_popover_on_escape(NativeChartView& view, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
