// The chart's state: creation, viewport, bulk and live bars, view limits, fit and the layout
// queries.
#include <kovex/chart/chart.h>

#include "chart_studies.h"
#include "pixel_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::chart {

namespace {

// Changes the chart's state and answers layout questions from it. The setters alter bars,
// viewport, options or view and then bring the derived values back in line. bar_times mirrors bars
// index for index, and the view is given by bar_spacing and by right_offset, which counts slots
// from the last bar. A change to the bars updates the studies first and the price scale after.
// Fitting needs both bars and a viewport, so it can start from set_chart_viewport as well as from
// set_chart_bars.
constexpr std::size_t fit_bar_count = 200;

void stop_motion(ChartEngineState& state)
{
    state.motion.running = false;
    state.motion.scrolling = false;
}

void drop_manual_range(ChartEngineState& state)
{
    state.manual_range.reset();
    state.drag_start_range.reset();
}

void rebuild_bar_times(ChartEngineState& state)
{
    state.bar_times.clear();
    state.bar_times.reserve(state.bars.size());
    for (auto const& bar : state.bars)
        state.bar_times.push_back(bar.time);
    state.bar_interval = median_bar_interval(state.bar_times);
}

// Saturates at both ends instead of wrapping. Adding 1 before negating keeps the lowest int64
// value from overflowing. A shift of -3 gives down = 3, so index 5 becomes 2 and index 2 becomes
// 0.
std::size_t shifted_index(std::size_t index, std::int64_t shift)
{
    if (shift >= 0) {
        auto const up = static_cast<std::size_t>(shift);
        return index > std::numeric_limits<std::size_t>::max() - up ? std::numeric_limits<std::size_t>::max()
                                                                    : index + up;
    }
    auto const down = static_cast<std::size_t>(-(shift + 1)) + 1;
    return index < down ? 0 : index - down;
}

// How many slots the bars under the view moved when older history was prepended (positive) or
// bars were dropped at the front (negative).
std::int64_t anchor_shift(std::span<std::int64_t const> old_times, std::span<std::int64_t const> new_times)
{
    if (old_times.empty() || new_times.empty() || old_times.front() == new_times.front())
        return 0;
    // Both lists must ascend for the binary searches. Old times 10, 20 within new 5, 10, 20 give
    // 1; old 10, 20, 30 cut to 20, 30 give -1 through the second search. If neither list holds the
    // other's first time, the result is 0.
    auto const found = std::lower_bound(new_times.begin(), new_times.end(), old_times.front());
    if (found != new_times.end() && *found == old_times.front())
        return found - new_times.begin();
    auto const dropped = std::lower_bound(old_times.begin(), old_times.end(), new_times.front());
    if (dropped != old_times.end() && *dropped == new_times.front() && dropped != old_times.begin())
        return -(dropped - old_times.begin());
    return 0;
}

bool earlier(Bar const& a, Bar const& b)
{
    return a.time < b.time;
}

// The bars by time, the later of two with the same time kept. A feed sends history oldest
// first, so the sort runs only when some bar is out of order: a load is then linear.
std::vector<Bar> in_time_order(std::vector<Bar> bars)
{
    if (!std::is_sorted(bars.begin(), bars.end(), earlier))
        std::stable_sort(bars.begin(), bars.end(), earlier);
    auto const repeated
        = std::adjacent_find(bars.begin(), bars.end(), [](Bar const& a, Bar const& b) { return a.time == b.time; });
    if (repeated == bars.end())
        return bars;
    // Compacts in place from the first repeat; the stable sort is what lets the later input win.
    // Times 1, 2, 2, 3 start at kept = 1, overwrite the first 2, move 3 to index 2 and shrink to
    // three bars.
    auto kept = static_cast<std::size_t>(repeated - bars.begin());
    for (std::size_t i = kept + 1; i < bars.size(); ++i) {
        if (bars[kept].time == bars[i].time)
            bars[kept] = bars[i];
        else
            bars[++kept] = bars[i];
    }
    bars.resize(kept + 1);
    return bars;
}

void refresh(ChartEngineState& state)
{
    recompute_study_outputs(state);
    rescale_price(state);
}

} // namespace

ChartEngineState new_chart(ChartChromeStyle chrome, ChartOptions options)
{
    ChartEngineState state;
    clamp_chart_options(options);
    state.options = std::move(options);
    state.chrome = std::move(chrome);
    return state;
}

