// SVG path data read into path elements.
#include <kovex/chart/svg_path.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>

namespace kovex::chart {
namespace {

// Relative commands come out absolute, and shorthand commands come out as full lines and curves.
TEST(ParseSvgPath, ReadsCommands)
{
    using Elements = std::vector<PathElement>;
    struct Case {
        std::string_view data;
        Elements expected;
    };
    // Further pairs after a moveto are lines, relative ones after m: 1 + 2 = 3. S and T mirror the
    // last control point about the current point, so (2, 2) about (3, 3) gives (4, 4), and (1, 1)
    // about (2, 0) gives (3, −1). An arc with a zero radius is a line, and an arc that ends where
    // it starts is dropped. A sign or a second dot can end a number without a space.
    for (auto const& [data, expected] : std::array<Case, 9> { {
             { "M10 10 20 20", { MoveTo { 10, 10 }, LineTo { 20, 20 } } },
             { "m1 1l2 2", { MoveTo { 1, 1 }, LineTo { 3, 3 } } },
             { "m1 1 2 2", { MoveTo { 1, 1 }, LineTo { 3, 3 } } },
             { "M0 0 A0 10 0 0 1 5 5", { MoveTo { 0, 0 }, LineTo { 5, 5 } } },
             { "M1,2H5V-3h1v1Z",
                 { MoveTo { 1, 2 }, LineTo { 5, 2 }, LineTo { 5, -3 }, LineTo { 6, -3 }, LineTo { 6, -2 }, Close {} } },
             { "M0 0C1 1 2 2 3 3S5 5 6 6",
                 { MoveTo { 0, 0 }, CubicTo { 1, 1, 2, 2, 3, 3 }, CubicTo { 4, 4, 5, 5, 6, 6 } } },
             { "M0 0Q1 1 2 0T4 0", { MoveTo { 0, 0 }, QuadTo { 1, 1, 2, 0 }, QuadTo { 3, -1, 4, 0 } } },
             { "M.5-1.5e1 5. , 0", { MoveTo { 0.5, -15 }, LineTo { 5, 0 } } },
             { "M0 0 A5 5 0 0 1 0 0", { MoveTo { 0, 0 } } },
         } }) {
        auto const parsed = parse_svg_path(data);
        ASSERT_TRUE(parsed) << data << ": " << parsed.error().message;
        EXPECT_EQ(*parsed, expected) << data;
    }
}

// The ends are 20 apart with radius 10, so the arc is a half circle made of two quarters that meet
// at x 10. That point is computed and gets a tolerance; the last one must be exactly the end given
// in the path.
TEST(ParseSvgPath, SplitsArcsIntoQuarterCurves)
{
    auto const parsed = parse_svg_path("M0 0 A10 10 0 1 1 20 0");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 3u);
    auto const& middle = std::get<CubicTo>((*parsed)[1]);
    EXPECT_NEAR(middle.x, 10, 1e-9);
    EXPECT_NEAR(std::abs(middle.y), 10, 1e-9);
    auto const& last = std::get<CubicTo>((*parsed)[2]);
    EXPECT_EQ(last.x, 20);
    EXPECT_EQ(last.y, 0);
}

TEST(ParseSvgPath, ReportsWhereItStopped)
{
    struct Case {
        std::string_view data;
        std::string_view message;
        std::size_t position;
        // Elements finished before the error are kept, and the command that failed adds none.
        std::size_t elements;
    };
    // The position is the byte offset of the offending token, or the length of the data when it
    // ends too early, as with 7 for the missing y of L1. Z takes no numbers, so the 1 after it
    // needs a command of its own.
    for (auto const& c : std::array<Case, 8> { {
             { "L1 1", "path must start with a moveto", 0, 0 },
             { "M0 0 X", "unknown command", 5, 1 },
             { "M0 0 L1", "expected a number", 7, 1 },
             { "M0 0 A1 1 0 2 0 1 1", "expected an arc flag", 12, 1 },
             { "M0 0 Z 1", "expected a command", 7, 2 },
             { "M1e999 0", "expected a number", 1, 0 },
             { "1 1", "expected a command", 0, 0 },
             { "M0 0 #", "unexpected character", 5, 1 },
         } }) {
        auto const parsed = parse_svg_path(c.data);
        ASSERT_FALSE(parsed) << c.data;
        EXPECT_EQ(parsed.error().message, c.message) << c.data;
        EXPECT_EQ(parsed.error().position, c.position) << c.data;
        EXPECT_EQ(parsed.error().elements.size(), c.elements) << c.data;
    }
    // Coordinates that overflow when made absolute are dropped with their command.
    auto const overflow = parse_svg_path("M1e308 0 l1e308 0");
    ASSERT_FALSE(overflow);
    EXPECT_EQ(overflow.error().message, "coordinate out of range");
    EXPECT_EQ(overflow.error().elements.size(), 1u);
}

} // namespace
} // namespace kovex::chart
