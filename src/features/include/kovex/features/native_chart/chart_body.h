// A native chart's body: the canvas the engine's drawing is painted on, the target of the
// chart's pointer, wheel and key input, with the status text and the indicator legend over it.
#pragma once

#include <kovex/chart/chart.h>
#include <kovex/features/native_chart/indicator_catalogue.h>
#include <kovex/features/native_chart/native_chart_view.h>
#include <kovex/features/native_chart/timeframe_entry.h>

#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::native_chart {

struct LegendValue {
    std::string text;
    chart::Rgba color;

    bool operator==(LegendValue const&) const = default;
};

struct LegendRow {
    std::size_t position { 0 }; // in the indicator list
    std::string title;
    bool hidden { false };
    std::vector<LegendValue> values; // none while hidden

    bool operator==(LegendRow const&) const = default;
};

// A row per indicator whose study the engine has, with the values at the hovered bar (else
// the last bar); a value's alpha is raised to at least 0.6 so translucent series stay legible.
std::vector<LegendRow> chart_legend_rows(
    chart::ChartEngineState const& engine, std::span<ChartIndicator const> indicators);

// The key context of the body: "NativeChart", or "NativeChart TimeframeEntry" while a
// timeframe is being typed.
std::string chart_body_key_context(NativeChartView const& view);

gui::AnyElement render_chart_body(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
