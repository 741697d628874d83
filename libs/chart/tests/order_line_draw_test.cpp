// Order lines across the main pane: their y on a pixel centre, width, colour and dash, and the
// clip bracket that only lines inside the pane get.
#include <kovex/chart/order_line_draw.h>

#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kovex::chart {
namespace {

// Draws order lines into a display list and compares the items exactly, including their order and
// layer. The expected y values follow from a 400 x 300 pane in which y is 300 minus the price.
// Lines that fall outside the pane, or a plot without a usable width, must leave the list empty,
// with no clip items either.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr Rgba yellow { 1, 1, 0, 1 };

// Only the plot width is overridden in the context, so the tests can pass widths that are not
// usable without changing the shared fixture.
DisplayList order_lines(FrameFixture const& fixture, std::vector<OrderLine> const& lines, double plot_width = 400)
{
    auto context = fixture.context();
    context.scale.plot_width = plot_width;
    DisplayList list;
    draw_order_lines(list, lines, context);
    return list;
}

// The y is rounded to a whole pixel and then moved down by half a pixel: price 100.3 lies at
// 199.7, rounds to 200 and is drawn at 200.5. The tie at 150.5 rounds to 151 and gives 151.5.
TEST(DrawOrderLines, DrawsOneSnappedLinePerOrderLine)
{
    FrameFixture const fixture;
    struct Case {
        char const* what;
        OrderLine line;
        Line expected;
    };
    // A line without its own colour takes the chrome's text colour.
    Rgba const text = fixture.chrome.text;
    // A width must be finite and above zero, otherwise 1 is used. Styles 1, 2 and 3 each have
    // their own dash pattern, and a style number outside the known ones draws solid.
    std::array const cases {
        Case { "y 199.7 lies on the pixel centre 200.5", { 100.3 }, { 0, 200.5, 400, 200.5, text, 1, std::nullopt } },
        Case { "y 150.5 rounds up", { 149.5 }, { 0, 151.5, 400, 151.5, text, 1, std::nullopt } },
        Case { "own colour and width", { 100, 2.5, yellow }, { 0, 200.5, 400, 200.5, yellow, 2.5, std::nullopt } },
        Case { "width 0 draws 1 px", { 100, 0.0 }, { 0, 200.5, 400, 200.5, text, 1, std::nullopt } },
        Case { "width NaN draws 1 px", { 100, not_a_number }, { 0, 200.5, 400, 200.5, text, 1, std::nullopt } },
        Case { "negative width draws 1 px", { 100, -3.0 }, { 0, 200.5, 400, 200.5, text, 1, std::nullopt } },
        Case { "infinite width draws 1 px", { 100, infinity }, { 0, 200.5, 400, 200.5, text, 1, std::nullopt } },
        Case { "dashed", { 100, {}, {}, 1 }, { 0, 200.5, 400, 200.5, text, 1, std::vector<double> { 6, 4 } } },
        Case { "dotted", { 100, {}, {}, 2 }, { 0, 200.5, 400, 200.5, text, 1, std::vector<double> { 2, 3 } } },
        Case { "long dashes", { 100, {}, {}, 3 }, { 0, 200.5, 400, 200.5, text, 1, std::vector<double> { 10, 6 } } },
        Case { "unknown style is solid", { 100, {}, {}, 7 }, { 0, 200.5, 400, 200.5, text, 1, std::nullopt } },
        Case { "the pane's top value", { 300 }, { 0, 0.5, 400, 0.5, text, 1, std::nullopt } },
    };
    for (auto const& c : cases) {
        auto const list = order_lines(fixture, { c.line });
        // The size is asserted first because the checks below index the list: clip begin, line,
        // clip end.
        ASSERT_EQ(list.size(), 3u) << c.what;
        EXPECT_EQ(list[0], (DisplayItem { layer_plot, ClipBegin { 0, 0, 400, 300 } })) << c.what;
        EXPECT_EQ(list[1], (DisplayItem { layer_plot, c.expected })) << c.what;
        EXPECT_EQ(list[2], (DisplayItem { layer_plot, ClipEnd {} })) << c.what;
    }
}

TEST(DrawOrderLines, SkipsLinesOutsideThePane)
{
    FrameFixture const fixture;
    // Above the pane, below it, at its bottom value (which snaps half a pixel below), no price.
    std::vector<OrderLine> const outside { { 400 }, { -20 }, { 0 }, { not_a_number }, { infinity } };
    // Price 0 maps to y 300 and snaps to 300.5, past the bottom edge, so it is skipped although
    // the unsnapped y lies on the edge.
    EXPECT_TRUE(order_lines(fixture, outside).empty());

    auto mixed = outside;
    // The valid line goes between skipped ones, so a loop that stopped at the first line outside
    // the pane would fail. It still gets exactly one clip bracket.
    mixed.insert(mixed.begin() + 2, OrderLine { 100 });
    auto const list = order_lines(fixture, mixed);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::get<Line>(list[1].command).y1, 200.5);
}

TEST(DrawOrderLines, NeedsAPlot)
{
    FrameFixture const fixture;
    // Price 100 is drawn at the normal width, so an empty list here can only come from the width.
    for (double const width : { 0.0, -1.0, not_a_number, infinity })
        EXPECT_TRUE(order_lines(fixture, { { 100 } }, width).empty()) << width;
}

} // namespace
} // namespace kovex::chart
