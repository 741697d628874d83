// The Qt painter: quads, shadows, paths, glyph runs and sprites of a scene drawn with QPainter.
#include "painter.h"

#include "overloaded.h"

#include <gui/damage.h>

#include <QGlyphRun>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <type_traits>
#include <vector>

namespace gui {

namespace {

// Farther than any window reaches, in logical pixels.
constexpr qreal kSceneReach = 1 << 20;

QRectF to_qrect(Bounds const& bounds)
{
    return { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
}

QPointF to_qpoint(Point<Pixels> point)
{
    return { point.x, point.y };
}

// Horizontal and vertical radius of each corner.
struct Radii {
    QPointF top_left;
    QPointF top_right;
    QPointF bottom_right;
    QPointF bottom_left;
};

Radii circular(Corners<Pixels> const& r)
{
    return { { r.top_left, r.top_left }, { r.top_right, r.top_right }, { r.bottom_right, r.bottom_right },
        { r.bottom_left, r.bottom_left } };
}

bool is_square(QPointF radius)
{
    return radius.x() <= 0 || radius.y() <= 0;
}

// A rectangle with elliptical corners, clockwise from the top-left corner.
QPainterPath rounded_rect(QRectF const& rect, Radii const& r)
{
    QPainterPath path;
    double const left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    if (is_square(r.top_left))
        path.moveTo(left, top);
    else
        path.moveTo(left, top + r.top_left.y());
    if (!is_square(r.top_left))
        path.arcTo(QRectF(left, top, 2 * r.top_left.x(), 2 * r.top_left.y()), 180, -90);
    if (is_square(r.top_right)) {
        path.lineTo(right, top);
    } else {
        path.lineTo(right - r.top_right.x(), top);
        path.arcTo(QRectF(right - 2 * r.top_right.x(), top, 2 * r.top_right.x(), 2 * r.top_right.y()), 90, -90);
    }
    if (is_square(r.bottom_right)) {
        path.lineTo(right, bottom);
    } else {
        path.lineTo(right, bottom - r.bottom_right.y());
        path.arcTo(QRectF(right - 2 * r.bottom_right.x(), bottom - 2 * r.bottom_right.y(), 2 * r.bottom_right.x(),
                       2 * r.bottom_right.y()),
            0, -90);
    }
    if (is_square(r.bottom_left)) {
        path.lineTo(left, bottom);
    } else {
        path.lineTo(left + r.bottom_left.x(), bottom);
        path.arcTo(
            QRectF(left, bottom - 2 * r.bottom_left.y(), 2 * r.bottom_left.x(), 2 * r.bottom_left.y()), 270, -90);
    }
    path.closeSubpath();
    return path;
}

// Dash and gap lengths of a dashed border side `width` wide: dashes twice the width, gaps the
// width, neither under two device pixels so that the gaps stay visible.
std::pair<double, double> border_dash(double width, double scale_factor)
{
    double const minimum = 2 / std::max(scale_factor, 0.01);
    return { std::max(2 * width, minimum), std::max(width, minimum) };
}

// The dashes along a side of `length`, as spans from its start. A rounded corner is drawn as
// one solid piece the length of its radius (`start_corner`, `end_corner`; 0 for a square
// corner), followed by a gap; a square corner gets a dash. The gaps widen evenly so that the
// pattern fits; a side too short for a gap is solid.
std::vector<std::pair<double, double>> dash_spans(
    double length, double start_corner, double end_corner, double dash, double gap)
{
    double const straight = length - start_corner - end_corner;
    int const gapped_ends = (start_corner > 0) + (end_corner > 0);
    // straight = count * dash + (count - 1 + gapped_ends) * gap
    int const count = static_cast<int>(std::floor((straight + gap - gapped_ends * gap) / (dash + gap)));
    int const gaps = count - 1 + gapped_ends;
    if (straight <= 0 || count < 0 || gaps < 1 || (gapped_ends == 0 && count < 2))
        return { { 0, length } };
    double const widened_gap = (straight - count * dash) / gaps;
    std::vector<std::pair<double, double>> spans;
    spans.reserve(static_cast<std::size_t>(count) + 2);
    if (start_corner > 0)
        spans.emplace_back(0, start_corner);
    double position = start_corner + (start_corner > 0 ? widened_gap : 0);
    for (int i = 0; i < count; ++i) {
        spans.emplace_back(position, position + dash);
        position += dash + widened_gap;
    }
    if (end_corner > 0)
        spans.emplace_back(length - end_corner, length);
    return spans;
}

// The dashes of a dashed border: each side's share of the border ring (split from the others
// along the lines from the outer corners towards the inner ones) cut into stripes across it,
// rounded corners kept whole.
QPainterPath dashed_border(QPainterPath const& ring, QRectF const& rect, Corners<Pixels> const& radii,
    Edges<Pixels> const& widths, double scale)
{
    double const left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    double const w = rect.width(), h = rect.height();
    // A corner rounder than the side is wide is drawn solid; a tighter one counts as square.
    auto corner = [](Pixels radius, Pixels width) { return radius > width ? static_cast<double>(radius) : 0.0; };
    QPainterPath dashes;
    auto add_side = [&](QPolygonF const& sector, double length, double width, double start_corner, double end_corner,
                        bool horizontal, double across_start, double across_end) {
        auto const [dash, gap] = border_dash(width, scale);
        QPainterPath stripes;
        for (auto [from, to] : dash_spans(length, start_corner, end_corner, dash, gap)) {
            if (horizontal)
                stripes.addRect(
                    QRectF(QPointF(left + from, across_start), QPointF(left + to, across_end)).normalized());
            else
                stripes.addRect(QRectF(QPointF(across_start, top + from), QPointF(across_end, top + to)).normalized());
        }
        QPainterPath sector_path;
        sector_path.addPolygon(sector);
        sector_path.closeSubpath();
        dashes.addPath(ring.intersected(sector_path.intersected(stripes)));
    };
    // How far each sector reaches into the box before it meets the sector across from it.
    auto reach = [](double half, double extent, double a, double b) {
        return a + b > 0 ? std::min(half, extent / (a + b)) : half;
    };
    if (widths.top > 0) {
        double const a = widths.left / widths.top, b = widths.right / widths.top;
        double const t = reach(h / 2, w, a, b);
        add_side(QPolygonF({ { left, top }, { right, top }, { right - b * t, top + t }, { left + a * t, top + t } }), w,
            widths.top, corner(radii.top_left, widths.top), corner(radii.top_right, widths.top), true, top, top + t);
    }
    if (widths.bottom > 0) {
        double const a = widths.left / widths.bottom, b = widths.right / widths.bottom;
        double const t = reach(h / 2, w, a, b);
        add_side(QPolygonF({ { left, bottom }, { right, bottom }, { right - b * t, bottom - t },
                     { left + a * t, bottom - t } }),
            w, widths.bottom, corner(radii.bottom_left, widths.bottom), corner(radii.bottom_right, widths.bottom), true,
            bottom - t, bottom);
    }
    if (widths.left > 0) {
        double const a = widths.top / widths.left, b = widths.bottom / widths.left;
        double const t = reach(w / 2, h, a, b);
        add_side(
            QPolygonF({ { left, top }, { left, bottom }, { left + t, bottom - b * t }, { left + t, top + a * t } }), h,
            widths.left, corner(radii.top_left, widths.left), corner(radii.bottom_left, widths.left), false, left,
            left + t);
    }
    if (widths.right > 0) {
        double const a = widths.top / widths.right, b = widths.bottom / widths.right;
        double const t = reach(w / 2, h, a, b);
        add_side(
            QPolygonF({ { right, top }, { right, bottom }, { right - t, bottom - b * t }, { right - t, top + a * t } }),
            h, widths.right, corner(radii.top_right, widths.right), corner(radii.bottom_right, widths.right), false,
            right - t, right);
    }
    return dashes;
}

Pixels finite_width(Pixels width)
{
    return std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
}

// A box with square corners. Where its edges fall on whole device pixels it is filled as a
// rectangle of pixels with antialiasing off, which writes the pixels an antialiased fill of its
// outline would cover fully, without rasterising an outline.
//
// Qt hands a blended fill (anything but one opaque colour) that makes more than 95 spans at once
// (rows, or up to three per row when antialiased) to its thread pool in pieces and waits for
// them: for a box a few device pixels wide that costs many times the fill itself. Such a narrow
// box is filled in bands of whole device rows, each too short to be handed out. The bands meet
// on pixel edges, so each pixel gets the coverage one fill would give it. A wide box keeps the
// pool's help; an opaque colour is written in place and never goes to the pool.
constexpr double band_rows = 24;
constexpr double narrow_width = 256;

// Whether a device coordinate lies on a pixel edge as Qt's antialiased rasteriser sees it: it
// rounds to 1/64 of a pixel.
bool on_pixel_edge(double v)
{
    return std::abs(v - std::round(v)) < 1.0 / 256;
}

// `outer` gives the box's outline, made only when a fill needs it.
void fill_square_box(QPainter& painter, QRectF const& rect, auto const& outer, QBrush const& brush)
{
    QTransform const to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxScale || !(to_device.m11() > 0) || !(to_device.m22() > 0)) {
        painter.fillPath(outer(), brush);
        return;
    }
    QRectF const device = to_device.mapRect(rect);
    bool const solid = brush.style() == Qt::SolidPattern;
    bool const opaque = solid && brush.color().alpha() == 255;
    bool const aligned = solid && on_pixel_edge(device.left()) && on_pixel_edge(device.top())
        && on_pixel_edge(device.right()) && on_pixel_edge(device.bottom());
    // What the clip lets through decides: a wide box repainted inside a narrow damaged strip is
    // a narrow fill, and rows outside the clip need no band.
    QRectF visible = device;
    if (painter.hasClipping())
        visible = device.intersected(to_device.mapRect(painter.clipBoundingRect()));
    bool const banded = !opaque && visible.width() < narrow_width && visible.height() > band_rows;
    auto const logical_x = [&](double x) { return (x - to_device.dx()) / to_device.m11(); };
    auto const logical_y = [&](double y) { return (y - to_device.dy()) / to_device.m22(); };
    double const left = aligned ? logical_x(std::round(device.left())) : rect.left();
    double const right = aligned ? logical_x(std::round(device.right())) : rect.right();
    double const first = aligned ? logical_y(std::round(device.top())) : rect.top();
    double const last = aligned ? logical_y(std::round(device.bottom())) : rect.bottom();
    auto const fill = [&](double top, double bottom) {
        if (aligned)
            painter.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), brush.color());
        else if (top == first && bottom == last)
            painter.fillPath(outer(), brush);
        else
            painter.fillPath(rounded_rect(QRectF(QPointF(left, top), QPointF(right, bottom)), Radii {}), brush);
    };
    bool const antialiased = painter.testRenderHint(QPainter::Antialiasing);
    if (aligned)
        painter.setRenderHint(QPainter::Antialiasing, false);
    if (!banded) {
        fill(first, last);
    } else {
        // Bands from the first row the clip shows to the last, each ending on a pixel edge.
        double const from = std::floor(visible.top());
        double const to = std::ceil(visible.bottom());
        double top = from > device.top() ? logical_y(from) : first;
        double const end = to < device.bottom() ? logical_y(to) : last;
        for (double edge = from + band_rows; top < end; edge += band_rows) {
            double const bottom = edge >= std::min(to, device.bottom()) ? end : logical_y(edge);
            fill(top, bottom);
            top = bottom;
        }
    }
    if (aligned)
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void paint_quad(QPainter& painter, Quad const& quad, float scale_factor)
{
    QRectF const rect = to_qrect(quad.bounds);
    if (!(rect.width() > 0 && rect.height() > 0))
        return;
    auto const radii = fitted_radii(quad.corner_radii, rect.size());
    // The outline is made when drawing needs it: a square box on pixel edges is a plain fill.
    std::optional<QPainterPath> outline;
    auto const outer = [&]() -> QPainterPath const& {
        if (!outline)
            outline = rounded_rect(rect, circular(radii));
        return *outline;
    };
    painter.setPen(Qt::NoPen);

    auto const background = fill_brush(quad.background, rect);
    if (background.color().alpha() > 0 || background.gradient()) {
        if (radii == Corners<Pixels> {})
            fill_square_box(painter, rect, outer, background);
        else
            painter.fillPath(outer(), background);
    }

    Edges<Pixels> const widths { finite_width(quad.border_widths.top), finite_width(quad.border_widths.right),
        finite_width(quad.border_widths.bottom), finite_width(quad.border_widths.left) };
    bool const any_border = widths.top > 0 || widths.right > 0 || widths.bottom > 0 || widths.left > 0;
    QColor const border = to_qcolor(quad.border_color);
    if (!any_border || border.alpha() == 0)
        return;

    QRectF const inner_rect = rect.adjusted(
        widths.left, widths.top, -static_cast<double>(widths.right), -static_cast<double>(widths.bottom));
    // The ring between the outer shape and the inner one; the whole box when the borders meet.
    // The inner shape runs the other way round and the ring is filled by winding, so that where
    // a side has no border the two outlines cancel out exactly. (Filled even-odd, two outlines
    // running the same way along one edge between pixels add up their partial coverage to a
    // hairline.)
    QPainterPath ring = outer();
    if (inner_rect.width() > 0 && inner_rect.height() > 0) {
        auto const less = [](Pixels r, Pixels w) { return std::max(0.0, static_cast<double>(r) - w); };
        Radii const inner_radii {
            { less(radii.top_left, widths.left), less(radii.top_left, widths.top) },
            { less(radii.top_right, widths.right), less(radii.top_right, widths.top) },
            { less(radii.bottom_right, widths.right), less(radii.bottom_right, widths.bottom) },
            { less(radii.bottom_left, widths.left), less(radii.bottom_left, widths.bottom) },
        };
        ring.addPath(rounded_rect(inner_rect, inner_radii).toReversed());
        ring.setFillRule(Qt::WindingFill);
    }
    if (quad.border_style == BorderStyle::Dashed)
        painter.fillPath(dashed_border(ring, rect, radii, widths, scale_factor), border);
    else
        painter.fillPath(ring, border);
}

// One piece of a shadow raster along one axis: image pixels and the device pixels they cover.
struct Slice {
    int source_start { 0 };
    int source_length { 0 };
    double target_start { 0 };
    double target_end { 0 };
};

// The image's `pixels` along one axis laid over the device pixels [start, end): all of them
// at once, or, around a stretched pixel, those before it from the start and those after it at
// the end, `scale` device pixels per image pixel. Every edge falls on a whole device pixel.
std::vector<Slice> slices(double start, double end, int pixels, std::optional<int> stretch, double scale)
{
    if (!stretch)
        return { { 0, pixels, start, end } };
    int const before = *stretch;
    int const after = pixels - before - 1;
    double const middle_start = std::min(end, start + std::round(before * scale));
    double const middle_end = std::max(middle_start, end - std::round(after * scale));
    return { { 0, before, start, middle_start }, { before, 1, middle_start, middle_end },
        { before + 1, after, middle_end, end } };
}

void paint_shadow(QPainter& painter, Shadow const& shadow, ShadowCache& cache, float scale_factor)
{
    auto const raster = cache.raster(shadow, scale_factor);
    if (raster.image.isNull())
        return;
    // The pieces go to whole device pixels: Qt draws an unscaled piece at the nearest pixel but
    // resamples a stretched one, so at fractions of a pixel their edges would not line up. Under
    // a rotation they go to whole pixels of the scene's own grid instead.
    QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxScale || !to_device.isInvertible())
        to_device = QTransform::fromScale(scale_factor, scale_factor);
    QTransform const to_logical = to_device.inverted();
    QRectF const device = to_device.mapRect(raster.target);
    double const left = std::round(device.left()), top = std::round(device.top());
    double const right = left + std::max(1.0, std::round(device.width()));
    double const bottom = top + std::max(1.0, std::round(device.height()));
    // Device pixels per image pixel: 1 unless the painter came with a scale of its own.
    double const scale_x = device.width() / raster.target.width() / scale_factor;
    double const scale_y = device.height() / raster.target.height() / scale_factor;
    painter.setRenderHint(QPainter::Antialiasing, false);
    // An image pixel to a device pixel needs no filtering, and the stretched middle is exact
    // without it.
    if (std::abs(scale_x - 1) < 1e-6 && std::abs(scale_y - 1) < 1e-6)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (auto const& row : slices(top, bottom, raster.image.height(), raster.stretch_row, scale_y)) {
        for (auto const& column : slices(left, right, raster.image.width(), raster.stretch_column, scale_x)) {
            if (row.source_length <= 0 || column.source_length <= 0 || row.target_end <= row.target_start
                || column.target_end <= column.target_start)
                continue;
            QRectF const piece = to_logical.mapRect(
                QRectF(QPointF(column.target_start, row.target_start), QPointF(column.target_end, row.target_end)));
            painter.drawImage(piece, raster.image,
                QRectF(column.source_start, row.source_start, column.source_length, row.source_length));
        }
    }
}

