// The balance chart: its plot area, where samples and the tooltip land, and what the painter
// draws in a headless window.
#include <kovex/features/account_details/balance_chart.h>
#include <kovex/features/account_details/balance_chart_geometry.h>

#include "kit_harness.h"

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/scene.h>
#include <gui/test.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <variant>
#include <vector>

namespace kovex::features {
namespace {

using ::testing::Each;
using ::testing::Field;

// Samples stand a minute apart and the window runs from the first to the last of them; an empty
// list gives a window from 0 to 0.
core::PnlChartSeries by_index(std::vector<double> values)
{
    core::PnlChartSeries series;
    std::int64_t time = 1'700'000'000;
    for (double value : values)
        series.points.push_back({ time += 60, value });
    series.start = series.points.empty() ? 0 : series.points.front().time;
    series.end = series.points.empty() ? 0 : series.points.back().time;
    // Makes the chart place samples by their index, so the times above do not affect x.
    series.fit_to_data = true;
    return series;
}

TEST(ChartPlot, KeepsMarginsAndNeverGoesBelowOnePixel)
{
    struct Case {
        gui::Bounds bounds;
        ChartPlot plot;
    };
    // The margins take 2 px at the left, 6 at the top, and 10 and 12 in all from the width and
    // height: 300 - 10 = 290, 130 - 12 = 118, and the bottom is 26 + 118 = 144. An 11 by 13
    // element leaves exactly one pixel each way; smaller ones are held at one, so later steps
    // never scale by zero or less.
    for (auto const& c : std::array<Case, 4> { {
             { { { 10, 20 }, { 300, 130 } }, { 12, 26, 144, 290, 118 } },
             { { { 0, 0 }, { 10, 12 } }, { 2, 6, 7, 1, 1 } },
             { { { 0, 0 }, { 11, 13 } }, { 2, 6, 7, 1, 1 } },
             { { { 0, 0 }, { 4, 3 } }, { 2, 6, 7, 1, 1 } },
         } }) {
        auto const plot = chart_plot(c.bounds);
        EXPECT_EQ(plot.left, c.plot.left);
        EXPECT_EQ(plot.top, c.plot.top);
        EXPECT_EQ(plot.bottom, c.plot.bottom);
        EXPECT_EQ(plot.width, c.plot.width) << c.bounds.size.width;
        EXPECT_EQ(plot.height, c.plot.height) << c.bounds.size.height;
    }
}

TEST(ChartScreenPoints, PlaceSamplesByIndexOrByTimeAndAFlatSeriesOnTheMiddleLine)
{
    ChartPlot const plot { 2, 6, 106, 200, 100 };
    // Three samples make two steps of 200 / 2 = 100 px from the left edge at 2.
    auto rising = chart_screen_points(by_index({ 10, 20, 30 }), plot);
    ASSERT_EQ(rising.size(), 3u);
    EXPECT_EQ(rising[0].x, 2);
    EXPECT_EQ(rising[1].x, 102);
    EXPECT_EQ(rising[2].x, 202);
    EXPECT_EQ(rising[0].y, 106); // the lowest value at the bottom
    EXPECT_EQ(rising[2].y, 6);

    // Equal values have no range to scale by, so they go on the middle line, 6 + 100 / 2 = 56. A
    // single sample does too, at the left edge.
    EXPECT_THAT(chart_screen_points(by_index({ 7, 7, 7 }), plot), Each(Field(&gui::Point<float>::y, 56.0f)));
    auto const one = chart_screen_points(by_index({ 5 }), plot);
    EXPECT_EQ(one[0].x, 2);
    EXPECT_EQ(one[0].y, 56);

    core::PnlChartSeries timed;
    timed.points = { { 1000, 1 }, { 1600, 2 } };
    timed.start = 1000;
    timed.end = 3000;
    // (1600 - 1000) / (3000 - 1000) = 0.3 of the width, leaving the rest of the window blank.
    EXPECT_EQ(chart_screen_points(timed, plot)[1].x, 2 + 0.3f * 200);
    timed.end = 1000; // a window of no length counts as one second
    // The divisor is held at one second, so x stays finite. It is not clamped to the plot: 600
    // seconds land far to its right.
    EXPECT_EQ(chart_screen_points(timed, plot)[1].x, 2 + 600.0f * 200);
}

TEST(NearestPoint, ATieGoesToTheLowerIndex)
{
    // Only x counts. 15 is as far from 10 as from 20; at 21 the two points at 20 tie; 31 is 9 from
    // 40 but 11 from 20. An x outside the points gives the nearest end.
    std::vector<gui::Point<float>> const points { { 10, 0 }, { 20, 0 }, { 20, 5 }, { 40, 0 } };
    EXPECT_EQ(nearest_point_index(points, 15), 0u);
    EXPECT_EQ(nearest_point_index(points, 21), 1u);
    EXPECT_EQ(nearest_point_index(points, 31), 3u);
    EXPECT_EQ(nearest_point_index(points, -100), 0u);
}

TEST(TooltipBox, FlipsLeftAtTheRightEdgeBelowAtTheTopAndStaysAboveTheBottom)
{
    gui::Bounds const element { { 0, 0 }, { 300, 130 } };
    struct Case {
        gui::Point<float> point;
        gui::Point<float> origin;
    };
    // The box is the text's 60 px plus 16. It stands 8 px to the side, so flipped left it starts
    // at 260 - 8 - 76 = 176. Its top is 44 px above the point: for y 20 and 40 that would be -24
    // and -4, so it goes 6 px below instead.
    for (auto const& c : std::array<Case, 4> { {
             { { 100, 80 }, { 108, 36 } }, // right of and above the point
             { { 260, 80 }, { 176, 36 } }, // 260 + 8 + 76 passes 300: left of it
             { { 100, 20 }, { 108, 26 } }, // above would pass the top: below it
             { { 100, 40 }, { 108, 46 } },
         } }) {
        auto const box = tooltip_box(c.point, 60, element);
        EXPECT_EQ(box.origin, c.origin) << c.point.x << "," << c.point.y;
        EXPECT_EQ(box.size, (gui::Size<float> { 76, tooltip_height }));
    }
    gui::Bounds const low { { 0, 0 }, { 300, 60 } };
    // Below would start at 36. The box now overlaps the point's height but not the point, as it
    // stands to its right.
    EXPECT_EQ(tooltip_box({ 100, 30 }, 60, low).origin.y, 22); // below passes the bottom: pushed up
}

TEST(UtcDateText, RoundsDaysTowardsMinusInfinity)
{
    EXPECT_EQ(utc_date_text(0), "1970-01-01");
    EXPECT_EQ(utc_date_text(-1), "1969-12-31");
    // The last second of a day still belongs to it. For -1, division that truncates towards zero
    // would give day 0 and so 1970-01-01.
    EXPECT_EQ(utc_date_text(1'709'596'800 + 86399), "2024-03-05");
}

struct ChartWindow {
    gui::TestApp t;
    kit::testing::ThemeGuard theme;

    ChartWindow() { kit::testing::load_fonts_and_icons(t); }

    // The canvas fills the window, so at the default size the plot starts at (2, 6) and measures
    // 290 by 118, the numbers the tests below rely on. The inputs are captured by copy because the
    // painter runs after the lambda that builds the element has returned.
    gui::Window& draw(BalanceChartInputs inputs, gui::Size<float> size = { 300, 130 })
    {
        return t.draw(size, [inputs] {
            auto canvas = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
                [inputs](gui::Bounds bounds, gui::Window& window, gui::App& app) {
                    paint_balance_chart(bounds, inputs, window, app);
                });
            canvas.size_full();
            return gui::AnyElement(gui::div().size_full().child(std::move(canvas)));
        });
    }
};

// Keeps the order of the scene, so the tests can pick a primitive by its index.
template<typename T>
std::vector<T> drawn(gui::Window const& window)
{
    std::vector<T> found;
    for (auto const& primitive : window.scene().primitives)
        if (auto const* item = std::get_if<T>(&primitive.kind))
            found.push_back(*item);
    return found;
}

TEST(BalanceChartPainter, DrawsNothingWithoutPoints)
{
    ChartWindow w;
    // The hover point lies inside the element, so this also shows that no tooltip is drawn for an
    // empty series.
    auto& window = w.draw({ core::PnlChartSeries {}, gui::Point<float> { 50, 50 }, 0x22aa55 });
    EXPECT_TRUE(window.scene().primitives.empty());
}

TEST(BalanceChartPainter, DrawsTheReferenceAreaLineAndLatestMarkerOfAFlatSeries)
{
    ChartWindow w;
    auto& window = w.draw({ by_index({ 5, 5, 5 }), std::nullopt, 0x22aa55 });
    float const middle = 6 + 118.0f / 2;

    // In drawing order: the dashed reference line, the gradient area and the solid line on top. On
    // a flat series the reference lies at the same height as the line.
    auto const paths = drawn<gui::PathPrimitive>(window);
    ASSERT_EQ(paths.size(), 3u);
    ASSERT_TRUE(paths[0].stroke.has_value());
    EXPECT_EQ(paths[0].stroke->dash_pattern, (std::vector<gui::Pixels> { 4, 4 }));
    EXPECT_EQ(paths[0].path.commands(),
        (std::vector<gui::PathCommand> { gui::PathMoveTo { { 2, middle } }, gui::PathLineTo { { 292, middle } } }));
    EXPECT_FALSE(paths[1].stroke.has_value());
    EXPECT_TRUE(std::holds_alternative<gui::LinearGradient>(paths[1].paint));
    // The area is closed down to the plot's bottom edge, not to the reference line.
    EXPECT_EQ(paths[1].path.bounds().bottom(), 6 + 118);
    ASSERT_TRUE(paths[2].stroke.has_value());
    EXPECT_EQ(paths[2].stroke->width, 1.5f);
    EXPECT_EQ(paths[2].paint, gui::Fill(kit::rgb_to_hsla(0x22aa55)));

    auto const quads = drawn<gui::Quad>(window);
    // Two squares centred on the last sample at x 2 + 290 = 292: one of 14 px, then one of 6 px
    // over it.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].bounds, (gui::Bounds { { 292 - 7, middle - 7 }, { 14, 14 } }));
    EXPECT_EQ(quads[1].bounds, (gui::Bounds { { 292 - 3, middle - 3 }, { 6, 6 } }));
    EXPECT_TRUE(drawn<gui::GlyphRun>(window).empty());
}

TEST(BalanceChartPainter, TheHoverLayerShowsOnlyInsideTheElementAndItsTooltipFlipsLeftAtTheEdge)
{
    struct Case {
        float hover_x;
        bool shown;
        float guide_x;
    };
    // Both edges, 0 and 300, count as inside. The guide snaps to the nearest sample, at 2, 147 or
    // 292, and does not follow the pointer. Hidden cases never read their guide position.
    for (auto const& c : std::array<Case, 5> { {
             { 0, true, 2 }, { 300, true, 292 }, { -1, false, 0 }, { 301, false, 0 },
             { 150, true, 147 }, // between 2 and 292 with 147 exactly half way: the point at 147
         } }) {
        ChartWindow w;
        auto& window = w.draw({ by_index({ 1, 2, 3 }), gui::Point<float> { c.hover_x, 60 }, 0x22aa55 });
        auto const quads = drawn<gui::Quad>(window);
        if (!c.shown) {
            EXPECT_EQ(quads.size(), 2u) << c.hover_x;
            continue;
        }
        // The two marker quads come first and the hover layer adds three: the guide is at index 2
        // and the tooltip at index 4.
        ASSERT_EQ(quads.size(), 5u) << c.hover_x;
        EXPECT_EQ(quads[2].bounds.origin.x, c.guide_x) << c.hover_x;
        EXPECT_EQ(quads[2].bounds.size, (gui::Size<float> { 1, 118 }));
        auto const& tooltip = quads[4];
        EXPECT_EQ(tooltip.border_widths, gui::Edges<gui::Pixels>::all(1));
        // At 292 a box on the right would pass the edge at 300, so it must end at least 8 px left
        // of the guide.
        if (c.guide_x > 250)
            EXPECT_LE(tooltip.bounds.right(), c.guide_x - 8) << "left of the point near the right edge";
        else
            EXPECT_EQ(tooltip.bounds.left(), c.guide_x + 8);
        EXPECT_EQ(drawn<gui::GlyphRun>(window).size(), 2u) << c.hover_x;
    }
}

} // namespace
} // namespace kovex::features
