// Line and area charts over a label or numeric x axis with an optional marker, and candlestick
// charts with an optional volume pane.
#include <kovex/features/ai_chat/chart_kinds.h>

#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/features/ai_chat/chart_ops.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kovex::features::ai_chat {

namespace {

using kit::theme_color;
using kit::ThemePalette;

using Lines = std::vector<std::pair<std::string, gui::Hsla>>;

// The plot frame of a chart with the given value range, `top_gap` under the chart's top edge.
struct Frame {
    // Edges in the same coordinates as painter.x and painter.y. The y axis grows downward, so top
    // is the smaller number.
    float left, right, top, bottom;
};

// The left edge leaves room for the y labels, whose width depends on the value range, so lo and hi
// must be the ones later used to map values. The 18 px at the bottom hold the x labels, which are
// drawn 10 px below the frame.
Frame plot_frame(ChartPainter& painter, double lo, double hi, float top_gap)
{
    return { painter.x + y_label_column_width(painter, lo, hi), painter.x + painter.w - 6, painter.y + top_gap,
        painter.y + painter.h - 18 };
}

// Linear map that puts lo on bottom and hi on top: with lo 50, hi 100, top 0 and bottom 200, the
// value 75 lands at 100. It divides by hi - lo, so the two must differ.
float map_value(double value, double lo, double hi, float top, float bottom)
{
    return bottom - (bottom - top) * static_cast<float>((value - lo) / (hi - lo));
}

// Follows the run from left to right, then drops to the baseline and returns under the first point
// to close the shape. The run must not be empty, as front and back are read without a check.
void paint_area(ChartPainter& painter, std::vector<gui::Point<float>> const& run, float bottom, gui::Hsla color)
{
    gui::Path path;
    path.move_to(run.front());
    for (std::size_t i = 1; i < run.size(); ++i)
        path.line_to(run[i]);
    path.line_to({ run.back().x, bottom });
    path.line_to({ run.front().x, bottom });
    path.close();
    gui::Fill const fill = gui::linear_gradient(180, { color.opacity(0.28f), 0 }, { color.opacity(0), 1 });
    painter.window.paint_path({ std::move(path), fill, std::nullopt });
}

} // namespace