// Qt fills a stroke's outline in bands of rows, going over the whole outline for each band, and
// halves a band again whenever the cells it meets overflow a small pool: a line across a wide
// chart costs about its length times its height. A long open run of straight lines is stroked
// instead in strips of whole device columns, each under a clip of its strip, from the stretch of
// the run that can reach into the strip (a segment's miter and antialiasing included) and one
// more segment at each end of it. Inside the strip that stretch has the whole run's outline, its
// joins included, and the rest of the run lies beside the strip, so every pixel gets the
// coverage one stroke would give it.
constexpr double stroke_strip_columns = 128;

// The points of a path that is one open run of straight lines, or none.
std::vector<QPointF> open_polyline(Path const& path)
{
    auto const& commands = path.commands();
    std::vector<QPointF> points;
    if (commands.empty() || !std::holds_alternative<PathMoveTo>(commands.front()))
        return points;
    points.reserve(commands.size());
    points.push_back(to_qpoint(std::get<PathMoveTo>(commands.front()).to));
    for (std::size_t i = 1; i < commands.size(); ++i) {
        auto const* line = std::get_if<PathLineTo>(&commands[i]);
        if (!line)
            return {};
        points.push_back(to_qpoint(line->to));
    }
    bool const finite = std::all_of(
        points.begin(), points.end(), [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
    return finite ? points : std::vector<QPointF> {};
}

// Strokes the run in strips when it is long enough to gain by it; false when it is not.
bool stroke_in_strips(QPainter& painter, std::vector<QPointF> const& points, QPen const& pen)
{
    QTransform const to_device = painter.deviceTransform();
    if (points.size() < 8 || to_device.type() > QTransform::TxScale || !(to_device.m11() > 0))
        return false;
    auto const device_x = [&](QPointF p) { return p.x() * to_device.m11() + to_device.dx(); };
    // How far past its end points a segment's outline may reach, in device pixels.
    double const reach = (std::max(1.0, pen.miterLimit()) * pen.widthF() + 2) * to_device.m11() + 2;
    std::vector<std::pair<double, double>> spans;
    spans.reserve(points.size() - 1);
    double lowest = std::numeric_limits<double>::max(), highest = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        double const start = device_x(points[i]), end = device_x(points[i + 1]);
        double const a = std::min(start, end), b = std::max(start, end);
        spans.emplace_back(a - reach, b + reach);
        lowest = std::min(lowest, a - reach);
        highest = std::max(highest, b + reach);
    }
    if (highest - lowest <= 2 * stroke_strip_columns)
        return false;
    auto const to_logical = [&](double x) { return (x - to_device.dx()) / to_device.m11(); };
    // A segment too short to have a direction of its own leaves the join to its neighbours.
    auto const degenerate = [&](std::size_t i) {
        return std::abs(device_x(points[i + 1]) - device_x(points[i])) < 1
            && std::abs((points[i + 1].y() - points[i].y()) * to_device.m22()) < 1;
    };
    // Strips outside the painter's clip (a repaint of a few damaged pixels) draw nothing, nor
    // does a stretch whose outline stays above or below it.
    double clip_top = std::numeric_limits<double>::lowest(), clip_bottom = std::numeric_limits<double>::max();
    if (painter.hasClipping()) {
        QRectF const clip = to_device.mapRect(painter.clipBoundingRect());
        lowest = std::max(lowest, std::floor(clip.left()) - 1);
        highest = std::min(highest, std::ceil(clip.right()) + 1);
        clip_top = std::floor(clip.top()) - 1;
        clip_bottom = std::ceil(clip.bottom()) + 1;
    }
    auto const device_y = [&](QPointF p) { return p.y() * to_device.m22() + to_device.dy(); };
    double const reach_y = (std::max(1.0, pen.miterLimit()) * pen.widthF() + 2) * std::abs(to_device.m22()) + 2;
    std::size_t const segments = spans.size();
    for (double left = std::floor(lowest); left < highest; left += stroke_strip_columns) {
        double const right = left + stroke_strip_columns;
        // Only what can reach the part of the strip inside the clip.
        double const shown_left = std::max(left, lowest), shown_right = std::min(right, highest);
        std::size_t first = segments, last = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            if (spans[i].second > shown_left && spans[i].first < shown_right) {
                first = std::min(first, i);
                last = i;
            }
        }
        if (first == segments)
            continue;
        // One segment more at each end, past any too short to give a join its direction.
        std::size_t from = first;
        while (from > 0 && (--from, degenerate(from))) { }
        std::size_t to = last + 1;
        while (to + 1 < points.size() && (++to, degenerate(to - 1))) { }
        double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
        for (std::size_t i = from; i <= to; ++i) {
            top = std::min(top, device_y(points[i]));
            bottom = std::max(bottom, device_y(points[i]));
        }
        if (top - reach_y > clip_bottom || bottom + reach_y < clip_top)
            continue;
        QPainterPath stretch;
        stretch.moveTo(points[from]);
        for (std::size_t i = from + 1; i <= to; ++i)
            stretch.lineTo(points[i]);
        painter.save();
        painter.setClipRect(QRectF(QPointF(to_logical(left), -kSceneReach), QPointF(to_logical(right), kSceneReach)),
            Qt::IntersectClip);
        painter.strokePath(stretch, pen);
        painter.restore();
    }
    return true;
}

