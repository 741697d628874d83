// The native chart widget's shortcuts by id: the focused cell of a multi-chart widget runs them
// (the symbol search excepted, which belongs to the widget), and each answers whether it was
// handled so that an unhandled key can go elsewhere.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/window.h>

#include <cstdint>
#include <string_view>

namespace kovex::features::native_chart {

// The next longer (direction ≥ 1) or shorter interval of the timeframe list; whether the
// interval changed.
bool step_chart_interval(NativeChartView& view, std::int32_t direction, gui::Context<NativeChartView>& cx);

bool handle_native_chart_shortcut(
    NativeChartView& view, std::string_view id, gui::Window& window, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
