// A chart's appearance panel: switches and colour swatches for the candles, the grid, the canvas
// and the price scale, each writing one key of the chart's appearance map, and a reset of the
// keys the chart knows. The swatches show the colours the engine draws with, so a theme switch
// or an override made elsewhere shows at the next synchronisation.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <kovex/chart/color.h>

#include <gui/color.h>
#include <gui/element.h>
#include <gui/window.h>

#include <array>
#include <optional>
#include <string_view>

namespace kovex::features::native_chart {

// A colour between the engine's form and the kit picker's.
gui::Hsla picker_hsla(chart::Rgba color);
chart::Rgba picker_rgba(gui::Hsla color);

// The colour the engine draws with for a picker key (an override, else what it follows).
chart::Rgba chart_engine_color(chart::ChartEngineState const& engine, std::string_view key);

// Opens or closes the panel; the first opening creates the pickers, an opening closes the
// indicator menu and editor.
void toggle_chart_settings(NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
// Brings every picker to the engine's colour for its key, raising no change.
void sync_chart_color_pickers(NativeChartView& view, gui::Context<NativeChartView>& cx);
// After the map changed: pickers re-synchronised while the panel is open, a redraw.
void persist_native_chart_state(NativeChartView& view, gui::Context<NativeChartView>& cx);

void on_chart_switch_toggled(NativeChartView& view, std::string_view key, bool on, gui::Context<NativeChartView>& cx);
// A picked colour is stored as its text; none (cleared) removes the key.
void on_chart_color_picked(NativeChartView& view, std::string_view key, std::optional<chart::Rgba> color,
    gui::Window* window, gui::Context<NativeChartView>& cx);
void on_chart_settings_reset(NativeChartView& view, gui::Context<NativeChartView>& cx);

// Whether the map holds one of the keys the chart knows ("Reset to defaults" is enabled).
bool chart_appearance_resettable(AppearanceMap const& map);

// The chart follows the active theme preset: when it changed since the chart last applied one,
// the theme and the appearance are applied again and the open panel re-synchronised.
void follow_active_theme(NativeChartView& view, gui::Context<NativeChartView>& cx);

gui::AnyElement render_chart_settings_button(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);
// The panel in its place over the chart while it is open; none otherwise.
std::optional<gui::AnyElement> render_chart_settings_panel(
    NativeChartView& view, gui::Window& window, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