QPainterPath to_qpath(Path const& path)
{
    QPainterPath result;
    for (auto const& command : path.commands()) {
        std::visit(overloaded {
                       [&](PathMoveTo const& c) { result.moveTo(to_qpoint(c.to)); },
                       [&](PathLineTo const& c) { result.lineTo(to_qpoint(c.to)); },
                       [&](PathCurveTo const& c) {
                           result.cubicTo(to_qpoint(c.control_a), to_qpoint(c.control_b), to_qpoint(c.to));
                       },
                       [&](PathClose const&) { result.closeSubpath(); },
                   },
            command);
    }
    return result;
}

// A dashed line along an axis is dashed from its start, a dash period after another: cut to the
// stretch that can reach the painter's clip, starting a whole number of periods on, it keeps
// every dash in its place inside the clip. A long dashed line repainted within a narrow damaged
// strip then dashes only that strip. False when the line is not such a line or loses nothing.
bool stroke_dashed_line_in_clip(QPainter& painter, Path const& path, QPen const& pen, double period)
{
    auto const& commands = path.commands();
    if (commands.size() != 2 || !painter.hasClipping() || !(period > 0) || !std::isfinite(period))
        return false;
    auto const* move = std::get_if<PathMoveTo>(&commands[0]);
    auto const* line = std::get_if<PathLineTo>(&commands[1]);
    if (!move || !line)
        return false;
    QPointF const from = to_qpoint(move->to), to = to_qpoint(line->to);
    bool const horizontal = from.y() == to.y();
    if (!horizontal && from.x() != to.x())
        return false;
    QRectF const clip = painter.clipBoundingRect();
    double const reach = pen.widthF() + 2;
    double const start = horizontal ? from.x() : from.y();
    double const end = horizontal ? to.x() : to.y();
    double const low = (horizontal ? clip.left() : clip.top()) - reach;
    double const high = (horizontal ? clip.right() : clip.bottom()) + reach;
    double const length = std::abs(end - start);
    double const sign = end >= start ? 1.0 : -1.0;
    // The distances from the start at which the line enters and leaves the reach of the clip.
    double const enters = std::max(0.0, sign > 0 ? low - start : start - high);
    double const leaves = std::min(length, sign > 0 ? high - start : start - low);
    if (!std::isfinite(enters) || !std::isfinite(leaves) || !std::isfinite(length))
        return false;
    double const skipped = std::floor(enters / period) * period;
    if (skipped <= 0 && leaves >= length)
        return false;
    if (skipped >= leaves)
        return true;
    auto const at = [&](double distance) {
        double const v = start + sign * distance;
        return horizontal ? QPointF(v, from.y()) : QPointF(from.x(), v);
    };
    QPainterPath cut;
    cut.moveTo(at(skipped));
    cut.lineTo(at(leaves));
    painter.strokePath(cut, pen);
    return true;
}

