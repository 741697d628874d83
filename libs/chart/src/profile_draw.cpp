// Volume profiles: row bars split into buy and sell, the point of control and the value area.
#include <kovex/chart/profile_draw.h>

#include "visible_slice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace kovex::chart {

namespace {

// Alpha of the value-area lines, over the buy colour's red, green and blue.
constexpr float value_area_line_alpha = 0.6f;
constexpr std::uint8_t value_area_line_style = 1;

bool usable(double v)
{
    return std::isfinite(v);
}

// Scales the alpha instead of replacing it, so a colour already at 0.5 goes to 0.2 with a factor
// of 0.4.
Rgba with_alpha_factor(Rgba color, float factor)
{
    color.a *= factor;
    return color;
}

void push_rect(DisplayList& list, Rgba color, double x, double y, double w, double h)
{
    // One non-finite coordinate drops the whole rectangle.
    if (usable(x) && usable(y) && usable(w) && usable(h))
        push_draw_command(list, layer_plot, FillRect { 0, color, x, y, w, h });
}

void push_line(DisplayList& list, double x1, double x2, double y, Rgba color, Dash dash)
{
    if (usable(x1) && usable(x2) && usable(y))
        push_draw_command(list, layer_plot, Line { x1, y, x2, y, color, 1, std::move(dash) });
}

// Stays 0 when no row has a positive total, which draw_volume_profile takes as nothing to draw.
double largest_row_total(VolumeProfile const& profile)
{
    double largest = 0;
    for (auto const& [buy, sell] : profile.rows) {
        double const total = buy + sell;
        if (!std::isnan(total))
            largest = std::max(largest, total);
    }
    return largest;
}

// The x extent the rows and lines of a profile occupy.
struct ProfileGeometry {
    // With a band, rows grow rightwards from its left edge; without one, they end at the right
    // edge of the plot.
    std::optional<ProfileBand> band;
    double plot_width { 0 };
    // Pixel length of the row with the largest total; the other rows are scaled against it.
    double longest { 0 };

    // Left edge of a row's buy part of length b, and of its sell part of length s after it.
    double buy_x(double b) const { return band ? band->left : plot_width - b; }
    // Without a band the sell part lies left of the buy part. For a plot 800 wide with b 30 and s
    // 20, buy covers 770 to 800 and sell 750 to 770. In a band starting at 100, buy covers 100 to
    // 130 and sell 130 to 150.
    double sell_x(double b, double s) const { return band ? band->left + b : plot_width - b - s; }
};

void draw_rows(DisplayList& list, VolumeProfile const& profile, StudyOutput const& style, DrawContext const& context,
    ProfileGeometry const& geometry, double largest)
{
    auto const y = [&](double v) { return value_to_y(context.range, context.pane_top, context.pane_height, v); };
    double const pane_bottom = context.pane_top + context.pane_height;
    for (std::size_t i = 0; i < profile.rows.size(); ++i) {
        auto const [buy, sell] = profile.rows[i];
        double const total = buy + sell;
        // Written as a negation so that a NaN total is skipped along with zero and negative ones.
        if (!(total > 0))
            continue;
        double const lower = profile.base_price + static_cast<double>(i) * profile.row_height;
        double const upper = profile.base_price + static_cast<double>(i + 1) * profile.row_height;
        // The higher price has the smaller y, so a row's upper price gives its top edge.
        double const top = y(upper);
        double const bottom = y(lower);
        // Rows wholly outside the pane are skipped. Those partly inside keep their full height and
        // rely on the caller's clip to cut them.
        if (!usable(top) || !usable(bottom) || bottom < context.pane_top || top > pane_bottom)
            continue;
        double height = bottom - top;
        // Tall rows keep a one-pixel gap between them.
        if (height > 4)
            height -= 1;
        // Thin rows stay visible: a height of 0.3 becomes 1, while 4.5 has already become 3.5
        // through the gap.
        height = std::max(height, 1.0);

        // With longest 120 and a largest total of 200, a row of 75 buy and 25 sell is 60 long,
        // split into 45 and 15.
        double const length = geometry.longest * total / largest;
        double const b = length * buy / total;
        // Taken as the remainder, so that both parts together fill the row's length.
        double const s = length - b;
        // The low and high rows themselves belong to the value area and keep full alpha.
        bool const outside = i < profile.value_area_low || i > profile.value_area_high;
        float const alpha = outside ? style.profile_outside_alpha : 1.0f;
        if (b > 0)
            push_rect(list, with_alpha_factor(style.profile_up_color, alpha), geometry.buy_x(b), top, b, height);
        if (s > 0)
            push_rect(list, with_alpha_factor(style.profile_down_color, alpha), geometry.sell_x(b, s), top, s, height);
    }
}

} // namespace

