// Price-axis labels, oscillator grid lines and the order lines' tags and captions.
#include <kovex/chart/price_axis.h>

#include <kovex/chart/color.h>

#include "pixel_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovex::chart {

namespace {

Rgba border_color(DrawContext const& context)
{
    return context.options.price_scale_border_color.value_or(context.chrome.border);
}

double measured_or_zero(double width)
{
    // A failed or negative measurement counts as no width, so a tag still gets its 8 pixels of
    // padding.
    return std::isfinite(width) && width >= 0 ? width : 0;
}

} // namespace

Rgba label_text_color(Rgba box, Rgba background)
{
    // A luminance of exactly 0.4 already takes black text.
    return relative_luminance(box, background) >= 0.4 ? Rgba { 0, 0, 0, 1 } : Rgba { 1, 1, 1, 1 };
}

void push_axis_text(DisplayList& list, std::string_view text, double x, double y, double font_size, Rgba color)
{
    if (!std::isfinite(x) || !std::isfinite(y) || text.empty())
        return;
    push_draw_command(
        list, layer_axes, Text { VAlign::Middle, HAlign::Left, x, y, font_size, 400, color, std::string(text) });
}

// Small spans get more decimals: a span of 0.05 gives ceil(1.3) + 3 = 5. A span of 250 gives
// ceil(-2.4) + 3 = 1, which the clamp lifts to 2. The absolute difference lets lo and hi come in
// either order, and a zero or non-finite span keeps 2.
std::string format_with_span_decimals(double value, double lo, double hi)
{
    double const span = std::abs(hi - lo);
    int decimals = 2;
    if (std::isfinite(span) && span > 0)
        decimals = static_cast<int>(std::clamp(std::ceil(-std::log10(span)) + 3, 2.0, 8.0));
    // printf rounds the exact binary value, an exact tie to the even digit.
    char buffer[400];
    // snprintf returns the length the whole text would need, or a negative number on failure. The
    // length is therefore capped at the 399 characters the buffer can hold before its terminator.
    int const length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof buffer - 1))) : "";
}

void draw_price_axis(DisplayList& list, DrawContext const& context, std::span<PriceTick const> ticks, Rgba text_color)
{
    double const width = context.scale.plot_width;
    // For a whole plot width, the extra half puts the border on a pixel centre, just right of the
    // plot.
    double const x = width + 0.5;
    if (std::isfinite(x) && std::isfinite(context.plot_height))
        push_draw_command(
            list, layer_axes, Line { x, 0, x, context.plot_height, border_color(context), 1, std::nullopt });
    // Tested after the border is pushed, so hiding the labels leaves the border in place.
    if (!context.options.price_labels_visible)
        return;
    double const top = context.pane_top;
    double const bottom = context.pane_top + context.pane_height;
    for (auto const& tick : ticks) {
        double const y = value_to_y(context.range, top, context.pane_height, tick.value);
        // Labels are centred on y, so those near an edge are left out. In a pane from 0 to 200, y
        // must lie between 6 and 196.
        if (std::isfinite(y) && top + 6 <= y && y <= bottom - 4)
            push_axis_text(list, tick.label, width + 6, y, context.options.font_size, text_color);
    }
}

void draw_horizontal_grid(DisplayList& list, DrawContext const& context, std::span<PriceTick const> ticks)
{
    auto const& options = context.options;
    if (!options.grid_visible || !options.horz_grid_visible)
        return;
    Rgba const color = options.horz_grid_color.value_or(context.chrome.grid);
    double const top = context.pane_top;
    double const bottom = context.pane_top + context.pane_height;
    for (auto const& tick : ticks) {
        double const y = snap_line(value_to_y(context.range, top, context.pane_height, tick.value));
        // Strict bounds on the snapped y. In a pane from 0 to 100, a tick at the top snaps to 0.5
        // and is drawn, while one at the bottom snaps to 100.5 and is not.
        if (std::isfinite(y) && top < y && y < bottom)
            push_draw_command(
                list, layer_background, Line { 0, y, context.scale.plot_width, y, color, 1, std::nullopt });
    }
}

void draw_sub_pane_caption(DisplayList& list, DrawContext const& context, std::span<PriceTick const> ticks,
    StudyOutput const& output, double widget_width)
{
    double const top = context.pane_top;
    // The separator lies half a pixel above the pane and spans the whole widget, axis included,
    // not just the plot.
    push_draw_command(
        list, layer_axes, Line { 0, top - 0.5, widget_width, top - 0.5, border_color(context), 1, std::nullopt });
    draw_price_axis(list, context, ticks, context.chrome.text);
    push_draw_command(list, layer_axes,
        Text {
            VAlign::Top, HAlign::Left, 8, top + 4, context.options.font_size, 400, context.chrome.text, output.label });
}

