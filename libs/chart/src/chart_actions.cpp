// Chart actions applied to the view, the price scale and the crosshair, and the animation step.
#include <kovex/chart/input.h>

#include "pixel_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovex::chart {

namespace {

// Caps the time one animation step may cover. A frame that comes 500 ms after the last one
// advances the motion as if 64 ms had passed, so a stall does not make the view jump.
constexpr double max_step_ms = 64;
constexpr double crosshair_margin_slots = 2;

// The targets stay as they were. That is harmless because ZoomAt and ScrollToLatest write a new
// target spacing before they start the motion again.
void stop_motion(ChartEngineState& state)
{
    state.motion.running = false;
    state.motion.scrolling = false;
}

void start_motion(ChartEngineState& state, double time_ms)
{
    // A motion that already runs keeps its last step time. Resetting it here would drop the time
    // since the last frame, and a quick series of actions would hold the animation back.
    if (!state.motion.running) {
        state.motion.running = true;
        state.motion.last_step_ms = time_ms;
    }
}

// Fractional bar index at the right edge of the plot: 100 bars with an offset of 5 give 104, with
// an offset of -20 they give 79. With no bars it is the offset minus 1.
double right_index(ChartEngineState const& state)
{
    return static_cast<double>(state.bars.size()) - 1 + state.right_offset;
}

std::optional<HoverPoint> hover_inside(ChartEngineState const& state, double x, double y)
{
    if (0 <= x && x <= state.plot_width && 0 <= y && y <= state.plot_height)
        return HoverPoint { x, y };
    return std::nullopt;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // An addition overflows only when both operands have the same sign, so the sign of b alone
    // tells which limit was crossed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// Scrolls bar i (clamped to the data) at least two slots inside the plot and puts the
// crosshair on it.
void put_crosshair(ChartEngineState& state, std::int64_t index)
{
    // Needs at least one bar. With none, last would be -1 and the clamp below would get an upper
    // bound under its lower one; both callers return early on empty data.
    auto const last = static_cast<std::int64_t>(state.bars.size()) - 1;
    auto const i = static_cast<double>(std::clamp<std::int64_t>(index, 0, last));
    double const offset = state.right_offset;
    // Index at the left edge. With 100 bars, offset 0, width 800 and spacing 10 the plot spans 19
    // to 99. Bar 10 then gives a wished offset of -11, so the span becomes 8 to 88 with bar 10 two
    // slots in. Bar 99 gives offset 2 and a right edge of 101.
    double const left = right_index(state) - state.plot_width / state.bar_spacing;
    double wished = offset;
    if (left + crosshair_margin_slots > i)
        wished = offset - (left + crosshair_margin_slots - i);
    else if (i > right_index(state) - crosshair_margin_slots)
        wished = offset + i - (right_index(state) - crosshair_margin_slots);
    if (wished != offset) {
        // A zoom or scroll still running would move the view off the bar again at its next step.
        stop_motion(state);
        set_chart_view(state, state.bar_spacing, wished);
    }
    // Reads the right index again, because set_chart_view may have changed the offset. The x must
    // come from the view as it now is, not from the wished one.
    double const x = state.plot_width - state.bar_spacing * (right_index(state) - i);
    auto const pane = pane_layout(state);
    // Keeps the height of the crosshair while it moves from bar to bar; without a previous hover
    // it starts in the middle of the main pane.
    double const y = state.hover ? state.hover->y : pane.top + pane.height / 2;
    state.hover = hover_inside(state, x, y);
    // Set even when the point falls outside the plot and hover is empty, so the next MoveCrosshair
    // still counts from this bar.
    state.hovered_bar = static_cast<std::size_t>(i);
}

struct Applier {
    ChartEngineState& state;
    double time_ms;
    // Gathers over a whole batch. Actions set it or merge into it with |=, so a later action that
    // changes nothing cannot clear an earlier request.
    bool needs_redraw { false };

    void operator()(action::SetView const& a)
    {
        stop_motion(state);
        set_chart_view(state, a.spacing, a.offset);
        needs_redraw = true;
    }

    void operator()(action::ScrollBars const& a)
    {
        stop_motion(state);
        set_chart_view(state, state.bar_spacing, state.right_offset + a.delta);
        needs_redraw = true;
    }

    void operator()(action::ZoomAt const& a)
    {
        needs_redraw = true;
        auto& motion = state.motion;
        double spacing = a.spacing;
        // The requested spacing is read as a ratio to the current one. With current 10, running
        // target 12 and request 11, the new target is 12 * 11 / 10 = 13.2. Without this, each step
        // would start from the half-finished spacing and part of the earlier zoom would be lost.
        double const current = state.bar_spacing;
        // Quick successive steps add up on the running target.
        if (motion.running && current > 0 && current != motion.target_spacing)
            spacing = std::clamp(motion.target_spacing * spacing / current, min_bar_spacing, max_bar_spacing);
        if (!std::isfinite(spacing) || !std::isfinite(a.anchor_index) || !std::isfinite(a.anchor_x))
            return;
        double const upper = state.bars.size() >= 2 && state.plot_width > 0
            ? std::min(state.plot_width / 2, max_bar_spacing)
            : max_bar_spacing;
        motion.target_spacing = std::clamp(spacing, min_bar_spacing, upper);
        motion.anchor_index = a.anchor_index;
        motion.anchor_x = a.anchor_x;
        // While zooming, each step derives the offset from the anchor. A scroll going on at the
        // same time would pull the anchor bar away from its x.
        motion.scrolling = false;
        start_motion(state, time_ms);
    }

    void operator()(action::FitContent const&)
    {
        fit_chart(state);
        needs_redraw = true;
    }

    void operator()(action::ScrollToLatest const&)
    {
        needs_redraw = true;
        if (state.bars.empty())
            return;
        state.motion.scroll_target = state.options.margin_right_bars;
        state.motion.scrolling = true;
        // Ends a zoom in progress. Otherwise the next step would go on zooming and overwrite the
        // offset from the old anchor before scrolling.
        state.motion.target_spacing = state.bar_spacing;
        start_motion(state, time_ms);
    }

    void operator()(action::PriceAxisPress const& a) { needs_redraw |= press_price_axis(state, a.y); }
    void operator()(action::PriceAxisDrag const& a) { needs_redraw |= drag_price_axis(state, a.dy); }
    void operator()(action::PricePanPress const& a) { press_price_pan(state, a.y); }
    void operator()(action::PricePanDrag const& a) { needs_redraw |= drag_price_pan(state, a.dy); }
    void operator()(action::AutoPriceScale const& a) { needs_redraw |= auto_price_scale(state, a.y); }

    void operator()(action::MoveCrosshair const& a)
    {
        if (state.bars.empty())
            return;
        auto const last = static_cast<double>(state.bars.size() - 1);
        std::int64_t base = 0;
        // Moves count from the hovered bar. If there is none, they count from the rightmost bar in
        // view: for 100 bars, offset 5 gives min(104, 99) = 99 and offset -20 gives 79.
        if (state.hovered_bar) {
            base = static_cast<std::int64_t>(std::min<std::size_t>(
                *state.hovered_bar, static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())));
        } else {
            double const edge = std::min(round_half_up(right_index(state)), last);
            base = std::isfinite(edge) && edge > 0 ? static_cast<std::int64_t>(edge) : 0;
        }
        // A huge delta saturates here and is clamped to the data in put_crosshair, so it ends on
        // the first or last bar instead of wrapping round.
        put_crosshair(state, saturating_add(base, a.delta));
        needs_redraw = true;
    }

    void operator()(action::CrosshairToEnd const& a)
    {
        if (state.bars.empty())
            return;
        put_crosshair(state, a.end == action::ChartEnd::First ? 0 : static_cast<std::int64_t>(state.bars.size() - 1));
        needs_redraw = true;
    }

    void operator()(action::Pointer const& a)
    {
        // Kept for the comparison at the end: a pointer reported twice at the same place asks for
        // no redraw, and one that leaves the plot asks for one.
        auto const before = state.hover;
        state.hover.reset();
        state.hovered_bar.reset();
        if (a.present && !state.bars.empty()) {
            state.hover = hover_inside(state, a.x, a.y);
            // The inverse of the x computed in put_crosshair. With 100 bars, offset 0, width 800
            // and spacing 10, x = 752 gives 99 - 4.8 = 94.2, which is bar 94. The range is tested
            // before the cast to an unsigned index, and NaN fails that test.
            double const slot = round_half_up(right_index(state) - (state.plot_width - a.x) / state.bar_spacing);
            if (slot >= 0 && slot < static_cast<double>(state.bars.size()))
                state.hovered_bar = static_cast<std::size_t>(slot);
        }
        if (state.hover != before)
            needs_redraw = true;
    }

    void operator()(action::HoverZone const& a) { state.hover_zone = a.zone; }
};

} // namespace

