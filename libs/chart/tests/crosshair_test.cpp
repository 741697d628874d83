// The crosshair's lines and labels.
#include <kovex/chart/crosshair.h>

#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace kovex::chart {
namespace {

// Draws crosshairs into a fresh display list and checks the commands by type and position in the
// overlay layer. The bars come from bars_frame, and its fixture supplies the context that the
// drawing functions read. The tests go from the lines, through the value and date boxes and their
// placement at the plot's ends, to the label of a separate pane.
constexpr std::int64_t minute = 60'000;

// Ten bars, one minute apart, start at 2024-01-05 00:00 UTC, so the last one is at 00:09. The
// expected date texts below depend on this start.
FrameFixture bars_frame()
{
    FrameFixture fixture;
    for (std::int64_t i = 0; i < 10; ++i)
        fixture.times.push_back(1'704'412'800'000 + i * minute);
    return fixture;
}

TEST(DrawCrosshair, SnapsToSlotsAndPixelCentres)
{
    struct Case {
        double width;
        double line_x;
    };
    // The x of 350 moves to the slot at 352. An odd width is centred on a half pixel so that it
    // fills whole pixels: width 1 at 352.5 covers 352 to 353, and width 2 at 352 covers 351 to
    // 353.
    for (auto const [width, line_x] : std::array<Case, 3> { { { 1, 352.5 }, { 2, 352 }, { 3, 352.5 } } }) {
        auto fixture = bars_frame();
        fixture.options.crosshair_width = width;
        DisplayList list;
        draw_crosshair(list, fixture.context(), { 350, 100.2 });
        auto const lines = commands_of<Line>(list, layer_overlay);
        ASSERT_EQ(lines.size(), 2u);
        // The vertical line is expected first and the horizontal one second; the indexes rely on
        // that push order.
        EXPECT_EQ(lines[0].x1, line_x) << width;
        EXPECT_EQ(lines[1].y1, 100.5) << width;
        EXPECT_EQ(lines[0].dash, (std::vector<double> { 6, 4 }));
        EXPECT_FLOAT_EQ(lines[0].color.a, 0.4f);
    }
}

TEST(DrawCrosshair, LabelsValueAndTime)
{
    auto fixture = bars_frame();
    DisplayList list;
    // Three px left of the plot's right edge: an empty slot six slots after the last bar.
    draw_crosshair(list, fixture.context(), { 397, 150 });
    auto const boxes = commands_of<FillRect>(list, layer_overlay);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x, 401);
    EXPECT_EQ(boxes[0].y, 142);
    EXPECT_EQ(boxes[0].color, rgb_hex(0x595959));
    auto const texts = commands_of<Text>(list, layer_overlay);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "150.00");
    EXPECT_EQ(texts[0].color, (Rgba { 1, 1, 1, 1 }));
    // 2024-01-05 00:09 plus six minutes.
    EXPECT_EQ(texts[1].text, "Fri 5 Jan '24 00:15");
    EXPECT_EQ(texts[1].y, 311);

    // Outside the main pane only the lines are drawn.
    DisplayList outside;
    // This pane covers y 0 to 100, so the pointer at 150 lies below it and one box is expected
    // instead of the two above.
    draw_crosshair(outside, fixture.context({ 0, 300 }, 0, 100), { 200, 150 });
    EXPECT_EQ(commands_of<FillRect>(outside, layer_overlay).size(), 1u);

    fixture.options.crosshair_visible = false;
    DisplayList hidden;
    draw_crosshair(hidden, fixture.context(), { 200, 150 });
    EXPECT_TRUE(hidden.empty());
}

TEST(DrawCrosshair, TheDateBoxIsShiftedInAtBothEndsOfTheTimeAxis)
{
    // A box 122 px wide reaches 61 px to each side of its centre. A centre left of 61 would push
    // it past the left edge, so it is held at 0; one right of 339 would push it past 400, so it is
    // held at 278.
    struct Case {
        double hover_x;
        double box_left;
    };
    // The date "Fri 5 Jan '24 00:06" is 19 characters: a box 122 px wide on the 400 px plot.
    for (auto const [hover_x, box_left] : std::array<Case, 4> { {
             { 3, 0 },
             { 200, 200.5 - 61 },
             { 340, 400 - 122 },
             { 397, 400 - 122 },
         } }) {
        auto fixture = bars_frame();
        DisplayList list;
        draw_crosshair(list, fixture.context(), { hover_x, 150 });
        auto const boxes = commands_of<FillRect>(list, layer_overlay);
        ASSERT_EQ(boxes.size(), 2u) << hover_x;
        // The width is 19 characters of 6 px plus 8 px of padding. It is the same in each row only
        // because the dates have equal length; a two-digit day would add 6 px.
        EXPECT_EQ(boxes[1].w, 122) << hover_x;
        EXPECT_DOUBLE_EQ(boxes[1].x, box_left) << hover_x;
        auto const texts = commands_of<Text>(list, layer_overlay);
        ASSERT_EQ(texts.size(), 2u) << hover_x;
        // The text moves with a shifted box, so near the ends it is no longer centred on the
        // crosshair line.
        EXPECT_DOUBLE_EQ(texts[1].x, box_left + 61) << hover_x << ": the text centred in its box";
    }
}

TEST(AxisLabelBox, PicksTheTextWithMoreContrast)
{
    FixedMeasurer const measurer;
    for (auto const& [box, text] : std::array<std::pair<Rgba, Rgba>, 2> { {
             { rgb_hex(0x595959), Rgba { 1, 1, 1, 1 } },
             { rgb_hex(0xf0f0f0), Rgba { 0, 0, 0, 1 } },
         } }) {
        DisplayList list;
        // "abc" is 18 px wide, and 8 px of padding make 26, so centring on 100 puts the left edge
        // at 87. On the 0x595959 box white has a contrast of about 7 to 1 and black about 3 to 1,
        // so white wins.
        axis_label_box(list, 100, 50, "abc", box, LabelAnchor::CentreTop, rgb_hex(0), 11, 400, measurer);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(std::get<FillRect>(list[0].command), (FillRect { 0, box, 87, 50, 26, 16 }));
        auto const& label = std::get<Text>(list[1].command);
        EXPECT_EQ(label.color, text);
        EXPECT_EQ(label.y, 60);
    }
}

TEST(DrawPaneCrosshairLabel, OnlyInsideItsPane)
{
    auto fixture = bars_frame();
    DisplayList list;
    // The pane starts at y 200, is 100 px high and shows values 0 to 100, so y 250 is halfway down
    // and reads 50.00. The second pointer, at y 150, is above it and draws nothing.
    draw_pane_crosshair_label(list, fixture.context({ 0, 100 }, 200, 100), { 100, 250 });
    auto const texts = commands_of<Text>(list, layer_overlay);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "50.00");
    DisplayList outside;
    draw_pane_crosshair_label(outside, fixture.context({ 0, 100 }, 200, 100), { 100, 150 });
    EXPECT_TRUE(outside.empty());
}

} // namespace
} // namespace kovex::chart