// Paints from back to front: legend, grid, axis labels, marker, series, and last the hover line,
// dots and tooltip, so that the tooltip covers the rest. It paints nothing if there are no x
// points or no value range.
void paint_series_chart(
    ChartPainter& painter, core::ChatChart::Series const& chart, std::optional<gui::Point<float>> hover)
{
    auto& app = painter.app;
    std::size_t const n = chart.x.size();
    if (n == 0)
        return;
    auto const range = series_value_range(chart.series);
    if (!range)
        return;
    double const lo = range->first;
    double const hi = range->second;
    // A single series needs no legend, so the plot then starts 6 px below the top instead of 20.
    bool const legend = chart.series.size() >= 2;
    if (legend) {
        Lines entries;
        for (std::size_t k = 0; k < chart.series.size(); ++k)
            entries.emplace_back(chart.series[k].name, chat_series_color(chart.series[k].name, k, app));
        paint_chart_legend(painter, entries, painter.x + 4, painter.y);
    }
    auto const frame = plot_frame(painter, lo, hi, legend ? 20 : 6);
    paint_y_grid(painter, lo, hi, frame.top, frame.bottom, frame.left, frame.right);

    auto const* values = std::get_if<core::ChartXAxis::Values>(&chart.x.points);
    auto const* labels = std::get_if<core::ChartXAxis::Labels>(&chart.x.points);
    double xmin = 0;
    // Without numeric x values the points sit at their indices, so five points span 0 to 4. A lone
    // point gets the span 0 to 1, which avoids a zero width and puts it on the left edge.
    double xmax = n == 1 ? 1 : static_cast<double>(n - 1);
    if (values) {
        // Starting from opposite infinities lets the first x that is not NaN set both ends.
        xmin = std::numeric_limits<double>::infinity();
        xmax = -xmin;
        for (double x : values->values)
            if (!std::isnan(x)) {
                xmin = std::min(xmin, x);
                xmax = std::max(xmax, x);
            }
    }
    // The floor avoids dividing by zero when all x values are equal; those points then fall on the
    // left edge.
    double const xrange = xmax - xmin > 1e-9 ? xmax - xmin : 1e-9;
    auto const map_x
        = [&](double xv) { return frame.left + (frame.right - frame.left) * static_cast<float>((xv - xmin) / xrange); };
    // Numeric x values keep their true spacing: 10, 20 and 50 land at 0, a quarter and the full
    // width. Labels are spaced evenly by index.
    auto const x_at = [&](std::size_t i) { return map_x(values ? values->values[i] : static_cast<double>(i)); };
    auto const y_of = [&](double v) { return map_value(v, lo, hi, frame.top, frame.bottom); };
    auto const muted = theme_color(&ThemePalette::text_muted, app);

    if (values) {
        auto const ticks = core::nice_axis_ticks(xmin, xmax, 5);
        auto const tick_labels = core::abbrev_axis_labels(ticks);
        for (std::size_t i = 0; i < ticks.size(); ++i)
            paint_chart_text(
                painter, tick_labels[i], map_x(ticks[i]), frame.bottom + 10, ChartTextAlign::Center, muted);
    } else if (labels) {
        paint_x_labels(painter, labels->labels, x_at, frame.bottom + 10, frame.left, frame.right);
    }

    // The marker uses the same x scale as the points, so on a label axis 2.5 lies midway between
    // the third and fourth labels. A marker outside the range is left out rather than moved to the
    // edge.
    if (chart.marker && xmin <= chart.marker->value && chart.marker->value <= xmax) {
        auto const amber = gui::rgb(marker_rgb);
        float const mx = map_x(chart.marker->value);
        paint_dashed_line(painter, { mx, frame.top }, { mx, frame.bottom }, amber);
        // The label goes on the side of the line with more room, so text near the right edge runs
        // left into the plot.
        bool const right_half = mx > (frame.left + frame.right) / 2;
        paint_chart_text(painter, chart.marker->label, right_half ? mx - 4 : mx + 4, frame.top + 7,
            right_half ? ChartTextAlign::Right : ChartTextAlign::Left, amber);
    }

    // Only unfilled charts with up to 40 points get a dot on each value.
    bool const dots = !chart.fill && n < 41;
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
        auto const& series = chart.series[k];
        auto const color = chat_series_color(series.name, k, app);
        // A missing value splits the line instead of being bridged. The values 1, 2, null, null, 5
        // give the runs {1, 2} and {5}; the second null adds nothing because the last run is still
        // empty. A trailing null leaves an empty run at the end.
        std::vector<std::vector<gui::Point<float>>> runs(1);
        for (std::size_t i = 0; i < std::min(series.values.size(), n); ++i) {
            if (series.values[i])
                runs.back().push_back({ x_at(i), y_of(*series.values[i]) });
            else if (!runs.back().empty())
                runs.emplace_back();
        }
        for (auto const& run : runs) {
            // An area needs at least two points to have any width; this test also keeps empty runs
            // away from paint_area.
            if (chart.fill && run.size() >= 2)
                paint_area(painter, run, frame.bottom, color);
            stroke_polyline(painter, run, 1.6f, color);
            if (dots)
                for (auto const& point : run)
                    fill_chart_quad(painter, { { point.x - 1.75f, point.y - 1.75f }, { 3.5f, 3.5f } }, color, 1.75f);
        }
    }

    auto const hp = chart_hover_point(painter, hover);
    // The 4 px of slack on both sides make the first and last points, which lie on the frame's
    // edges, easier to hit.
    if (!hp || hp->x < frame.left - 4 || hp->x > frame.right + 4)
        return;
    // Looks for the point nearest the pointer by scanning them all, since numeric x values need
    // not be evenly spaced. On a tie the earlier point stays.
    std::size_t at = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (std::fabs(x_at(i) - hp->x) < std::fabs(x_at(at) - hp->x))
            at = i;
    fill_chart_quad(
        painter, { { x_at(at), frame.top }, { 1, std::max(frame.bottom - frame.top, 0.0f) } }, muted.opacity(0.5f));
    // The first tooltip line names the x position: the label itself, or the number, abbreviated
    // unless the axis is called "Strike".
    Lines lines;
    if (labels)
        lines.emplace_back(labels->labels[at], muted);
    else
        lines.emplace_back(chart.x_label == "Strike" ? "Strike " + core::format_chat_chart_value(values->values[at])
                                                     : core::format_abbrev_amount(values->values[at]),
            muted);
    auto const text = theme_color(&ThemePalette::text, app);
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
        auto const& series = chart.series[k];
        // A series may be shorter than the x axis or have a gap at this point; it then gets
        // neither a dot nor a tooltip line.
        if (at >= series.values.size() || !series.values[at])
            continue;
        double const v = *series.values[at];
        // A 6 px square with a 3 px radius is a circle, shifted by 3 so that it is centred on the
        // point.
        fill_chart_quad(
            painter, { { x_at(at) - 3, y_of(v) - 3 }, { 6, 6 } }, chat_series_color(series.name, k, app), 3);
        auto const amount = core::format_abbrev_amount(v);
        lines.emplace_back(series.name.empty() ? amount : series.name + ": " + amount, text);
    }
    paint_chart_tooltip(painter, x_at(at), hp->y, lines);
}

