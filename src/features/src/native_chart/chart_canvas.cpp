// Painting the chart engine's display list with the framework's quads, paths and glyph runs.
#include <kovex/features/native_chart/chart_canvas.h>

#include <kovex/chart/draw.h>
#include <kovex/chart/input.h>

#include <kovex/features/shared/data_text_measure.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/scene.h>
#include <gui/text.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace kovex::features::native_chart {

namespace {

using Origin = gui::Point<float>;

// Converts chart units to window pixels. With an origin of 100 and a scale of 1.5, x = 10 lands at
// 115.
gui::Point<float> map_point(Origin origin, float scale, double x, double y)
{
    return { origin.x + static_cast<float>(x) * scale, origin.y + static_cast<float>(y) * scale };
}

// The position is shifted by the origin, whereas width and height are just scaled.
gui::Bounds map_rect(Origin origin, float scale, double x, double y, double w, double h)
{
    return { map_point(origin, scale, x, y), { static_cast<float>(w) * scale, static_cast<float>(h) * scale } };
}

gui::Corners<gui::Pixels> corners(double radius, float scale)
{
    auto const r = static_cast<float>(radius) * scale;
    return { r, r, r, r };
}

void paint_fill_rect(chart::FillRect const& rect, Origin origin, float scale, gui::Window& window)
{
    gui::Quad quad;
    quad.bounds = map_rect(origin, scale, rect.x, rect.y, rect.w, rect.h);
    quad.corner_radii = corners(rect.radius, scale);
    quad.background = chart_color_to_hsla(rect.color);
    window.paint_quad(quad);
}

// Sets the border and leaves the quad's background at its default, so what differs from a filled
// rectangle is which colour field is written. The line width is scaled like the geometry.
void paint_stroke_rect(chart::StrokeRect const& rect, Origin origin, float scale, gui::Window& window)
{
    auto const width = static_cast<float>(rect.line_width) * scale;
    gui::Quad quad;
    quad.bounds = map_rect(origin, scale, rect.x, rect.y, rect.w, rect.h);
    quad.corner_radii = corners(rect.radius, scale);
    quad.border_widths = { width, width, width, width };
    quad.border_color = chart_color_to_hsla(rect.color);
    window.paint_quad(quad);
}

void paint_line(chart::Line const& line, Origin origin, float scale, gui::Window& window)
{
    // The comparisons are exact, so a line that is almost level takes the path route below. A
    // segment of zero length enters the horizontal case and gives a quad without width.
    if (!line.dash && (line.y1 == line.y2 || line.x1 == line.x2)) {
        // A straight undashed segment is a quad of the line's width centred on it.
        double const half = line.width / 2;
        // At y = 10.5 and a width of 1, the quad spans 10 to 11.
        gui::Quad quad;
        if (line.y1 == line.y2) {
            // The endpoints may come in either order; from 80 to 20 gives a start of 20 and a
            // length of 60, not a negative width.
            double const from = std::min(line.x1, line.x2);
            quad.bounds = map_rect(origin, scale, from, line.y1 - half, std::max(line.x1, line.x2) - from, line.width);
        } else {
            double const from = std::min(line.y1, line.y2);
            quad.bounds = map_rect(origin, scale, line.x1 - half, from, line.width, std::max(line.y1, line.y2) - from);
        }
        quad.background = chart_color_to_hsla(line.color);
        window.paint_quad(quad);
        return;
    }
    // Slanted and dashed lines go through the polyline code, which also checks the dash pattern.
    std::array const points { chart::Point { line.x1, line.y1 }, chart::Point { line.x2, line.y2 } };
    stroke_polyline(points, line.color, line.width, line.dash, origin, scale, window);
}

// Replays the segments into a framework path. The current point is tracked alongside because a
// quadratic segment names its control and end points but not its start.
void paint_fill_path(chart::FillPath const& fill, Origin origin, float scale, gui::Window& window)
{
    gui::Path path;
    gui::Point<float> current { origin };
    auto const to = [&](double x, double y) { return map_point(origin, scale, x, y); };
    for (auto const& segment : fill.segments) {
        std::visit(
            [&](auto const& s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, chart::MoveTo>) {
                    current = to(s.x, s.y);
                    path.move_to(current);
                } else if constexpr (std::is_same_v<S, chart::LineTo>) {
                    current = to(s.x, s.y);
                    path.line_to(current);
                } else if constexpr (std::is_same_v<S, chart::QuadTo>) {
                    // The quadratic curve as the cubic with the same shape.
                    auto const control = to(s.cx, s.cy);
                    auto const end = to(s.x, s.y);
                    // Each cubic control point lies two thirds of the way from an end of the curve
                    // to the quadratic control point. From (0, 0) over (30, 60) to (60, 0), the
                    // controls become (20, 40) and (40, 40). `current` must still be the start
                    // here, so it moves to the end afterwards.
                    gui::Point<float> const a { current.x + (control.x - current.x) * 2 / 3,
                        current.y + (control.y - current.y) * 2 / 3 };
                    gui::Point<float> const b { end.x + (control.x - end.x) * 2 / 3,
                        end.y + (control.y - end.y) * 2 / 3 };
                    path.curve_to(a, b, end);
                    current = end;
                } else if constexpr (std::is_same_v<S, chart::CubicTo>) {
                    current = to(s.x, s.y);
                    path.curve_to(to(s.c1x, s.c1y), to(s.c2x, s.c2y), current);
                } else {
                    // This branch takes whatever segment kind is not named above, so a new kind
                    // needs its own branch before it.
                    path.close();
                }
            },
            segment);
    }
    // No stroke style means the path is filled; `stroke_polyline` passes a style in the same
    // place.
    window.paint_path({ std::move(path), chart_color_to_hsla(fill.color), std::nullopt });
}