void set_chart_viewport(ChartEngineState& state, double width, double height, double device_scale)
{
    if (!(std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0))
        return;
    double const scale = std::isfinite(device_scale) && device_scale > 0 ? device_scale : 1;
    // Rounds to whole device pixels and converts back: a width of 333.3 at a scale of 1.5 is
    // 499.95, so 500 device px and 333.33 logical. The state stays untouched until both results
    // are known to be finite.
    double const device_width = std::max(round_half_up(width * scale), 1.0);
    double const device_height = std::max(round_half_up(height * scale), 1.0);
    if (!std::isfinite(device_width) || !std::isfinite(device_height))
        return;
    state.widget_width = device_width / scale;
    state.widget_height = device_height / scale;
    state.plot_width = std::max(state.widget_width - price_axis_width, 1.0);
    state.plot_height = std::max(state.widget_height - time_axis_height, 1.0);
    state.device_scale = scale;
    state.hover.reset();
    if (!state.fitted && !state.bars.empty()) {
        fit_chart(state);
        state.fitted = true;
    }
    rescale_price(state);
}

void set_chart_options(ChartEngineState& state, ChartOptions options)
{
    clamp_chart_options(options);
    state.options = std::move(options);
    rescale_price(state);
}

void set_chart_chrome_style(ChartEngineState& state, ChartChromeStyle chrome)
{
    state.chrome = std::move(chrome);
}

void set_chart_bars(ChartEngineState& state, std::vector<Bar> bars, KeepAnchor keep_anchor)
{
    // Taken before rebuild_bar_times refills the list, since anchor_shift compares old with new.
    auto const old_times = std::move(state.bar_times);
    bool const had_bars = !old_times.empty();

    state.bars = in_time_order(std::move(bars));
    ++state.content_revision;
    rebuild_bar_times(state);

    if (keep_anchor == KeepAnchor::Yes && had_bars) {
        std::int64_t const shift = anchor_shift(old_times, state.bar_times);
        if (shift != 0) {
            state.motion.anchor_index += static_cast<double>(shift);
            if (state.hovered_bar)
                state.hovered_bar = shifted_index(*state.hovered_bar, shift);
        }
    }

    if (state.plot_width > 0) {
        if (keep_anchor == KeepAnchor::Yes && state.fitted) {
            // The view is measured from the last bar, so it already shows the same bars.
        } else {
            if (state.fitted) {
                // A replaced series keeps the zoom level but returns to the right margin and gives
                // up the manual price range.
                stop_motion(state);
                double const spacing = std::isfinite(state.bar_spacing) ? state.bar_spacing : initial_bar_spacing;
                state.bar_spacing = std::clamp(spacing, min_bar_spacing, max_bar_spacing);
                state.right_offset = state.options.margin_right_bars;
                state.motion.target_spacing = state.bar_spacing;
                drop_manual_range(state);
            } else if (!state.bars.empty()) {
                fit_chart(state);
            }
            state.fitted = true;
        }
    }
    refresh(state);
}

bool push_chart_bar(ChartEngineState& state, Bar bar)
{
    if (!state.bars.empty()) {
        Bar& last = state.bars.back();
        // A repeated time replaces the last bar, so bar_times stays correct as it is.
        if (bar.time == last.time) {
            last = bar;
            ++state.content_revision;
            update_last_bar_studies(state);
            rescale_price(state);
            return true;
        }
        if (bar.time < last.time)
            return false;
    }
    bool const had_bars = !state.bars.empty();
    // Read before the append. With 100 bars and an offset of -10 the right edge is index 89; after
    // the append, 100 - 11 is 89 again.
    bool const scrolled_back = state.right_offset < 0;
    state.bars.push_back(bar);
    ++state.content_revision;
    // Until there is a positive interval the whole list is rebuilt to find one; afterwards the
    // interval is kept and just the new time is added.
    if (state.bar_interval < 1)
        rebuild_bar_times(state);
    else
        state.bar_times.push_back(bar.time);
    // Keeps the bars on screen in place while the user looks into the past.
    if (scrolled_back && had_bars && !state.motion.scrolling)
        state.right_offset -= 1;
    update_last_bar_studies(state);
    rescale_price(state);
    return true;
}

void set_chart_order_lines(ChartEngineState& state, std::vector<OrderLine> order_lines)
{
    state.order_lines = std::move(order_lines);
    ++state.content_revision;
    rescale_price(state);
}

void reset_price_scale(ChartEngineState& state)
{
    drop_manual_range(state);
    rescale_price(state);
}

TimeScale chart_time_scale(ChartEngineState const& state)
{
    return { state.bar_times, state.plot_width, state.bar_spacing, state.right_offset, state.bar_interval };
}

