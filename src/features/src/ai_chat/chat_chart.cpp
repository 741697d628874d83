// The painter of answer charts: axes with round ticks, lines and areas, candles, bars, pie
// slices and a projected volatility surface, all from the chart record alone.
#include <kovex/features/ai_chat/chat_chart.h>

#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/features/ai_chat/chart_ops.h>
#include <kovex/features/ai_chat/chart_painter.h>
#include <kovex/features/ai_chat/surface_chart.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>
#include <gui/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace kovex::features::ai_chat {

namespace {

using kit::theme_color;
using kit::ThemePalette;

constexpr float axis_width = 44;
constexpr float label_height = 16;
constexpr float pad = 6;

struct Range {
    double low { std::numeric_limits<double>::infinity() };
    double high { -std::numeric_limits<double>::infinity() };

    void add(double value)
    {
        if (!std::isfinite(value))
            return;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool empty() const { return low > high; }
    double span() const { return high > low ? high - low : 1; }
};

gui::Hsla series_color(std::size_t index, gui::App& app)
{
    return chat_series_color("", index, app);
}

void paint_label(std::string const& text, gui::Point<float> origin, gui::Hsla color, gui::Window& window)
{
    auto run = window.text_style().to_run(text.size());
    run.color = color;
    std::array<gui::TextRun, 1> const runs { run };
    window.text_system().shape_line(text, 10, runs).paint(origin, 12, window);
}

void paint_rect(gui::Bounds bounds, gui::Hsla color, gui::Window& window)
{
    gui::Quad quad;
    quad.bounds = bounds;
    quad.background = color;
    window.paint_quad(quad);
}

// The value axis at the left of `plot` with its grid lines; returns the mapping's range.
Range paint_value_axis(gui::Bounds plot, Range range, gui::Window& window)
{
    gui::App& app = window.app();
    auto const ticks = core::nice_axis_ticks(range.low, range.high, 5);
    if (!ticks.empty()) {
        range.low = std::min(range.low, ticks.front());
        range.high = std::max(range.high, ticks.back());
    }
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    for (double tick : ticks) {
        float const y = plot.bottom() - static_cast<float>((tick - range.low) / range.span()) * plot.size.height;
        paint_rect({ { plot.left(), y }, { plot.size.width, 1 } }, theme_color(&ThemePalette::border, app), window);
        paint_label(core::format_abbrev_amount(tick), { plot.left() - axis_width + 2, y - 6 }, muted, window);
    }
    return range;
}

float to_y(gui::Bounds plot, Range range, double value)
{
    return plot.bottom() - static_cast<float>((value - range.low) / range.span()) * plot.size.height;
}

gui::Bounds plot_area(gui::Bounds bounds)
{
    return { { bounds.left() + axis_width, bounds.top() + pad },
        { std::max(1.0f, bounds.size.width - axis_width - pad),
            std::max(1.0f, bounds.size.height - pad - label_height) } };
}

void paint_series(
    gui::Bounds bounds, core::ChatChart::Series const& chart, AnswerChartPaint const& paint, gui::Window& window)
{
    gui::App& app = window.app();
    Range range;
    std::size_t count = chart.x.size();
    for (auto const& series : chart.series) {
        count = std::max(count, series.values.size());
        for (auto const& value : series.values)
            if (value)
                range.add(*value);
    }
    if (range.empty() || count == 0)
        return;
    auto const plot = plot_area(bounds);
    range = paint_value_axis(plot, range, window);
    auto const x_at = [&](std::size_t i) {
        return count == 1 ? plot.left() + plot.size.width / 2
                          : plot.left() + plot.size.width * static_cast<float>(i) / static_cast<float>(count - 1);
    };
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
        gui::Path line;
        bool open = false;
        for (std::size_t i = 0; i < chart.series[s].values.size(); ++i) {
            auto const& value = chart.series[s].values[i];
            if (!value) {
                open = false;
                continue;
            }
            gui::Point<float> const point { x_at(i), to_y(plot, range, *value) };
            if (open)
                line.line_to(point);
            else
                line.move_to(point);
            open = true;
        }
        window.paint_path(
            { std::move(line), chat_series_color(chart.series[s].name, s, app), gui::StrokeStyle { 1.6f, {} } });
    }
    if (auto const* labels = std::get_if<core::ChartXAxis::Labels>(&chart.x.points);
        labels && !labels->labels.empty()) {
        auto const muted = theme_color(&ThemePalette::text_muted, app);
        paint_label(labels->labels.front(), { plot.left(), plot.bottom() + 2 }, muted, window);
        paint_label(labels->labels.back(), { plot.right() - 60, plot.bottom() + 2 }, muted, window);
    }
    auto painter = chart_painter(bounds, window);
    auto const hover = chart_hover_point(painter, paint.hover);
    if (!hover || hover->x < plot.left() - 4 || hover->x > plot.right() + 4)
        return;
    // The position nearest the pointer (the lower on a tie), its crosshair, dots and values.
    std::size_t at = 0;
    for (std::size_t i = 1; i < count; ++i)
        if (std::fabs(x_at(i) - hover->x) < std::fabs(x_at(at) - hover->x))
            at = i;
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    paint_rect({ { x_at(at), plot.top() }, { 1, plot.size.height } }, muted.opacity(0.5f), window);
    std::vector<std::pair<std::string, gui::Hsla>> lines;
    if (auto const* labels = std::get_if<core::ChartXAxis::Labels>(&chart.x.points);
        labels && at < labels->labels.size())
        lines.emplace_back(labels->labels[at], muted);
    else if (auto const* values = std::get_if<core::ChartXAxis::Values>(&chart.x.points);
             values && at < values->values.size())
        lines.emplace_back(chart.x_label == "Strike" ? "Strike " + core::format_chat_chart_value(values->values[at])
                                                     : core::format_abbrev_amount(values->values[at]),
            muted);
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
        auto const& values = chart.series[s].values;
        if (at >= values.size() || !values[at])
            continue;
        float const y = to_y(plot, range, *values[at]);
        fill_chart_quad(
            painter, { { x_at(at) - 3, y - 3 }, { 6, 6 } }, chat_series_color(chart.series[s].name, s, app), 3);
        auto const amount = core::format_abbrev_amount(*values[at]);
        lines.emplace_back(chart.series[s].name.empty() ? amount : chart.series[s].name + ": " + amount,
            theme_color(&ThemePalette::text, app));
    }
    paint_chart_tooltip(painter, x_at(at), hover->y, lines);
}

