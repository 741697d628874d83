// The main pane's grid lines, the plain bands under the axes, the time axis's border and
// labels, and the last-price marker with the bar countdown.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/draw.h>
#include <kovex/chart/price_ticks.h>

#include <cstdint>
#include <span>
#include <string>

namespace kovex::chart {

// Vertical lines at the time ticks and horizontal lines at the given price ticks, on layer 0.
void draw_grid(DisplayList& list, DrawContext const& context, std::span<PriceTick const> price_ticks);

// Bands in the background colour under the price axis (full height) and the time axis, on
// layer 2, hiding plot content that reaches beyond the plot.
void draw_axis_bands(DisplayList& list, double widget_width, double widget_height, double plot_width,
    double plot_height, Rgba background);

void draw_time_axis(DisplayList& list, DrawContext const& context, double widget_height, Rgba text_color);

// The dashed line at the last close, its label on the price axis and the time left in the bar.
void draw_last_price(DisplayList& list, DrawContext const& context, std::span<Bar const> bars, std::int64_t now_ms);

// The time left of the last bar at `now_ms` as the marker shows it; empty when the marker shows
// none (countdown off, no interval, no bars, or the bar already over). A daily bar runs to the
// session's close (`bar_end_time`).
std::string last_bar_countdown(ChartOptions const& options, std::int64_t bar_interval, std::span<Bar const> bars,
    std::int64_t now_ms, std::optional<ChartSession> const& session);

// The zone the time axis is drawn in: UTC for daily and longer bars.
ZoneId time_axis_zone(DrawContext const& context);

} // namespace kovex::chart