void paint_path(QPainter& painter, PathPrimitive const& primitive)
{
    if (primitive.path.empty())
        return;
    // Only a gradient spans the path's bounds.
    bool const solid = std::holds_alternative<Hsla>(primitive.paint);
    QBrush const brush = fill_brush(primitive.paint, solid ? QRectF() : to_qrect(primitive.path.bounds()));
    if (!primitive.stroke) {
        painter.setPen(Qt::NoPen);
        painter.fillPath(to_qpath(primitive.path), brush);
        return;
    }
    double const width = primitive.stroke->width;
    // A zero-width QPen would draw a one-pixel cosmetic line.
    if (!(width > 0) || !std::isfinite(width))
        return;
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    auto const& pattern = primitive.stroke->dash_pattern;
    bool const has_dash = std::any_of(pattern.begin(), pattern.end(), [](Pixels v) { return v > 0; });
    double period = 0;
    if (has_dash) {
        // QPen counts dashes in pen widths; an odd list repeats to make on/off pairs.
        QList<qreal> dashes;
        for (int round = 0; round < (pattern.size() % 2 == 1 ? 2 : 1); ++round) {
            for (Pixels length : pattern) {
                dashes.append(std::max(0.0, static_cast<double>(length)) / width);
                period += std::max(0.0, static_cast<double>(length));
            }
        }
        pen.setDashPattern(dashes);
    }
    painter.setBrush(Qt::NoBrush);
    if (!has_dash) {
        if (auto const points = open_polyline(primitive.path);
            !points.empty() && stroke_in_strips(painter, points, pen))
            return;
    } else if (stroke_dashed_line_in_clip(painter, primitive.path, pen, period)) {
        return;
    }
    painter.strokePath(to_qpath(primitive.path), pen);
}