void limit_chart_view(ChartEngineState& state, double spacing, double offset)
{
    if (!std::isfinite(spacing))
        spacing = std::isfinite(state.bar_spacing) ? state.bar_spacing : initial_bar_spacing;
    if (!std::isfinite(offset))
        offset = std::isfinite(state.right_offset) ? state.right_offset : initial_right_offset;
    auto const n = static_cast<double>(state.bars.size());
    if (state.bars.size() >= 2 && state.plot_width > 0) {
        // Spacing comes first because the offset limits depend on it; half the plot width per bar
        // leaves room for two bars. With a width of 800 and 8 px spacing the offset may reach 99,
        // which puts the left edge one slot before the last bar. With 50 bars it may fall to -48,
        // where the right edge is index 49 - 48 = 1.
        spacing = std::max(min_bar_spacing, std::min({ spacing, state.plot_width / 2, max_bar_spacing }));
        offset = std::min(offset, state.plot_width / spacing - 1);
        // The lower bound wins: the right edge never moves left of bar 1.
        offset = std::max(offset, 2 - n);
    } else {
        spacing = std::clamp(spacing, min_bar_spacing, max_bar_spacing);
    }
    state.bar_spacing = spacing;
    state.right_offset = offset;
}

void set_chart_view(ChartEngineState& state, double spacing, double offset)
{
    limit_chart_view(state, spacing, offset);
    // Takes the limited spacing, not the requested one, so target and current zoom agree.
    state.motion.target_spacing = state.bar_spacing;
}

void fit_chart(ChartEngineState& state)
{
    if (state.bars.empty() || !(state.plot_width > 0))
        return;
    stop_motion(state);
    auto const shown = static_cast<double>(std::min(state.bars.size(), fit_bar_count));
    double const margin = state.options.margin_right_bars;
    // With 500 bars, a margin of 5 and a width of 820, 200 bars are shown at 820 / 205 = 4 px,
    // subject to limit_chart_view.
    set_chart_view(state, state.plot_width / (shown + margin), margin);
    drop_manual_range(state);
}

std::optional<std::size_t> hovered_bar_index(ChartEngineState const& state)
{
    // The stored index can outlast the bar it pointed at, for example after a shorter list was
    // loaded, so it is checked on reading.
    if (state.hovered_bar && *state.hovered_bar < state.bars.size())
        return state.hovered_bar;
    return std::nullopt;
}

BarRange visible_bar_range(ChartEngineState const& state)
{
    double const right = static_cast<double>(state.bars.size()) - 1 + state.right_offset;
    return { right - state.plot_width / state.bar_spacing, right };
}

PaneExtent pane_layout(ChartEngineState const& state)
{
    double const height = state.plot_height;
    auto const panes = static_cast<double>(own_pane_count(state));
    if (!(height > 0) || panes == 0)
        return { 0, std::max(height, 0.0) };
    // One pixel per separator; the main pane keeps at least 40 % of the rest.
    double const available = std::max(height - panes, 0.0);
    // The main pane weighs 3 against 1 for the others: 403 px with 3 panes leaves 400 and gives
    // 200. With 5 panes and 405 px the share of 150 is below 40 %, so 160 is used.
    return { 0, std::floor(std::max(available * 3 / (3 + panes), 0.4 * available)) };
}

ChartRect main_pane_rect(ChartEngineState const& state)
{
    auto const pane = pane_layout(state);
    return { 0, pane.top, state.plot_width, pane.height };
}

std::optional<CrosshairReadout> crosshair_readout(ChartEngineState const& state)
{
    if (!state.hover)
        return std::nullopt;
    auto const [x, y] = *state.hover;
    auto const n = static_cast<double>(state.bars.size());
    // Inverse of bar_index_to_x, rounded to the nearest slot. With 100 bars, an offset of 5, a
    // width of 800 and 8 px spacing, x = 757 gives 104 - 5.375 = 98.625, so slot 99.
    double const slot = round_half_up((n - 1) + state.right_offset - (state.plot_width - x) / state.bar_spacing);
    CrosshairReadout readout;
    // Beyond the bars, as in the right margin, index and time stay unset while slot, position and
    // price are still filled in.
    if (slot >= 0 && slot < n) {
        auto const index = static_cast<std::size_t>(slot);
        readout.bar_index = index;
        readout.bar_time = state.bars[index].time;
    }
    auto const pane = pane_layout(state);
    readout.x = x;
    readout.y = y;
    readout.slot = slot;
    readout.price = y_to_value(state.displayed_range, pane.top, pane.height, y);
    return readout;
}

ChartRect attribution_badge_rect(ChartEngineState const& state)
{
    // These are the widths that the design units in badge.cpp give at a height of 24: (161.66 +
    // 310.57) * 24 / 148 and 161.66 * 24 / 148. They must change together with that artwork. The
    // 34 below is the height plus the 10 px gap under the badge.
    double const width = state.badge_expanded ? 76.57783783783785 : 26.215135135135135;
    return { 12, state.plot_height - 34, width, 24 };
}

} // namespace kovex::chart
