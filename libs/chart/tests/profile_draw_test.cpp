// Volume profiles: the row bars of a banded and an edge profile, row heights with their gap,
// the value-area shading and lines, and the profile of the bars in view.
#include <kovex/chart/profile_draw.h>

#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kovex::chart {
namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// A 256 px pane over 0..256, where y = 256 − price holds exactly.
DrawContext exact_pane(FrameFixture const& fixture)
{
    return fixture.context({ 0, 256 }, 0, 256);
}

// Rows of 10 price units from 100, so that row k spans y 146 − 10 k to 156 − 10 k.
VolumeProfile four_rows()
{
    VolumeProfile profile;
    profile.rows = { { 2, 2 }, { 6, 2 }, { 0, 0 }, { 1, 3 } };
    profile.base_price = 100;
    profile.row_height = 10;
    profile.poc_row = 1;
    profile.value_area_low = 0;
    profile.value_area_high = 1;
    return profile;
}

Rgba faded(Rgba color, float factor)
{
    color.a *= factor;
    return color;
}

DisplayList draw_profile(FrameFixture const& fixture, VolumeProfile const& profile, StudyOutput const& style,
    std::optional<ProfileBand> band, double plot_width = 400)
{
    auto context = exact_pane(fixture);
    context.scale.plot_width = plot_width;
    DisplayList list;
    draw_volume_profile(list, profile, style, context, band);
    return list;
}

TEST(DrawVolumeProfile, GrowsRowsFromTheirAnchor)
{
    FrameFixture const fixture;
    StudyOutput const style;
    Rgba const up = style.profile_up_color;
    Rgba const down = style.profile_down_color;
    // Row 3 lies above the value area and is faded; the empty row 2 draws nothing.
    float const outside = style.profile_outside_alpha;
    struct Case {
        char const* what;
        std::optional<ProfileBand> band;
        std::vector<FillRect> rects;
        Line poc;
        double area_left;
        double area_right;
    };
    std::array const cases {
        // The longest bar is 0.45 of the 200 px band: 90.
        Case { "a session band", ProfileBand { 100, 300 },
            { { 0, up, 100, 146, 22.5, 9 }, { 0, down, 122.5, 146, 22.5, 9 }, { 0, up, 100, 136, 67.5, 9 },
                { 0, down, 167.5, 136, 22.5, 9 }, { 0, faded(up, outside), 100, 116, 11.25, 9 },
                { 0, faded(down, outside), 111.25, 116, 33.75, 9 } },
            { 100, 141, 300, 141, style.poc_color, 1, std::nullopt }, 100, 190 },
        // The longest bar is 0.25 of the 400 px plot: 100, growing left from its right edge.
        Case { "the plot's right edge", std::nullopt,
            { { 0, up, 375, 146, 25, 9 }, { 0, down, 350, 146, 25, 9 }, { 0, up, 325, 136, 75, 9 },
                { 0, down, 300, 136, 25, 9 }, { 0, faded(up, outside), 387.5, 116, 12.5, 9 },
                { 0, faded(down, outside), 350, 116, 37.5, 9 } },
            { 300, 141, 400, 141, style.poc_color, 1, std::nullopt }, 300, 400 },
    };
    for (auto const& c : cases) {
        auto const list = draw_profile(fixture, four_rows(), style, c.band);
        EXPECT_EQ(commands_of<FillRect>(list, layer_plot), c.rects) << c.what;
        Rgba area = up;
        area.a = 0.6f;
        std::vector<double> const dash { 6, 4 };
        std::vector<Line> const lines { c.poc, { c.area_left, 136, c.area_right, 136, area, 1, dash },
            { c.area_left, 156, c.area_right, 156, area, 1, dash } };
        EXPECT_EQ(commands_of<Line>(list, layer_plot), lines) << c.what;
        EXPECT_EQ(list.size(), c.rects.size() + lines.size()) << c.what;
    }
}

