// Studies, volume profiles and order lines in whole frames: which pane each output lands in,
// hidden studies, and the order of the main pane's plot content.
#include <kovex/chart/chart.h>
#include <kovex/chart/draw.h>
#include <kovex/chart/price_scale.h>

#include "fixed_measurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kovex::chart {
namespace {

constexpr std::int64_t minute = 60'000;
constexpr Rgba yellow { 1, 1, 0, 1 };
constexpr Rgba magenta { 1, 0, 1, 1 };
constexpr Rgba cyan { 0, 1, 1, 1 };

// The colour is how the tests find a study's line again in the finished frame, so studies drawn in
// one frame need different colours.
ChartStudy study(StudyKind kind, double param1, double param2 = 0, Rgba color = yellow)
{
    ChartStudy made;
    made.kind = kind;
    made.param1 = param1;
    made.param2 = param2;
    made.color = color;
    return made;
}

ChartEngineState sixty_bars(std::vector<ChartStudy> studies)
{
    auto state = new_chart(dark_chrome_style(), default_chart_options());
    // The plot comes out 400 px wide in this viewport, and the clip, order line and profile checks
    // below rely on that number.
    set_chart_viewport(state, 464, 422, 1);
    std::vector<Bar> bars;
    // Closes climb from 100 to 106 and drop back every seven bars, so the series has both gains
    // and losses.
    for (std::int64_t i = 0; i < 60; ++i)
        bars.push_back({ 100, i * minute, 100, 105, 95, 100 + static_cast<double>(i % 7) });
    set_chart_bars(state, bars, KeepAnchor::No);
    set_chart_studies(state, std::move(studies));
    return state;
}

// Draws from a const state, so panes, ranges and outputs must already be settled by the setters
// before this call.
DisplayList frame(ChartEngineState const& state)
{
    FixedMeasurer const measurer;
    return draw_chart(state, 0, measurer);
}

// The position in the list is the drawing order, so comparing two results tells which command is
// painted first. Other layers are skipped, and −1 means that nothing matched.
template<typename Command, typename Predicate>
std::ptrdiff_t first_index(DisplayList const& list, Predicate predicate)
{
    auto const found = std::find_if(list.begin(), list.end(), [&](DisplayItem const& item) {
        auto const* command = std::get_if<Command>(&item.command);
        return item.layer == layer_plot && command && predicate(*command);
    });
    return found == list.end() ? -1 : found - list.begin();
}

// Looks through every layer and pane, which is why the tests check the y of each point to learn
// where a line landed.
std::vector<Polyline> polylines_in(DisplayList const& list, Rgba color)
{
    std::vector<Polyline> found;
    for (auto const& item : list)
        if (auto const* line = std::get_if<Polyline>(&item.command); line && line->color == color)
            found.push_back(*line);
    return found;
}

TEST(StudyFrame, DrawsOverlaysInTheMainPaneAndOscillatorsInTheirOwn)
{
    auto state = sixty_bars({ study(StudyKind::Sma, 5), study(StudyKind::Rsi, 14, 0, cyan) });
    auto const panes = chart_sub_panes(state);
    ASSERT_EQ(panes.size(), 1u);
    double const main_height = pane_layout(state).height;
    auto const list = frame(state);

    auto const sma = polylines_in(list, yellow);
    ASSERT_EQ(sma.size(), 1u);
    // A 5-bar average starts at bar 4.
    EXPECT_EQ(sma[0].points.size(), 56u);
    // Sub panes lie below the main one, so a y within the main pane's height shows that the
    // average shares the price scale.
    for (auto const& point : sma[0].points) {
        EXPECT_GE(point.y, 0);
        EXPECT_LE(point.y, main_height);
    }
    auto const rsi = polylines_in(list, cyan);
    ASSERT_EQ(rsi.size(), 1u);
    for (auto const& point : rsi[0].points) {
        EXPECT_GE(point.y, panes[0].top);
        EXPECT_LE(point.y, panes[0].top + panes[0].height);
    }
    // The RSI's three levels, in its pane.
    std::size_t levels = 0;
    for (auto const& item : list)
        if (auto const* line = std::get_if<Line>(&item.command); line && line->color == study_level_grey) {
            ++levels;
            EXPECT_GT(line->y1, panes[0].top);
        }
    EXPECT_EQ(levels, 3u);
    EXPECT_NE(std::find(list.begin(), list.end(),
                  DisplayItem { layer_plot, ClipBegin { 0, panes[0].top, 400, panes[0].height } }),
        list.end());

    // The flags are changed in place, without set_chart_studies, so draw_chart itself has to look
    // at them when it draws.
    state.studies[0].visible = false;
    state.studies[1].visible = false;
    auto const hidden = frame(state);
    EXPECT_TRUE(polylines_in(hidden, yellow).empty());
    EXPECT_TRUE(polylines_in(hidden, cyan).empty());
}

TEST(StudyFrame, LayersProfilesStudiesAndOrderLinesInTheMainPane)
{
    auto state = sixty_bars({ study(StudyKind::Sma, 5), study(StudyKind::Vpvr, 4, 0.7) });
    OrderLine order;
    order.price = 101;
    order.color = magenta;
    set_chart_order_lines(state, { order });
    auto const list = frame(state);
    // Outputs stand in the order of the studies, so index 1 is the Vpvr study.
    auto const& output = state.study_outputs[1];

    // These rows grow leftwards from the plot's right edge, so a row is known by its right end at
    // x 400.
    auto const profile_row = first_index<FillRect>(
        list, [&](FillRect const& rect) { return rect.color == output.profile_up_color && rect.x + rect.w == 400; });
    auto const sma = first_index<Polyline>(list, [](Polyline const& line) { return line.color == yellow; });
    // Rounds to a whole pixel and adds a half, which centres a 1 px line on a pixel row: a y of
    // 186.3 becomes 186.5 and 186.7 becomes 187.5. The expected y must be worked out in the same
    // way for the exact comparison below.
    double const y = std::floor(value_to_y(state.displayed_range, 0, pane_layout(state).height, 101) + 0.5) + 0.5;
    auto const order_line = first_index<Line>(list, [&](Line const& line) {
        return line == Line { 0, y, 400, y, magenta, 1, std::nullopt };
    });
    // One check for −1 is enough. If the average or the order line were not found, its −1 would
    // fail one of the two comparisons that follow.
    ASSERT_GE(profile_row, 0);
    EXPECT_LT(profile_row, sma);
    EXPECT_LT(sma, order_line);

    // An order line off the scale adds neither its line nor a clip.
    auto const clips = [](DisplayList const& frame_list) {
        return std::count_if(frame_list.begin(), frame_list.end(),
            [](DisplayItem const& item) { return std::holds_alternative<ClipBegin>(item.command); });
    };
    // A price of 10,000 is far outside the displayed range. One clip fewer than before shows that
    // the order line on the scale had brought a clip of its own.
    order.price = 10'000;
    set_chart_order_lines(state, { order });
    auto const off_scale = frame(state);
    EXPECT_EQ(clips(off_scale), clips(list) - 1);
}

TEST(StudyFrame, DrawsSessionProfilesWithTheirPrints)
{
    auto state = sixty_bars({ study(StudyKind::Svp, 6, 0.7) });
    std::vector<FlowPrint> prints;
    // One print per bar, all at price 102, with buys on even minutes and sells on odd ones. The
    // sixty minutes fall into a single period, hence one profile.
    for (std::int64_t i = 0; i < 60; ++i)
        prints.push_back({ i * minute, 102, 150, i % 2 ? FlowSide::Sell : FlowSide::Buy });
    add_flow_prints(state, prints);
    // Taken after the prints are added, since adding them is what fills the profile.
    auto const& output = state.study_outputs[0];
    ASSERT_EQ(output.profiles.size(), 1u);

    auto const list = frame(state);
    // The period's band starts half a slot left of bar 0.
    double const left = bar_index_to_x(chart_time_scale(state), 0) - state.bar_spacing / 2;
    EXPECT_GE(first_index<FillRect>(
                  list, [&](FillRect const& rect) { return rect.color == output.profile_up_color && rect.x == left; }),
        0);
    EXPECT_GE(first_index<Line>(list, [&](Line const& line) { return line.color == output.poc_color; }), 0);
}

} // namespace
} // namespace kovex::chart
