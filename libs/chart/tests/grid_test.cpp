// Grid lines, axis bands, the time axis and the last-price marker.
#include <kovex/chart/grid.h>

#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kovex::chart {
namespace {

// Checks single drawing routines by letting each append to a DisplayList and then reading back its
// commands by type and layer. The fixture supplies times, options and colours, and each call to
// context() turns them into a fresh DrawContext, so a test changes the options first and asks for
// the context afterwards. Expected pixels follow from the 400 × 300 plot, where a price p lies at
// y = 300 − p unless another range is passed. Each case draws into its own list, because the
// counts would otherwise include earlier commands.
constexpr std::int64_t minute = 60'000;

// The times start at midnight UTC and are one minute apart, which matches the 60'000 ms bar
// interval of the fixture's scale.
FrameFixture minute_frame(std::size_t count = 60)
{
    FrameFixture fixture;
    for (std::size_t i = 0; i < count; ++i)
        fixture.times.push_back(1'704'412'800'000 + static_cast<std::int64_t>(i) * minute);
    return fixture;
}

TEST(DrawGrid, SnapsHorizontalLinesAndHonoursTheSwitches)
{
    auto fixture = minute_frame();
    // The prices are written as 300 minus the wanted y. 100.3 rounds to 100 and is drawn at 100.5,
    // while 100.6 rounds to 101 and is drawn at 101.5, so rounding down would fail here. Price 400
    // lands at y = −100, outside the pane, and must give no line.
    std::vector<PriceTick> const ticks { { "a", 300 - 100.3 }, { "b", 300 - 100.6 }, { "c", 400 } };
    fixture.options.vert_grid_visible = false;
    DisplayList list;
    draw_grid(list, fixture.context(), ticks);
    auto const lines = commands_of<Line>(list, layer_background);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line { 0, 100.5, 400, 100.5, fixture.chrome.grid, 1, std::nullopt }));
    EXPECT_EQ(lines[1].y1, 101.5);

    fixture.options.vert_grid_visible = true;
    fixture.options.vert_grid_color = Rgba { 1, 0, 0, 1 };
    DisplayList both;
    draw_grid(both, fixture.context(), ticks);
    auto const all = commands_of<Line>(both, layer_background);
    // Vertical lines come before the horizontal ones in the list, so index 0 is a vertical line
    // and carries the override colour.
    ASSERT_GT(all.size(), 2u);
    EXPECT_EQ(all[0].color, (Rgba { 1, 0, 0, 1 }));
    EXPECT_EQ(all[0].y1, 0);
    EXPECT_EQ(all[0].y2, 300);
    // The exact x depends on which times get a line, so just the half-pixel position is checked.
    EXPECT_EQ(all[0].x1 - std::floor(all[0].x1), 0.5);

    // This switch overrides vert_grid_visible, which is still true here.
    fixture.options.grid_visible = false;
    DisplayList none;
    draw_grid(none, fixture.context(), ticks);
    EXPECT_TRUE(none.empty());
}

TEST(TimeAxisZone, IsUtcForDailyBars)
{
    auto fixture = minute_frame();
    auto context = fixture.context();
    context.time_zone = resolve_time_zone("America/New_York");
    EXPECT_EQ(time_axis_zone(context), context.time_zone);
    // A daily interval alone switches the axis to UTC, although the context still names New York.
    context.scale.bar_interval = 86'400'000;
    EXPECT_EQ(time_axis_zone(context), no_zone);
}

TEST(DrawAxisBands, CoverBothAxes)
{
    DisplayList list;
    Rgba const background = dark_chrome_style().background;
    // The price band is 464 − 400 = 64 wide and runs the full height of 322, so it owns the
    // corner. The time band is 322 − 300 = 22 high and stops at x = 400. Comparing whole lists
    // also fixes the order of the two.
    draw_axis_bands(list, 464, 322, 400, 300, background);
    EXPECT_EQ(list,
        (DisplayList { { layer_axes, FillRect { 0, background, 400, 0, 64, 322 } },
            { layer_axes, FillRect { 0, background, 0, 300, 400, 22 } } }));
}