// Shapes the text at its final pixel size instead of stretching a smaller one, then works out the
// anchor in chart units and maps it back to pixels.
void paint_text(chart::Text const& text, Origin origin, float scale, gui::Window& window)
{
    // Written as a negation so that NaN is turned away along with zero and negative scales; the
    // sizes are divided by the scale below.
    if (!(scale > 0))
        return;
    auto& app = window.app();
    gui::TextRun run;
    // The length is in bytes and covers the whole string, so one run styles all of it.
    run.length = text.text.size();
    // Tabular figures give digits equal width, so a changing price does not jitter sideways.
    run.font
        = gui::Font { kit::data_font_family(app), text.weight, gui::FontStyle::Normal, kit::tabular_nums_features() };
    run.color = chart_color_to_hsla(text.color);
    std::array const runs { run };
    auto const size = static_cast<float>(text.font_size) * scale;
    auto const line = window.text_system().shape_line(text.text, size, runs);
    auto const ascent = line.layout().ascent;
    auto const height = ascent + line.layout().descent;
    // A shaped width of 90 pixels at a scale of 1.5 is 60 chart units when the anchor is placed.
    // The line itself is painted with the unscaled pixel height.
    auto const width = line.width();
    // The shaped sizes are in device pixels; the anchor is placed in chart units.
    auto const top_left = chart::text_top_left(text, width / scale, height / scale, ascent / scale);
    line.paint(map_point(origin, scale, top_left.x, top_left.y), height, window);
}

