// The auto range of the visible data, manual scaling and the glide towards the target.
#include <kovex/chart/chart.h>
#include <kovex/chart/price_scale.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kovex::chart {
namespace {

// Follows the vertical range of a chart from the visible data to what is displayed. The state
// holds an optional manual range, the range at the start of a drag, a target range and the
// displayed range; setting bars or order lines updates the displayed range at once unless an
// animation is running. A press must come before its drag, since a drag is measured from the range
// stored at the press. The value mapping itself is checked last.
constexpr std::int64_t minute = 60'000;

// Twenty bars whose lows and highs span lo..hi; a 464 x 322 widget gives a 400 x 300 plot.
ChartEngineState chart_spanning(double lo, double hi, double margin_top = 10, double margin_bottom = 10)
{
    auto options = default_chart_options();
    options.margin_top = margin_top;
    options.margin_bottom = margin_bottom;
    auto state = new_chart(dark_chrome_style(), options);
    set_chart_viewport(state, 464, 322, 1);
    std::vector<Bar> bars;
    // Only bar 5 reaches hi and the others are flat at lo, so the expected maximum depends on that
    // single bar being visible and counted.
    for (std::int64_t i = 0; i < 20; ++i)
        bars.push_back({ 1, i * minute, lo, i == 5 ? hi : lo, lo, lo });
    set_chart_bars(state, bars, KeepAnchor::No);
    return state;
}

// The margins are computed in floating point, so the bounds are compared with a small tolerance.
void expect_range(PriceRange actual, PriceRange expected, char const* what)
{
    EXPECT_NEAR(actual.min, expected.min, 1e-9) << what;
    EXPECT_NEAR(actual.max, expected.max, 1e-9) << what;
}

TEST(AutoPriceRange, AddsTheMarginsToTheVisibleData)
{
    struct Case {
        double lo;
        double hi;
        double top;
        double bottom;
        PriceRange expected;
    };
    // Margins are percentages of the whole pane. With 10 and 10 the data fills 80 %, so a span of
    // 10 becomes 12.5 with 1.25 on each side; with 40 and 40 it fills 20 % and becomes 50. A flat
    // range is widened, 50 to 45..55 and 0 to -1..1, so that it never has zero height.
    for (auto const& c : std::array<Case, 4> { {
             { 100, 110, 10, 10, { 98.75, 111.25 } },
             { 100, 110, 40, 40, { 80, 130 } },
             { 50, 50, 10, 10, { 45, 55 } },
             { 0, 0, 10, 10, { -1, 1 } },
         } }) {
        auto const state = chart_spanning(c.lo, c.hi, c.top, c.bottom);
        expect_range(*auto_price_range(state), c.expected, "margins");
        // Without a running animation the displayed range is already the auto range.
        expect_range(state.displayed_range, c.expected, "displayed");
    }
    auto empty = new_chart(dark_chrome_style(), default_chart_options());
    // Without bars there is no range at all, rather than a made-up one.
    EXPECT_FALSE(auto_price_range(empty));
}

TEST(AutoPriceRange, TakesOverlaysOnlyWhenTheyOverlapTheBars)
{
    // An SMA of length 1 over closes alternating between level and level + 10.
    for (auto const& [level, expected] : std::array<std::pair<double, PriceRange>, 2> { {
             { 200, { 98.75, 111.25 } },
             { 105, { 100 - 15.0 / 8, 115 + 15.0 / 8 } },
         } }) {
        auto state = chart_spanning(100, 110);
        // The closes are changed before the study is set, so that the study is computed from them.
        for (std::size_t i = 0; i < state.bars.size(); ++i)
            state.bars[i].close = level + static_cast<double>(i % 2) * 10;
        ChartStudy sma;
        sma.kind = StudyKind::Sma;
        sma.source = StudySource::Close;
        sma.param1 = 1;
        set_chart_studies(state, { sma });
        // The closes lie outside the bars' own range; only the study reads them.
        expect_range(*auto_price_range(state), expected, "overlay");
    }
}

TEST(AutoPriceRange, WidensToOrderLinesThatAskForIt)
{
    auto state = chart_spanning(100, 110);
    set_chart_order_lines(state, { OrderLine { .price = 120, .include_in_auto_scale = false } });
    expect_range(state.displayed_range, { 98.75, 111.25 }, "without flag");
    // Price 120 stretches the data to 100..120; a span of 20 at 80 % makes 25, which adds 2.5 on
    // each side.
    set_chart_order_lines(state, { OrderLine { .price = 120, .include_in_auto_scale = true } });
    expect_range(state.displayed_range, { 97.5, 122.5 }, "with flag");
}

TEST(ManualPriceScale, DragsFromThePressAndReturnsToAuto)
{
    auto state = chart_spanning(100, 110);
    // A round displayed range makes the drag results easy to follow, since the press takes over
    // whatever is displayed.
    state.displayed_range = { 100, 110 };
    EXPECT_TRUE(press_price_axis(state, 150));
    EXPECT_EQ(state.manual_range, (PriceRange { 100, 110 }));

    // Panning sideways keeps a manual range.
    set_chart_view(state, 4, 2);
    rescale_price(state);
    EXPECT_EQ(state.displayed_range, (PriceRange { 100, 110 }));

    // The second argument is the distance from the press, not a y. 250 px down widens the range by
    // a factor of e around its centre 105.
    EXPECT_TRUE(drag_price_axis(state, 250));
    double const half = 5 * std::exp(1.0);
    expect_range(state.displayed_range, { 105 - half, 105 + half }, "axis drag");
    // The target moves along with the displayed range, otherwise a later glide would pull the
    // chart back.
    EXPECT_EQ(state.target_range, state.displayed_range);
    // Distance 0 restores the range at the press exactly, because drags do not build on each
    // other.
    EXPECT_TRUE(drag_price_axis(state, 0));
    expect_range(state.displayed_range, { 100, 110 }, "back at the press");

    // The pan press returns false and yet starts the drag. The range spans 10 over 300 px, so 30
    // px shift it by 1.
    EXPECT_FALSE(press_price_pan(state, 10));
    EXPECT_TRUE(drag_price_pan(state, 30));
    expect_range(state.displayed_range, { 101, 111 }, "pan");

    // y 400 is below the 300 px pane, so the manual range stays; y 100 is inside and clears it.
    EXPECT_FALSE(auto_price_scale(state, 400));
    EXPECT_TRUE(state.manual_range);
    EXPECT_TRUE(auto_price_scale(state, 100));
    EXPECT_FALSE(state.manual_range);
    rescale_price(state);
    expect_range(state.displayed_range, { 98.75, 111.25 }, "auto again");

    // Outside the pane a press starts no drag, and a pan needs a manual range.
    EXPECT_FALSE(press_price_axis(state, 301));
    EXPECT_FALSE(state.drag_start_range);
    press_price_pan(state, 10);
    EXPECT_FALSE(state.drag_start_range);
}

TEST(ManualPriceScale, ResetAndFitReturnToAuto)
{
    auto state = chart_spanning(100, 110);
    state.manual_range = PriceRange { 0, 1 };
    state.drag_start_range = PriceRange { 0, 1 };
    // The displayed range is back on the data right away, without a separate rescale_price call.
    reset_price_scale(state);
    EXPECT_FALSE(state.manual_range);
    EXPECT_FALSE(state.drag_start_range);
    expect_range(state.displayed_range, { 98.75, 111.25 }, "reset");

    state.manual_range = PriceRange { 0, 1 };
    fit_chart(state);
    EXPECT_FALSE(state.manual_range);
}

TEST(ApproachPriceRange, GlidesAndSettles)
{
    auto state = chart_spanning(100, 110);
    state.displayed_range = { 0, 10 };
    state.target_range = { 100, 110 };
    // The result tells whether the glide is still under way. After 80 ms the range has covered 1 -
    // 1/e, about 63 %, of the distance, so 0..10 has moved to roughly 63.2..73.2.
    EXPECT_TRUE(approach_price_range(state, 80));
    double const share = 1 - std::exp(-1.0);
    expect_range(state.displayed_range, { 100 * share, 10 + 100 * share }, "one step");
    // After a long step the range lands exactly on the target, which the exact comparison needs. A
    // NaN step jumps there too instead of spreading into the range.
    EXPECT_FALSE(approach_price_range(state, 10'000));
    EXPECT_EQ(state.displayed_range, state.target_range);
    state.displayed_range = { 0, 10 };
    EXPECT_FALSE(approach_price_range(state, std::nan("")));
    EXPECT_EQ(state.displayed_range, state.target_range);

    // While an animation runs, a rescale leaves the displayed range to the animation step.
    state.displayed_range = { 0, 10 };
    state.motion.running = true;
    rescale_price(state);
    EXPECT_EQ(state.displayed_range, (PriceRange { 0, 10 }));
    EXPECT_TRUE(step_price_range(state, 16));
}

TEST(ValueToY, MapsAndInverts)
{
    PriceRange const range { 100, 200 };
    EXPECT_DOUBLE_EQ(value_to_y(range, 10, 100, 150), 60);
    EXPECT_DOUBLE_EQ(y_to_value(range, 10, 100, 60), 150);
    // An empty range puts every value at the middle of the pane, 10 + 100/2, instead of dividing
    // by zero. Likewise a pane of height 0 gives the range's minimum.
    EXPECT_DOUBLE_EQ(value_to_y({ 5, 5 }, 10, 100, 1e9), 60);
    EXPECT_DOUBLE_EQ(y_to_value(range, 10, 0, 60), 100);
}

} // namespace
} // namespace kovex::chart
