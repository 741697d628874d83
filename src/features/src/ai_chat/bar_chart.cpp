// Bar charts, as vertical columns or one horizontal row per category, and pie or donut charts
// with their legend.
#include <kovex/features/ai_chat/chart_kinds.h>

#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/features/ai_chat/chart_ops.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kovex::features::ai_chat {

namespace {

using kit::theme_color;
using kit::ThemePalette;

using Lines = std::vector<std::pair<std::string, gui::Hsla>>;

// A series may hold fewer values than the chart has labels. Reading past its end gives the same
// result as a missing value, so callers can loop over the labels without checking each series'
// length.
std::optional<double> value_at(core::ChartSeries const& series, std::size_t i)
{
    return i < series.values.size() ? series.values[i] : std::nullopt;
}

// Missing values count as 0 and NaN ones are skipped; the range always holds 0.
std::pair<double, double> bar_range(core::ChatChart::Category const& chart)
{
    // Starting both ends at 0 keeps the baseline inside the range, which lets bars of either sign
    // grow from it.
    double lo = 0;
    double hi = 0;
    for (std::size_t i = 0; i < chart.labels.size(); ++i) {
        double positive = 0;
        double negative = 0;
        for (auto const& series : chart.series) {
            double const v = value_at(series, i).value_or(0);
            if (std::isnan(v))
                continue;
            // Stacked charts add up each sign separately per category: 3, -2 and 4 reach from -2
            // to 7. Side-by-side bars count one by one, so the same values reach from -2 to 4.
            if (chart.stacked)
                (v >= 0 ? positive : negative) += v;
            else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (chart.stacked) {
            lo = std::min(lo, negative);
            hi = std::max(hi, positive);
        }
    }
    // When every value is 0 or missing, both ends are 0. Widening the range to 0..1 keeps the
    // callers' division by hi - lo from dividing by zero.
    if (hi - lo < 1e-12)
        hi = lo + 1;
    return { lo, hi };
}

// A category's running totals: a stacked bar starts where the bars of its sign ended.
struct Stack {
    double positive { 0 };
    double negative { 0 };

    // Returns where a bar starts and ends, in value units. Stacked calls depend on order: 3, -2, 4
    // give {0, 3}, {0, -2}, {3, 7}. Each category therefore needs a fresh Stack, fed in series
    // order.
    std::pair<double, double> span(double value, bool stacked)
    {
        if (!stacked)
            return { 0, value };
        double& base = value >= 0 ? positive : negative;
        double const from = base;
        base += value;
        return { from, base };
    }
};

// Builds the tooltip text: a muted header, then one line per series that has a value for category
// i. A series without a name shows just its amount, with no leading colon.
Lines value_lines(core::ChatChart::Category const& chart, std::size_t i, std::string header, gui::App& app)
{
    Lines lines { { std::move(header), theme_color(&ThemePalette::text_muted, app) } };
    auto const text = theme_color(&ThemePalette::text, app);
    for (auto const& series : chart.series)
        if (auto const v = value_at(series, i)) {
            auto const amount = core::format_abbrev_amount(*v);
            lines.emplace_back(series.name.empty() ? amount : series.name + ": " + amount, text);
        }
    return lines;
}

// Needs at least one label and one series, since the layout divides by both counts;
// paint_bar_chart checks this first.
void paint_columns(
    ChartPainter& painter, core::ChatChart::Category const& chart, std::optional<gui::Point<float>> hover)
{
    auto const [lo, hi] = bar_range(chart);
    // The left edge depends on how wide the axis labels for this range are, so the range must be
    // known first.
    float const left = painter.x + y_label_column_width(painter, lo, hi);
    float const right = painter.x + painter.w - 6;
    float const top = painter.y + 6;
    float const bottom = painter.y + painter.h - 18;
    paint_y_grid(painter, lo, hi, top, bottom, left, right);
    auto const m = chart.labels.size();
    auto const s = chart.series.size();
    float const slot = (right - left) / static_cast<float>(m);
    // The bars of a category share three quarters of its slot and the rest is spacing. With 300 px
    // and 40 categories, a slot is 7.5 px and the group 5.625 px; two series get about 2.8 px
    // each.
    float const g = std::max(slot * 0.75f, 1.0f);
    float const bw = g / static_cast<float>(s);
    // Screen y grows downwards, so lo lands on bottom and hi on top. For a range of -10 to 30, the
    // value 0 sits a quarter of the way up.
    auto const y_of = [&, lo = lo, hi = hi](
                          double v) { return bottom - (bottom - top) * static_cast<float>((v - lo) / (hi - lo)); };
    for (std::size_t i = 0; i < m; ++i) {
        float const gx = left + (static_cast<float>(i) + 0.5f) * slot - g / 2;
        Stack stack;
        for (std::size_t j = 0; j < s; ++j) {
            auto const v = value_at(chart.series[j], i);
            // A missing value leaves a gap. Side-by-side bars are placed by series index, so the
            // others keep their positions.
            if (!v)
                continue;
            float const x = chart.stacked ? gx : gx + static_cast<float>(j) * bw;
            float const width = chart.stacked ? g : std::max(bw, 1.0f);
            auto const [from, to] = stack.span(*v, chart.stacked);
            float const y0 = y_of(from);
            float const y1 = y_of(to);
            // A negative bar ends below its start, hence the minimum and the absolute height. The
            // 1 px floor keeps a zero value visible as a thin line.
            fill_chart_quad(painter, { { x, std::min(y0, y1) }, { width, std::max(std::fabs(y1 - y0), 1.0f) } },
                bar_series_color(chart.series, j, *v, painter.app));
        }
    }
    paint_x_labels(
        painter, chart.labels, [&](std::size_t i) { return left + (static_cast<float>(i) + 0.5f) * slot; }, bottom + 10,
        left, right);
    auto const hp = chart_hover_point(painter, hover);
    if (!hp || hp->x < left || hp->x > right)
        return;
    // A pointer exactly on the right edge would give index m, so the clamp holds it at the last
    // category.
    auto const i
        = static_cast<std::size_t>(std::clamp(std::floor((hp->x - left) / slot), 0.0f, static_cast<float>(m - 1)));
    paint_chart_tooltip(painter, hp->x, hp->y, value_lines(chart, i, chart.labels[i], painter.app));
}

void paint_rows(ChartPainter& painter, core::ChatChart::Category const& chart, std::optional<gui::Point<float>> hover)
{
    auto& app = painter.app;
    auto const [lo, hi] = bar_range(chart);
    auto const m = chart.labels.size();
    auto const s = chart.series.size();
    float rtop = painter.y + 2;
    // The legend appears only with two or more series and pushes the rows down to make room for
    // itself.
    if (s >= 2) {
        Lines entries;
        for (std::size_t j = 0; j < s; ++j)
            entries.emplace_back(chart.series[j].name, chat_series_color(chart.series[j].name, j, app));
        paint_chart_legend(painter, entries, painter.x + 4, painter.y);
        rtop = painter.y + 18;
    }
    float widest = 0;
    for (auto const& label : chart.labels) {
        float const width = chart_text_width(painter, label);
        if (!std::isnan(width))
            widest = std::max(widest, width);
    }
    // The label column fits the widest label but takes at most 38% of the width; longer labels are
    // truncated when drawn.
    float const lw = std::min(widest, painter.w * 0.38f);
    float const vl = widest_value_label(painter, chart) + 6;
    // Space for value labels is kept on the left only if the range goes below 0, and on the right
    // only if it goes above. If the widest label is 30 px, vl is 36, and a range of -5 to 10 gives
    // up 36 px on both sides.
    float const bl = painter.x + lw + 8 + (lo < 0 ? vl : 0);
    float const br = hi > 0 ? painter.x + painter.w - vl : painter.x + painter.w - 4;
    float const pw = br - bl;
    auto const x_of = [&, lo = lo, hi = hi](double v) { return bl + pw * static_cast<float>((v - lo) / (hi - lo)); };
    float const rh = (painter.y + painter.h - 2 - rtop) / static_cast<float>(m);
    // A row with a single bar line uses 68% of its height, up to 16 px. Side-by-side bars split
    // the height left after 3 px above and below, up to 12 px each: a 30 px row with two series
    // gives 12.
    float const t
        = chart.stacked || s == 1 ? std::min(rh * 0.68f, 16.0f) : std::min((rh - 6) / static_cast<float>(s), 12.0f);
    auto const hp = chart_hover_point(painter, hover);
    std::optional<std::size_t> hovered;
    // Pointing at the legend area above rtop selects no row, while a point below the last row is
    // clamped to it.
    if (hp && hp->y >= rtop)
        hovered
            = static_cast<std::size_t>(std::clamp(std::floor((hp->y - rtop) / rh), 0.0f, static_cast<float>(m - 1)));
    auto const text = theme_color(&ThemePalette::text, app);
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    for (std::size_t i = 0; i < m; ++i) {
        float const row_top = rtop + static_cast<float>(i) * rh;
        // The highlight is painted first so that the label and bars lie on top of it.
        if (hovered == i)
            fill_chart_quad(
                painter, { { painter.x, row_top }, { painter.w, rh } }, theme_color(&ThemePalette::hover_bg, app));
        paint_chart_text(painter, truncate_chart_text(painter, chart.labels[i], lw), painter.x + lw, row_top + rh / 2,
            ChartTextAlign::Right, text);
        Stack stack;
        for (std::size_t j = 0; j < s; ++j) {
            auto const v = value_at(chart.series[j], i);
            if (!v)
                continue;
            auto const [from, to] = stack.span(*v, chart.stacked);
            float bar_top = row_top + (rh - t) / 2;
            if (!chart.stacked && s >= 2)
                bar_top = row_top + 3 + static_cast<float>(j) * t;
            float const x0 = x_of(from);
            float const x1 = x_of(to);
            // Drawing t - 1 leaves a 1 px gap between neighbouring side-by-side bars.
            fill_chart_quad(painter, { { std::min(x0, x1), bar_top }, { std::max(std::fabs(x1 - x0), 1.0f), t - 1 } },
                bar_series_color(chart.series, j, *v, app), 2);
            if (!chart.stacked) {
                bool const up = *v >= 0;
                paint_chart_text(painter, core::format_abbrev_amount(*v), up ? x1 + 4 : x1 - 4, bar_top + t / 2,
                    up ? ChartTextAlign::Left : ChartTextAlign::Right, muted);
            }
        }
        // A stacked row shows its net total after the positive part: 5 and -2 print 3, placed just
        // past the end of the 5.
        if (chart.stacked && stack.positive != 0)
            paint_chart_text(painter, core::format_abbrev_amount(stack.negative + stack.positive),
                x_of(stack.positive) + 4, row_top + rh / 2, ChartTextAlign::Left, muted);
    }
    // The zero line is drawn after the bars so they don't cover it. Without negative values, zero
    // is simply the left edge of the plot.
    if (lo < 0)
        fill_chart_quad(painter, { { x_of(0), rtop }, { 1, std::max(static_cast<float>(m) * rh, 0.0f) } },
            theme_color(&ThemePalette::border, app));
    if (!hovered || chart.labels[*hovered].empty())
        return;
    // With one series, the tooltip appears only when the label was too wide for its column. The
    // negated comparison makes a NaN width count as fitting.
    if (s == 1 && !(chart_text_width(painter, chart.labels[*hovered]) > lw))
        return;
    // hovered is set only when hp holds a point, so hp can be dereferenced here.
    paint_chart_tooltip(painter, hp->x, hp->y, value_lines(chart, *hovered, chart.labels[*hovered], app));
}

} // namespace

// Measures the same formatted text that paint_rows puts beside its bars, and returns 0 when there
// are no values.
float widest_value_label(ChartPainter& painter, core::ChatChart::Category const& chart)
{
    float widest = 0;
    for (auto const& series : chart.series)
        for (auto const& v : series.values)
            if (v) {
                float const width = chart_text_width(painter, core::format_abbrev_amount(*v));
                if (!std::isnan(width))
                    widest = std::max(widest, width);
            }
    return widest;
}

void paint_bar_chart(
    ChartPainter& painter, core::ChatChart::Category const& chart, std::optional<gui::Point<float>> hover)
{
    // Both painters divide by these counts and use m - 1 as the last index, which would wrap
    // around for an empty chart.
    if (chart.labels.empty() || chart.series.empty())
        return;
    // Up to 30 categories are drawn as rows; from 31 on they become columns.
    if (chart.labels.size() >= 31)
        paint_columns(painter, chart, hover);
    else
        paint_rows(painter, chart, hover);
}

void paint_pie_chart(ChartPainter& painter, core::ChatChart::Pie const& chart, std::optional<gui::Point<float>> hover)
{
    auto& app = painter.app;
    double total = 0;
    for (auto const& slice : chart.slices)
        total += slice.value;
    // Written as a negation so that a NaN total is rejected along with zero and negative ones,
    // before anything is divided by it.
    if (!(total > 0))
        return;
    // The radius is limited by both height and width: a 400 by 200 area gives min(96, 88) = 88.
    // The 8 px taken off the height leave room for the hovered slice, which grows by 4.
    float const r = std::max(std::min((painter.h - 8) / 2, painter.w * 0.22f), 20.0f);
    float const cx = painter.x + r + 6;
    float const cy = painter.y + painter.h / 2;
    float const ri = chart.donut ? 0.58f * r : 0;
    constexpr double two_pi = 2 * std::numbers::pi;

    std::optional<std::size_t> hovered;
    auto const hp = chart_hover_point(painter, hover);
    if (hp) {
        float const d = std::hypot(hp->x - cx, hp->y - cy);
        if (ri <= d && d <= r + 6) {
            // atan2 measures from the right, and clockwise because y points down. The added
            // quarter turn puts 0 at the top, where the first slice starts. A pointer straight
            // left gives pi + pi/2, three quarters of the way round.
            double a = std::atan2(hp->y - cy, hp->x - cx) + std::numbers::pi / 2;
            if (a < 0)
                a += two_pi;
            // The first slice whose cumulative end reaches the angle is the hit. Values 1, 1, 2
            // end at pi/2, pi and 2 pi, so an angle of 3 pi/2 picks the third.
            double sum = 0;
            for (std::size_t i = 0; i < chart.slices.size(); ++i) {
                sum += two_pi * chart.slices[i].value / total;
                if (sum >= a) {
                    hovered = i;
                    break;
                }
            }
        }
    }
    // Colours repeat once there are more slices than palette entries. The legend uses this same
    // function, so its swatches match the slices.
    auto const slice_color = [&](std::size_t i) { return gui::rgb(series_palette[i % std::size(series_palette)]); };
    double start = -std::numbers::pi / 2;
    for (std::size_t i = 0; i < chart.slices.size(); ++i) {
        double const sweep = two_pi * chart.slices[i].value / total;
        float const ro = hovered == i ? r + 4 : r;
        // The arc is drawn as straight steps of at most 0.05 radians, and at least two: a quarter
        // circle takes 32.
        int const k = std::max(static_cast<int>(std::ceil(sweep / 0.05)), 2);
        std::vector<gui::Point<float>> points;
        points.reserve(static_cast<std::size_t>(2 * k + 2));
        auto const at = [&](double angle, float radius) {
            return gui::Point<float> { cx + radius * static_cast<float>(std::cos(angle)),
                cy + radius * static_cast<float>(std::sin(angle)) };
        };
        for (int j = 0; j <= k; ++j)
            points.push_back(at(start + j * sweep / k, ro));
        // A donut slice returns along the inner radius in reverse, so its outline doesn't cross
        // itself; a pie slice closes through the centre.
        if (chart.donut)
            for (int j = k; j >= 0; --j)
                points.push_back(at(start + j * sweep / k, ri));
        else
            points.push_back({ cx, cy });
        fill_polygon(painter, points, slice_color(i));
        start += sweep;
    }

    auto const n = static_cast<float>(chart.slices.size());
    float const lx = cx + r + 18;
    float const room = painter.x + painter.w - lx - 22;
    auto const text = theme_color(&ThemePalette::text, app);
    auto const muted = theme_color(&ThemePalette::text_muted, app);
    for (std::size_t i = 0; i < chart.slices.size(); ++i) {
        // Legend rows are 18 px apart and centred on the pie: three slices sit at cy - 18, cy and
        // cy + 18.
        float const rc = cy - 9 * n + 9 + 18 * static_cast<float>(i);
        auto const share = pie_share_text(chart.slices[i].value, total);
        paint_chart_text(painter, share, painter.x + painter.w - 4, rc, ChartTextAlign::Right, text);
        fill_chart_quad(painter, { { lx, rc - 4 }, { 8, 8 } }, slice_color(i), 4);
        // The label gets what the share text leaves over, but never less than 20 px.
        float const label_room = std::max(room - chart_text_width(painter, share), 20.0f);
        paint_chart_text(painter, truncate_chart_text(painter, chart.slices[i].label, label_room), lx + 13, rc,
            ChartTextAlign::Left, hovered == i ? text : muted);
    }
    if (!hovered)
        return;
    auto const& slice = chart.slices[*hovered];
    paint_chart_tooltip(painter, hp->x, hp->y,
        { { slice.label, muted },
            { fmt::format("{} \u00b7 {}", core::format_abbrev_amount(slice.value), pie_share_text(slice.value, total)),
                text } });
}

} // namespace kovex::features::ai_chat