// Paints from `index` up to the end or the ClipEnd that closes the group being painted;
// returns the index after what it painted.
std::size_t paint_group(std::span<chart::DrawCommand const* const> commands, std::size_t index, Origin origin,
    float scale, gui::Window& window)
{
    while (index < commands.size()) {
        // The index moves on before the command is examined, so a ClipEnd is consumed by the group
        // it closes and the caller resumes after it.
        auto const& command = *commands[index++];
        if (std::holds_alternative<chart::ClipEnd>(command))
            return index;
        if (auto const* clip = std::get_if<chart::ClipBegin>(&command)) {
            // The nested call paints inside the mask and writes back where it stopped. For rect,
            // ClipBegin, line, ClipEnd, text, the inner call starts at 2, paints the line and
            // returns 4, and the outer loop goes on with the text. Without a ClipEnd the clip
            // lasts to the end of the commands.
            window.with_content_mask(map_rect(origin, scale, clip->x, clip->y, clip->w, clip->h),
                [&] { index = paint_group(commands, index, origin, scale, window); });
            continue;
        }
        // Tested after the two clip commands, so neither of them is subject to it and the nesting
        // stays balanced.
        if (!chart::is_paintable(command))
            continue;
        // A command kind with no branch here compiles and paints nothing, so a new kind has to be
        // added by hand.
        std::visit(
            [&](auto const& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, chart::FillRect>)
                    paint_fill_rect(c, origin, scale, window);
                else if constexpr (std::is_same_v<C, chart::StrokeRect>)
                    paint_stroke_rect(c, origin, scale, window);
                else if constexpr (std::is_same_v<C, chart::Line>)
                    paint_line(c, origin, scale, window);
                else if constexpr (std::is_same_v<C, chart::Polyline>)
                    stroke_polyline(c.points, c.color, c.width, c.dash, origin, scale, window);
                else if constexpr (std::is_same_v<C, chart::FillPath>)
                    paint_fill_path(c, origin, scale, window);
                else if constexpr (std::is_same_v<C, chart::Text>)
                    paint_text(c, origin, scale, window);
            },
            command);
    }
    return index;
}

} // namespace

// Follows the system clock, which can be adjusted while the program runs. Animations are timed by
// `chart_time_ms` instead.
std::int64_t wall_clock_unix_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The zoom is a divisor when the viewport is computed, so zero and negative values are lifted to
// 0.01. Code that places things over the canvas should use this value too.
float effective_canvas_zoom(float zoom)
{
    return std::max(zoom, 0.01f);
}

// Time elapsed since the canvas was created, with fractions of a millisecond, and not a date.
double chart_time_ms(ChartCanvasState const& canvas, gui::Instant now)
{
    return std::chrono::duration<double, std::milli>(now - canvas.created).count();
}

gui::Hsla chart_color_to_hsla(chart::Rgba color)
{
    float const r = color.r;
    float const g = color.g;
    float const b = color.b;
    float const high = std::max({ r, g, b });
    float const low = std::min({ r, g, b });
    float const spread = high - low;
    float const l = (high + low) / 2;
    float s = 0;
    // Black and white would divide by zero, so their saturation stays 0.
    if (l != 0 && l != 1)
        s = l < 0.5f ? spread / (2 * l) : spread / (2 - 2 * l);
    float h = 0;
    // A grey has no spread and keeps hue 0. Otherwise the hue is counted in sixths of the circle:
    // red 1, green 0.5, blue 0 gives 0.5, which ends as 0.083, or 30 degrees.
    if (spread > 0) {
        if (high == r)
            h = std::fmod((g - b) / spread, 6.0f);
        else if (high == g)
            h = (b - r) / spread + 2;
        else
            h = (r - g) / spread + 4;
        // Happens when red is highest and blue exceeds green: red 1, green 0, blue 0.5 gives -0.5,
        // which wraps to 5.5 and ends as about 0.917.
        if (h < 0)
            h += 6;
        h /= 6;
    }
    return gui::hsla(h, s, l, color.a);
}

double DataFontMeasurer::measure(std::string_view text, double font_size, std::uint16_t weight) const
{
    return measure_data_text(m_app, text, font_size, weight);
}

// `paint_group` also returns at a ClipEnd that closes nothing at this level. The loop starts it
// again after that point, so the commands that follow are still painted.
void paint_draw_commands(
    std::span<chart::DrawCommand const* const> commands, gui::Point<float> origin, float scale, gui::Window& window)
{
    std::size_t index = 0;
    while (index < commands.size())
        index = paint_group(commands, index, origin, scale, window);
}