ChartInputResult apply_chart_actions(ChartEngineState& state, std::vector<ChartAction> actions, double time_ms)
{
    Applier applier { state, time_ms };
    // The visitor is passed as an lvalue, so one Applier sees the actions in order and its redraw
    // flag lasts until after the loop.
    for (auto const& action : actions)
        std::visit(applier, action);
    // One rescale for the whole batch, once the view has its final spacing and offset.
    if (applier.needs_redraw)
        rescale_price(state);
    return { applier.needs_redraw, state.motion.running, state.hover_zone };
}

bool advance_chart_animation(ChartEngineState& state, double time_ms)
{
    auto& motion = state.motion;
    if (!motion.running)
        return false;
    double dt = time_ms - motion.last_step_ms;
    // A clock that goes backwards counts as no time passed, and so does a non-finite difference.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0, max_step_ms) : 0;
    motion.last_step_ms = time_ms;

    double spacing = state.bar_spacing;
    double offset = state.right_offset;
    double const target = motion.target_spacing;
    bool zooming = false;
    if (spacing != target) {
        // Exponential approach: from 10 toward 20, a step as long as the time constant reaches 10
        // + 0.632 * 10 = 16.3. It would never arrive by itself, so within 0.1 % of the target the
        // spacing snaps to it and the zoom ends.
        if (std::abs(spacing - target) > 0.001 * target) {
            spacing = std::clamp(spacing + (1 - std::exp(-dt / motion.zoom_time_constant_ms)) * (target - spacing),
                min_bar_spacing, max_bar_spacing);
            zooming = true;
        } else {
            spacing = std::clamp(target, min_bar_spacing, max_bar_spacing);
        }
        // Keeps the anchor bar at the anchor x.
        offset = (state.plot_width - motion.anchor_x) / spacing + motion.anchor_index
            - (static_cast<double>(state.bars.size()) - 1);
    }

    bool scrolling = false;
    if (motion.scrolling) {
        offset += (1 - std::exp(-dt / motion.scroll_time_constant_ms)) * (motion.scroll_target - offset);
        // Within 0.001 bars the scroll lands exactly on its target. A non-finite offset goes there
        // too, so it cannot reach the view.
        if (!std::isfinite(offset) || std::abs(offset - motion.scroll_target) <= 0.001)
            offset = motion.scroll_target;
        else
            scrolling = true;
        motion.scrolling = scrolling;
    }

    limit_chart_view(state, spacing, offset);
    // When the limits changed the spacing, the result becomes the target. Otherwise the zoom would
    // keep striving for a spacing it cannot reach and the motion would not end. The scroll target
    // below is handled alike.
    if (state.bar_spacing != spacing)
        motion.target_spacing = state.bar_spacing;
    if (scrolling && state.right_offset != offset)
        motion.scroll_target = state.right_offset;

    bool const range_moves = step_price_range(state, dt);
    motion.running = zooming || scrolling || range_moves;
    // The last step settles the price scale for the final view. It still returns true, since this
    // step may have changed what is shown.
    if (!motion.running)
        rescale_price(state);
    return true;
}

} // namespace kovex::chart
