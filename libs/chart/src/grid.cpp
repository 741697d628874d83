// Grid lines, axis bands, the time axis and the last-price marker of the main pane.
#include <kovex/chart/grid.h>

#include <kovex/chart/axis_labels.h>
#include <kovex/chart/color.h>
#include <kovex/chart/date_format.h>
#include <kovex/chart/price_axis.h>
#include <kovex/chart/time_ticks.h>

#include "pixel_snap.h"
#include "visible_slice.h"

#include <algorithm>
#include <cmath>

namespace kovex::chart {

namespace {

// Draws the parts around the candles: grid lines in the background layer, then axis bands, time
// labels and the last-price marker in the axes layer. Because those three share a layer,
// draw_axis_bands has to run before the other two. Grid and time axis get their ticks from the
// same helper and place them through bar indices. Positions are checked for being finite before a
// line, box or centred label is pushed, so a degenerate scale leaves items out.
constexpr std::int64_t ms_per_day = 86'400'000;
constexpr double grid_time_ticks = 8;

// Needs at least one bar time, because the first one is read; draw_time_axis returns early when
// there is none.
std::vector<TimeTick> visible_time_ticks(DrawContext const& context, double wanted)
{
    auto const range = visible_time_range(context.scale);
    // One offset, taken at the middle of the visible range, serves all ticks, so a clock change
    // inside the range does not shift them partway.
    double const offset = zone_offset_ms(time_axis_zone(context), (range.left + range.right) / 2);
    return time_axis_ticks(range.left, range.right, wanted, offset, context.scale.bar_times.front());
}

// An unusable width counts as 0, which reduces the box around the text to its padding.
double measured(TextMeasurer const& measurer, std::string const& text, double font_size)
{
    double const width = measurer.measure(text, font_size, 400);
    return std::isfinite(width) && width >= 0 ? width : 0;
}

} // namespace

// Bars of a day or more stay in UTC so that their date does not move. At five hours behind UTC, a
// bar starting at midnight would otherwise be labelled with the previous day.
ZoneId time_axis_zone(DrawContext const& context)
{
    return context.scale.bar_interval >= ms_per_day ? no_zone : context.time_zone;
}

void draw_grid(DisplayList& list, DrawContext const& context, std::span<PriceTick const> price_ticks)
{
    auto const& options = context.options;
    // When visible_slice yields nothing, the horizontal lines are left out as well.
    if (!options.grid_visible || !visible_slice(context.scale))
        return;
    double const width = context.scale.plot_width;
    double const height = context.plot_height;
    if (options.vert_grid_visible) {
        Rgba const color = options.vert_grid_color.value_or(context.chrome.grid);
        // The grid asks for 8 ticks at any width, while the time axis asks for 3 to 8. The two
        // requests agree from a width of 512.
        for (auto const& tick : visible_time_ticks(context, grid_time_ticks)) {
            // Time is first turned into a bar index, and the index into x, so the line follows the
            // spacing of bars and not of the clock.
            double const x = snap_line(bar_index_to_x(context.scale, time_to_bar_index(context.scale, tick.time)));
            if (std::isfinite(x) && 0 <= x && x <= width && std::isfinite(height))
                push_draw_command(list, layer_background, Line { x, 0, x, height, color, 1, std::nullopt });
        }
    }
    if (options.horz_grid_visible) {
        Rgba const color = options.horz_grid_color.value_or(context.chrome.grid);
        double const top = context.pane_top;
        double const bottom = context.pane_top + context.pane_height;
        for (auto const& tick : price_ticks) {
            double const y = snap_line(value_to_y(context.range, top, context.pane_height, tick.value));
            // Price ticks may lie outside the pane; lines exactly on its edges are kept.
            if (std::isfinite(y) && top <= y && y <= bottom && std::isfinite(width))
                push_draw_command(list, layer_background, Line { 0, y, width, y, color, 1, std::nullopt });
        }
    }
}

// The right band takes the full height including the corner, and the bottom one stops at the
// plot's width, so they do not overlap. A 900 by 500 widget with an 840 by 470 plot gets bands of
// 60 by 500 and 840 by 30.
void draw_axis_bands(DisplayList& list, double widget_width, double widget_height, double plot_width,
    double plot_height, Rgba background)
{
    double const axis_width = widget_width - plot_width;
    if (axis_width > 0 && std::isfinite(axis_width) && std::isfinite(widget_height) && widget_height > 0)
        push_draw_command(list, layer_axes, FillRect { 0, background, plot_width, 0, axis_width, widget_height });
    double const axis_height = widget_height - plot_height;
    if (axis_height > 0 && std::isfinite(axis_height) && std::isfinite(plot_width) && plot_width > 0)
        push_draw_command(list, layer_axes, FillRect { 0, background, 0, plot_height, plot_width, axis_height });
}

void draw_time_axis(DisplayList& list, DrawContext const& context, double widget_height, Rgba text_color)
{
    double const width = context.scale.plot_width;
    double const height = context.plot_height;
    // The half pixel puts the one pixel border on pixel centres. It is drawn even when labels are
    // off or no bars exist.
    if (std::isfinite(width) && std::isfinite(height + 0.5)) {
        Rgba const color = context.options.price_scale_border_color.value_or(context.chrome.border);
        push_draw_command(list, layer_axes, Line { 0, height + 0.5, width, height + 0.5, color, 1, std::nullopt });
    }
    if (!context.options.price_labels_visible || context.scale.bar_times.empty())
        return;
    // About one label per 64 pixels within limits: a width of 300 asks for 4, 100 is raised to 3
    // and 640 is held at 8.
    double const wanted = std::clamp(std::floor(width / 64), 3.0, 8.0);
    auto const ticks = visible_time_ticks(context, wanted);
    double const font_size = context.options.font_size;
    auto const candidates = time_label_candidates(ticks, context.scale, context.measurer, font_size, width);
    // Halfway between the bottom of the plot and that of the widget, for instance 485 for 470 and
    // 500.
    double const y = (height + widget_height) / 2;
    for (auto& tick : place_time_labels(candidates)) {
        double const x = bar_index_to_x(context.scale, time_to_bar_index(context.scale, tick.time));
        if (tick.label.empty() || !std::isfinite(x) || !std::isfinite(y))
            continue;
        push_draw_command(list, layer_axes,
            Text { VAlign::Middle, HAlign::Center, x, y, font_size, 400, text_color, std::move(tick.label) });
    }
}

std::string last_bar_countdown(ChartOptions const& options, std::int64_t bar_interval, std::span<Bar const> bars,
    std::int64_t now_ms, std::optional<ChartSession> const& session)
{
    if (!options.countdown || bar_interval < 1 || bars.empty())
        return {};
    // Both times become doubles before the subtraction, so extreme values cannot overflow. Once
    // the bar's end is reached the text is empty, not "00:00".
    double const remaining
        = static_cast<double>(bar_end_time(bar_interval, bars.back().time, session)) - static_cast<double>(now_ms);
    return remaining > 0 ? format_countdown(remaining) : std::string {};
}

void draw_last_price(DisplayList& list, DrawContext const& context, std::span<Bar const> bars, std::int64_t now_ms)
{
    if (bars.empty() || !(context.pane_height > 0))
        return;
    auto const& options = context.options;
    auto const& chrome = context.chrome;
    Bar const& last = bars.back();
    double const price = last.close;
    double const top = context.pane_top;
    double const y = value_to_y(context.range, top, context.pane_height, price);
    // A price outside the visible range gets neither line nor label. NaN fails the test too.
    if (!(top <= y && y <= top + context.pane_height))
        return;

    // A close equal to the open counts as up. An explicit line colour wins over this one; next
    // comes the border colour when candles show only their outline.
    Rgba color = price >= last.open ? chrome.up : chrome.down;
    if (options.current_price_line_color) {
        color = *options.current_price_line_color;
    } else if (!options.body_visible && options.border_visible) {
        auto const& border = price >= last.open ? options.border_up_color : options.border_down_color;
        color = border.value_or(color);
    }

    double const width = context.scale.plot_width;
    if (options.current_price_line) {
        // Only the line is snapped to pixels; the label keeps the unrounded y.
        double const line_y = snap_line(y);
        if (std::isfinite(line_y) && std::isfinite(width))
            push_draw_command(list, layer_axes, Line { 0, line_y, width, line_y, color, 1, line_dash(2) });
    }

    std::string const countdown
        = last_bar_countdown(options, context.scale.bar_interval, bars, now_ms, context.session);
    if (countdown.empty() && !options.price_label)
        return;
    std::string const price_text
        = options.price_label ? price_label(context.range, context.pane_height, price, context.price_increment) : "";
    Rgba const text_color = label_text_color(color, chrome.background);
    double const font_size = options.font_size;
    double const box_x = width + 1;
    double const box_y = y - 8;
    bool const box_usable = std::isfinite(box_x) && std::isfinite(box_y);

    // Two rows in one box, as wide as the wider text needs. At y = 100 the box spans 92 to 124,
    // with the price at 100 and the countdown at 116, so the price row still lines up with the
    // line.
    if (!price_text.empty() && !countdown.empty()) {
        double const box_width = std::max(measured(context.measurer, price_text, font_size),
                                     measured(context.measurer, countdown, font_size))
            + 8;
        if (box_usable)
            push_draw_command(list, layer_axes, FillRect { 0, color, box_x, box_y, box_width, 32 });
        // The box starts at width + 1, which puts this x 4 inside its left edge, half of the
        // padding of 8.
        push_axis_text(list, price_text, width + 5, y, font_size, text_color);
        push_axis_text(list, countdown, width + 5, y + 16, font_size, text_color);
        return;
    }
    // At most one of the two texts is present from here on.
    std::string const& text = price_text.empty() ? countdown : price_text;
    double const box_width = measured(context.measurer, text, font_size) + 8;
    if (box_usable)
        push_draw_command(list, layer_axes, FillRect { 0, color, box_x, box_y, box_width, 16 });
    double const x = box_x + box_width / 2;
    if (!text.empty() && std::isfinite(x) && std::isfinite(y))
        push_draw_command(
            list, layer_axes, Text { VAlign::Middle, HAlign::Center, x, y, font_size, 400, text_color, text });
}

} // namespace kovex::chart