QSize device_size(QRectF const& rect, float scale_factor)
{
    return { std::max(1, static_cast<int>(std::lround(rect.width() * scale_factor))),
        std::max(1, static_cast<int>(std::lround(rect.height() * scale_factor))) };
}

void paint_monochrome(QPainter& painter, MonochromeSprite const& sprite, SpriteCache& sprites, float scale_factor)
{
    QRectF const rect = to_qrect(sprite.bounds);
    if (!sprite.svg || !(rect.width() > 0 && rect.height() > 0))
        return;
    QColor const color = to_qcolor(sprite.color);
    if (color.alpha() == 0)
        return;
    QImage const& image = sprites.monochrome(sprite.svg, device_size(rect, scale_factor), color);
    if (image.isNull())
        return;
    if (sprite.rotation != 0 && std::isfinite(sprite.rotation)) {
        QPointF const centre = rect.center();
        painter.translate(centre);
        painter.rotate(sprite.rotation * 180.0 / std::numbers::pi);
        painter.translate(-centre);
    }
    painter.drawImage(rect, image);
}

void paint_polychrome(QPainter& painter, PolychromeSprite const& sprite, SpriteCache& sprites, float scale_factor)
{
    QRectF const rect = to_qrect(sprite.bounds);
    if (!(rect.width() > 0 && rect.height() > 0) || !(sprite.opacity > 0))
        return;
    QImage image = std::visit(
        overloaded {
            [&](std::shared_ptr<AssetData const> const& asset) { return asset ? sprites.decoded(asset) : QImage(); },
            [](std::shared_ptr<Image const> const& decoded) {
                if (!decoded || decoded->size.width <= 0 || decoded->size.height <= 0)
                    return QImage();
                auto const bytes = static_cast<std::size_t>(decoded->size.width)
                    * static_cast<std::size_t>(decoded->size.height) * 4;
                if (decoded->rgba.size() < bytes)
                    return QImage();
                // Wraps the pixels without copying; drawn before the scene
                // that owns them goes away.
                return QImage(decoded->rgba.data(), decoded->size.width, decoded->size.height, decoded->size.width * 4,
                    QImage::Format_RGBA8888);
            },
        },
        sprite.image);
    if (image.isNull())
        return;
    painter.setOpacity(painter.opacity() * std::min(1.0f, sprite.opacity));
    auto const radii = fitted_radii(sprite.corner_radii, rect.size());
    if (radii == Corners<Pixels> {}) {
        painter.drawImage(rect, image);
        return;
    }
    // The picture goes through a layer of device pixels cut to the rounded shape: an
    // antialiased edge, which a clip path would not give, and no wrapping at the picture's
    // edges, which a textured brush would give.
    QSize const size = device_size(rect, scale_factor);
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layer_painter(&layer);
        layer_painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QRectF const area(QPointF(0, 0), QSizeF(size));
        double const sx = size.width() / rect.width(), sy = size.height() / rect.height();
        Radii const scaled { { radii.top_left * sx, radii.top_left * sy },
            { radii.top_right * sx, radii.top_right * sy }, { radii.bottom_right * sx, radii.bottom_right * sy },
            { radii.bottom_left * sx, radii.bottom_left * sy } };
        layer_painter.setPen(Qt::NoPen);
        layer_painter.fillPath(rounded_rect(area, scaled), Qt::black);
        layer_painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layer_painter.drawImage(area, image);
    }
    painter.drawImage(rect, layer);
}

} // namespace

