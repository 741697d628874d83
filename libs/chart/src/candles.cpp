// Candlesticks in three regimes of bar spacing, and volume bars.
#include <kovex/chart/candles.h>

#include "pixel_snap.h"
#include "visible_slice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kovex::chart {

namespace {

// Draws candles and volume bars as clipped shapes on the plot layer, choosing the candle form by
// bar spacing. draw_candles validates the pane, opens the clip and hands the visible slice to
// draw_columns below one pixel per bar, or to draw_slots otherwise; draw_slots in turn reduces a
// candle to one thin strip below three pixels. draw_volume_bars is a separate pass that scales
// volumes to the largest visible one. Both passes count a bar that closes at its open as rising.
bool rises(Bar const& bar)
{
    return bar.close >= bar.open;
}

struct CandleColors {
    Rgba body;
    Rgba wick;
    Rgba outline;
};

// Wick and outline fall back to the body colour when the options leave them unset.
CandleColors candle_colors(Bar const& bar, ChartChromeStyle const& chrome, ChartOptions const& options)
{
    bool const up = rises(bar);
    Rgba const body = up ? chrome.up : chrome.down;
    return { body, (up ? options.wick_up_color : options.wick_down_color).value_or(body),
        (up ? options.border_up_color : options.border_down_color).value_or(body) };
}

bool drawable(Bar const& bar)
{
    return std::isfinite(bar.open) && std::isfinite(bar.high) && std::isfinite(bar.low) && std::isfinite(bar.close)
        && bar.high > bar.low;
}

void draw_slots(DisplayList& list, std::span<Bar const> bars, VisibleSlice slice, CandlePane const& pane,
    ChartChromeStyle const& chrome, ChartOptions const& options)
{
    double const spacing = pane.scale.bar_spacing;
    double const d = pane.device_scale;
    auto const y = [&](double v) { return value_to_y(pane.range, pane.top, pane.height, v); };

    // Widths are worked out in device pixels so that edges land on whole ones. At 8 px spacing and
    // a scale of 2 the body is floor(5.6) = 5 logical or 10 device px, and the wick 1.5 or 3. The
    // difference of 7 is odd, so the body grows to 11 and the inset is 4 on both sides.
    double const body_raw = std::floor(0.7 * spacing);
    double const wick_logical = std::max(std::clamp(body_raw / 2, 0.5, 1.5), 1.0);
    double const wick_device = std::max(round_half_up(wick_logical * d), 1.0);
    double body_device = std::max(round_half_up(body_raw * d), wick_device);
    // An even difference centres the wick exactly on the body.
    if (std::fmod(body_device - wick_device, 2) != 0)
        body_device += 1;
    double const inset = (body_device - wick_device) / 2;
    bool const full = spacing >= 3;

    for (std::size_t i = slice.first; i <= slice.last && i < bars.size(); ++i) {
        Bar const& bar = bars[i];
        if (!drawable(bar))
            continue;
        auto const colors = candle_colors(bar, chrome, options);
        double const centre = bar_index_to_x(pane.scale, static_cast<double>(i)) * d;
        // The wick's left edge is rounded and the body is placed from it. Rounding both on their
        // own could shift them apart by a device pixel.
        double const wick_left_device = round_half_up(centre - wick_device / 2);
        double const wick_x = wick_left_device / d;
        double const wick_w = wick_device / d;
        double const body_x = (wick_left_device - inset) / d;
        double const body_w = body_device / d;

        double body_top = 0;
        double body_height = 0;
        // Skipped for a narrow candle with wicks, which is a plain high-to-low strip and leaves
        // the loop before the body is needed. A body whose open equals its close still gets one
        // device pixel of height.
        if (full || !options.wick_visible) {
            body_top = snap_to_device(std::min(y(bar.open), y(bar.close)), d);
            body_height = std::max(snap_to_device(std::max(y(bar.open), y(bar.close)), d) - body_top, 1 / d);
        }
        if (options.wick_visible) {
            double const high = snap_to_device(y(bar.high), d);
            double const low = snap_to_device(y(bar.low), d);
            if (!full) {
                fill_rect_between(list, wick_x, wick_w, high, low, colors.wick);
                continue;
            }
            // The wick is drawn in two pieces around the body, so it does not show through a
            // translucent or hidden one. A piece of zero length is dropped by fill_rect_between.
            fill_rect_between(list, wick_x, wick_w, high, body_top, colors.wick);
            fill_rect_between(list, wick_x, wick_w, body_top + body_height, low, colors.wick);
        } else if (!full) {
            fill_rect_between(list, wick_x, wick_w, body_top, body_top + body_height,
                options.body_visible ? colors.body : colors.outline);
            continue;
        }
        if (options.body_visible)
            fill_rect_between(list, body_x, body_w, body_top, body_top + body_height, colors.body);
        if (options.border_visible) {
            // Moved in by half a pixel and shrunk by one, so that a one-pixel stroke centred on
            // the rectangle stays inside the body: a body from 100 to 110 is stroked along 100.5
            // to 109.5.
            double const x = body_x + 0.5;
            double const top = body_top + 0.5;
            if (std::isfinite(x) && std::isfinite(top))
                push_draw_command(list, layer_plot,
                    StrokeRect {
                        1, 0, colors.outline, x, top, std::max(body_w - 1, 0.0), std::max(body_height - 1, 0.0) });
        }
    }
}

// A price span of one colour within the current pixel column; bar is the latest bar index that
// went into it and decides the paint order.
struct ColumnRun {
    Rgba color;
    double low { 0 };
    double high { 0 };
    std::size_t bar { 0 };
};

// Below one pixel per bar: the bars of each pixel column merge into one stroke per colour and
// overlapping range.
void draw_columns(DisplayList& list, std::span<Bar const> bars, VisibleSlice slice, CandlePane const& pane,
    ChartOptions const& options, ChartChromeStyle const& chrome)
{
    auto const y = [&](double v) { return value_to_y(pane.range, pane.top, pane.height, v); };
    // Open and close can be equal, so without wicks a run gets at least one device pixel; high-low
    // runs already have a price extent.
    double const min_height = options.wick_visible ? 0 : 1 / pane.device_scale;
    std::vector<ColumnRun> runs;
    std::vector<ColumnRun> merged;
    double column = 0;

    auto const flush = [&] {
        // Runs of one colour do not overlap here. In order of low, the next one therefore lies
        // above the last of its colour, and a gap under one pixel is closed by taking over its
        // high.
        std::stable_sort(
            runs.begin(), runs.end(), [](ColumnRun const& a, ColumnRun const& b) { return a.low < b.low; });
        merged.clear();
        for (auto const& run : runs) {
            auto const same = std::find_if(
                merged.rbegin(), merged.rend(), [&](ColumnRun const& out) { return out.color == run.color; });
            if (same != merged.rend() && std::abs(y(same->high) - y(run.low)) < 1) {
                same->high = run.high;
                same->bar = std::max(same->bar, run.bar);
            } else {
                merged.push_back(run);
            }
        }
        // Restores time order, so the colour of the latest bar is pushed after older ones.
        std::stable_sort(
            merged.begin(), merged.end(), [](ColumnRun const& a, ColumnRun const& b) { return a.bar < b.bar; });
        for (auto const& run : merged) {
            double const top = y(run.high);
            double const height = std::max(y(run.low), top + min_height) - top;
            if (std::isfinite(column) && std::isfinite(top) && std::isfinite(height) && height != 0)
                push_draw_command(list, layer_plot, FillRect { 0, run.color, column, top, 1, height });
        }
        runs.clear();
    };

    for (std::size_t i = slice.first; i <= slice.last && i < bars.size(); ++i) {
        Bar const& bar = bars[i];
        if (!drawable(bar))
            continue;
        double const x = round_half_up(bar_index_to_x(pane.scale, static_cast<double>(i)));
        // flush reads column, so the finished column must go out before the new x is stored.
        if (!runs.empty() && x != column)
            flush();
        column = x;
        auto const colors = candle_colors(bar, chrome, options);
        ColumnRun run { colors.wick, bar.low, bar.high, i };
        if (!options.wick_visible)
            run = { options.body_visible ? colors.body : colors.outline, std::min(bar.open, bar.close),
                std::max(bar.open, bar.close), i };
        // The new run absorbs the overlapping runs of its colour: 10 to 12 and 14 to 16, bridged
        // by 11 to 15, become 10 to 16. This keeps same-coloured runs disjoint, which flush relies
        // on.
        std::erase_if(runs, [&](ColumnRun const& other) {
            bool const overlaps = !(other.low > run.high || other.high < run.low);
            if (other.color != run.color || !overlaps)
                return false;
            run.low = std::min(run.low, other.low);
            run.high = std::max(run.high, other.high);
            return true;
        });
        runs.push_back(run);
    }
    if (!runs.empty())
        flush();
}

} // namespace

