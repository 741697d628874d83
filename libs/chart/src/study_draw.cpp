// A study output in one pane: session profiles under the levels, the series on top.
#include <kovex/chart/study_draw.h>

#include <kovex/chart/profile_draw.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace kovex::chart {

namespace {

// Draws one study output into one pane as commands on a display list, enclosed in a clip to the
// pane. Session profiles go down first, then the levels, then the series as columns or lines in
// their stored order. All series share one slot window sized for the longest, so slot_value and
// slot_color handle shorter ones. Coordinates that are not finite are left out rather than sent
// on.
constexpr std::uint8_t dashed_level_style = 1;

bool usable(double v)
{
    return std::isfinite(v);
}

// Slots first..last, inclusive.
struct SlotWindow {
    std::size_t first { 0 };
    std::size_t last { 0 };
};

// The visible slots and one beyond each edge, so that lines enter and leave at the plot's
// edges; limited to the longest series.
std::optional<SlotWindow> series_window(StudyOutput const& output, TimeScale const& scale)
{
    std::size_t longest = 0;
    for (auto const& series : output.series)
        longest = std::max(longest, series.values.size());
    if (longest == 0)
        return std::nullopt;
    // The plot's edges as fractional slot indexes. With 100 bars, no right offset, a width of 600
    // and a spacing of 10, right is 99 and left is 39, so the window is 38 to 99.
    double const right = static_cast<double>(scale.bar_times.size()) - 1 + scale.right_offset;
    double const left = right - scale.plot_width / scale.bar_spacing;
    double const first = std::max(std::floor(left) - 1, 0.0);
    double const last = std::min(std::ceil(right) + 1, static_cast<double>(longest - 1));
    // When the view lies wholly before the first bar, last is negative and so below first; leaving
    // here keeps the casts below in range.
    if (!usable(first) || !usable(last) || last < first)
        return std::nullopt;
    return SlotWindow { static_cast<std::size_t>(first), static_cast<std::size_t>(last) };
}

Rgba slot_color(StudySeries const& series, std::size_t i)
{
    // A missing colour list, a list that is too short and an empty entry all fall back to the
    // series colour.
    if (series.bar_colors && i < series.bar_colors->size() && (*series.bar_colors)[i])
        return *(*series.bar_colors)[i];
    return series.color;
}

std::optional<double> slot_value(StudySeries const& series, std::size_t i)
{
    return i < series.values.size() ? series.values[i] : std::nullopt;
}

void draw_histogram(DisplayList& list, StudySeries const& series, SlotWindow window, DrawContext const& context)
{
    auto const y = [&](double v) { return value_to_y(context.range, context.pane_top, context.pane_height, v); };
    // Columns take 70 percent of the spacing in whole pixels: a spacing of 10 gives width 7. A
    // spacing of 1 floors to 0, and the minimum half of 0.5 then keeps the column one pixel wide.
    double const width = std::floor(0.7 * context.scale.bar_spacing);
    double const half = std::max(width / 2, 0.5);
    double const zero = y(0);
    for (std::size_t i = window.first; i <= window.last; ++i) {
        auto const value = slot_value(series, i);
        if (!value)
            continue;
        double const top = y(*value);
        double const left = bar_index_to_x(context.scale, static_cast<double>(i)) - half;
        if (!usable(zero) || !usable(top) || !usable(left))
            continue;
        // The column spans from the value to zero on whichever side the value lies. The minimum
        // height of 1 keeps a value of zero visible.
        push_draw_command(list, layer_plot,
            FillRect {
                0, slot_color(series, i), left, std::min(top, zero), 2 * half, std::max(std::abs(top - zero), 1.0) });
    }
}

// The points of one joined piece of a line in one colour.
struct LineRun {
    Rgba color;
    std::vector<Point> points;
};

void emit_run(DisplayList& list, LineRun& run, double width)
{
    // A single point makes no line, so a lone value between two gaps is not drawn.
    if (run.points.size() >= 2)
        push_draw_command(list, layer_plot, Polyline { run.color, width, std::nullopt, std::move(run.points) });
    // The vector may just have been moved from, which leaves its contents unspecified; clearing
    // makes it ready for the next run.
    run.points.clear();
}

void draw_line(DisplayList& list, StudySeries const& series, SlotWindow window, DrawContext const& context)
{
    auto const y = [&](double v) { return value_to_y(context.range, context.pane_top, context.pane_height, v); };
    LineRun run;
    for (std::size_t i = window.first; i <= window.last; ++i) {
        auto const value = slot_value(series, i);
        // The 0 for a missing value is only a filler, since the test below skips that slot.
        Point const point { bar_index_to_x(context.scale, static_cast<double>(i)), value ? y(*value) : 0 };
        // A gap ends the piece, so the line is not drawn across it.
        if (!value || !usable(point.x) || !usable(point.y)) {
            emit_run(list, run, series.width);
            continue;
        }
        // Ends the old piece before this slot's point is added, and without a joint, so nothing
        // connects the two periods.
        if (i < series.breaks.size() && series.breaks[i])
            emit_run(list, run, series.width);
        Rgba const color = slot_color(series, i);
        if (run.points.empty()) {
            run.color = color;
        } else if (color != run.color) {
            // The next colour's piece starts where this one ends, so the pieces join.
            Point const joint = run.points.back();
            // The joint was copied beforehand because this call empties the points. Slots 0, 1, 2
            // coloured A, A, B give A through 0 and 1, then B through 1 and 2, so a segment has
            // the colour of the slot it leads to.
            emit_run(list, run, series.width);
            run.color = color;
            run.points.push_back(joint);
        }
        run.points.push_back(point);
    }
    emit_run(list, run, series.width);
}

void draw_session_profiles(DisplayList& list, StudyOutput const& output, DrawContext const& context)
{
    // Widens the band by half a slot on both sides, so it covers its first and last bars in full.
    double const half_slot = context.scale.bar_spacing / 2;
    for (auto const& profile : output.profiles) {
        ProfileBand const band { bar_index_to_x(context.scale, static_cast<double>(profile.first_bar)) - half_slot,
            bar_index_to_x(context.scale, static_cast<double>(profile.last_bar)) + half_slot };
        if (usable(band.left) && usable(band.right) && band.right >= band.left)
            draw_volume_profile(list, profile, output, context, band);
    }
}

void draw_levels(DisplayList& list, StudyOutput const& output, DrawContext const& context)
{
    for (auto const& level : output.levels) {
        double const y = value_to_y(context.range, context.pane_top, context.pane_height, level.value);
        if (usable(y))
            push_draw_command(list, layer_plot,
                Line { 0, y, context.scale.plot_width, y, level.color, 1,
                    line_dash(level.dashed ? dashed_level_style : 0) });
    }
}

} // namespace

void draw_study_output(DisplayList& list, StudyOutput const& output, DrawContext const& context)
{
    double const plot_width = context.scale.plot_width;
    // Leaving before ClipBegin keeps the clip commands paired. The negated comparisons also catch
    // NaN.
    if (!std::isfinite(plot_width) || !(plot_width > 0) || !(context.pane_height > 0))
        return;

    push_draw_command(list, layer_plot, ClipBegin { 0, context.pane_top, plot_width, context.pane_height });
    draw_session_profiles(list, output, context);
    draw_levels(list, output, context);
    // Without a window there are no series to draw, but levels and profiles are already in the
    // list.
    if (auto const window = series_window(output, context.scale)) {
        for (auto const& series : output.series) {
            if (series.style == SeriesStyle::Histogram)
                draw_histogram(list, series, *window, context);
            else
                draw_line(list, series, *window, context);
        }
    }
    push_draw_command(list, layer_plot, ClipEnd {});
}

} // namespace kovex::chart