Corners<Pixels> fitted_radii(Corners<Pixels> radii, QSizeF size)
{
    auto positive = [](Pixels r) { return std::isfinite(r) ? std::max(0.0f, r) : 0.0f; };
    radii = { positive(radii.top_left), positive(radii.top_right), positive(radii.bottom_right),
        positive(radii.bottom_left) };
    double factor = 1;
    auto fit = [&](double side, double sum) {
        if (sum > 0)
            factor = std::min(factor, side / sum);
    };
    fit(size.width(), radii.top_left + radii.top_right);
    fit(size.width(), radii.bottom_left + radii.bottom_right);
    fit(size.height(), radii.top_left + radii.bottom_left);
    fit(size.height(), radii.top_right + radii.bottom_right);
    if (factor >= 1)
        return radii;
    auto const f = static_cast<float>(std::max(0.0, factor));
    return { radii.top_left * f, radii.top_right * f, radii.bottom_right * f, radii.bottom_left * f };
}

QPainterPath rounded_rect_path(QRectF const& rect, Corners<Pixels> radii)
{
    return rounded_rect(rect, circular(fitted_radii(radii, rect.size())));
}

QColor to_qcolor(Hsla color)
{
    auto const rgba = color.to_rgba();
    auto channel = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    return QColor::fromRgbF(channel(rgba.r), channel(rgba.g), channel(rgba.b), channel(rgba.a));
}

QBrush fill_brush(Fill const& fill, QRectF const& bounds)
{
    if (auto const* color = std::get_if<Hsla>(&fill))
        return QBrush(to_qcolor(*color));
    auto const& gradient = std::get<LinearGradient>(fill);
    // 0 degrees points up and the angle turns clockwise; the line through the centre is as long
    // as the box's extent along it, so the end colours reach the far corners.
    double const angle = (std::isfinite(gradient.angle) ? gradient.angle : 180.0) * std::numbers::pi / 180.0;
    QPointF const direction(std::sin(angle), -std::cos(angle));
    double const length = std::abs(bounds.width() * direction.x()) + std::abs(bounds.height() * direction.y());
    QPointF const centre = bounds.center();
    QLinearGradient qt_gradient(centre - direction * (length / 2), centre + direction * (length / 2));
    auto stop = [](float p) { return std::isfinite(p) ? std::clamp(static_cast<double>(p), 0.0, 1.0) : 0.0; };
    double const from = stop(gradient.from.percentage);
    double const to = std::max(from, stop(gradient.to.percentage));
    qt_gradient.setColorAt(from, to_qcolor(gradient.from.color));
    qt_gradient.setColorAt(to, to_qcolor(gradient.to.color));
    qt_gradient.setSpread(QGradient::PadSpread);
    return QBrush(qt_gradient);
}

QByteArray const& FontCache::face_bytes(std::span<std::uint8_t const> data)
{
    auto& face = m_bytes[{ data.data(), data.size() }];
    if (face.checked == m_frame)
        return face.bytes;
    auto const size = static_cast<qsizetype>(data.size());
    if (face.bytes.size() != size || std::memcmp(face.bytes.constData(), data.data(), data.size()) != 0) {
        std::erase_if(m_fonts,
            [&](auto const& entry) { return entry.second.data == data.data() && entry.second.size == data.size(); });
        face.bytes = QByteArray(reinterpret_cast<char const*>(data.data()), size);
    }
    face.checked = m_frame;
    return face.bytes;
}

