// The chart body's canvas: the engine's display list painted with the framework's primitives,
// with the crosshair line another cell of the widget shares laid over it.
#pragma once

#include <kovex/chart/chart.h>
#include <kovex/chart/draw.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/executor.h>
#include <gui/geometry.h>
#include <gui/scene.h>
#include <gui/window.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::features::native_chart {

// The base of the chart (all the pointer leaves alone) as the canvas last painted it, and what
// it was drawn and painted from; while all of that stays, a paint puts these primitives into the
// frame again and draws only the pointer's part over them.
struct KeptChartBase {
    chart::ChartBaseKey key;
    gui::Bounds bounds;
    float zoom { 1 };
    std::optional<gui::Bounds> mask;
    float opacity { 1 };
    gui::Size<gui::Pixels> window_size;
    float scale_factor { 1 };
    std::string font_family;
    std::vector<gui::Primitive> primitives;
};

// What the canvas and the view's pointer handlers share: where the canvas was last painted
// (none before its first paint), the canvas zoom, the instant the view was made (input and
// animation times count from it) and the bar time hovered in another cell of the widget.
struct ChartCanvasState {
    std::optional<gui::Bounds> bounds;
    float zoom { 1 };
    gui::Instant created {};
    std::optional<std::int64_t> shared_crosshair_time;
    // The size and device scale last handed to the engine; the viewport is set only on a change.
    std::array<double, 3> viewport {};
    // Items a host lays over the engine's drawing (chart trading's overlay), asked at each paint.
    std::function<void(chart::ChartEngineState const&, chart::TextMeasurer const&, chart::DisplayList&)> overlay;
    std::optional<KeptChartBase> kept;
};

// The wall clock, Unix ms: the time the engine's countdown and labels are drawn at.
std::int64_t wall_clock_unix_ms();

// The zoom the canvas paints at: never below 0.01.
float effective_canvas_zoom(float zoom);

// Milliseconds from the view's creation to `now`.
double chart_time_ms(ChartCanvasState const& canvas, gui::Instant now);

// The engine's colour for the framework.
gui::Hsla chart_color_to_hsla(chart::Rgba color);

// The engine's measure of its labels: the data font with tabular digits, as the painter draws.
class DataFontMeasurer final : public chart::TextMeasurer {
public:
    explicit DataFontMeasurer(gui::App& app)
        : m_app(app)
    {
    }
    double measure(std::string_view text, double font_size, std::uint16_t weight) const override;

private:
    gui::App& m_app;
};

// Paints the commands in the given order: each coordinate maps to origin + value × scale, and
// widths, radii, dashes and text sizes are multiplied by the scale. A clip group clips what it
// holds to its rectangle inside any enclosing group.
void paint_draw_commands(
    std::span<chart::DrawCommand const* const> commands, gui::Point<float> origin, float scale, gui::Window& window);

// Paints the list in layer order (stable within a layer).
void paint_draw_list(chart::DisplayList const& list, gui::Point<float> origin, float zoom, gui::Window& window);

// A line through the points; dashed only when every dash length is finite and above 0.
void stroke_polyline(std::span<chart::Point const> points, chart::Rgba color, double width, chart::Dash const& dash,
    gui::Point<float> origin, float scale, gui::Window& window);

// The dashed vertical line at the bar another cell hovers: none while this chart's own
// crosshair shows, when the time lies before the first bar, or when the bar is out of view.
std::optional<chart::DisplayItem> shared_crosshair_line(
    chart::ChartEngineState const& engine, std::optional<std::int64_t> time, chart::Rgba color);

// One paint of the chart into `bounds`: records the bounds, fits the engine's viewport to the
// bounds at the zoom, steps the animation, draws the frame and the shared crosshair, and paints
// it clipped to the bounds. The base of the frame is painted again from `canvas.kept` when
// nothing it depends on changed. Whether the animation runs on (the caller asks for another frame).
bool paint_chart_canvas(gui::Bounds bounds, chart::ChartEngineState& engine, ChartCanvasState& canvas,
    chart::Rgba crosshair_color, std::int64_t now_unix_ms, gui::Window& window, gui::App& app);

} // namespace kovex::features::native_chart