// Takes the two y values in either order. A zero height, a width that is not positive or a
// non-finite coordinate draws nothing.
void fill_rect_between(DisplayList& list, double x, double width, double y1, double y2, Rgba color)
{
    if (!std::isfinite(x) || !std::isfinite(y1) || !std::isfinite(y2) || !(width > 0) || y1 == y2)
        return;
    push_draw_command(list, layer_plot, FillRect { 0, color, x, std::min(y1, y2), width, std::abs(y2 - y1) });
}

void draw_candles(DisplayList& list, std::span<Bar const> bars, CandlePane const& pane, ChartChromeStyle const& chrome,
    ChartOptions const& options)
{
    auto const slice = visible_slice(pane.scale);
    if (!slice)
        return;
    double const plot_width = pane.scale.plot_width;
    double const spacing = pane.scale.bar_spacing;
    if (!(pane.height > 0) || !std::isfinite(pane.top) || !(plot_width > 0) || !std::isfinite(plot_width)
        || !(spacing > 0) || !std::isfinite(spacing))
        return;
    if (!options.wick_visible && !options.body_visible && !options.border_visible)
        return;
    // The early returns come before this point, so a clip that is opened is also closed.
    push_draw_command(list, layer_plot, ClipBegin { 0, pane.top, plot_width, pane.height });
    if (spacing < 1)
        draw_columns(list, bars, *slice, pane, options, chrome);
    else
        draw_slots(list, bars, *slice, pane, chrome, options);
    push_draw_command(list, layer_plot, ClipEnd {});
}