// Sorts pointers rather than copying commands, so the list must stay alive and unchanged until the
// painting is done.
void paint_draw_list(chart::DisplayList const& list, gui::Point<float> origin, float zoom, gui::Window& window)
{
    std::vector<chart::DrawCommand const*> ordered;
    ordered.reserve(list.size());
    for (auto const index : chart::paint_order(list))
        ordered.push_back(&list[index].command);
    paint_draw_commands(ordered, origin, zoom, window);
}

void stroke_polyline(std::span<chart::Point const> points, chart::Rgba color, double width, chart::Dash const& dash,
    gui::Point<float> origin, float scale, gui::Window& window)
{
    // One point has no segment to stroke, and the negated test refuses a NaN width as well as zero
    // and negative ones.
    if (points.size() < 2 || !(width > 0))
        return;
    gui::StrokeStyle stroke { static_cast<float>(width) * scale, {} };
    // One zero, negative or non-finite length discards the whole pattern and the line is drawn
    // solid. Valid lengths are scaled with the line: 4 and 4 at a scale of 1.5 become 6 and 6.
    if (dash && !dash->empty()
        && std::ranges::all_of(*dash, [](double length) { return std::isfinite(length) && length > 0; }))
        for (double const length : *dash)
            stroke.dash_pattern.push_back(static_cast<float>(length) * scale);
    gui::Path path;
    auto current = map_point(origin, scale, points[0].x, points[0].y);
    path.move_to(current);
    for (auto const& point : points.subspan(1)) {
        auto const next = map_point(origin, scale, point.x, point.y);
        // Compared after mapping, because points that differ as doubles can meet as float pixels.
        // A repeated point would add a segment without length or direction.
        if (next == current)
            continue;
        path.line_to(next);
        current = next;
    }
    window.paint_path({ std::move(path), chart_color_to_hsla(color), std::move(stroke) });
}

std::optional<chart::DisplayItem> shared_crosshair_line(
    chart::ChartEngineState const& engine, std::optional<std::int64_t> time, chart::Rgba color)
{
    // A chart with its own hover already shows its own crosshair, so the shared line is left out
    // there.
    if (!time || engine.hover || engine.bar_times.empty())
        return std::nullopt;
    // Finds the last bar that starts at or before the time, which lets charts of different
    // intervals line up. With bars at 100, 200 and 300, a time of 250 gives index 1; a time of 50
    // precedes them all and gives no line. The bar times must be ascending.
    auto const after = std::upper_bound(engine.bar_times.begin(), engine.bar_times.end(), *time);
    if (after == engine.bar_times.begin())
        return std::nullopt;
    auto const index = static_cast<double>(after - engine.bar_times.begin() - 1);
    // The half unit centres the one-unit line in a column: 120.3 rounds to 120 and the line at
    // 120.5 covers 120 to 121.
    double const x = std::round(chart::bar_index_to_x(chart::chart_time_scale(engine), index)) + 0.5;
    // A bar scrolled out of the plot gives no line, and neither does a position that is NaN.
    if (!(x >= 0 && x <= engine.plot_width))
        return std::nullopt;
    color.a = 0.8f;
    return chart::DisplayItem { chart::layer_overlay,
        chart::Line { x, 0, x, engine.plot_height, color, 1.0, std::vector<double> { 4, 4 } } };
}