TEST(DrawVolumeProfile, KeepsAGapBetweenTallRows)
{
    FrameFixture const fixture;
    struct Case {
        double row_height;
        double drawn;
    };
    for (auto const& c : std::array<Case, 5> { { { 3, 3 }, { 4, 4 }, { 5, 4 }, { 10, 9 }, { 0.25, 1 } } }) {
        VolumeProfile profile;
        profile.rows = { { 1, 0 } };
        profile.base_price = 100;
        profile.row_height = c.row_height;
        auto const rects = commands_of<FillRect>(draw_profile(fixture, profile, {}, std::nullopt), layer_plot);
        ASSERT_EQ(rects.size(), 1u) << c.row_height;
        EXPECT_EQ(rects[0].y, 156 - c.row_height) << c.row_height;
        EXPECT_EQ(rects[0].h, c.drawn) << c.row_height;
    }
}

TEST(DrawVolumeProfile, DrawsOnlyRowsWithVolumeInsideThePane)
{
    FrameFixture const fixture;
    StudyOutput const style;
    struct Case {
        char const* what;
        std::vector<BuySell> rows;
        double base_price;
        std::size_t rects;
        std::size_t items;
    };
    std::array const cases {
        Case { "all rows empty: not even the point of control", { { 0, 0 }, { 0, 0 } }, 100, 0, 0 },
        Case { "a row total that is not a number is skipped", { { not_a_number, 1 }, { 2, 2 } }, 100, 2, 5 },
        // Rows of 10 from the base price; the pane spans prices 0..256.
        Case { "the lower row touching the pane's top", { { 1, 1 }, { 1, 1 } }, 256, 2, 5 },
        Case { "wholly above the pane", { { 1, 1 }, { 1, 1 } }, 257, 0, 3 },
        Case { "below the pane", { { 1, 1 }, { 1, 1 } }, -30, 0, 3 },
        Case { "the upper row touching the pane's bottom", { { 1, 1 }, { 1, 1 } }, -20, 2, 5 },
    };
    for (auto const& c : cases) {
        VolumeProfile profile;
        profile.rows = c.rows;
        profile.base_price = c.base_price;
        profile.row_height = 10;
        profile.value_area_high = 1;
        auto const list = draw_profile(fixture, profile, style, std::nullopt);
        EXPECT_EQ(commands_of<FillRect>(list, layer_plot).size(), c.rects) << c.what;
        EXPECT_EQ(list.size(), c.items) << c.what;
    }
    EXPECT_TRUE(draw_profile(fixture, four_rows(), style, std::nullopt, 0).empty());
}

TEST(DrawVisibleRangeProfile, CoversTheBarsInView)
{
    // 100 bars, of which 55..99 are in view. Those trade 100..110, the ones before 200..210.
    FrameFixture fixture;
    std::vector<Bar> bars;
    for (std::int64_t i = 0; i < 100; ++i) {
        double const low = i < 55 ? 200 : 100;
        bars.push_back({ 10, i * 60'000, low + 5, low + 10, low, low + 5 });
        fixture.times.push_back(i * 60'000);
    }
    StudyOutput output;
    auto const draw = [&] {
        DisplayList list;
        draw_visible_range_profile(list, output, bars, {}, exact_pane(fixture));
        return list;
    };
    EXPECT_TRUE(draw().empty());

    output.visible_profile = VisibleProfileRequest { 4, 0.7 };
    auto const list = draw();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list.front(), (DisplayItem { layer_plot, ClipBegin { 0, 0, 400, 256 } }));
    EXPECT_EQ(list.back(), (DisplayItem { layer_plot, ClipEnd {} }));
    auto const rects = commands_of<FillRect>(list, layer_plot);
    // Four rows of 2.5 price units (2.5 px, no gap) between y 146 and 156, each split in two.
    ASSERT_EQ(rects.size(), 8u);
    for (auto const& rect : rects) {
        EXPECT_GE(rect.y, 146);
        EXPECT_LE(rect.y + rect.h, 156);
        EXPECT_EQ(rect.h, 2.5);
        EXPECT_LE(rect.x + rect.w, 400);
    }

    bars.clear();
    EXPECT_TRUE(draw().empty());
}

} // namespace
} // namespace kovex::chart
