// The main pane's auto and manual price scale and its glide towards the target range.
#include <kovex/chart/price_scale.h>

#include <kovex/chart/chart.h>

#include "chart_studies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::chart {

namespace {

// Both edges of the main pane count as inside.
bool in_main_pane(ChartEngineState const& state, double y)
{
    auto const pane = pane_layout(state);
    return pane.top <= y && y <= pane.top + pane.height;
}

// Sets the manual, displayed and target ranges together, so the drag shows at once and
// approach_price_range finds no distance left to glide.
void set_dragged_range(ChartEngineState& state, PriceRange range)
{
    state.manual_range = range;
    state.displayed_range = range;
    state.target_range = range;
    state.range_initialised = true;
}

void update_target(ChartEngineState& state, PriceRange auto_range)
{
    if (state.manual_range) {
        state.target_range = *state.manual_range;
        state.displayed_range = *state.manual_range;
    } else {
        // An automatic range moves just the target and leaves the displayed range to glide after
        // it. The first range is also displayed at once, as there is nothing yet to glide from.
        state.target_range = auto_range;
        if (!state.range_initialised)
            state.displayed_range = auto_range;
    }
    state.range_initialised = true;
}

} // namespace

double value_to_y(PriceRange range, double top, double height, double value)
{
    double const span = range.max - range.min;
    // An empty, reversed or NaN span puts the value at mid-pane and keeps the division below from
    // dividing by zero.
    if (!(span > 0))
        return top + 0.5 * height;
    // Pixel y grows downwards, hence the 1 minus. With a range of 100 to 200 over a height of 400
    // from top 0, 200 maps to 0 and 150 to 200.
    return top + (1 - (value - range.min) / span) * height;
}

// Inverse of value_to_y for a positive span and height; a pane without height yields range.min.
double y_to_value(PriceRange range, double top, double height, double y)
{
    if (!(height > 0))
        return range.min;
    return range.min + (1 - (y - top) / height) * (range.max - range.min);
}

std::optional<PriceRange> auto_price_range(ChartEngineState const& state)
{
    if (state.bars.empty())
        return std::nullopt;
    auto const [left, right] = visible_bar_range(state);
    if (!std::isfinite(left) || !std::isfinite(right))
        return std::nullopt;
    // Widened to whole bars and cut to those that exist: with 50 bars, a view from 3.4 to 60.2
    // covers bars 3 to 49.
    double const first = std::max(std::floor(left), 0.0);
    double const last = std::min(std::ceil(right), static_cast<double>(state.bars.size() - 1));
    // A view wholly before or after the bars ends here. This must precede the casts, since last
    // can be negative and converting that to an unsigned type is undefined.
    if (first > last)
        return std::nullopt;
    auto const first_bar = static_cast<std::size_t>(first);
    auto const last_bar = static_cast<std::size_t>(last);

    // Starting from reversed infinities, the first finite value sets both ends. If none turns up
    // they stay infinite, and the 0 to 1 range below is returned.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    auto const widen = [&](double v) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    for (std::size_t i = first_bar; i <= last_bar; ++i) {
        widen(state.bars[i].high);
        widen(state.bars[i].low);
    }
    // Only studies that overlap the bars count, so a far-off overlay cannot flatten the candles.
    if (auto const studies = main_pane_study_range(state, first_bar, last_bar, lo, hi)) {
        widen(studies->min);
        widen(studies->max);
    }
    // Comes after the studies, so a distant order line has no say in which studies overlap the
    // bars.
    for (auto const& line : state.order_lines)
        if (line.include_in_auto_scale)
            widen(line.price);

    if (!std::isfinite(lo) || !std::isfinite(hi))
        return PriceRange { 0, 1 };
    // A flat range is opened by a tenth of its value on each side: 50 alone gives 45 to 55, and 0
    // gives -1 to 1.
    if (hi - lo <= std::max(std::abs(lo), std::abs(hi)) * 1e-12) {
        double const mid = (lo + hi) / 2;
        double margin = std::abs(mid) * 0.1;
        if (margin == 0)
            margin = 1;
        return PriceRange { mid - margin, mid + margin };
    }
    double const top = state.options.margin_top;
    double const bottom = state.options.margin_bottom;
    // The margins are percentages of the pane height. With 10 and 10 the data keeps 0.8, so 100 to
    // 180 widens by 80 × 10 / 80 = 10 at each end, to 90 to 190. The floor of 0.1 keeps the
    // divisor positive when the margins add up to 100 or more.
    double const data_share = std::max(1 - (top + bottom) / 100, 0.1);
    double const span = hi - lo;
    return PriceRange { lo - span * bottom / (100 * data_share), hi + span * top / (100 * data_share) };
}