QRawFont const* FontCache::font(TextSystem const& text_system, FontId font, Pixels pixel_size)
{
    auto const data = text_system.font_data(font);
    if (data.empty())
        return nullptr;
    QByteArray const& bytes = face_bytes(data);
    auto const key = std::make_pair(font.index, static_cast<std::int64_t>(std::llround(pixel_size * 64.0)));
    auto found = m_fonts.find(key);
    if (found != m_fonts.end() && found->second.data == data.data() && found->second.size == data.size()) {
        found->second.last_used = m_frame;
        return found->second.font.isValid() ? &found->second.font : nullptr;
    }
    Entry entry { data.data(), data.size(), QRawFont(bytes, pixel_size, QFont::PreferNoHinting), m_frame };
    auto& slot = m_fonts.insert_or_assign(key, std::move(entry)).first->second;
    return slot.font.isValid() ? &slot.font : nullptr;
}

void FontCache::finish_frame()
{
    std::erase_if(m_fonts, [this](auto const& entry) { return entry.second.last_used + 1 < m_frame; });
    std::erase_if(m_bytes, [this](auto const& face) {
        return std::none_of(m_fonts.begin(), m_fonts.end(), [&](auto const& entry) {
            return std::pair { entry.second.data, entry.second.size } == face.first;
        });
    });
    ++m_frame;
}

void PainterCaches::finish_frame()
{
    shadows.finish_frame();
    sprites.finish_frame();
    fonts.finish_frame();
}

namespace {

// Sets up the painter for the scene's logical pixels, runs `draw`, and ends a frame of the caches.
template<typename Draw>
void in_scene_coordinates(QPainter& painter, PainterCaches& caches, float& scale_factor, Draw draw)
{
    if (!(scale_factor > 0) || !std::isfinite(scale_factor))
        scale_factor = 1;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    double const device_ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.scale(scale_factor / device_ratio, scale_factor / device_ratio);
    draw();
    painter.restore();
    caches.finish_frame();
}

// Whether drawing the primitive would leave every pixel as it was: it is wholly transparent.
// (A transparent quad is cheap to skip inside paint_quad; these cost a raster or a font.)
bool paints_nothing(Primitive const& primitive)
{
    return std::visit(overloaded {
                          [](Quad const&) { return false; },
                          [](Shadow const& shadow) { return !(shadow.color.a > 0); },
                          [](PathPrimitive const&) { return false; },
                          [](GlyphRun const& run) { return !(run.color.a > 0); },
                          [](MonochromeSprite const& sprite) { return !(sprite.color.a > 0); },
                          [](PolychromeSprite const& sprite) { return !(sprite.opacity > 0); },
                      },
        primitive.kind);
}

// Whether the primitive paints every pixel of `area` opaquely: a quad of one opaque colour with
// square corners whose box, cut to its clip, holds the area (its border is drawn over its
// background, which fills the box).
bool hides(Primitive const& primitive, Bounds const& area)
{
    auto const* quad = std::get_if<Quad>(&primitive.kind);
    if (!quad)
        return false;
    auto const* colour = std::get_if<Hsla>(&quad->background);
    auto const& r = quad->corner_radii;
    if (!colour || !(colour->a >= 1) || r.top_left > 0 || r.top_right > 0 || r.bottom_right > 0 || r.bottom_left > 0)
        return false;
    auto const shown = primitive.clip ? intersect(quad->bounds, *primitive.clip) : quad->bounds;
    return shown.left() <= area.left() && shown.top() <= area.top() && shown.right() >= area.right()
        && shown.bottom() >= area.bottom();
}

// Where drawing starts for `area`: at the last primitive that hides all of it, as nothing
// drawn before that one shows there.
std::size_t first_shown(std::vector<Primitive> const& primitives, Bounds const& area)
{
    for (std::size_t i = primitives.size(); i-- > 0;) {
        if (hides(primitives[i], area))
            return i;
    }
    return 0;
}

// Draws primitives in order, each cut to its clip. Primitives one after another with the same
// clip share one save of the painter and one clip: a save and a clip for each would cost as much
// as drawing a short text. Each primitive sets the pen and brush it draws with; one that changes
// more of the painter (its hints, its transform, its opacity) saves the painter around itself,
// so that each draws as it would with a save of its own.
class PrimitivePainter {
public:
    PrimitivePainter(QPainter& painter, TextSystem const& text_system, PainterCaches& caches, float scale_factor)
        : m_painter(painter)
        , m_text_system(text_system)
        , m_caches(caches)
        , m_scale_factor(scale_factor)
    {
    }
    PrimitivePainter(PrimitivePainter const&) = delete;
    PrimitivePainter& operator=(PrimitivePainter const&) = delete;
    ~PrimitivePainter() { end_clip(); }

    void paint(Primitive const& primitive)
    {
        if (primitive.clip && !(primitive.clip->size.width > 0 && primitive.clip->size.height > 0))
            return;
        if (paints_nothing(primitive))
            return;
        if (!m_in_clip || m_clip != primitive.clip) {
            end_clip();
            m_painter.save();
            if (primitive.clip)
                m_painter.setClipRect(to_qrect(*primitive.clip), Qt::IntersectClip);
            m_in_clip = true;
            m_clip = primitive.clip;
        }
        std::visit(overloaded {
                       [&](Quad const& quad) {
                           m_pen.reset();
                           paint_quad(m_painter, quad, m_scale_factor);
                       },
                       [&](Shadow const& shadow) {
                           QPainterStateGuard const saved(m_painter);
                           paint_shadow(m_painter, shadow, m_caches.shadows, m_scale_factor);
                       },
                       [&](PathPrimitive const& path) {
                           m_pen.reset();
                           paint_path(m_painter, path);
                       },
                       [&](GlyphRun const& run) { paint_glyphs(run); },
                       [&](MonochromeSprite const& sprite) {
                           QPainterStateGuard const saved(m_painter);
                           paint_monochrome(m_painter, sprite, m_caches.sprites, m_scale_factor);
                       },
                       [&](PolychromeSprite const& sprite) {
                           QPainterStateGuard const saved(m_painter);
                           paint_polychrome(m_painter, sprite, m_caches.sprites, m_scale_factor);
                       },
                   },
            primitive.kind);
    }