void paint_candles(gui::Bounds bounds, core::ChatChart::Candles const& chart, gui::Window& window)
{
    gui::App& app = window.app();
    Range range;
    for (auto const& candle : chart.candles) {
        range.add(candle.low);
        range.add(candle.high);
    }
    if (range.empty())
        return;
    auto const plot = plot_area(bounds);
    range = paint_value_axis(plot, range, window);
    float const step = plot.size.width / static_cast<float>(chart.candles.size());
    for (std::size_t i = 0; i < chart.candles.size(); ++i) {
        auto const& candle = chart.candles[i];
        auto const color = theme_color(candle.close >= candle.open ? &ThemePalette::up : &ThemePalette::down, app);
        float const centre = plot.left() + step * (static_cast<float>(i) + 0.5f);
        float const high = to_y(plot, range, candle.high);
        paint_rect(
            { { centre - 0.5f, high }, { 1, std::max(1.0f, to_y(plot, range, candle.low) - high) } }, color, window);
        float const top = to_y(plot, range, std::max(candle.open, candle.close));
        float const bottom = to_y(plot, range, std::min(candle.open, candle.close));
        float const width = std::max(1.0f, step * 0.6f);
        paint_rect({ { centre - width / 2, top }, { width, std::max(1.0f, bottom - top) } }, color, window);
    }
}

void paint_bars(gui::Bounds bounds, core::ChatChart::Category const& chart, gui::Window& window)
{
    gui::App& app = window.app();
    std::size_t const rows = chart.labels.size();
    if (rows == 0 || chart.series.empty())
        return;
    Range range;
    range.add(0);
    for (std::size_t row = 0; row < rows; ++row) {
        double total = 0;
        for (auto const& series : chart.series) {
            double const value = row < series.values.size() ? series.values[row].value_or(0) : 0;
            if (chart.stacked)
                total += value;
            else
                range.add(value);
        }
        if (chart.stacked)
            range.add(total);
    }
    constexpr float label_width = 80;
    gui::Bounds const plot { { bounds.left() + label_width, bounds.top() + 4 },
        { std::max(1.0f, bounds.size.width - label_width - pad), std::max(1.0f, bounds.size.height - 8) } };
    float const row_height = plot.size.height / static_cast<float>(rows);
    auto const x_at = [&](double value) {
        return plot.left() + static_cast<float>((value - range.low) / range.span()) * plot.size.width;
    };
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    for (std::size_t row = 0; row < rows; ++row) {
        float const top = plot.top() + row_height * static_cast<float>(row);
        paint_label(chart.labels[row], { bounds.left() + 2, top + row_height / 2 - 6 }, muted, window);
        double stacked_at = 0;
        for (std::size_t s = 0; s < chart.series.size(); ++s) {
            auto const& values = chart.series[s].values;
            double const value = row < values.size() ? values[row].value_or(0) : 0;
            double const from = chart.stacked ? stacked_at : 0;
            double const to = from + value;
            stacked_at = to;
            float const band
                = chart.stacked ? row_height * 0.7f : row_height * 0.8f / static_cast<float>(chart.series.size());
            float const y
                = chart.stacked ? top + row_height * 0.15f : top + row_height * 0.1f + band * static_cast<float>(s);
            float const left = x_at(std::min(from, to));
            paint_rect({ { left, y }, { std::max(1.0f, x_at(std::max(from, to)) - left), std::max(1.0f, band - 1) } },
                chat_series_color(chart.series[s].name, s, app), window);
        }
    }
}