void rescale_price(ChartEngineState& state)
{
    auto const range = auto_price_range(state);
    // Without an automatic range nothing changes, not even when a manual range is set.
    if (!range)
        return;
    if (state.manual_range) {
        state.target_range = *state.manual_range;
        state.displayed_range = *state.manual_range;
    } else {
        state.target_range = *range;
        // A running animation carries the displayed range over to the target.
        if (!(state.motion.running && state.range_initialised))
            state.displayed_range = *range;
    }
    state.range_initialised = true;
}

bool step_price_range(ChartEngineState& state, double dt_ms)
{
    // The target is refreshed on each step, so a running glide follows changing data. Without a
    // range the previous target stays.
    if (auto const range = auto_price_range(state))
        update_target(state, *range);
    return approach_price_range(state, dt_ms);
}

bool approach_price_range(ChartEngineState& state, double dt_ms)
{
    PriceRange const current = state.displayed_range;
    PriceRange const target = state.target_range;
    // Exponential approach: a step as long as the time constant covers about 63% of the remaining
    // distance, and two steps of 8 ms get as far as one of 16.
    double const share = 1 - std::exp(-dt_ms / state.motion.price_time_constant_ms);
    PriceRange const next { current.min + share * (target.min - current.min),
        current.max + share * (target.max - current.max) };
    // Close enough is a thousandth of the target span, 0.1 for a span of 100. The 1e-9 floor keeps
    // the tolerance above zero for an empty span.
    double const epsilon = std::max(std::abs(target.max - target.min), 1e-9) * 0.001;
    bool const settled = std::abs(next.min - target.min) <= epsilon && std::abs(next.max - target.max) <= epsilon;
    // The approach alone would creep up on the target, so the last bit is a jump. A non-finite
    // step jumps too, and false reports that the glide is over.
    if (settled || !std::isfinite(next.min) || !std::isfinite(next.max)) {
        state.displayed_range = target;
        return false;
    }
    state.displayed_range = next;
    return true;
}

bool press_price_axis(ChartEngineState& state, double y)
{
    if (!in_main_pane(state, y)) {
        // Forgetting the start range makes the drag that follows this press leave the scale alone.
        state.drag_start_range.reset();
        return false;
    }
    // The scale turns manual at the press.
    state.drag_pane_height = pane_layout(state).height;
    state.drag_start_range = state.displayed_range;
    state.manual_range = state.displayed_range;
    return true;
}

bool drag_price_axis(ChartEngineState& state, double dy)
{
    if (state.drag_start_range) {
        auto const [min, max] = *state.drag_start_range;
        // Scales the range held at the press, so dy counts from there and moves do not compound. A
        // dy of 100 stretches the span by about 1.49 and -100 shrinks it to about 0.67. The factor
        // is positive, so the ends cannot swap, and the middle price stays put.
        double const factor = std::exp(0.004 * dy);
        double const mid = (min + max) / 2;
        double const half = (max - min) / 2 * factor;
        set_dragged_range(state, { mid - half, mid + half });
    }
    return true;
}

bool press_price_pan(ChartEngineState& state, double y)
{
    // Panning needs a manual range; under automatic scaling the start range is cleared and
    // drag_price_pan changes nothing.
    if (in_main_pane(state, y) && state.manual_range) {
        state.drag_pane_height = pane_layout(state).height;
        state.drag_start_range = state.displayed_range;
    } else {
        state.drag_start_range.reset();
    }
    return false;
}

bool drag_price_pan(ChartEngineState& state, double dy)
{
    if (state.drag_start_range) {
        PriceRange range = *state.drag_start_range;
        double const height = state.drag_pane_height;
        if (height > 0) {
            // The prices follow the pointer.
            double const shift = dy * (range.max - range.min) / height;
            // Over a height of 400, dragging 100 to 200 down by 40 adds 10 to both ends, giving
            // 110 to 210.
            range = { range.min + shift, range.max + shift };
        }
        set_dragged_range(state, range);
    }
    return true;
}

bool auto_price_scale(ChartEngineState& state, double y)
{
    if (!in_main_pane(state, y))
        return false;
    // The displayed range is kept, so step_price_range can glide from it to the automatic one.
    // Clearing the start range also stops a drag in progress from setting a manual range again.
    state.manual_range.reset();
    state.drag_start_range.reset();
    return true;
}

} // namespace kovex::chart
