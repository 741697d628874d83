// A study output in one pane: line runs across gaps, breaks and colour changes, histogram
// columns from zero, level lines, session profiles in their periods, and the pane clip.
#include <kovex/chart/study_draw.h>

#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace kovex::chart {
namespace {

// Stands for a value that is present but unusable, while none is a slot without a value. The tests
// expect both to count as a gap.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr Rgba blue { 0, 0, 1, 1 };
constexpr Rgba red { 1, 0, 0, 1 };
constexpr std::nullopt_t none = std::nullopt;

// Ten bars: bar i sits at x = 280 + 8 i.
FrameFixture ten_bars()
{
    FrameFixture fixture;
    for (std::int64_t i = 0; i < 10; ++i)
        fixture.times.push_back(i * 60'000);
    return fixture;
}

// A 256 px pane over 0..256, where y = 256 − value holds exactly.
DrawContext exact_pane(FrameFixture const& fixture, PriceRange range = { 0, 256 })
{
    // With 256 px for 256 price units, one unit is one pixel, so the expected coordinates are
    // exact doubles and EXPECT_EQ can compare them. Another range of the same length keeps that
    // scale: −128 to 128 only moves the zero line to y 128.
    return fixture.context(range, 0, 256);
}

// Restates the bar positions as plain numbers, so expected points do not come from the library's
// own scale code. It holds only at the fixture's 8 px spacing; the histogram test changes the
// spacing and asks bar_index_to_x instead.
double x_of(std::size_t slot)
{
    return 280 + 8 * static_cast<double>(slot);
}

// Value i belongs to bar i, and the list may be shorter than the bars.
StudySeries line_series(Series values)
{
    StudySeries series;
    series.values = std::move(values);
    series.color = blue;
    return series;
}

// Each call starts from an empty list, so sizes and indexes in the tests count just what one
// draw_study_output call added.
DisplayList draw_output(StudyOutput const& output, DrawContext const& context)
{
    DisplayList list;
    draw_study_output(list, output, context);
    return list;
}

DisplayList draw_series(FrameFixture const& fixture, StudySeries series)
{
    StudyOutput output;
    output.series.push_back(std::move(series));
    return draw_output(output, exact_pane(fixture));
}

// A polyline through the given slots, each at y = 256 − value.
struct ExpectedRun {
    Rgba color;
    // Each slot named here must hold a value, because the test dereferences c.values[slot] to get
    // y.
    std::vector<std::size_t> slots;
};

TEST(DrawStudyOutput, JoinsLinePointsIntoRuns)
{
    auto const fixture = ten_bars();
    using Colors = std::vector<std::optional<Rgba>>;
    struct Case {
        char const* what;
        Series values;
        // True at slot i cuts the segment from slot i − 1 to i. Slots past the end of the list
        // have no break.
        std::vector<bool> breaks;
        // Left unset, the whole line has the series colour. An unset entry, or a slot past the end
        // of the list, falls back to it too.
        std::optional<Colors> colors;
        std::vector<ExpectedRun> runs;
    };
    // A segment takes the colour of the slot it ends in. With red, blue, red, blue the pieces are
    // 0–1 blue, 1–2 red and 2–3 blue, so the red of slot 0 never shows. Neighbouring pieces share
    // the point where the colour changes, which keeps the line closed; after a break they share
    // none, as in the last case.
    std::vector<Case> const cases {
        { "a gap splits the line", { 10, 20, none, 30, 40 }, {}, {}, { { blue, { 0, 1 } }, { blue, { 3, 4 } } } },
        { "a lone point between gaps draws nothing", { 10, none, 20, none, 30, 40 }, {}, {}, { { blue, { 4, 5 } } } },
        { "a value that is not finite is a gap", { 10, 20, not_a_number, 30, 40 }, {}, {},
            { { blue, { 0, 1 } }, { blue, { 3, 4 } } } },
        { "a break leaves no segment into its slot", { 10, 20, 30, 40 }, { false, false, true, false }, {},
            { { blue, { 0, 1 } }, { blue, { 2, 3 } } } },
        { "a break at the first slot changes nothing", { 10, 20, 30 }, { true }, {}, { { blue, { 0, 1, 2 } } } },
        { "alternating colours make joined two-point pieces", { 10, 20, 30, 40 }, {}, Colors { red, blue, red, blue },
            { { blue, { 0, 1 } }, { red, { 1, 2 } }, { blue, { 2, 3 } } } },
        { "unset bar colours fall back to the series colour", { 10, 20, 30, 40 }, {}, Colors { none, none, red },
            { { blue, { 0, 1 } }, { red, { 1, 2 } }, { blue, { 2, 3 } } } },
        { "a short colour list covers only its slots", { 10, 20, 30 }, {}, Colors { blue }, { { blue, { 0, 1, 2 } } } },
        { "a colour change after a break starts afresh", { 10, 20, 30, 40 }, { false, false, true },
            Colors { blue, blue, red, red }, { { blue, { 0, 1 } }, { red, { 2, 3 } } } },
    };
    for (auto const& c : cases) {
        auto series = line_series(c.values);
        series.breaks = c.breaks;
        series.bar_colors = c.colors;
        series.width = 2;
        auto const found = commands_of<Polyline>(draw_series(fixture, series), layer_plot);
        // A wrong count has to stop the test here, because the loop below uses the position in
        // found as an index into c.runs.
        ASSERT_EQ(found.size(), c.runs.size()) << c.what;
        for (std::size_t r = 0; r < found.size(); ++r) {
            std::vector<Point> expected;
            for (auto const slot : c.runs[r].slots)
                expected.push_back({ x_of(slot), 256 - *c.values[slot] });
            EXPECT_EQ(found[r], (Polyline { c.runs[r].color, 2, std::nullopt, expected })) << c.what << " run " << r;
        }
    }
}

TEST(DrawStudyOutput, WalksTheVisibleSlotsAndOneBeyondEachEdge)
{
    // 100 bars: the plot shows slots 55 to 105, so the line runs from slot 54 to the last.
    FrameFixture fixture;
    Series values;
    for (std::int64_t i = 0; i < 100; ++i) {
        fixture.times.push_back(i * 60'000);
        values.push_back(150);
    }
    auto const found = commands_of<Polyline>(draw_series(fixture, line_series(values)), layer_plot);
    ASSERT_EQ(found.size(), 1u);
    // Slot 99 is at x 352 and slot 55 at x 0, so slots 54 to 99 give 99 − 54 + 1 = 46 points. Slot
    // 54 at x −8 lets the line come in from outside the left edge instead of starting at it.
    ASSERT_EQ(found[0].points.size(), 46u);
    EXPECT_EQ(found[0].points.front(), (Point { -8, 106 }));
    EXPECT_EQ(found[0].points.back(), (Point { 352, 106 }));

    // Scrolled into the past, one slot beyond the right edge is walked too.
    auto context = exact_pane(fixture);
    // A negative offset leaves the newest bars to the right of the plot, so now both ends of the
    // line are cut. Each lies one 8 px slot outside the 400 px plot, at −8 and 408.
    context.scale.right_offset = -40;
    StudyOutput output;
    output.series.push_back(line_series(values));
    auto const scrolled = commands_of<Polyline>(draw_output(output, context), layer_plot);
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_EQ(scrolled[0].points.front().x, -8);
    EXPECT_EQ(scrolled[0].points.back().x, 408);
}

TEST(DrawStudyOutput, DrawsHistogramColumnsFromZero)
{
    auto const fixture = ten_bars();
    struct Case {
        double spacing;
        // Half the column width. Spacing 8 gives ⌊5.6⌋ = 5 and so 2.5, spacing 1 gives ⌊0.7⌋ = 0,
        // raised to 1 and so 0.5, and spacing 20 gives 14 and so 7.
        double half;
    };
    // Columns are ⌊0.7 × spacing⌋ wide, at least 1 px.
    for (auto const& c : std::array<Case, 3> { { { 8, 2.5 }, { 1, 0.5 }, { 20, 7 } } }) {
        // The last two slots hold nothing to draw, so five slots must give three columns.
        auto series = line_series({ 0, 50, -20, none, not_a_number });
        series.style = SeriesStyle::Histogram;
        // The list ends at slot 1, so the column at slot 2 is back to the series colour.
        series.bar_colors = std::vector<std::optional<Rgba>> { none, red };
        StudyOutput output;
        output.series.push_back(series);
        auto context = exact_pane(fixture, { -128, 128 });
        context.scale.bar_spacing = c.spacing;
        // The left edge of a column centred on its slot.
        auto const x = [&](double slot) { return bar_index_to_x(context.scale, slot) - c.half; };

        auto const found = commands_of<FillRect>(draw_output(output, context), layer_plot);
        ASSERT_EQ(found.size(), 3u) << c.spacing;
        // A zero value is a 1 px column on the zero line at y 128.
        EXPECT_EQ(found[0], (FillRect { 0, blue, x(0), 128, 2 * c.half, 1 })) << c.spacing;
        // Here y = 128 − value. The column for 50 reaches from 128 up to 78, and the one for −20
        // hangs from 128 down to 148; both are given by their top edge and a positive height.
        EXPECT_EQ(found[1], (FillRect { 0, red, x(1), 78, 2 * c.half, 50 })) << c.spacing;
        EXPECT_EQ(found[2], (FillRect { 0, blue, x(2), 128, 2 * c.half, 20 })) << c.spacing;
    }
}

TEST(DrawStudyOutput, DrawsLevelsAcrossThePlot)
{
    auto const fixture = ten_bars();
    StudyOutput output;
    // The flag chooses between dashes of 6 with gaps of 4 and a solid line. The level that is not
    // a number has no y and is left out, so three levels give two lines, at 256 − 70 = 186 and 256
    // − 30 = 226.
    output.levels = { { 70, study_level_grey, true }, { 30, red, false }, { not_a_number, red, true } };
    auto const found = commands_of<Line>(draw_output(output, exact_pane(fixture)), layer_plot);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (Line { 0, 186, 400, 186, study_level_grey, 1, std::vector<double> { 6, 4 } }));
    EXPECT_EQ(found[1], (Line { 0, 226, 400, 226, red, 1, std::nullopt }));
}

TEST(DrawStudyOutput, DrawsSessionProfilesInTheirPeriods)
{
    auto const fixture = ten_bars();
    StudyOutput output;
    // Bars 2..5: the period spans x 292 to 324, so the longest row bar is 0.5 × 32 = 16.
    output.profile_band_width = 0.5;
    VolumeProfile profile;
    // The row's 3 and 1 share the 16 px bar as 12 px and 4 px; the second part starts where the
    // first ends, at 292 + 12 = 304.
    profile.rows = { { 3, 1 } };
    // Bars 2 and 5 are centred at 296 and 320. Half a slot, 4 px, on the outer side of each gives
    // 292 and 324.
    profile.first_bar = 2;
    profile.last_bar = 5;
    // The only row covers prices 100 to 110, which is y 156 up to 146. Its rectangle is 9 px high,
    // 1 px less than the row.
    profile.base_price = 100;
    profile.row_height = 10;
    output.profiles = { profile };
    auto const list = draw_output(output, exact_pane(fixture));

    auto const rects = commands_of<FillRect>(list, layer_plot);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (FillRect { 0, output.profile_up_color, 292, 146, 12, 9 }));
    EXPECT_EQ(rects[1], (FillRect { 0, output.profile_down_color, 304, 146, 4, 9 }));
    auto const lines = commands_of<Line>(list, layer_plot);
    ASSERT_EQ(lines.size(), 3u);
    // The line lies at the row's middle price 105, so at y 151, and spans the whole period, not
    // just the 16 px of the row bar.
    EXPECT_EQ(lines[0], (Line { 292, 151, 324, 151, output.poc_color, 1, std::nullopt }));
}

TEST(DrawStudyOutput, ClipsToThePaneAndNeedsOne)
{
    auto const fixture = ten_bars();
    StudyOutput output;
    output.series.push_back(line_series({ 10, 20 }));
    output.levels = { { 50, red, true } };
    struct Case {
        char const* what;
        double plot_width;
        double top;
        double height;
        // Four items are the clip's begin and end, one polyline and one level. Without a usable
        // plot or pane not even the clip may be added.
        std::size_t items;
    };
    std::array const cases {
        Case { "a sub pane", 400, 300, 100, 4 },
        Case { "no plot", 0, 0, 300, 0 },
        Case { "no finite plot", std::numeric_limits<double>::infinity(), 0, 300, 0 },
        Case { "no pane height", 400, 0, 0, 0 },
    };
    for (auto const& c : cases) {
        auto context = fixture.context({ 0, 100 }, c.top, c.height);
        context.scale.plot_width = c.plot_width;
        auto const list = draw_output(output, context);
        ASSERT_EQ(list.size(), c.items) << c.what;
        // An empty list has no front() or back() to look at.
        if (c.items == 0)
            continue;
        EXPECT_EQ(list.front(), (DisplayItem { layer_plot, ClipBegin { 0, c.top, c.plot_width, c.height } }));
        EXPECT_EQ(list.back(), (DisplayItem { layer_plot, ClipEnd {} }));
        for (auto const& item : list)
            EXPECT_EQ(item.layer, layer_plot) << c.what;
    }

    // No series values at all: only the clip bracket and the level.
    output.series = { line_series({}) };
    EXPECT_EQ(draw_output(output, fixture.context()).size(), 3u);
}

} // namespace
} // namespace kovex::chart