    // Puts the painter back as it was before the primitives of the current clip.
    void end_clip()
    {
        if (!m_in_clip)
            return;
        m_painter.restore();
        m_in_clip = false;
        m_pen.reset();
    }

private:
    // Saves the painter for as long as it lives.
    struct QPainterStateGuard {
        explicit QPainterStateGuard(QPainter& painter)
            : painter(painter)
        {
            painter.save();
        }
        QPainterStateGuard(QPainterStateGuard const&) = delete;
        QPainterStateGuard& operator=(QPainterStateGuard const&) = delete;
        ~QPainterStateGuard() { painter.restore(); }
        QPainter& painter;
    };

    // The run's glyphs handed to Qt as they are, through one QGlyphRun that every run reuses;
    // the pen is set only when the colour changes.
    void paint_glyphs(GlyphRun const& run)
    {
        if (run.glyphs.empty() || !(run.font_size > 0))
            return;
        QRawFont const* font = m_caches.fonts.font(m_text_system, run.font, run.font_size);
        if (!font)
            return;
        auto const count = std::min(run.glyphs.size(), run.positions.size());
        static_assert(std::is_same_v<quint32, std::uint32_t>);
        m_positions.clear();
        m_positions.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_positions.push_back(to_qpoint(run.positions[i]));
        m_glyphs.setRawFont(*font);
        m_glyphs.setRawData(run.glyphs.data(), m_positions.data(), static_cast<int>(count));
        QColor const color = to_qcolor(run.color);
        if (m_pen != color) {
            m_painter.setPen(color);
            m_pen = color;
        }
        m_painter.drawGlyphRun(QPointF(0, 0), m_glyphs);
    }

    QPainter& m_painter;
    TextSystem const& m_text_system;
    PainterCaches& m_caches;
    float m_scale_factor;
    bool m_in_clip { false };
    std::optional<Bounds> m_clip;
    // The pen's colour when a glyph run of the current clip set it and nothing set another pen.
    std::optional<QColor> m_pen;
    QGlyphRun m_glyphs;
    std::vector<QPointF> m_positions;
};

} // namespace

void paint_scene(QPainter& painter, Scene const& scene, TextSystem const& text_system, PainterCaches& caches,
    float scale_factor, std::optional<Bounds> shown)
{
    in_scene_coordinates(painter, caches, scale_factor, [&] {
        // Qt strokes paths a little differently once any clip is set; a clip as large as the
        // scene can reach keeps a whole redraw pixel for pixel the same as a redraw of its parts.
        painter.setClipRect(QRectF(-kSceneReach, -kSceneReach, 2 * kSceneReach, 2 * kSceneReach), Qt::IntersectClip);
        PrimitivePainter each(painter, text_system, caches, scale_factor);
        auto const& primitives = scene.primitives;
        for (auto i = shown ? first_shown(primitives, *shown) : 0; i < primitives.size(); ++i)
            each.paint(primitives[i]);
    });
}

void paint_scene_inside(QPainter& painter, Scene const& scene, std::span<Bounds const> rectangles,
    QColor const& background, TextSystem& text_system, PainterCaches& caches, float scale_factor,
    std::span<Bounds const> extents)
{
    in_scene_coordinates(painter, caches, scale_factor, [&] {
        auto const& all = scene.primitives;
        std::vector<Bounds> measured;
        if (extents.size() != all.size()) {
            Bounds const surface { {}, { std::numeric_limits<Pixels>::max(), std::numeric_limits<Pixels>::max() } };
            FontExtents fonts(text_system);
            measured.reserve(all.size());
            for (auto const& primitive : all)
                measured.push_back(painted_extent(primitive, surface, scale_factor, fonts));
            extents = measured;
        }
        // The primitives each rectangle meets, in paint order, found in one pass over the scene.
        std::vector<std::vector<std::uint32_t>> met(rectangles.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t r = 0; r < rectangles.size(); ++r) {
                if (meets_any(extents[i], rectangles.subspan(r, 1)))
                    met[r].push_back(static_cast<std::uint32_t>(i));
            }
        }
        for (std::size_t r = 0; r < rectangles.size(); ++r) {
            auto const& rectangle = rectangles[r];
            QRectF const area = to_qrect(rectangle);
            painter.save();
            painter.setClipRect(area, Qt::IntersectClip);
            // Filled past the clip, so that a clip that ends inside a device pixel still fills it.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(area.adjusted(-1, -1, 1, 1), background);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // A pixel more on each side: the clip may take in a device pixel the rectangle only
            // touches, which a quad ending on the rectangle's edge would not fill.
            Bounds const reach { { rectangle.origin.x - 1, rectangle.origin.y - 1 },
                { rectangle.size.width + 2, rectangle.size.height + 2 } };
            // A primitive that hides the reach meets the rectangle, so the last of those met
            // that hides it is where drawing starts.
            auto const& shown = met[r];
            std::size_t first = 0;
            for (std::size_t k = shown.size(); k-- > 0;) {
                if (hides(all[shown[k]], reach)) {
                    first = k;
                    break;
                }
            }
            {
                PrimitivePainter primitives(painter, text_system, caches, scale_factor);
                for (std::size_t k = first; k < shown.size(); ++k)
                    primitives.paint(all[shown[k]]);
            }
            painter.restore();
        }
    });
}

} // namespace gui