TEST(DrawTimeAxis, DrawsTheBorderAndLabelsInTheBand)
{
    auto fixture = minute_frame();
    DisplayList list;
    draw_time_axis(list, fixture.context(), 322, fixture.chrome.text);
    auto const lines = commands_of<Line>(list, layer_axes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (Line { 0, 300.5, 400, 300.5, fixture.chrome.border, 1, std::nullopt }));
    auto const texts = commands_of<Text>(list, layer_axes);
    ASSERT_FALSE(texts.empty());
    for (auto const& text : texts) {
        // 311 is the middle of the band from 300 to 322. The x limits keep label centres at least
        // 20 px from both plot edges.
        EXPECT_EQ(text.y, 311);
        EXPECT_GE(text.x, 20);
        EXPECT_LE(text.x, 380);
    }

    // Despite its name the switch also removes the labels of the time axis; the border line stays.
    fixture.options.price_labels_visible = false;
    DisplayList unlabeled;
    draw_time_axis(unlabeled, fixture.context(), 322, fixture.chrome.text);
    EXPECT_EQ(unlabeled.size(), 1u);
}

TEST(DrawLastPrice, MarksTheLastCloseWithItsCountdown)
{
    auto fixture = minute_frame(2);
    std::int64_t const start = fixture.times.back();
    // The last bar opens and closes at 100, and such an unchanged bar takes the rising colour.
    std::vector<Bar> const bars { { 1, fixture.times[0], 10, 11, 9, 10 }, { 1, start, 100, 101, 99, 100 } };
    // 60'000 − 45'200 leaves 14'800 ms, which the countdown rounds up to 15 seconds.
    auto const now = start + 45'200;

    DisplayList list;
    draw_last_price(list, fixture.context(), bars, now);
    auto const lines = commands_of<Line>(list, layer_axes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (Line { 0, 200.5, 400, 200.5, fixture.chrome.up, 1, std::vector<double> { 2, 3 } }));
    auto const boxes = commands_of<FillRect>(list, layer_axes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].h, 32);
    // Price 100 lies at y = 200. The box has two rows of 16 px, the first centred on the price: it
    // starts at 200 − 8 = 192, and the countdown row is centred at 192 + 16 + 8 = 216.
    EXPECT_DOUBLE_EQ(boxes[0].y, 192);
    auto const texts = commands_of<Text>(list, layer_axes);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "100.00");
    EXPECT_EQ(texts[1].text, "00:15");
    EXPECT_DOUBLE_EQ(texts[1].y, 216);

    fixture.options.price_label = false;
    DisplayList countdown_only;
    draw_last_price(countdown_only, fixture.context(), bars, now);
    auto const small = commands_of<FillRect>(countdown_only, layer_axes);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].h, 16);

    // Above the pane nothing at all.
    DisplayList above;
    // With the range 0..50 the close of 100 lies above the pane, so line, box and texts are all
    // left out.
    draw_last_price(above, fixture.context({ 0, 50 }), bars, now);
    EXPECT_TRUE(above.empty());
}

TEST(DrawLastPrice, CountsADailyBarDownToTheSessionClose)
{
    auto fixture = minute_frame(1);
    fixture.session = default_session();
    // 2024-01-02 00:00 UTC, the daily bar of 2 January; at 15:00 New York an hour is left.
    constexpr std::int64_t january_2 = 1'704'153'600'000;
    std::vector<Bar> const bars { { 1, january_2, 100, 101, 99, 100 } };
    // 20:00 UTC is 15:00 in New York in winter, one hour before the session closes at 16:00 and
    // four before midnight UTC.
    std::int64_t const three_pm = january_2 + 20 * 3'600'000;
    EXPECT_EQ(last_bar_countdown(fixture.options, 86'400'000, bars, three_pm, fixture.session), "1:00:00");
    EXPECT_EQ(last_bar_countdown(fixture.options, 86'400'000, bars, three_pm + 3'600'000, fixture.session), "")
        << "after the close the day's bar shows no countdown";
    EXPECT_EQ(last_bar_countdown(fixture.options, 86'400'000, bars, three_pm, std::nullopt), "4:00:00")
        << "without a session the bar runs to midnight UTC";
}

TEST(DrawLastPrice, PicksAReadableTextColour)
{
    auto fixture = minute_frame(1);
    std::vector<Bar> const bars { { 1, fixture.times[0], 100, 101, 99, 100 } };
    for (auto const& [marker, text] : std::array<std::pair<Rgba, Rgba>, 2> { {
             { rgb_hex(0x90ee90), Rgba { 0, 0, 0, 1 } },
             { rgb_hex(0x8b0000), Rgba { 1, 1, 1, 1 } },
         } }) {
        // The override also fills the box behind the text, so the text colour has to follow the
        // marker: black on the light green, white on the dark red.
        fixture.options.current_price_line_color = marker;
        DisplayList list;
        draw_last_price(list, fixture.context(), bars, 0);
        auto const texts = commands_of<Text>(list, layer_axes);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].color, text);
    }
}

} // namespace
} // namespace kovex::chart
