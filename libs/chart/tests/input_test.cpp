// Pointer, wheel and key input, the chart actions and the animation step.
#include <kovex/chart/input.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kovex::chart {
namespace {

// Drives the chart state through the same functions that pointer, wheel and key events use, then
// reads the fields they change. Each test starts from chart_with_bars, so expected numbers follow
// from one known view: the right plot edge at bar index 99 + 6 = 105 and the left edge at 105 −
// 400 / 8 = 55. Some inputs act at once, while others set a target that advance_chart_animation
// approaches step by step. Times are passed in by the test, so no real clock is involved.
constexpr std::int64_t minute = 60'000;

// 100 minute bars ranging 100..110 in a 400 × 300 plot, shown at 8 px per bar, offset 6.
ChartEngineState chart_with_bars()
{
    auto state = new_chart(dark_chrome_style(), default_chart_options());
    // 464 × 322 includes the axes: 64 px for prices on the right and 22 px for times below leave
    // the 400 × 300 plot. Points with x above 400 or y above 300 therefore hit an axis.
    set_chart_viewport(state, 464, 322, 1);
    std::vector<Bar> bars;
    for (std::int64_t i = 0; i < 100; ++i)
        bars.push_back({ 1, i * minute, 105, 110, 100, 105 });
    set_chart_bars(state, bars, KeepAnchor::No);
    set_chart_view(state, 8, 6);
    return state;
}

// Runs 16 ms steps until the animation reports its end. The limit of 1000 steps keeps a motion
// that never ends from hanging the test. The caller's time moves along, so later input can carry
// on from it.
void settle(ChartEngineState& state, double& time)
{
    for (int i = 0; i < 1000 && advance_chart_animation(state, time += 16); ++i) { }
}

TEST(PointerInput, PriceAxisDragStretchesTheRange)
{
    auto state = chart_with_bars();
    state.displayed_range = { 100, 110 };
    EXPECT_TRUE(chart_pointer_down(state, 420, 150, PointerButton::Primary, 0).needs_redraw);
    EXPECT_EQ(state.pointer.drag_mode, DragMode::PriceAxis);
    chart_pointer_move(state, 420, 250, 1);
    // Dragging 100 px down multiplies the range by exp(0.004 × 100). The middle, 105, stays fixed
    // while half the height grows from 5 to about 7.46.
    double const half = 5 * std::exp(0.4);
    EXPECT_NEAR(state.displayed_range.min, 105 - half, 1e-9);
    EXPECT_NEAR(state.displayed_range.max, 105 + half, 1e-9);
    chart_pointer_up(state, 420, 250, PointerButton::Primary, 2);
    EXPECT_FALSE(state.pointer.pressed);

    // Other buttons do nothing.
    auto other = chart_with_bars();
    EXPECT_FALSE(chart_pointer_down(other, 420, 150, PointerButton::Secondary, 0).needs_redraw);
    EXPECT_FALSE(other.pointer.pressed);
}

TEST(PointerInput, DragsPanAndZoomTheTimeAxis)
{
    // The view follows the pointer from the first pixel, but a press counts as dragged from 3 px
    // on; 2 px moves the offset by 0.25 bars without setting the flag.
    for (auto const& [moved, dragged] : std::array<std::pair<double, bool>, 2> { { { 2, false }, { 3, true } } }) {
        auto state = chart_with_bars();
        chart_pointer_down(state, 200, 100, PointerButton::Primary, 0);
        chart_pointer_move(state, 200 + moved, 100, 1);
        EXPECT_EQ(state.pointer.dragged, dragged) << moved;
        EXPECT_DOUBLE_EQ(state.right_offset, 6 - moved / 8) << moved;
    }

    auto state = chart_with_bars();
    chart_pointer_down(state, 300, 310, PointerButton::Primary, 0);
    EXPECT_EQ(state.pointer.drag_mode, DragMode::TimeAxis);
    chart_pointer_move(state, 50, 310, 1);
    // 250 px to the left gives exp(0.004 × 250) = e. The offset stays at 6, so the zoom holds the
    // right edge.
    EXPECT_DOUBLE_EQ(state.bar_spacing, 8 * std::exp(1.0));
    EXPECT_DOUBLE_EQ(state.right_offset, 6);
}

TEST(PointerInput, ReportsZonesAndMovesTheCrosshair)
{
    auto state = chart_with_bars();
    auto const over_plot = chart_pointer_move(state, 320, 100, 0);
    EXPECT_TRUE(over_plot.needs_redraw);
    EXPECT_EQ(over_plot.hover_zone, HoverZone::Plot);
    // 320 lies 80 px, or 10 bars, left of the edge at index 105.
    EXPECT_EQ(state.hovered_bar, 95u);
    EXPECT_EQ(state.hover, (HoverPoint { 320, 100 }));
    EXPECT_EQ(chart_pointer_move(state, 420, 100, 1).hover_zone, HoverZone::PriceAxis);
    EXPECT_FALSE(state.hover);
    EXPECT_EQ(chart_pointer_move(state, 100, 310, 2).hover_zone, HoverZone::TimeAxis);
    // Outside the plot with no crosshair showing: nothing to redraw.
    EXPECT_FALSE(chart_pointer_move(state, 101, 311, 3).needs_redraw);

    chart_pointer_move(state, 100, 100, 4);
    auto const left = chart_pointer_leave(state, 5);
    EXPECT_TRUE(left.needs_redraw);
    EXPECT_FALSE(state.hover);
    EXPECT_FALSE(state.pointer.zone);
}

TEST(DoubleClick, FitsOnTheTimeAxisAndAutoScalesOnThePriceAxis)
{
    auto state = chart_with_bars();
    state.manual_range = PriceRange { 0, 1 };
    chart_double_click(state, 420, 100, 0);
    EXPECT_FALSE(state.manual_range);
    // The view is moved away first, so the spacing below can come just from the fit: 100 bars plus
    // room for 10 more across 400 px.
    set_chart_view(state, 3, -20);
    state.manual_range = PriceRange { 0, 1 };
    chart_double_click(state, 100, 310, 0);
    EXPECT_DOUBLE_EQ(state.bar_spacing, 400.0 / 110);
    EXPECT_FALSE(state.manual_range);
}

TEST(WheelInput, ZoomsPansAndScalesPrices)
{
    auto state = chart_with_bars();
    double time = 0;
    auto const result = chart_wheel_input(state, { 200, 100, 0, -1, WheelUnit::Lines, false }, time);
    EXPECT_TRUE(result.animating);
    // One line counts as 33.33 px, and scrolling up by it enlarges the spacing by exp(0.1333),
    // about 1.1426. The target is set at once; the spacing itself gets there during settle.
    EXPECT_DOUBLE_EQ(state.motion.target_spacing, 8 * std::exp(0.004 * 33.333333333333336));
    settle(state, time);
    EXPECT_NEAR(state.bar_spacing, 8 * 1.1426, 1e-3);
    // The plot's right edge stays at the same bar index.
    EXPECT_NEAR(99 + state.right_offset, 105, 1e-9);

    auto pan = chart_with_bars();
    // The sideways part of 16 px is larger than the 4 px down, so the wheel pans: 16 / 8 moves the
    // offset from 6 to 8. In the next call the final flag makes vertical movement pan, and −16 px
    // takes it back.
    chart_wheel_input(pan, { 200, 100, 16, 4, WheelUnit::Pixels, false }, 0);
    EXPECT_DOUBLE_EQ(pan.right_offset, 8);
    chart_wheel_input(pan, { 200, 100, 0, -16, WheelUnit::Pixels, true }, 0);
    EXPECT_DOUBLE_EQ(pan.right_offset, 6);

    auto prices = chart_with_bars();
    prices.displayed_range = { 100, 110 };
    chart_wheel_input(prices, { 420, 100, 0, 400, WheelUnit::Pixels, false }, 0);
    EXPECT_TRUE(prices.manual_range);
    // Over the price axis the factor is exp(0.001 × 400), and the changed range becomes a manual
    // one.
    EXPECT_NEAR(prices.displayed_range.max - prices.displayed_range.min, 10 * std::exp(0.4), 1e-9);
}

TEST(KeyInput, ZoomsScrollsAndMovesTheCrosshair)
{
    auto state = chart_with_bars();
    EXPECT_FALSE(chart_key_input(state, "+", { .control = true }, 0).needs_redraw);
    EXPECT_FALSE(chart_key_input(state, "+", { .platform = true }, 0).needs_redraw);
    EXPECT_FALSE(chart_key_input(state, "Tab", {}, 0).needs_redraw);

    // Two presses within one animation aim at exp(0.4) times the spacing before the first.
    double time = 0;
    chart_key_input(state, "+", {}, time);
    advance_chart_animation(state, time += 16);
    chart_key_input(state, "=", { .shift = true }, time);
    // Each press multiplies by exp(0.2). The second one builds on the pending target and not on
    // the spacing reached halfway, or quick presses would lose part of their effect.
    EXPECT_NEAR(state.motion.target_spacing, 8 * std::exp(0.4), 1e-9);

    auto cross = chart_with_bars();
    chart_key_input(cross, "ArrowLeft", {}, 0);
    // With no crosshair showing, the step starts from the last bar, 99.
    EXPECT_EQ(cross.hovered_bar, 98u);
    chart_key_input(cross, "Home", {}, 0);
    EXPECT_EQ(cross.hovered_bar, 0u);
    // The left edge sits at index −2, which leaves two bars of space before bar 0.
    EXPECT_DOUBLE_EQ(99 + cross.right_offset - 400.0 / 8, -2);
    chart_key_input(cross, "ArrowLeft", {}, 0);
    EXPECT_EQ(cross.hovered_bar, 0u);
    chart_key_input(cross, "End", {}, 0);
    EXPECT_EQ(cross.hovered_bar, 99u);
    EXPECT_DOUBLE_EQ(cross.right_offset, 2);
    EXPECT_TRUE(cross.hover);
    chart_key_input(cross, "Escape", {}, 0);
    EXPECT_FALSE(cross.hover);

    auto scroll = chart_with_bars();
    chart_key_input(scroll, "ArrowLeft", { .shift = true }, 0);
    // The shifted arrow scrolls ten bars at once, from 6 to −4. With alt as well, the next press
    // animates instead.
    EXPECT_DOUBLE_EQ(scroll.right_offset, -4);
    double t = 0;
    chart_key_input(scroll, "ArrowRight", { .shift = true, .alt = true }, t);
    EXPECT_TRUE(scroll.motion.scrolling);
    settle(scroll, t);
    // The exact comparison requires the animation to finish on its target and not merely near it.
    EXPECT_DOUBLE_EQ(scroll.right_offset, 10);
    EXPECT_FALSE(scroll.motion.running);
}

TEST(AdvanceChartAnimation, StepsAtMost64Milliseconds)
{
    auto state = chart_with_bars();
    EXPECT_FALSE(advance_chart_animation(state, 0));
    // Index 105 is the one at x = 400 in this view, so the zoom to 16 px holds the right plot
    // edge.
    apply_chart_actions(state, { action::ZoomAt { 16, 105, 400 } }, 0);
    EXPECT_TRUE(advance_chart_animation(state, 500));
    // 500 ms have passed, but the step counts as 64. With a time constant of 70 ms it covers about
    // 60 % of the way from 8 to 16, which gives roughly 12.8. The clock still moves on to the full
    // 500, so the skipped time is not made up later.
    EXPECT_DOUBLE_EQ(state.bar_spacing, 8 + (1 - std::exp(-64.0 / 70)) * 8);
    EXPECT_DOUBLE_EQ(state.motion.last_step_ms, 500);

    // A press stops the animation at once.
    chart_pointer_down(state, 200, 100, PointerButton::Primary, 510);
    EXPECT_FALSE(state.motion.running);
}

} // namespace
} // namespace kovex::chart