void draw_volume_profile(DisplayList& list, VolumeProfile const& profile, StudyOutput const& style,
    DrawContext const& context, std::optional<ProfileBand> band)
{
    double const plot_width = context.scale.plot_width;
    double const largest = largest_row_total(profile);
    // Both tests also reject NaN, and draw_rows needs a positive largest because it divides by it.
    if (!(plot_width > 0) || !(largest > 0))
        return;

    ProfileGeometry geometry { band, plot_width, 0 };
    // The width setting is a fraction held between 5% and 100%, of the band here and of the plot
    // below. A band whose right edge lies before its left counts as having no width.
    if (band)
        geometry.longest = std::clamp(style.profile_band_width, 0.05, 1.0) * std::max(band->right - band->left, 0.0);
    else
        geometry.longest = std::clamp(style.profile_edge_width, 0.05, 1.0) * plot_width;
    draw_rows(list, profile, style, context, geometry, largest);

    auto const y = [&](double v) { return value_to_y(context.range, context.pane_top, context.pane_height, v); };
    double const base = profile.base_price;
    double const row_height = profile.row_height;
    double const left = band ? band->left : plot_width - geometry.longest;

    // The half puts the line through the middle of the row: base 100, row height 2 and row 3 give
    // a price of 107.
    double const poc_y = y(base + (static_cast<double>(profile.poc_row) + 0.5) * row_height);
    // In a band this line runs the full width, while the value-area lines stop at the longest row.
    // For a band from 100 to 200 at a fraction of 0.7 they end at 170.
    push_line(list, left, band ? band->right : plot_width, poc_y, style.poc_color, std::nullopt);

    Rgba area_color = style.profile_up_color;
    area_color.a = value_area_line_alpha;
    double const area_right = band ? band->left + geometry.longest : plot_width;
    // The high row gets one added because its upper edge is wanted, while the low row's index
    // already names its lower edge. Rows 2 to 5 at base 100 and height 2 give lines at 112 and
    // 104.
    for (double const row_edge :
        { static_cast<double>(profile.value_area_high) + 1, static_cast<double>(profile.value_area_low) })
        push_line(
            list, left, area_right, y(base + row_edge * row_height), area_color, line_dash(value_area_line_style));
}

void draw_visible_range_profile(DisplayList& list, StudyOutput const& output, std::span<Bar const> bars,
    FlowPerBar flow, DrawContext const& context)
{
    if (!output.visible_profile || bars.empty())
        return;
    auto const slice = visible_slice(context.scale);
    // The slice can reach past the data: one that starts beyond the last bar draws nothing, and
    // one that ends beyond it is cut to the last bar below.
    if (!slice || slice->first >= bars.size())
        return;
    auto const profile = compute_volume_profile(bars, flow, slice->first, std::min(slice->last, bars.size() - 1),
        output.visible_profile->rows, output.visible_profile->value_area_fraction);
    if (!profile)
        return;

    // Opened once a profile exists and no early return is left, so ClipEnd is sure to follow. The
    // clip trims rows that stick out of the pane.
    push_draw_command(
        list, layer_plot, ClipBegin { 0, context.pane_top, context.scale.plot_width, context.pane_height });
    draw_volume_profile(list, *profile, output, context, std::nullopt);
    push_draw_command(list, layer_plot, ClipEnd {});
}

} // namespace kovex::chart