void draw_volume_bars(DisplayList& list, std::span<Bar const> bars, CandlePane const& pane, ChartOptions const& options)
{
    double const plot_width = pane.scale.plot_width;
    if (bars.empty() || !options.volume_visible || !(pane.height > 0) || !(plot_width > 0) || !std::isfinite(plot_width)
        || !std::isfinite(pane.top))
        return;
    auto const slice = visible_slice(pane.scale);
    if (!slice)
        return;
    std::size_t const last = std::min(slice->last, bars.size() - 1);
    double largest = 0;
    // std::max keeps its first argument when the second is NaN, so a NaN volume does not become
    // the largest.
    for (std::size_t i = slice->first; i <= last; ++i)
        if (bars[i].volume)
            largest = std::max(largest, *bars[i].volume);
    if (!(largest > 0))
        return;
    double const ratio
        = std::clamp(std::isfinite(options.volume_height_ratio) ? options.volume_height_ratio : 0.2, 0.05, 0.5);
    // With a ratio of 0.2 and a pane 400 high, the largest volume is 80 tall and half of it 40;
    // tiny ones are raised to 1 px.
    double const tallest = ratio * pane.height;
    double const bottom = pane.top + pane.height;
    double const half_width = std::max(std::floor(pane.scale.bar_spacing * 0.7) * 0.5, 0.5);
    float const opacity = std::clamp(std::isfinite(options.volume_opacity) ? options.volume_opacity : 0.5f, 0.0f, 1.0f);

    push_draw_command(list, layer_plot, ClipBegin { 0, pane.top, plot_width, pane.height });
    if (std::isfinite(bottom)) {
        for (std::size_t i = slice->first; i <= last; ++i) {
            Bar const& bar = bars[i];
            if (!bar.volume || !(*bar.volume > 0))
                continue;
            double const height = std::max(*bar.volume / largest * tallest, 1.0);
            Rgba color = rises(bar) ? options.up_color : options.down_color;
            color.a *= opacity;
            double const x = bar_index_to_x(pane.scale, static_cast<double>(i)) - half_width;
            push_draw_command(list, layer_plot, FillRect { 0, color, x, bottom - height, 2 * half_width, height });
        }
    }
    push_draw_command(list, layer_plot, ClipEnd {});
}

} // namespace kovex::chart
