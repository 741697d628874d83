// The volatility surface painter: gap-filled rows become quads sorted back to front under the
// view's rotation; the hover picks the nearest quoted grid point within 24 px.
#include <kovex/features/ai_chat/surface_chart.h>

#include <kovex/core/assistant/chat_chart_axis.h>
#include <kovex/features/ai_chat/chart_ops.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <limits>

namespace kovex::features::ai_chat {

namespace {

using kit::theme_color;
using kit::ThemePalette;

// Five evenly spaced colour stops, lowest value first. surface_value_color relies on there being
// five: it scales by 4 and caps the lower stop at index 3, so adding or removing a stop means
// changing both numbers there.
constexpr std::array<std::uint32_t, 5> ramp { 0x440154, 0x3B528B, 0x21918C, 0x5EC962, 0xFDE725 };
// Sits below the lowest surface point, which nz places at -0.55, so the floor and its grid do not
// touch the surface.
constexpr float floor_z = -0.62f;
constexpr std::uint32_t spot_rgb = 0xF59E0B;

struct Projected {
    gui::Point<float> point;
    float depth { 0 };
};

// One quad of the surface, already projected. The depth and value are averages over its four
// corners: depth decides the paint order, value the fill colour.
struct SurfaceCell {
    std::array<gui::Point<float>, 4> points;
    float depth { 0 };
    double value { 0 };
};

// Turns normalised chart coordinates into pixels. The sines and cosines are stored so that
// projecting many points does not recompute them; the defaults stand for no rotation. The scale
// starts at 0, which would collapse every point onto the centre, so it must be set before use.
struct View {
    float scale { 0 };
    float cx { 0 };
    float cy { 0 };
    float cyaw { 1 };
    float syaw { 0 };
    float cp { 1 };
    float sp { 0 };