void draw_sub_pane_values(DisplayList& list, DrawContext const& context, StudyOutput const& output, std::size_t bar)
{
    double const top = context.pane_top;
    double const font_size = context.options.font_size;
    double const caption_width = context.measurer.measure(output.label, font_size, 400);
    // Values start 8 pixels after the caption, which itself starts at 8: a caption 40 wide puts
    // the first value at 56. If the caption cannot be measured, they start at 16.
    double x = std::isfinite(caption_width) ? 8 + caption_width + 8 : 16;
    for (auto const& entry : study_legend_values(output, bar)) {
        // An entry without a value takes no room, so the following ones move up to the left.
        if (!entry.value)
            continue;
        auto text = format_with_span_decimals(*entry.value, context.range.min, context.range.max);
        // Has to be measured before the push, which moves the text away.
        double const width = context.measurer.measure(text, font_size, 400);
        push_draw_command(list, layer_axes,
            Text { VAlign::Top, HAlign::Left, x, top + 4, font_size, 400, entry.color, std::move(text) });
        x += std::isfinite(width) ? width + 8 : 8;
    }
}

void draw_order_line_tags(DisplayList& list, DrawContext const& context, std::span<PriceAxisLabel const> tags)
{
    double const font_size = context.options.font_size;
    double const x = context.scale.plot_width + 1;
    for (auto const& tag : tags) {
        // The 8 extra pixels leave 4 on each side of the centred text: a text 30 wide gets a box
        // of 38.
        double const width = measured_or_zero(context.measurer.measure(tag.text, font_size, 400)) + 8;
        // The box is 16 high, so starting 8 above tag.y centres it on the same y as the text.
        double const y = tag.y - 8;
        if (std::isfinite(x) && std::isfinite(y) && !std::isinf(width)) {
            // A translucent tag would show the plot through it.
            if (tag.color.a < 1)
                push_draw_command(list, layer_axes, FillRect { 0, context.chrome.background, x, y, width, 16 });
            push_draw_command(list, layer_axes, FillRect { 0, tag.color, x, y, width, 16 });
        }
        double const text_x = x + width / 2;
        if (!tag.text.empty() && std::isfinite(text_x) && std::isfinite(tag.y))
            push_draw_command(list, layer_axes,
                Text { VAlign::Middle, HAlign::Center, text_x, tag.y, font_size, 400,
                    label_text_color(tag.color, context.chrome.background), tag.text });
    }
}

std::optional<OrderLineCaption> order_line_caption(DrawContext const& context, OrderLine const& line)
{
    // A missing label and an empty one both mean no caption.
    if (!line.label || line.label->empty())
        return std::nullopt;
    double const y = snap_line(value_to_y(context.range, context.pane_top, context.pane_height, line.price));
    // Same snapping and inclusive bounds as draw_order_lines uses, so a caption appears just where
    // its line is drawn.
    if (!std::isfinite(y) || !(context.pane_top <= y && y <= context.pane_top + context.pane_height))
        return std::nullopt;
    return OrderLineCaption { *line.label, y, line.color.value_or(context.chrome.text) };
}

void draw_order_line_captions(DisplayList& list, DrawContext const& context, std::span<OrderLine const> lines)
{
    double const width = context.scale.plot_width;
    if (!(width > 0) || !std::isfinite(width) || !(context.pane_height > 0))
        return;
    // Captions are gathered first so that the clip opens only when there is one to draw. The
    // vector owns copies of the labels, which lets the loop below move the texts out without
    // touching the order lines.
    std::vector<OrderLineCaption> captions;
    for (auto const& line : lines)
        if (auto caption = order_line_caption(context, line))
            captions.push_back(std::move(*caption));
    if (captions.empty())
        return;
    push_draw_command(list, layer_plot, ClipBegin { 0, context.pane_top, width, context.pane_height });
    double const font_size = context.options.font_size;
    for (auto& caption : captions) {
        // Above its line; a line too near the pane's top, where the caption would be cut, has it
        // shifted in below the line.
        bool const above = caption.y - 4 - font_size >= context.pane_top;
        // With the pane top at 0 and a font size of 11, a line at 15.5 leaves 0.5 to spare and has
        // its caption's baseline at 11.5. A line at 14.5 would need -0.5, so its caption's top
        // goes to 18.5. The vertical alignment has to switch together with y.
        push_draw_command(list, layer_plot,
            Text { above ? VAlign::Baseline : VAlign::Top, HAlign::Left, 8, above ? caption.y - 4 : caption.y + 4,
                font_size, 400, caption.color, std::move(caption.text) });
    }
    push_draw_command(list, layer_plot, ClipEnd {});
}

} // namespace kovex::chart
