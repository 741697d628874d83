// The answer charts' shared painting operations.
#include <kovex/features/ai_chat/chart_painter.h>

#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/features/ai_chat/chart_ops.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::features::ai_chat {

namespace {
// Draws the text, lines, polygons, tooltips, axes and legends that the answer charts share. A
// ChartPainter carries the window, the app and the chart's area through the calls. Text passes
// through one shaping function, so what is measured and what is painted use the same font size and
// style. Layout choices such as tooltip placement and label thinning come from the chart
// operations, and this code supplies the measured widths. Painting order matters, since panels and
// grid lines go down before the text that belongs on them.
constexpr gui::Pixels chart_font_size = 10.5f;
constexpr gui::Pixels chart_line_height = 14;
} // namespace

ChartPainter chart_painter(gui::Bounds bounds, gui::Window& window)
{
    return { window, window.app(), bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
}

std::optional<gui::Point<float>> chart_hover_point(ChartPainter const& painter, std::optional<gui::Point<float>> hover)
{
    // The area includes its left and top edges but not its right and bottom ones. With x 0 and w
    // 100, a hover at 0 counts and one at 100 does not.
    if (!hover || hover->x < painter.x || hover->x >= painter.x + painter.w || hover->y < painter.y
        || hover->y >= painter.y + painter.h)
        return std::nullopt;
    return hover;
}

gui::ShapedLine shape_chart_text(ChartPainter& painter, std::string const& text, gui::Hsla color)
{
    // The run must cover the whole text, and its length is counted in bytes. It starts from the
    // window's current text style, so the background, underline and strikethrough are cleared to
    // keep inherited decoration out of the chart.
    auto run = painter.window.text_style().to_run(text.size());
    run.color = color;
    run.background.reset();
    run.underline.reset();
    run.strikethrough = false;
    std::array<gui::TextRun, 1> const runs { run };
    return painter.window.text_system().shape_line(text, chart_font_size, runs);
}

float chart_text_width(ChartPainter& painter, std::string const& text)
{
    // Shaping needs a colour, but the colour has no effect on the width.
    return shape_chart_text(painter, text, kit::theme_color(&kit::ThemePalette::text_muted, painter.app)).width();
}

// Here y is the top of the text line, whereas paint_chart_text takes the line's vertical middle.
void paint_chart_text_at(ChartPainter& painter, std::string const& text, float x, float y, gui::Hsla color)
{
    shape_chart_text(painter, text, color).paint({ x, y }, chart_line_height, painter.window);
}

void paint_chart_text(
    ChartPainter& painter, std::string const& text, float x, float y, ChartTextAlign align, gui::Hsla color)
{
    auto const line = shape_chart_text(painter, text, color);
    float const width = line.width();
    // The x given is the edge or the centre the text hangs on. For x 100 and a width of 30, the
    // text starts at 100, 85 or 70 for left, centre and right.
    float const left = align == ChartTextAlign::Left ? x : align == ChartTextAlign::Center ? x - width / 2 : x - width;
    // Moves from the middle of the line to its top: a y of 50 starts the line at 43.
    line.paint({ left, y - chart_line_height / 2 }, chart_line_height, painter.window);
}

void paint_dashed_line(ChartPainter& painter, gui::Point<float> from, gui::Point<float> to, gui::Hsla color)
{
    gui::Path path;
    path.move_to(from).line_to(to);
    painter.window.paint_path({ std::move(path), color, gui::StrokeStyle { 1, { 4, 3 } } });
}

void fill_polygon(ChartPainter& painter, std::span<gui::Point<float> const> points, gui::Hsla color)
{
    // Fewer than three points enclose no area.
    if (points.size() < 3)
        return;
    gui::Path path;
    path.move_to(points.front());
    for (auto const& point : points.subspan(1))
        path.line_to(point);
    path.close();
    painter.window.paint_path({ std::move(path), color, std::nullopt });
}

void stroke_polyline(ChartPainter& painter, std::span<gui::Point<float> const> points, float width, gui::Hsla color)
{
    // A line needs two points, so a series with a single point draws nothing here. The path is
    // left open, unlike that of fill_polygon.
    if (points.size() < 2)
        return;
    gui::Path path;
    path.move_to(points.front());
    for (auto const& point : points.subspan(1))
        path.line_to(point);
    painter.window.paint_path({ std::move(path), color, gui::StrokeStyle { width, {} } });
}

void fill_chart_quad(ChartPainter& painter, gui::Bounds bounds, gui::Hsla color, float radius)
{
    gui::Quad quad;
    quad.bounds = bounds;
    quad.background = color;
    quad.corner_radii = gui::Corners<gui::Pixels>::all(radius);
    painter.window.paint_quad(quad);
}

void paint_chart_tooltip(
    ChartPainter& painter, float ax, float ay, std::vector<std::pair<std::string, gui::Hsla>> const& lines)
{
    if (lines.empty())
        return;
    // The panel is sized before anything is painted, because its placement depends on the full
    // size. This means the lines are shaped once for measuring and again for painting.
    float widest = 0;
    for (auto const& [text, color] : lines) {
        float const width = chart_text_width(painter, text);
        if (!std::isnan(width))
            widest = std::max(widest, width);
    }
    // The padding is 8 on the left and right and 4 above and below, so two lines give a height of
    // 2 * 14 + 8 = 36. The text offsets below rely on the same 8 and 4.
    gui::Size<float> const size { widest + 16, chart_line_height * static_cast<float>(lines.size()) + 8 };
    // The tooltip is kept within the painter's own area, not the whole window.
    auto const at = place_chart_tooltip({ ax, ay }, size, { { painter.x, painter.y }, { painter.w, painter.h } });
    gui::Quad panel;
    panel.bounds = { at, size };
    panel.corner_radii = gui::Corners<gui::Pixels>::all(4);
    panel.background = kit::theme_color(&kit::ThemePalette::popover, painter.app);
    panel.border_widths = { 1, 1, 1, 1 };
    panel.border_color = kit::theme_color(&kit::ThemePalette::border, painter.app);
    // The panel goes down first so that its background does not cover the text.
    painter.window.paint_quad(panel);
    // The half line added and then taken away cancel out, which leaves the top of each row: the
    // second line starts at at.y + 18.
    for (std::size_t i = 0; i < lines.size(); ++i)
        paint_chart_text_at(painter, lines[i].first, at.x + 8,
            at.y + 4 + (static_cast<float>(i) + 0.5f) * chart_line_height - chart_line_height / 2, lines[i].second);
}

std::string truncate_chart_text(ChartPainter& painter, std::string const& text, float max_width)
{
    // The measuring function shapes the text anew for each candidate, so long labels that need
    // heavy cutting cost the most.
    return truncate_to_width(
        text, max_width, [&](std::string const& candidate) { return chart_text_width(painter, candidate); });
}

float y_label_column_width(ChartPainter& painter, double min, double max)
{
    float widest = 0;
    // The ticks and labels must be made just as paint_y_grid makes them, with the same target of
    // 5, or the column would be measured for labels other than those painted.
    for (auto const& label : core::abbrev_axis_labels(core::nice_axis_ticks(min, max, 5))) {
        float const width = chart_text_width(painter, label);
        if (!std::isnan(width))
            widest = std::max(widest, width);
    }
    // Of these 8, paint_y_grid uses 4 as the gap between the labels and the plot's left edge when
    // the column ends there.
    return 8 + widest;
}

void paint_y_grid(ChartPainter& painter, double min, double max, float top, float bottom, float left, float right)
{
    auto const line = kit::theme_color(&kit::ThemePalette::border, painter.app).opacity(0.6f);
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted, painter.app);
    auto const ticks = core::nice_axis_ticks(min, max, 5);
    auto const labels = core::abbrev_axis_labels(ticks);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // Maps min to the bottom and max to the top, as y grows downwards. With a range of 0 to
        // 10, top 20 and bottom 120, the tick 5 lands at 70. The range must have max above min,
        // since their difference is the divisor.
        float const y = bottom - static_cast<float>((ticks[i] - min) / (max - min)) * (bottom - top);
        // A plot squeezed to less than no width gives a line of zero width, not a negative one.
        fill_chart_quad(painter, { { left, y }, { std::max(right - left, 0.0f), 1 } }, line);
        paint_chart_text(painter, labels[i], left - 4, y, ChartTextAlign::Right, muted);
    }
}