void paint_candle_chart(
    ChartPainter& painter, core::ChatChart::Candles const& chart, std::optional<gui::Point<float>> hover)
{
    auto& app = painter.app;
    // The price range comes from lows and highs that are not NaN, and the largest volume decides
    // whether there is a volume pane at all.
    double lo0 = std::numeric_limits<double>::infinity();
    double hi0 = -lo0;
    double maxvol = 0;
    for (auto const& candle : chart.candles) {
        if (!std::isnan(candle.low))
            lo0 = std::min(lo0, candle.low);
        if (!std::isnan(candle.high))
            hi0 = std::max(hi0, candle.high);
        if (candle.volume && *candle.volume > maxvol)
            maxvol = *candle.volume;
    }
    // The bounds are still infinite when there are no candles or no usable low or high. Returning
    // here also ensures at least one candle for the divisions by m and for m - 1 below.
    if (!std::isfinite(lo0) || !std::isfinite(hi0))
        return;
    // Adds 6% of the range on each side, so lows of 100 and highs of 150 give an axis from 97 to
    // 153. The small minimum keeps a flat price such as 100 from giving map_value a zero divisor.
    double const pad = std::max((hi0 - lo0) * 0.06, 1e-6);
    double const lo = lo0 - pad;
    double const hi = hi0 + pad;
    auto const frame = plot_frame(painter, lo, hi, 6);
    // With volumes the lowest fifth of the frame becomes their pane: a 200 px frame gives it 40
    // px, and the tallest bar reaches 36 because 4 px stay free below the prices.
    float const pbottom = maxvol > 0 ? frame.bottom - 0.2f * (frame.bottom - frame.top) : frame.bottom;
    float const vh = frame.bottom - pbottom - 4;
    paint_y_grid(painter, lo, hi, frame.top, pbottom, frame.left, frame.right);

    auto const m = chart.candles.size();
    float const slot = (frame.right - frame.left) / static_cast<float>(m);
    // The body takes 70% of its slot, from 1 to 14 px, so a 10 px slot gives a 7 px body.
    float const bw = std::clamp(slot * 0.7f, 1.0f, 14.0f);
    auto const centre = [&](std::size_t i) { return frame.left + (static_cast<float>(i) + 0.5f) * slot; };
    auto const y_of = [&](double v) { return map_value(v, lo, hi, frame.top, pbottom); };
    for (std::size_t i = 0; i < m; ++i) {
        auto const& candle = chart.candles[i];
        // A candle that closes exactly where it opened counts as up.
        auto const color = theme_color(candle.close >= candle.open ? &ThemePalette::up : &ThemePalette::down, app);
        float const cx = centre(i);
        if (maxvol > 0 && candle.volume) {
            float const vb = static_cast<float>(*candle.volume / maxvol) * vh;
            fill_chart_quad(painter, { { cx - bw / 2, frame.bottom - vb }, { std::max(bw, 0.0f), std::max(vb, 0.0f) } },
                color.opacity(0.3f));
        }
        float const high = y_of(candle.high);
        // The wick runs from high to low; y grows downward, so the high is the rectangle's top
        // edge.
        fill_chart_quad(painter, { { cx - 0.5f, high }, { 1, std::max(y_of(candle.low) - high, 0.0f) } }, color);
        float const open = y_of(candle.open);
        float const close = y_of(candle.close);
        // The smaller y of open and close is the body's top whichever way the price moved. The
        // minimum height of 1 px keeps a candle with equal open and close visible.
        fill_chart_quad(painter,
            { { cx - bw / 2, std::min(open, close) }, { std::max(bw, 0.0f), std::max(std::fabs(open - close), 1.0f) } },
            color);
    }
    std::vector<std::string> labels;
    labels.reserve(m);
    for (auto const& candle : chart.candles)
        labels.push_back(candle.label);
    paint_x_labels(painter, labels, centre, frame.bottom + 10, frame.left, frame.right);

    auto const hp = chart_hover_point(painter, hover);
    if (!hp || hp->x < frame.left || hp->x > frame.right)
        return;
    // Each slot belongs to its candle, so no nearest-point search is needed: with the left edge at
    // 40 and slots of 10, a pointer at 67 gives 2.7 and picks index 2. On the right edge the
    // division can yield m, hence the clamp to m - 1.
    auto const i = static_cast<std::size_t>(
        std::clamp(std::floor((hp->x - frame.left) / slot), 0.0f, static_cast<float>(m - 1)));
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    // Uses frame.bottom and not pbottom, so the hover line crosses the volume pane as well.
    fill_chart_quad(
        painter, { { centre(i), frame.top }, { 1, std::max(frame.bottom - frame.top, 0.0f) } }, muted.opacity(0.5f));
    auto const& candle = chart.candles[i];
    auto const text = theme_color(&ThemePalette::text, app);
    using core::format_abbrev_amount;
    Lines lines { { candle.label, muted },
        { "O " + format_abbrev_amount(candle.open) + "  H " + format_abbrev_amount(candle.high), text },
        { "L " + format_abbrev_amount(candle.low) + "  C " + format_abbrev_amount(candle.close), text } };
    if (candle.volume)
        lines.emplace_back("Vol " + format_abbrev_amount(*candle.volume), text);
    paint_chart_tooltip(painter, centre(i), hp->y, lines);
}

} // namespace kovex::features::ai_chat