namespace {

// Paints the base of the frame, from the kept primitives when the frame would draw and paint
// them alike, else anew, keeping what it painted.
void paint_chart_base(gui::Bounds bounds, float zoom, chart::ChartEngineState const& engine, ChartCanvasState& canvas,
    std::int64_t now_unix_ms, chart::TextMeasurer const& measurer, gui::Window& window, gui::App& app)
{
    // The key covers the engine's side of the base; the comparison below adds the window's side.
    // Whatever else comes to affect how the base is painted must go into one of the two and be
    // stored with it, or an outdated picture would be repainted.
    auto key = chart::chart_base_key(engine, now_unix_ms);
    auto font_family = kit::data_font_family(app);
    auto const mask = window.content_mask();
    float const opacity = window.opacity();
    auto& kept = canvas.kept;
    if (kept && kept->key == key && kept->bounds == bounds && kept->zoom == zoom && kept->mask == mask
        && kept->opacity == opacity && kept->window_size == window.viewport_size()
        && kept->scale_factor == window.scale_factor() && kept->font_family == font_family) {
        window.repaint(kept->primitives);
        return;
    }
    // Taken before painting, so that what was painted since then is the base and nothing painted
    // earlier in the window.
    std::size_t const first = window.painted_count();
    paint_draw_list(chart::draw_chart_base(engine, now_unix_ms, measurer), bounds.origin, zoom, window);
    auto const painted = window.painted_since(first);
    // The primitives are copied out, since the painted range belongs to the window. The
    // initialisers follow the field order of the struct.
    kept = KeptChartBase { std::move(key), bounds, zoom, mask, opacity, window.viewport_size(), window.scale_factor(),
        std::move(font_family), { painted.begin(), painted.end() } };
}

} // namespace

// Runs one frame: update the viewport, advance the animation, collect what goes over the base,
// then paint. The order matters, as the drawing calls read the engine state that the first two
// steps set. Returns whether another frame is wanted.
bool paint_chart_canvas(gui::Bounds bounds, chart::ChartEngineState& engine, ChartCanvasState& canvas,
    chart::Rgba crosshair_color, std::int64_t now_unix_ms, gui::Window& window, gui::App& app)
{
    canvas.bounds = bounds;
    float const zoom = effective_canvas_zoom(canvas.zoom);
    // The engine works in chart units: 1200 pixels at zoom 1.5 are 800 units. With a window scale
    // factor of 2, the device scale is then 3.
    double const width = bounds.size.width / zoom;
    double const height = bounds.size.height / zoom;
    double const device_scale = static_cast<double>(window.scale_factor()) * zoom;
    // The engine is told about its size when one of the three numbers changes, not in each frame.
    if (canvas.viewport != std::array { width, height, device_scale }) {
        canvas.viewport = { width, height, device_scale };
        chart::set_chart_viewport(engine, width, height, device_scale);
    }
    bool const animating = chart::advance_chart_animation(engine, chart_time_ms(canvas, app.clock().now()));
    DataFontMeasurer const measurer(app);
    // Painted over the base: what the pointer changes, the shared line and the host's items.
    chart::DisplayList over;
    chart::draw_chart_pointer(over, engine, measurer);
    if (auto line = shared_crosshair_line(engine, canvas.shared_crosshair_time, crosshair_color))
        over.push_back(std::move(*line));
    if (canvas.overlay)
        canvas.overlay(engine, measurer, over);
    window.with_content_mask(bounds, [&] {
        // The base's layers end at the axes; an item below them belongs among the base's items.
        if (std::ranges::any_of(over, [](auto const& item) { return item.layer < chart::layer_axes; })) {
            // Base and extra items are sorted and painted together here, so no separate run of
            // base primitives exists to keep. The next ordinary frame paints the base anew.
            canvas.kept.reset();
            auto list = chart::draw_chart_base(engine, now_unix_ms, measurer);
            list.insert(list.end(), std::make_move_iterator(over.begin()), std::make_move_iterator(over.end()));
            paint_draw_list(list, bounds.origin, zoom, window);
            return;
        }
        // The base goes first so that the pointer items land on top. It runs inside the mask set
        // above, which is therefore part of what the kept base is compared by.
        paint_chart_base(bounds, zoom, engine, canvas, now_unix_ms, measurer, window, app);
        paint_draw_list(over, bounds.origin, zoom, window);
    });
    return animating;
}

} // namespace kovex::features::native_chart
