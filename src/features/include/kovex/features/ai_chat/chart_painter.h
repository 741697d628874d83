// The painting context of one answer chart and the painting operations every chart kind
// shares: chart text, dashed lines, polygons, polylines and the hover tooltip panel.
#pragma once

#include <gui/app.h>
#include <gui/color.h>
#include <gui/geometry.h>
#include <gui/text.h>
#include <gui/window.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kovex::features::ai_chat {

struct ChartPainter {
    gui::Window& window;
    gui::App& app;
    float x { 0 };
    float y { 0 };
    float w { 0 };
    float h { 0 };
};

ChartPainter chart_painter(gui::Bounds bounds, gui::Window& window);

enum class ChartTextAlign : std::uint8_t { Left, Center, Right };

// The hover point when it lies inside the bounds (left and top edges included).
std::optional<gui::Point<float>> chart_hover_point(ChartPainter const& painter, std::optional<gui::Point<float>> hover);
// 10.5 px text in the window's text style, one run in `color`.
gui::ShapedLine shape_chart_text(ChartPainter& painter, std::string const& text, gui::Hsla color);
float chart_text_width(ChartPainter& painter, std::string const& text);
// Painted with line height 14, vertically centred on `y`.
void paint_chart_text(
    ChartPainter& painter, std::string const& text, float x, float y, ChartTextAlign align, gui::Hsla color);
// Painted from (x, y) with line height 14.
void paint_chart_text_at(ChartPainter& painter, std::string const& text, float x, float y, gui::Hsla color);
// 1 px, 4 px drawn and 3 px gap.
void paint_dashed_line(ChartPainter& painter, gui::Point<float> from, gui::Point<float> to, gui::Hsla color);
// A closed polygon; nothing for fewer than three points.
void fill_polygon(ChartPainter& painter, std::span<gui::Point<float> const> points, gui::Hsla color);
void stroke_polyline(ChartPainter& painter, std::span<gui::Point<float> const> points, float width, gui::Hsla color);
void fill_chart_quad(ChartPainter& painter, gui::Bounds bounds, gui::Hsla color, float radius = 0);
// The tooltip panel near the anchor with the lines top to bottom; nothing for no lines.
void paint_chart_tooltip(
    ChartPainter& painter, float ax, float ay, std::vector<std::pair<std::string, gui::Hsla>> const& lines);

// `text` as it fits into `max_width` in chart text, cut with "…" when it does not.
std::string truncate_chart_text(ChartPainter& painter, std::string const& text, float max_width);
// The width of the y labels' column: 8 and the widest tick label of the range.
float y_label_column_width(ChartPainter& painter, double min, double max);
// Grid lines and right-aligned tick labels (core::abbrev_axis_labels) of the range between `top`
// and `bottom`, lowest first.
void paint_y_grid(ChartPainter& painter, double min, double max, float top, float bottom, float left, float right);
// A row of dots and names from (x, y).
void paint_chart_legend(
    ChartPainter& painter, std::vector<std::pair<std::string, gui::Hsla>> const& entries, float x, float y);
// Category labels centred on `y` at `position(i)`, thinned to what fits between `left` and
// `right`; the first and last of several are kept inside those edges.
void paint_x_labels(ChartPainter& painter, std::vector<std::string> const& labels,
    std::function<float(std::size_t)> const& position, float y, float left, float right);

} // namespace kovex::features::ai_chat
