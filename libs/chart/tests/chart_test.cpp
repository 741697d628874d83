// The chart's state: viewport, bulk and live bars, fit, view limits and the layout queries.
#include <kovex/chart/chart.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kovex::chart {
namespace {

// Drives a ChartEngineState through the free functions that change it, then checks its fields and
// the layout queries. The viewport gives the plot its size, 64 px narrower and 22 px lower than
// the widget, so the default 636 × 422 leaves 572 × 400. Fitting needs both a viewport and loaded
// bars, and the limits of a view depend on plot width and bar count. The tests of the view
// therefore size the chart, load bars and only then set spacing and offset.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t minute = 60'000;

// Volume comes first, then time, open, high, low and close. Open equals close, with a range of 1
// on either side.
Bar bar_at(std::int64_t time, double close = 100)
{
    return { 1000, time, close, close + 1, close - 1, close };
}

// Closes run from 100 to 106 and repeat every seven bars. A different start gives a list that can
// overlap another on the same times, as the anchor test needs.
std::vector<Bar> minute_bars(std::size_t count, std::int64_t start = 0)
{
    std::vector<Bar> bars;
    for (std::size_t i = 0; i < count; ++i)
        bars.push_back(bar_at(start + static_cast<std::int64_t>(i) * minute, 100 + static_cast<double>(i % 7)));
    return bars;
}

// The fields not set here keep their defaults, which leave the study visible.
ChartStudy study(StudyKind kind, double param1 = 0)
{
    ChartStudy made;
    made.kind = kind;
    made.param1 = param1;
    return made;
}

// The viewport is set before there are bars, so the first set_chart_bars can fit at once.
ChartEngineState sized_chart(double width = 636, double height = 422)
{
    auto state = new_chart(dark_chrome_style(), default_chart_options());
    set_chart_viewport(state, width, height, 1);
    return state;
}

TEST(NewChart, StartsEmptyWithClampedOptions)
{
    auto options = default_chart_options();
    options.font_size = 100;
    auto const state = new_chart(light_chrome_style(), options);
    EXPECT_EQ(state.options.font_size, 32);
    EXPECT_EQ(state.chrome, light_chrome_style());
    EXPECT_EQ(state.bar_spacing, 8);
    EXPECT_EQ(state.right_offset, 6);
    // No plot size exists until a viewport is set. The price range is 0 to 1 and not empty, so it
    // still has a height to divide by.
    EXPECT_EQ(state.plot_width, 0);
    EXPECT_EQ(state.displayed_range, (PriceRange { 0, 1 }));
    EXPECT_FALSE(state.fitted);
    EXPECT_FALSE(state.badge_expanded);
    EXPECT_EQ(state.time_zone, no_zone);
    EXPECT_FALSE(state.session);
    EXPECT_FALSE(state.hover_zone);
}

TEST(SetChartViewport, SnapsToDevicePixelsAndIgnoresUnusableSizes)
{
    struct Case {
        double width;
        double height;
        double scale;
        double widget_width;
        double device_scale;
        double plot_width;
        double plot_height;
    };
    // 100.3 × 1.5 = 150.45 device pixels round to 150, which is 100 again in widget units. A scale
    // that is zero, negative or NaN becomes 1. A widget smaller than the margins still gets a plot
    // of 1 × 1, so later divisions by the plot size hold.
    for (auto const& c : std::array<Case, 6> { {
             { 100.3, 300, 1.5, 100, 1.5, 36, 278 },
             { 400, 300, 0, 400, 1, 336, 278 },
             { 400, 300, -2, 400, 1, 336, 278 },
             { 400, 300, not_a_number, 400, 1, 336, 278 },
             { 50, 20, 1, 50, 1, 1, 1 },
             { 640.5, 300, 1, 641, 1, 577, 278 },
         } }) {
        auto state = new_chart(dark_chrome_style(), default_chart_options());
        state.hover = HoverPoint { 5, 5 };
        set_chart_viewport(state, c.width, c.height, c.scale);
        EXPECT_DOUBLE_EQ(state.widget_width, c.widget_width) << c.width << " @ " << c.scale;
        EXPECT_EQ(state.device_scale, c.device_scale) << c.width << " @ " << c.scale;
        EXPECT_DOUBLE_EQ(state.plot_width, c.plot_width) << c.width << " @ " << c.scale;
        EXPECT_DOUBLE_EQ(state.plot_height, c.plot_height) << c.width << " @ " << c.scale;
        // The hover point belonged to the old size and is dropped.
        EXPECT_FALSE(state.hover);
    }

    // One unusable side rejects the whole call: a valid 300 next to a bad width changes nothing,
    // and the earlier 400 × 300 stays.
    for (auto const& [width, height] : std::array<std::pair<double, double>, 4> {
             { { 0, 300 }, { 400, not_a_number }, { -5, 300 }, { std::numeric_limits<double>::infinity(), 300 } } }) {
        auto state = sized_chart(400, 300);
        set_chart_viewport(state, width, height, 1);
        EXPECT_EQ(state.widget_width, 400) << width << " x " << height;
        EXPECT_EQ(state.plot_height, 278) << width << " x " << height;
    }
}

TEST(SetChartBars, SortsKeepsTheLaterOfEqualTimesAndRebuildsTimes)
{
    auto state = sized_chart();
    auto later = bar_at(1000, 50);
    // Two bars share time 1000; the one with close 50 comes later in the list and must win,
    // although sorting moves both to the front.
    set_chart_bars(state, { bar_at(3000), bar_at(1000, 10), bar_at(2000), later }, KeepAnchor::No);
    ASSERT_EQ(state.bars.size(), 3u);
    EXPECT_EQ(state.bars[0], later);
    EXPECT_EQ(state.bar_times, (std::vector<std::int64_t> { 1000, 2000, 3000 }));
    EXPECT_EQ(state.bar_interval, 1000);
}

TEST(SetChartBars, OrdersByTimeWhetherOrNotTheListWasInOrder)
{
    // Bars as (time, close); of equal times the later in the list wins.
    using Times = std::vector<std::pair<std::int64_t, double>>;
    struct Case {
        Times given;
        Times kept;
    };
    // The table covers lists already in order, runs of equal times at the start, middle and end, a
    // reversed list and a mixed one. Equal times must keep their given order while sorting, or the
    // later bar could not be told from the earlier.
    for (auto const& [given, kept] : std::array<Case, 7> { {
             { {}, {} },
             { { { 1, 10 } }, { { 1, 10 } } },
             { { { 1, 10 }, { 2, 20 }, { 3, 30 } }, { { 1, 10 }, { 2, 20 }, { 3, 30 } } },
             { { { 1, 10 }, { 1, 11 }, { 1, 12 }, { 2, 20 }, { 3, 30 }, { 3, 31 } },
                 { { 1, 12 }, { 2, 20 }, { 3, 31 } } },
             { { { 1, 10 }, { 2, 20 }, { 2, 21 }, { 3, 30 } }, { { 1, 10 }, { 2, 21 }, { 3, 30 } } },
             { { { 3, 30 }, { 2, 20 }, { 1, 10 } }, { { 1, 10 }, { 2, 20 }, { 3, 30 } } },
             { { { 2, 20 }, { 1, 10 }, { 2, 21 }, { 1, 11 }, { 3, 30 } }, { { 1, 11 }, { 2, 21 }, { 3, 30 } } },
         } }) {
        std::vector<Bar> bars;
        for (auto const& [time, close] : given)
            bars.push_back(bar_at(time * minute, close));
        auto state = sized_chart();
        set_chart_bars(state, bars, KeepAnchor::No);
        Times got;
        for (auto const& bar : state.bars)
            got.emplace_back(bar.time / minute, bar.close);
        EXPECT_EQ(got, kept) << given.size() << " bars given";
        ASSERT_EQ(state.bar_times.size(), state.bars.size());
        // The times mirror the bars index by index, and the index conversions rely on that.
        for (std::size_t i = 0; i < state.bars.size(); ++i)
            EXPECT_EQ(state.bar_times[i], state.bars[i].time);
    }
}

TEST(SetChartBars, FitsOnceAndKeepsTheZoomAfterwards)
{
    auto state = sized_chart();
    set_chart_bars(state, minute_bars(10), KeepAnchor::No);
    EXPECT_TRUE(state.fitted);
    EXPECT_DOUBLE_EQ(state.plot_width, 572);
    // Ten bars and a right margin of ten slots share the plot: 572 / 20 = 28.6.
    EXPECT_DOUBLE_EQ(state.bar_spacing, 28.6);
    EXPECT_DOUBLE_EQ(state.right_offset, 10);

    // A later load of another symbol keeps the zoom and returns to the right margin and auto scale.
    set_chart_view(state, 12, -20);
    state.manual_range = PriceRange { 1, 2 };
    set_chart_bars(state, minute_bars(50), KeepAnchor::No);
    EXPECT_DOUBLE_EQ(state.bar_spacing, 12);
    EXPECT_DOUBLE_EQ(state.right_offset, 10);
    EXPECT_FALSE(state.manual_range);

    auto many = sized_chart();
    set_chart_bars(many, minute_bars(5000), KeepAnchor::No);
    // The first fit shows at most 200 bars, so 5000 bars give 200 + 10 slots.
    EXPECT_DOUBLE_EQ(many.bar_spacing, 572.0 / 210);

    // Bars loaded before the viewport are fitted by the first viewport.
    auto early = new_chart(dark_chrome_style(), default_chart_options());
    set_chart_bars(early, minute_bars(10), KeepAnchor::No);
    // Without a plot width there is nothing to fit to, so the fit stays pending.
    EXPECT_FALSE(early.fitted);
    set_chart_viewport(early, 636, 422, 1);
    EXPECT_TRUE(early.fitted);
    EXPECT_DOUBLE_EQ(early.bar_spacing, 28.6);

    // An empty first load counts as fitted.
    auto empty = sized_chart();
    set_chart_bars(empty, {}, KeepAnchor::No);
    EXPECT_TRUE(empty.fitted);
}

TEST(SetChartBars, PrependingHistoryShiftsTheAnchors)
{
    auto state = sized_chart();
    // These bars cover minutes 500 to 599. The next list covers 0 to 599, so the same bar is found
    // 500 places further on: 40 becomes 540 and 42.5 becomes 542.5.
    set_chart_bars(state, minute_bars(100, 500 * minute), KeepAnchor::No);
    set_chart_view(state, 5, -3);
    state.hovered_bar = 40;
    state.motion.anchor_index = 42.5;
    set_chart_bars(state, minute_bars(600), KeepAnchor::Yes);
    EXPECT_EQ(state.hovered_bar, 540u);
    EXPECT_DOUBLE_EQ(state.motion.anchor_index, 542.5);
    EXPECT_DOUBLE_EQ(state.bar_spacing, 5);
    // The right offset counts from the last bar, which has not changed, so it needs no shift to
    // keep the same bars in view.
    EXPECT_DOUBLE_EQ(state.right_offset, -3);

    // Bars dropped at the front shift back, saturating at 0.
    state.hovered_bar = 30;
    // The list now starts at minute 400, a shift of -400: the anchor goes from 542.5 to 142.5,
    // while 30 would go below zero.
    set_chart_bars(state, minute_bars(200, 400 * minute), KeepAnchor::Yes);
    EXPECT_EQ(state.hovered_bar, 0u);
    EXPECT_DOUBLE_EQ(state.motion.anchor_index, 142.5);
}

TEST(PushChartBar, ReplacesAppendsOrRefuses)
{
    auto state = sized_chart();
    set_chart_bars(state, minute_bars(20), KeepAnchor::No);
    auto const before = state.bars;

    // Minute 5 is older than the last bar, so the call returns false and leaves the bars as they
    // were.
    EXPECT_FALSE(push_chart_bar(state, bar_at(5 * minute, 1)));
    EXPECT_EQ(state.bars, before);

    // A bar with the last bar's time replaces it whole, including a volume that is now absent.
    Bar replacement { std::nullopt, 19 * minute, 1, 2, 0.5, 1.5 };
    EXPECT_TRUE(push_chart_bar(state, replacement));
    EXPECT_EQ(state.bars.back(), replacement);
    EXPECT_EQ(state.bars.size(), 20u);

    struct Case {
        double offset;
        double expected;
    };
    // Scrolled back, the offset drops by one: the right edge is index 99 - 30 = 69 before and 100
    // - 31 = 69 after, so the view stands still. At offset 6 it stays 6 and the view moves on with
    // the new bar.
    for (auto const [offset, expected] : std::array<Case, 2> { { { -30, -31 }, { 6, 6 } } }) {
        auto chart = sized_chart();
        set_chart_bars(chart, minute_bars(100), KeepAnchor::No);
        set_chart_view(chart, 5, offset);
        EXPECT_TRUE(push_chart_bar(chart, bar_at(100 * minute)));
        EXPECT_EQ(chart.bars.size(), 101u);
        EXPECT_EQ(chart.bar_times.back(), 100 * minute);
        EXPECT_DOUBLE_EQ(chart.right_offset, expected) << offset;
    }

    // The first bars have no interval yet; the times are rebuilt until they do.
    auto fresh = sized_chart();
    EXPECT_TRUE(push_chart_bar(fresh, bar_at(0)));
    EXPECT_TRUE(push_chart_bar(fresh, bar_at(minute)));
    EXPECT_EQ(fresh.bar_times, (std::vector<std::int64_t> { 0, minute }));
    EXPECT_EQ(fresh.bar_interval, minute);
}

TEST(ChartView, StaysWithinItsLimits)
{
    auto state = sized_chart();
    set_chart_bars(state, minute_bars(100), KeepAnchor::No);
    struct Case {
        double spacing;
        double offset;
        double expected_spacing;
        double expected_offset;
    };
    // Spacing runs from 0.5 to half the plot width, 572 / 2 = 286. At spacing 10 the plot holds
    // 57.2 slots and the offset stops one short, at 56.2. The lower limit is 2 - 100 = -98. The
    // cases share one state, so their order matters: the NaN case keeps the 10 and -98 left by the
    // case before it.
    for (auto const& c : std::array<Case, 6> { {
             { 0.1, 0, 0.5, 0 },
             { 5000, 0, 286, 0 },
             { 10, 500, 10, 56.2 },
             { 10, -500, 10, -98 },
             { not_a_number, not_a_number, 10, -98 },
             { 20, 3, 20, 3 },
         } }) {
        set_chart_view(state, c.spacing, c.offset);
        EXPECT_DOUBLE_EQ(state.bar_spacing, c.expected_spacing) << c.spacing << ", " << c.offset;
        EXPECT_DOUBLE_EQ(state.right_offset, c.expected_offset) << c.spacing << ", " << c.offset;
        // The target follows the spacing after limiting, not the requested one; otherwise an
        // animation would pull the view out of its limits again.
        EXPECT_EQ(state.motion.target_spacing, state.bar_spacing);
    }
}

TEST(PaneLayout, GivesOscillatorsTheirShare)
{
    auto state = sized_chart(464, 422);
    ASSERT_EQ(state.plot_height, 400);
    EXPECT_EQ(pane_layout(state), (PaneExtent { 0, 400 }));
    set_chart_bars(state, minute_bars(50), KeepAnchor::No);
    set_chart_studies(state, { study(StudyKind::Rsi, 14) });
    // The main pane's 299 px, a gap of 1 px and the study's 100 px fill the plot height of 400.
    EXPECT_EQ(pane_layout(state), (PaneExtent { 0, 299 }));
    EXPECT_EQ(main_pane_rect(state), (ChartRect { 0, 0, 400, 299 }));
    auto const panes = chart_sub_panes(state);
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_EQ(panes[0].top, 300);
    EXPECT_EQ(panes[0].height, 100);
    EXPECT_EQ(panes[0].study_index, 0u);

    // Hidden studies and overlays take no pane; from five panes on the main pane keeps 40 %.
    std::vector<ChartStudy> studies(6, study(StudyKind::Atr, 14));
    studies[5].visible = false;
    studies.push_back(study(StudyKind::Sma, 5));
    set_chart_studies(state, studies);
    // Five gaps of 1 px leave 395 px, of which the main pane keeps floor(158) = 158.
    EXPECT_EQ(pane_layout(state), (PaneExtent { 0, std::floor(0.4 * 395) }));
    auto const five = chart_sub_panes(state);
    ASSERT_EQ(five.size(), 5u);
    // Rounding must not leave a strip: the last pane ends exactly at the plot's bottom.
    EXPECT_EQ(five.back().top + five.back().height, 400);
}

TEST(ChartStudies, RecomputeOnEveryChange)
{
    auto state = sized_chart();
    // A study may be set before there are bars. It already has an output, which the later load
    // fills.
    set_chart_studies(state, { study(StudyKind::Sma, 3) });
    ASSERT_EQ(state.study_outputs.size(), 1u);
    set_chart_bars(state, minute_bars(10), KeepAnchor::No);
    ASSERT_EQ(state.study_outputs[0].series.size(), 1u);
    EXPECT_EQ(state.study_outputs[0].series[0].values.size(), 10u);
    push_chart_bar(state, bar_at(10 * minute));
    // One value per bar, so the series grows with the appended bar.
    EXPECT_EQ(state.study_outputs[0].series[0].values.size(), 11u);
    EXPECT_FALSE(chart_has_tick_study(state));

    set_chart_studies(state, { study(StudyKind::Delta) });
    EXPECT_TRUE(chart_has_tick_study(state));
    // A copy of the outputs without prints, to compare with after adding and after clearing.
    auto const without_prints = state.study_outputs;
    // The print falls at the time of the last bar, so it has a bar to be counted in.
    std::array const prints { FlowPrint { 10 * minute, 100, 5, FlowSide::Buy } };
    add_flow_prints(state, prints);
    EXPECT_EQ(state.flow_prints.size(), 1u);
    EXPECT_NE(state.study_outputs, without_prints);
    clear_flow_data(state);
    EXPECT_TRUE(state.flow_prints.empty());
    EXPECT_EQ(state.study_outputs, without_prints);
}

TEST(ChartQueries, ReadTheView)
{
    auto state = sized_chart(464, 422);
    // 400 - 24 - 10 = 366. Expanding the badge widens the rectangle but does not move it.
    EXPECT_EQ(attribution_badge_rect(state), (ChartRect { 12, 366, 26.215135135135135, 24 }));
    state.badge_expanded = true;
    EXPECT_EQ(attribution_badge_rect(state), (ChartRect { 12, 366, 76.57783783783785, 24 }));

    set_chart_bars(state, minute_bars(100), KeepAnchor::No);
    set_chart_view(state, 8, 6);
    // The right edge is index 99 + 6 = 105 and 400 / 8 = 50 slots fit. The range is that of the
    // view, so it reaches past the last bar, 99.
    EXPECT_EQ(visible_bar_range(state), (BarRange { 105 - 50, 105 }));

    EXPECT_FALSE(crosshair_readout(state));
    // Ten slots left of the right edge is index 95. y = 100 of 400 is a quarter of the way down,
    // hence 0.75 of the range above its minimum.
    state.hover = HoverPoint { 400 - 8 * 10, 100 };
    auto const readout = crosshair_readout(state);
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->bar_index, 95u);
    EXPECT_EQ(readout->bar_time, 95 * minute);
    EXPECT_EQ(readout->slot, 95);
    auto const range = state.displayed_range;
    EXPECT_DOUBLE_EQ(readout->price, range.min + 0.75 * (range.max - range.min));

    // x = 399 is index 104.875, in the empty margin: there is still a readout, but no bar.
    state.hover = HoverPoint { 399, 0 };
    EXPECT_FALSE(crosshair_readout(state)->bar_index);

    // With 100 bars the last index is 99, so a stored 100 is reported as no bar instead of being
    // used to index the list.
    state.hovered_bar = 100;
    EXPECT_FALSE(hovered_bar_index(state));
    state.hovered_bar = 99;
    EXPECT_EQ(hovered_bar_index(state), 99u);
}

} // namespace
} // namespace kovex::chart
