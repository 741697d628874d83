// The toolbar's timeframe strip: the standard timeframes with the user's saved ones, shortest
// first, the chart's own interval when the list lacks it, and the add button of the entry.
#pragma once

#include <kovex/features/native_chart/interval_text.h>
#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <span>
#include <string>
#include <vector>

namespace kovex::features::native_chart {

struct TimeframeButton {
    ChartInterval interval;
    bool removable { false };

    bool operator==(TimeframeButton const&) const = default;
};

// The buttons of the strip for the chart's interval and the saved texts.
std::vector<TimeframeButton> timeframe_strip_buttons(ChartInterval current, std::span<std::string const> saved);

// 1m, 90m, 1h, 4h, 1D, 1W, 3M.
std::string timeframe_button_label(ChartInterval interval);

void select_timeframe(NativeChartView& view, ChartInterval interval, gui::Context<NativeChartView>& cx);
void set_hovered_timeframe(
    NativeChartView& view, ChartInterval interval, bool hovered, gui::Context<NativeChartView>& cx);
void remove_custom_timeframe(NativeChartView& view, ChartInterval interval, gui::Context<NativeChartView>& cx);
void open_timeframe_entry_for_add(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

gui::AnyElement render_timeframe_strip(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
