// Pointer and wheel input on a native chart's body: the window position mapped into chart
// coordinates by the canvas origin and zoom, and handed to the chart engine.
#pragma once

#include <kovex/features/native_chart/chart_canvas.h>
#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/input.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::native_chart {

// The page the engine's attribution badge opens.
inline constexpr char const* chart_attribution_url = "https://kovex.app/charts/attribution";

// A price range as a pane maps it to y: the top of the plot is the upper bound unless inverted.
struct ChartPriceRange {
    double lower { 0 };
    double upper { 1 };
    bool logarithmic { false };
    bool inverted { false };
};

// The price at y in a plot from `top` over `height`; positions outside the plot extrapolate,
// and a plot of no height gives the lower bound.
double price_at_y(double y, ChartPriceRange range, double top, double height);

// (window position − canvas origin) ÷ zoom; none before the canvas was first painted.
std::optional<chart::Point> chart_position(ChartCanvasState const& canvas, gui::Point<float> window_position);

// The mouse cursor of the engine's last cursor code: 0 crosshair, 1 up-down, 2 left-right,
// 3 the arrow.
gui::CursorStyle chart_cursor_style(std::uint8_t code);

// One chart's engine as its input reaches it: the canvas it was painted on and the cursor code
// its element shows.
struct ChartEngineInput {
    chart::ChartEngineState& engine;
    ChartCanvasState const& canvas;
    std::uint8_t& cursor;
    gui::App& app;
};

// The engine's entries for the framework's events, shared by the native and the snapshot
// charts. Each returns whether the chart must redraw (the engine asked for it or its cursor
// changed); an event before the first paint does nothing. A left press on the attribution badge
// opens its page and reaches no further; the second press of a left double click is a double
// click; a wheel turn with Control, Alt or the platform key held is left to the views around.
bool engine_press(ChartEngineInput const& input, chart::Point at, gui::MouseDownEvent const& event);
bool engine_release(ChartEngineInput const& input, gui::MouseUpEvent const& event);
bool engine_move(ChartEngineInput const& input, gui::Point<float> position);
bool engine_leave(ChartEngineInput const& input);
bool engine_wheel(ChartEngineInput const& input, gui::ScrollWheelEvent const& event);

// The chart engine's name for one of our key names, or none for a key the chart leaves alone.
std::optional<std::string_view> chart_engine_key_name(std::string_view key);

void handle_chart_mouse_down(
    NativeChartView& view, gui::MouseDownEvent const& event, gui::Window& window, gui::Context<NativeChartView>& cx);
void handle_chart_mouse_move(
    NativeChartView& view, gui::MouseMoveEvent const& event, gui::Context<NativeChartView>& cx);
void handle_chart_mouse_up(
    NativeChartView& view, gui::MouseUpEvent const& event, gui::Window& window, gui::Context<NativeChartView>& cx);
void handle_chart_hover_change(NativeChartView& view, bool hovered, gui::Context<NativeChartView>& cx);
// Whether the engine took the wheel turn; the caller then stops it from propagating.
bool chart_wheel_handler(NativeChartView& view, gui::ScrollWheelEvent const& event, gui::Context<NativeChartView>& cx);
// A key pressed on the focused chart, `held` when it is the key's auto-repeat (which never
// confirms a review or a line move); whether the chart took it.
bool handle_chart_key(
    NativeChartView& view, gui::Keystroke const& keystroke, bool held, gui::Context<NativeChartView>& cx);

} // namespace kovex::features::native_chart
