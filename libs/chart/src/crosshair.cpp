// Crosshair lines and their axis labels.
#include <kovex/chart/crosshair.h>

#include <kovex/chart/color.h>
#include <kovex/chart/date_format.h>
#include <kovex/chart/price_ticks.h>

#include "pixel_snap.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kovex::chart {

namespace {

// Draws the two hover lines and the boxed texts at their axis ends, all into the overlay layer of
// the display list. draw_crosshair does the lines, the date and the value of the pane its context
// describes, while draw_pane_crosshair_label adds just a value for another pane. Both turn the
// pointer's y into a value through the context's range and pane extent, then pass the text to
// axis_label_box, which sizes the box and picks the text colour. Neither draws anything while the
// crosshair option is off.
constexpr std::int64_t ms_per_day = 86'400'000;

Rgba label_background(DrawContext const& context)
{
    return context.options.crosshair_label_background.value_or(context.chrome.border);
}

} // namespace

void axis_label_box(DisplayList& list, double x, double y, std::string_view text, Rgba box_color, LabelAnchor anchor,
    Rgba backdrop, double font_size, std::uint16_t weight, TextMeasurer const& measurer)
{
    double const measured = measurer.measure(text, font_size, weight);
    // A width that is negative or not finite counts as 0, which leaves a box of bare padding, 4 on
    // each side.
    double const width = (std::isfinite(measured) && measured >= 0 ? measured : 0) + 8;
    bool const centred = anchor == LabelAnchor::CentreTop;
    // With CentreTop, x is the middle of the box and y its top edge; otherwise x is the left edge
    // and y the middle of the 16 high box.
    double const left = centred ? x - width / 2 : x;
    double const top = centred ? y : y - 8;
    if (!std::isfinite(left) || !std::isfinite(top))
        return;
    push_draw_command(list, layer_overlay, FillRect { 0, box_color, left, top, width, 16 });
    if (text.empty())
        return;
    double const luminance = relative_luminance(box_color, backdrop);
    // WCAG contrast ratios against white and black. A luminance of 0.5 gives 1.05 / 0.55 = 1.9 for
    // white and 0.55 / 0.05 = 11 for black, so the text is black; a tie also goes to black.
    double const white_contrast = 1.05 / (luminance + 0.05);
    double const black_contrast = (luminance + 0.05) / 0.05;
    Rgba const text_color = white_contrast <= black_contrast ? Rgba { 0, 0, 0, 1 } : Rgba { 1, 1, 1, 1 };
    push_draw_command(list, layer_overlay,
        Text { VAlign::Middle, HAlign::Center, left + width / 2, top + (centred ? 10 : 8), font_size, weight,
            text_color, std::string(text) });
}

void draw_crosshair(DisplayList& list, DrawContext const& context, HoverPoint hover)
{
    auto const& options = context.options;
    auto const& scale = context.scale;
    auto const [x, y] = hover;
    // Written as negated ranges so that a NaN coordinate is rejected too. Both edges of the plot
    // still count as inside.
    if (!options.crosshair_visible || !(0 <= y && y <= context.plot_height) || !(0 <= x && x <= scale.plot_width))
        return;

    auto const n = static_cast<double>(scale.bar_times.size());
    // Counts bars back from the right edge. With 100 bars, offset 5, spacing 10, width 800 and x =
    // 752 this is 104 - 4.8 = 99.2, so slot 99, the last bar. The slot is not limited to existing
    // bars.
    double const slot = round_half_up((n - 1 + scale.right_offset) - (scale.plot_width - x) / scale.bar_spacing);
    // Lines of odd width sit on pixel centres.
    bool const odd_width = std::fmod(round_half_up(options.crosshair_width), 2) != 0;
    double const line_x = round_half_up(bar_index_to_x(scale, slot)) + (odd_width ? 0.5 : 0);

    Rgba color = options.crosshair_color.value_or(context.chrome.text);
    color.a *= options.crosshair_opacity;
    Dash const dash = line_dash(options.crosshair_style);
    double const width = options.crosshair_width;
    if (std::isfinite(line_x))
        push_draw_command(list, layer_overlay, Line { line_x, 0, line_x, context.plot_height, color, width, dash });
    double const line_y = snap_line(y);
    push_draw_command(list, layer_overlay, Line { 0, line_y, scale.plot_width, line_y, color, width, dash });

    Rgba const box = label_background(context);
    // The pointer may be in the plot but outside this pane, for instance over a sub-pane; the
    // lines are drawn then, without this value label.
    if (context.pane_top <= y && y <= context.pane_top + context.pane_height) {
        double const value = y_to_value(context.range, context.pane_top, context.pane_height, y);
        axis_label_box(list, scale.plot_width + 1, y,
            price_label(context.range, context.pane_height, value, context.price_increment), box,
            LabelAnchor::LeftMiddle, context.chrome.background, options.font_size, 400, context.measurer);
    }

    // Taken from the rounded slot and not from x, so the date belongs to the place where the
    // vertical line stands.
    double const time = bar_index_to_time(scale, slot);
    // Daily and longer bars are labelled in UTC and without a time of day.
    ZoneId const zone = scale.bar_interval > ms_per_day - 1 ? no_zone : context.time_zone;
    bool const with_time = scale.bar_interval < ms_per_day;
    auto const date = format_crosshair_date(time, zone, with_time);
    // Near either end of the time axis the box is shifted in, so the whole date stays on the chart.
    double const measured = context.measurer.measure(date, options.font_size, 400);
    // Repeats the width rule of axis_label_box, padding included; the two must stay equal or the
    // shift no longer fits the box.
    double const half = ((std::isfinite(measured) && measured >= 0 ? measured : 0) + 8) / 2;
    // std::clamp needs an upper bound no lower than the lower one, hence the max. A box 100 wide
    // on a plot of 800 keeps its centre in 50 to 750; on a plot of 60 it stays at 50.
    double const centre = std::clamp(line_x, half, std::max(half, scale.plot_width - half));
    axis_label_box(list, centre, context.plot_height + 1, date, box, LabelAnchor::CentreTop, context.chrome.background,
        options.font_size, 400, context.measurer);
}

void draw_pane_crosshair_label(DisplayList& list, DrawContext const& context, HoverPoint hover)
{
    if (!context.options.crosshair_visible)
        return;
    double const y = hover.y;
    if (!(context.pane_top <= y && y <= context.pane_top + context.pane_height))
        return;
    double const value = y_to_value(context.range, context.pane_top, context.pane_height, y);
    axis_label_box(list, context.scale.plot_width + 1, y,
        price_label(context.range, context.pane_height, value, std::nullopt), label_background(context),
        LabelAnchor::LeftMiddle, context.chrome.background, context.options.font_size, 400, context.measurer);
}

} // namespace kovex::chart
