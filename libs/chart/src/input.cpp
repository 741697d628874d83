// The input entries: pointer, wheel and key events as chart actions.
#include <kovex/chart/input.h>

#include <algorithm>
#include <cmath>

namespace kovex::chart {

namespace {

// The distance must exceed this, so a move of exactly 2 still counts as a click.
constexpr double drag_threshold = 2;
constexpr double wheel_line_px = 33.333333333333336;

// Points on the edge lines belong to the plot or to the axis beside them, and the corner beyond
// both edges counts as Plot.
HoverZone zone_at(ChartEngineState const& state, double x, double y)
{
    if (x > state.plot_width && y <= state.plot_height)
        return HoverZone::PriceAxis;
    if (x <= state.plot_width && y > state.plot_height)
        return HoverZone::TimeAxis;
    return HoverZone::Plot;
}

// NaN fails every comparison in zone_at and would pass as Plot, so the entries test coordinates
// here first.
bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// A zoom about the plot's right edge, which keeps the newest bars in place.
action::ZoomAt zoom_by(ChartEngineState const& state, double factor)
{
    // The fractional bar index at the right edge: 100 bars with an offset of 5 give 104. The count
    // becomes a double before 1 is taken off, so an empty chart gives -1 plus the offset instead
    // of wrapping.
    double const right_index = static_cast<double>(state.bars.size()) - 1 + state.right_offset;
    return { std::clamp(factor * state.bar_spacing, min_bar_spacing, max_bar_spacing), right_index, state.plot_width };
}

} // namespace

// Records where the press began and the view at that moment, then picks the drag mode that later
// moves follow. Other buttons and non-finite positions leave the pointer state alone, but still
// pass an empty action list on with the time.
ChartInputResult chart_pointer_down(ChartEngineState& state, double x, double y, PointerButton button, double time_ms)
{
    std::vector<ChartAction> actions;
    if (button == PointerButton::Primary && finite(x, y)) {
        auto& pointer = state.pointer;
        pointer.pressed = true;
        pointer.dragged = false;
        pointer.press_x = x;
        pointer.press_y = y;
        // Moves work from this snapshot and the total distance, so dragging back to the start
        // restores the starting offset and rounding does not build up.
        pointer.press_offset = state.right_offset;
        pointer.press_spacing = state.bar_spacing;
        // A press stops any running animation.
        actions.push_back(action::SetView { state.bar_spacing, state.right_offset });
        pointer.vertical_pan = false;
        // The zone is judged once, at the press; a drag that wanders into another zone keeps its
        // mode.
        switch (zone_at(state, x, y)) {
        case HoverZone::PriceAxis:
            pointer.drag_mode = DragMode::PriceAxis;
            actions.push_back(action::PriceAxisPress { x, y });
            break;
        case HoverZone::TimeAxis: pointer.drag_mode = DragMode::TimeAxis; break;
        case HoverZone::Plot: {
            pointer.drag_mode = DragMode::Pan;
            auto const pane = pane_layout(state);
            // Vertical panning needs a manual price range and a press inside the pane, edges
            // included; otherwise the drag moves in time only.
            pointer.vertical_pan = state.manual_range && pane.top <= y && y <= pane.top + pane.height;
            if (pointer.vertical_pan)
                actions.push_back(action::PricePanPress { y });
            break;
        }
        }
    }
    return apply_chart_actions(state, std::move(actions), time_ms);
}

// While pressed, the move feeds the current drag; otherwise it tracks the hovered zone. In both
// cases the pointer position is queued last, after the view changes.
ChartInputResult chart_pointer_move(ChartEngineState& state, double x, double y, double time_ms)
{
    std::vector<ChartAction> actions;
    if (!finite(x, y))
        return apply_chart_actions(state, std::move(actions), time_ms);
    auto& pointer = state.pointer;
    pointer.inside = true;
    pointer.last_x = x;
    pointer.last_y = y;
    if (pointer.pressed) {
        switch (pointer.drag_mode) {
        case DragMode::PriceAxis: {
            // Measured from the press, not from the last move. The drag action is sent even below
            // the threshold, which only decides whether dragged is set; once set, it stays so
            // until the next press.
            double const dy = y - pointer.press_y;
            if (std::abs(dy) > drag_threshold)
                pointer.dragged = true;
            actions.push_back(action::PriceAxisDrag { dy });
            break;
        }
        // The factor is exponential, so equal distances multiply the width equally: 100 pixels to
        // the left turn a spacing of 10 into about 14.9.
        case DragMode::TimeAxis:
            if (std::abs(x - pointer.press_x) > drag_threshold)
                pointer.dragged = true;
            // Dragging left widens the bars; the right edge stays put.
            actions.push_back(
                action::SetView { std::clamp(std::exp((pointer.press_x - x) * 0.004) * pointer.press_spacing,
                                      min_bar_spacing, max_bar_spacing),
                    pointer.press_offset });
            break;
        // Pixels become bars through the spacing: at a spacing of 10, dragging 50 pixels to the
        // right lowers the offset by 5 bars and brings older bars into view.
        case DragMode::Pan:
            if (std::abs(x - pointer.press_x) > drag_threshold)
                pointer.dragged = true;
            actions.push_back(action::SetView {
                state.bar_spacing, pointer.press_offset - (x - pointer.press_x) / state.bar_spacing });
            if (pointer.vertical_pan) {
                double const dy = y - pointer.press_y;
                if (std::abs(dy) > drag_threshold)
                    pointer.dragged = true;
                actions.push_back(action::PricePanDrag { dy });
            }
            break;
        }
    } else {
        // The zone is updated only while nothing is pressed, and an action is sent only when it
        // changes.
        HoverZone const zone = zone_at(state, x, y);
        if (pointer.zone != zone) {
            pointer.zone = zone;
            actions.push_back(action::HoverZone { zone });
        }
    }
    actions.push_back(action::Pointer { !state.bars.empty(), x, y });
    return apply_chart_actions(state, std::move(actions), time_ms);
}

// Position and button are ignored, so releasing any button ends the press. The drag mode and the
// dragged flag keep their values until the next press.
ChartInputResult chart_pointer_up(ChartEngineState& state, double, double, PointerButton, double time_ms)
{
    // A click (a press that did not drag) has no action of its own; a drag just ends.
    state.pointer.pressed = false;
    return apply_chart_actions(state, {}, time_ms);
}

ChartInputResult chart_double_click(ChartEngineState& state, double x, double y, double time_ms)
{
    std::vector<ChartAction> actions;
    if (finite(x, y)) {
        // The plot itself has no double-click action.
        auto const zone = zone_at(state, x, y);
        if (zone == HoverZone::PriceAxis)
            actions.push_back(action::AutoPriceScale { x, y });
        else if (zone == HoverZone::TimeAxis)
            actions.push_back(action::FitContent {});
    }
    return apply_chart_actions(state, std::move(actions), time_ms);
}

// Clearing the zone makes the next hover report its zone again, even if it is the same one. The
// pressed flag is left as it is, so a held drag continues if moves keep arriving.
ChartInputResult chart_pointer_leave(ChartEngineState& state, double time_ms)
{
    state.pointer.inside = false;
    state.pointer.zone.reset();
    return apply_chart_actions(state, { action::Pointer { false, 0, 0 } }, time_ms);
}

// Deltas are first brought to pixels, then one of three things happens: the price axis stretches,
// the view scrolls, or the bars zoom.
ChartInputResult chart_wheel_input(ChartEngineState& state, WheelEvent const& wheel, double time_ms)
{
    std::vector<ChartAction> actions;
    if (!finite(wheel.x, wheel.y))
        return apply_chart_actions(state, std::move(actions), time_ms);
    // Pixel deltas keep the factor 1. A page is the plot's height, or 100 while the plot has none.
    double unit = 1;
    if (wheel.unit == WheelUnit::Lines)
        unit = wheel_line_px;
    else if (wheel.unit == WheelUnit::Pages)
        unit = state.plot_height > 0 ? state.plot_height : 100;
    // A product that overflows or is NaN counts as no movement, so it cannot reach the view.
    double const dx = std::isfinite(wheel.dx * unit) ? wheel.dx * unit : 0;
    double const dy = std::isfinite(wheel.dy * unit) ? wheel.dy * unit : 0;
    double const spacing = state.bar_spacing;

    // The press goes first because the drag distance is relative to it. A purely horizontal wheel
    // over the price axis falls through to scrolling.
    if (zone_at(state, wheel.x, wheel.y) == HoverZone::PriceAxis && dy != 0) {
        // The wheel stretches the price range like a quarter-length drag.
        actions.push_back(action::PriceAxisPress { wheel.x, wheel.y });
        actions.push_back(action::PriceAxisDrag { dy * 0.25 });
    } else if (std::abs(dx) > std::abs(dy) || wheel.shift) {
        // Shift turns vertical wheel movement into scrolling: at a spacing of 8, a delta of 40
        // moves the offset by 5 bars.
        double const delta = wheel.shift ? dy : dx;
        if (std::isfinite(spacing) && spacing > 0)
            actions.push_back(action::SetView { spacing, state.right_offset + delta / spacing });
    } else {
        // A negative dy widens the bars, -100 by a factor of about 1.49, while a delta of 0 gives
        // a factor of 1.
        actions.push_back(zoom_by(state, std::exp(-0.004 * dy)));
    }
    return apply_chart_actions(state, std::move(actions), time_ms);
}

// Keys held with control or the platform key queue nothing. Plus zooms by exp(0.2), about 1.22,
// and minus by its inverse, so one undoes the other unless a spacing limit was hit. Unknown keys
// leave the action list empty.
ChartInputResult chart_key_input(ChartEngineState& state, std::string_view key, KeyModifiers modifiers, double time_ms)
{
    std::vector<ChartAction> actions;
    if (!modifiers.control && !modifiers.platform) {
        if (key == "+" || key == "=")
            actions.push_back(zoom_by(state, std::exp(0.2)));
        else if (key == "-" || key == "_")
            actions.push_back(zoom_by(state, std::exp(-0.2)));
        else if (key == "0")
            actions.push_back(action::FitContent {});
        else if (key == "Home")
            actions.push_back(action::CrosshairToEnd { action::ChartEnd::First });
        else if (key == "End")
            actions.push_back(action::CrosshairToEnd { action::ChartEnd::Last });
        else if (key == "Escape")
            actions.push_back(action::Pointer { false, 0, 0 });
        else if (key == "ArrowLeft")
            actions.push_back(modifiers.shift ? ChartAction { action::ScrollBars { -10 } }
                                              : ChartAction { action::MoveCrosshair { -1 } });
        else if (key == "ArrowRight") {
            // The pair of modifiers must be tested before shift alone, which would otherwise catch
            // it and scroll by 10 bars.
            if (modifiers.shift && modifiers.alt)
                actions.push_back(action::ScrollToLatest {});
            else if (modifiers.shift)
                actions.push_back(action::ScrollBars { 10 });
            else
                actions.push_back(action::MoveCrosshair { 1 });
        }
    }
    return apply_chart_actions(state, std::move(actions), time_ms);
}

} // namespace kovex::chart