    // Yaw turns X and Y about the vertical axis, then pitch tilts the result towards the viewer.
    // Screen y grows downwards, hence the subtraction. A larger depth is farther away: both the
    // cell sort and the choice of near and far edges depend on that sign.
    Projected project(float X, float Y, float Z) const
    {
        float const rx = X * cyaw - Y * syaw;
        float const ry = X * syaw + Y * cyaw;
        return { { cx + scale * rx, cy - scale * (ry * sp + Z * cp) }, ry * cp - Z * sp };
    }
};

// NaN entries are skipped. With nothing left, or an empty input, the result is the reversed pair
// of plus and minus infinity, so low is then greater than high.
std::pair<double, double> finite_range(std::vector<double> const& values)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (double v : values)
        if (!std::isnan(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return { lo, hi };
}

} // namespace

// Maps 0 to 1 onto the ramp, with NaN treated as 0 and values outside the range held at its ends.
// For t = 0.6, s is 2.4, so the colour lies 0.4 of the way from stop 2 to stop 3.
gui::Hsla surface_value_color(double t)
{
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
    double const s = 4 * t;
    // At t = 1, s is exactly 4; the cap keeps k at 3 so that k + 1 is still a valid index, and the
    // fraction becomes 1, which gives the last stop.
    auto const k = std::min<std::size_t>(static_cast<std::size_t>(std::floor(s)), 3);
    return gui::rgb(kit::mix_rgb(ramp[k + 1], ramp[k], static_cast<float>(s - static_cast<double>(k))));
}

// Paints in layers, and later calls cover earlier ones: floor, grid, value axis and spot line
// first, then the cells, then labels, colour bar and hover. Moving a step changes what hides what.
// Everything placed in the chart goes through the same normalisers and View, so the hover finds
// points where the cells were drawn.
void paint_surface_chart(ChartPainter& painter, core::ChatChart::Surface const& surface, AnswerChartPaint const& state)
{
    auto const muted = theme_color(&ThemePalette::text_muted, painter.app);
    auto const border = theme_color(&ThemePalette::border, painter.app);
    float const x = painter.x, y = painter.y, w = painter.w, h = painter.h;
    auto const no_data = [&] {
        std::string const text = "No data for this side";
        paint_chart_text_at(painter, text, x + w / 2 - chart_text_width(painter, text) / 2, y + h / 2 - 7, muted);
    };
    if (surface.layers.empty()) {
        no_data();
        return;
    }
    // 1. The side, rows gap-filled.
    auto const& side = surface.layers[std::min<std::size_t>(state.layer, surface.layers.size() - 1)];
    // The filled copy feeds the ranges and the cells. The hover reads side.rows instead, so it
    // reports quoted values and not filled ones.
    std::vector<std::vector<std::optional<double>>> rows;
    rows.reserve(side.rows.size());
    for (auto const& row : side.rows)
        rows.push_back(fill_row_gaps(row));
    // 2, 3. Ranges.
    double zmin = std::numeric_limits<double>::infinity();
    double zmax = -std::numeric_limits<double>::infinity();
    for (auto const& row : rows)
        for (auto const& v : row)
            if (v && !std::isnan(*v)) {
                zmin = std::min(zmin, *v);
                zmax = std::max(zmax, *v);
            }
    // Still infinite means that no usable value was found, so there is no range to scale by.
    if (!std::isfinite(zmin)) {
        no_data();
        return;
    }
    // The small minimum avoids a division by zero when every value is equal; such a surface lies
    // flat at -0.55 and takes the first ramp colour.
    double const zr = std::max(zmax - zmin, 1e-9);
    auto const [xmin, xmax] = finite_range(surface.x);
    auto const [ymin, ymax] = finite_range(surface.y);
    double const xr = std::max(xmax - xmin, 1e-9);
    double const yr = std::max(ymax - ymin, 1e-9);
    // Strikes and days are mapped to -1 to 1, values to -0.55 to 0.55. With strikes from 100 to
    // 200, 150 becomes 50 / 100 * 2 - 1 = 0.
    auto const nx = [&](double strike) { return static_cast<float>((strike - xmin) / xr * 2 - 1); };
    auto const ny = [&](double dte) { return static_cast<float>((dte - ymin) / yr * 2 - 1); };
    auto const nz = [&](double value) { return static_cast<float>((value - zmin) / zr * 1.1 - 0.55); };

    View view;
    // The smaller of the two fits wins, so the drawing keeps its proportions. The 48 px taken from
    // the width leave room for the colour bar on the right. At 648 by 400, the width allows about
    // 193 and the height about 148, so 148 is used.
    view.scale = std::min((w - 48) / 3.1f, h / 2.7f);
    view.cx = x + 4 + (w - 48) / 2;
    view.cy = y + 6 + h / 2;
    view.cyaw = std::cos(state.rotation.yaw);
    view.syaw = std::sin(state.rotation.yaw);
    view.cp = std::cos(state.rotation.pitch);
    view.sp = std::sin(state.rotation.pitch);

    // 4. Ticks.
    auto const strike_ticks = core::nice_axis_ticks(xmin, xmax, 5);
    auto const dte_ticks = core::nice_axis_ticks(ymin, ymax, 4);
    auto const value_ticks = core::nice_axis_ticks(zmin, zmax, 4);

    // 5. Floor.
    std::array<std::pair<float, float>, 4> const corners { { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } } };
    std::array<gui::Point<float>, 4> floor;
    for (std::size_t i = 0; i < 4; ++i)
        floor[i] = view.project(corners[i].first, corners[i].second, floor_z).point;
    fill_polygon(painter, floor, theme_color(&ThemePalette::hover_bg, painter.app).opacity(0.5f));
    // 6. Floor grid.
    auto const floor_line = [&](float x0, float y0, float x1, float y1) {
        std::array const line { view.project(x0, y0, floor_z).point, view.project(x1, y1, floor_z).point };
        stroke_polyline(painter, line, 1, border);
    };
    for (double tick : strike_ticks)
        floor_line(nx(tick), -1, nx(tick), 1);
    for (double tick : dte_ticks)
        floor_line(-1, ny(tick), 1, ny(tick));
    // 7. Value axis at the backmost floor corner (the later one on equal depth).
    std::size_t back = 0;
    for (std::size_t i = 1; i < 4; ++i)
        if (view.project(corners[i].first, corners[i].second, floor_z).depth
            >= view.project(corners[back].first, corners[back].second, floor_z).depth)
            back = i;
    auto const [bxn, byn] = corners[back];
    {
        std::array const axis { view.project(bxn, byn, floor_z).point, view.project(bxn, byn, nz(zmax)).point };
        stroke_polyline(painter, axis, 1, border);
    }
    auto const value_labels = core::abbrev_axis_labels(value_ticks);
    for (std::size_t i = 0; i < value_ticks.size(); ++i) {
        auto const at = view.project(bxn, byn, nz(value_ticks[i])).point;
        fill_chart_quad(painter, { { at.x - 3, at.y }, { 6, 1 } }, border);
        auto const& label = value_labels[i];
        paint_chart_text_at(painter, label, at.x - 5 - chart_text_width(painter, label), at.y - 7, muted);
    }
    // 8. Spot line.
    if (surface.spot && *surface.spot >= xmin && *surface.spot <= xmax) {
        float const xs = nx(*surface.spot);
        paint_dashed_line(
            painter, view.project(xs, -1, floor_z).point, view.project(xs, 1, floor_z).point, gui::rgb(spot_rgb));
    }
    // 9-11. Cells, back to front.
    std::size_t const row_count = std::min(rows.size(), surface.y.size());
    std::size_t const column_count = rows.empty() ? 0 : std::min(rows.front().size(), surface.x.size());
    std::vector<SurfaceCell> cells;
    // Writing r + 1 < row_count, not r < row_count - 1, keeps the unsigned arithmetic from
    // wrapping when there are no rows.
    for (std::size_t r = 0; r + 1 < row_count; ++r)
        for (std::size_t c = 0; c + 1 < column_count; ++c) {
            // The corners run round the cell, not row by row; otherwise the quad would be drawn as
            // a crossed shape.
            std::array<std::pair<std::size_t, std::size_t>, 4> const at { { { r, c }, { r, c + 1 }, { r + 1, c + 1 },
                { r + 1, c } } };
            SurfaceCell cell;
            bool complete = true;
            for (std::size_t i = 0; i < 4 && complete; ++i) {
                auto const [rr, cc] = at[i];
                // Rows may differ in length, so the column is checked against its own row. One
                // missing corner drops the whole cell and leaves a hole.
                if (cc >= rows[rr].size() || !rows[rr][cc]) {
                    complete = false;
                    break;
                }
                double const v = *rows[rr][cc];
                auto const p = view.project(nx(surface.x[cc]), ny(surface.y[rr]), nz(v));
                cell.points[i] = p.point;
                cell.depth += p.depth / 4;
                cell.value += v / 4;
            }
            if (complete)
                cells.push_back(cell);
        }
    // Farthest first, so nearer cells paint over those behind them. std::strong_order gives a
    // total order even for NaN depths, which a plain comparison would not, and the stable sort
    // keeps cells of equal depth in row and column order from frame to frame.
    std::stable_sort(cells.begin(), cells.end(),
        [](SurfaceCell const& a, SurfaceCell const& b) { return std::strong_order(a.depth, b.depth) > 0; });
    bool const light = kit::is_light_preset(kit::active_theme_preset(painter.app));
    auto const edge = gui::Hsla { 0, 0, light ? 1.0f : 0.0f, 0.35f };
    for (auto const& cell : cells) {
        fill_polygon(painter, cell.points, surface_value_color((cell.value - zmin) / zr));
        // The first point is repeated to close the outline.
        std::array const outline { cell.points[0], cell.points[1], cell.points[2], cell.points[3], cell.points[0] };
        stroke_polyline(painter, outline, 0.5f, edge);
    }
    // 12. Strike labels along the nearest floor edge.
    float const yl = view.project(0, 1, floor_z).depth > view.project(0, -1, floor_z).depth ? -1.12f : 1.12f;
    auto const strike_labels = core::abbrev_axis_labels(strike_ticks);
    for (std::size_t i = 0; i < strike_ticks.size(); ++i) {
        auto const at = view.project(nx(strike_ticks[i]), yl, floor_z).point;
        auto const label = "$" + strike_labels[i];
        paint_chart_text_at(painter, label, at.x - chart_text_width(painter, label) / 2, at.y + 6 - 7, muted);
    }
    // 13. DTE labels along the near side edge.
    float const xl = view.project(1, 0, floor_z).depth > view.project(-1, 0, floor_z).depth ? -1.1f : 1.1f;
    auto const dte_labels = core::abbrev_axis_labels(dte_ticks);
    for (std::size_t i = 0; i < dte_ticks.size(); ++i) {
        auto const at = view.project(xl, ny(dte_ticks[i]), floor_z).point;
        paint_chart_text(painter, dte_labels[i] + "d", at.x, at.y + 4,
            at.x <= view.cx ? ChartTextAlign::Right : ChartTextAlign::Left, muted);
    }
    // 14-16. Colour bar, its title and scale.
    float const bx = x + w - 38;
    float const top = y + 18;
    float const bottom = y + h - 18;
    float const step = (bottom - top) / 24;
    // Band 0 is the top and takes the highest colour: q = 0 gives 1 - 0.5 / 24, about 0.98. Each
    // band is half a pixel taller than its step to hide seams, and the maximum stops a very low
    // chart from producing a negative height.
    for (int q = 0; q < 24; ++q)
        fill_chart_quad(painter, { { bx, top + static_cast<float>(q) * step }, { 8, std::max(step + 0.5f, 0.0f) } },
            surface_value_color(1 - (q + 0.5) / 24));
    paint_chart_text_at(
        painter, surface.z_label, bx + 4 - chart_text_width(painter, surface.z_label) / 2, y + 8 - 7, muted);
    for (std::size_t i = 0; i < value_ticks.size(); ++i)
        paint_chart_text_at(painter, value_labels[i], bx + 11,
            bottom - static_cast<float>((value_ticks[i] - zmin) / zr) * (bottom - top) - 7, muted);
    // 17. Hover: the nearest quoted point within 24 px, never while dragging.
    auto const hover = chart_hover_point(painter, state.hover);
    if (!hover || state.dragging)
        return;
    struct Hit {
        gui::Point<float> point;
        std::size_t r, c;
        double value;
    };
    std::optional<Hit> best;
    // This is 24 squared, compared with squared distances to avoid a square root. The comparison
    // is strict, so a point exactly 24 px away is not picked, and on a tie the earlier row and
    // column stay.
    float best_distance = 576;
    for (std::size_t r = 0; r < side.rows.size() && r < surface.y.size(); ++r)
        for (std::size_t c = 0; c < side.rows[r].size() && c < column_count; ++c) {
            auto const& v = side.rows[r][c];
            if (!v || std::isnan(*v))
                continue;
            auto const p = view.project(nx(surface.x[c]), ny(surface.y[r]), nz(*v)).point;
            float const dx = p.x - hover->x, dy = p.y - hover->y;
            float const distance = dx * dx + dy * dy;
            if (distance < best_distance) {
                best_distance = distance;
                best = Hit { p, r, c, *v };
            }
        }
    if (!best)
        return;
    // The corner radius is half the side, so the square shows as a dot centred on the point.
    fill_chart_quad(painter, { { best->point.x - 3.5f, best->point.y - 3.5f }, { 7, 7 } },
        theme_color(&ThemePalette::text, painter.app), 3.5f);
    std::optional<std::string> label;
    // There may be fewer expiry labels than rows; the label then stays empty and the days to
    // expiry are passed on alone.
    if (best->r < surface.expiry_labels.size())
        label = surface.expiry_labels[best->r];
    auto const lines = surface_hover_lines(surface.x[best->c], surface.y[best->r], label, best->value);
    paint_chart_tooltip(painter, best->point.x, best->point.y,
        { { lines[0], muted }, { lines[1], muted }, { lines[2], theme_color(&ThemePalette::text, painter.app) } });
}

} // namespace kovex::features::ai_chat
