// The price series of the main pane as candlesticks, and the volume bars along its bottom.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/bar_time.h>
#include <kovex/chart/chrome.h>
#include <kovex/chart/draw.h>
#include <kovex/chart/options.h>
#include <kovex/chart/price_scale.h>

#include <span>

namespace kovex::chart {

// The main pane as candles and volume bars read it.
struct CandlePane {
    TimeScale scale;
    double device_scale { 1 };
    double top { 0 };
    double height { 0 };
    PriceRange range;
};

// Below 1 px per bar the bars of a pixel column merge into strokes, up to 3 px each bar is one
// stroke, from 3 px on full candles with body, wicks and optional outline; all on layer 1,
// clipped to the pane.
void draw_candles(DisplayList& list, std::span<Bar const> bars, CandlePane const& pane, ChartChromeStyle const& chrome,
    ChartOptions const& options);

// The tallest visible volume reaches `volume_height_ratio` of the pane; bars without volume
// get none.
void draw_volume_bars(
    DisplayList& list, std::span<Bar const> bars, CandlePane const& pane, ChartOptions const& options);

// A layer-1 rectangle of the given width from y1 to y2 (either order); nothing for an unusable
// position, no width or no height.
void fill_rect_between(DisplayList& list, double x, double width, double y1, double y2, Rgba color);

} // namespace kovex::chart