void paint_chart_legend(
    ChartPainter& painter, std::vector<std::pair<std::string, gui::Hsla>> const& entries, float x, float y)
{
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted, painter.app);
    float at = x;
    for (auto const& [name, color] : entries) {
        fill_chart_quad(painter, { { at + 0.5f, y + 3.5f }, { 7, 7 } }, color, 3.5f);
        auto const label = shape_chart_text(painter, name, muted);
        label.paint({ at + 11, y }, chart_line_height, painter.window);
        // The step is the 11 from the dot's start to the label, the label itself and a gap of 12.
        // A label 30 wide puts the next entry 53 further right. Entries stay on one row and do not
        // wrap.
        at += label.width() + 23;
    }
}

void paint_x_labels(ChartPainter& painter, std::vector<std::string> const& labels,
    std::function<float(std::size_t)> const& position, float y, float left, float right)
{
    if (labels.empty())
        return;
    // The widest label sets the spacing for all of them, so the number that fits does not depend
    // on which ones are chosen.
    float widest = 0;
    for (auto const& label : labels) {
        float const width = chart_text_width(painter, label);
        if (!std::isnan(width))
            widest = std::max(widest, width);
    }
    auto const chosen = chosen_x_labels(labels.size(), widest, left, right);
    auto const muted = kit::theme_color(&kit::ThemePalette::text_muted, painter.app);
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        // From here on i is the label's index and j its place among the chosen ones. The position
        // callback expects the label's index.
        auto const i = chosen[j];
        // With two or more labels, the outer ones are aligned inwards and held to the left and
        // right limits so that they do not hang over the plot's ends. A lone label is centred on
        // its position.
        if (chosen.size() >= 2 && j == 0)
            paint_chart_text(painter, labels[i], std::max(position(i), left), y, ChartTextAlign::Left, muted);
        else if (chosen.size() >= 2 && j + 1 == chosen.size())
            paint_chart_text(painter, labels[i], std::min(position(i), right), y, ChartTextAlign::Right, muted);
        else
            paint_chart_text(painter, labels[i], position(i), y, ChartTextAlign::Center, muted);
    }
}

} // namespace kovex::features::ai_chat