void paint_pie(gui::Bounds bounds, core::ChatChart::Pie const& chart, gui::Window& window)
{
    gui::App& app = window.app();
    double total = 0;
    for (auto const& slice : chart.slices)
        total += slice.value;
    if (!(total > 0))
        return;
    float const radius = std::max(4.0f, std::min(bounds.size.height, bounds.size.width / 2) / 2 - pad);
    gui::Point<float> const centre { bounds.left() + pad + radius, bounds.top() + bounds.size.height / 2 };
    double angle = -std::numbers::pi / 2;
    for (std::size_t i = 0; i < chart.slices.size(); ++i) {
        double const sweep = 2 * std::numbers::pi * chart.slices[i].value / total;
        gui::Path wedge;
        wedge.move_to(centre);
        int const steps = std::max(2, static_cast<int>(sweep * 24));
        for (int step = 0; step <= steps; ++step) {
            double const at = angle + sweep * step / steps;
            wedge.line_to({ centre.x + radius * static_cast<float>(std::cos(at)),
                centre.y + radius * static_cast<float>(std::sin(at)) });
        }
        wedge.close();
        window.paint_path({ std::move(wedge), series_color(i, app), std::nullopt });
        angle += sweep;
        float const legend_y = bounds.top() + 8 + 18 * static_cast<float>(i);
        paint_rect({ { centre.x + radius + 16, legend_y + 2 }, { 8, 8 } }, series_color(i, app), window);
        paint_label(
            chart.slices[i].label, { centre.x + radius + 30, legend_y }, theme_color(&ThemePalette::text, app), window);
        auto painter = chart_painter(bounds, window);
        paint_chart_text(painter, pie_share_text(chart.slices[i].value, total), bounds.right() - 4, legend_y + 6,
            ChartTextAlign::Right, theme_color(&ThemePalette::text, app));
    }
    if (chart.donut)
        window.paint_quad([&] {
            gui::Quad hole;
            float const inner = radius * 0.55f;
            hole.bounds = { { centre.x - inner, centre.y - inner }, { inner * 2, inner * 2 } };
            hole.corner_radii = { inner, inner, inner, inner };
            hole.background = theme_color(&ThemePalette::surface, app);
            return hole;
        }());
}

} // namespace

gui::Point<float> project_surface_point(gui::Bounds bounds, ChartRotation rotation, float x, float y, float z)
{
    // Turn about the vertical axis, then tilt towards the viewer; an orthographic view.
    float const cy = std::cos(rotation.yaw);
    float const sy = std::sin(rotation.yaw);
    float const rx = x * cy - y * sy;
    float const ry = x * sy + y * cy;
    float const cp = std::cos(rotation.pitch);
    float const sp = std::sin(rotation.pitch);
    float const height = (z * 2 - 1) * 0.6f;
    float const screen_y = ry * sp - height * cp;
    float const scale = std::min(bounds.size.width, bounds.size.height) * 0.35f;
    return { bounds.left() + bounds.size.width / 2 + rx * scale,
        bounds.top() + bounds.size.height / 2 + screen_y * scale };
}

void paint_answer_chart(
    gui::Bounds bounds, core::ChatChart const& chart, AnswerChartPaint const& paint, gui::Window& window)
{
    std::visit(
        [&](auto const& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, core::ChatChart::Surface>) {
                auto painter = chart_painter(bounds, window);
                paint_surface_chart(painter, kind, paint);
            } else if constexpr (std::is_same_v<Kind, core::ChatChart::Candles>)
                paint_candles(bounds, kind, window);
            else if constexpr (std::is_same_v<Kind, core::ChatChart::Series>)
                paint_series(bounds, kind, paint, window);
            else if constexpr (std::is_same_v<Kind, core::ChatChart::Category>)
                paint_bars(bounds, kind, window);
            else
                paint_pie(bounds, kind, window);
        },
        chart.kind);
}

} // namespace kovex::features::ai_chat
