// Candles in their three spacing regimes, and volume bars.
#include <kovex/chart/candles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kovex::chart {
namespace {

// Draws candles and volume bars into a display list and checks the rectangles that come out.
// Fixture holds the bars with their matching times, style and options, and its pane puts the last
// bar at x = 100, the right edge, with one pixel per price unit. A test may change the options
// before calling candles, and rects then picks out the filled rectangles in drawing order. Bars
// are written as volume, time, open, high, low, close.
struct Fixture {
    std::vector<std::int64_t> times;
    std::vector<Bar> bars;
    ChartChromeStyle chrome = dark_chrome_style();
    ChartOptions options = default_chart_options();

    explicit Fixture(std::vector<Bar> given)
        : bars(std::move(given))
    {
        for (auto const& bar : bars)
            times.push_back(bar.time);
    }

    // Range 0..100 over a 100 px pane: y = 100 - price.
    CandlePane pane(double spacing, double device_scale = 1) const
    {
        return { { times, 100, spacing, 0, 60'000 }, device_scale, 0, 100, { 0, 100 } };
    }

    DisplayList candles(double spacing, double device_scale = 1) const
    {
        DisplayList list;
        draw_candles(list, bars, pane(spacing, device_scale), chrome, options);
        return list;
    }
};

// Other commands, such as the clip pair and outlines, are skipped, so an index here is not an
// index into the display list.
std::vector<FillRect> rects(DisplayList const& list)
{
    std::vector<FillRect> found;
    for (auto const& item : list)
        if (auto const* rect = std::get_if<FillRect>(&item.command))
            found.push_back(*rect);
    return found;
}

TEST(DrawCandles, SizesWickAndBodyToDevicePixels)
{
    struct Case {
        double spacing;
        double scale;
        double wick;
        double body;
    };
    // Widths are whole device pixels: at scale 2 the wick of 1.5 is 3 of them and the body of 5.5
    // is 11. In each case wick and body are both even or both odd in device pixels, without which
    // the wick could not be centred on the pixel grid.
    for (auto const& c : std::array<Case, 3> { { { 8, 1, 2, 6 }, { 4, 1, 1, 3 }, { 8, 2, 1.5, 5.5 } } }) {
        Fixture const fixture({ { 1, 0, 40, 80, 20, 60 } });
        auto const found = rects(fixture.candles(c.spacing, c.scale));
        // Upper wick, lower wick, then body.
        ASSERT_EQ(found.size(), 3u) << c.spacing;
        EXPECT_EQ(found[0].w, c.wick) << c.spacing << " @ " << c.scale;
        EXPECT_EQ(found[2].w, c.body) << c.spacing << " @ " << c.scale;
        // Wick centred in the body around x = 100.
        EXPECT_DOUBLE_EQ(found[0].x - found[2].x, (c.body - c.wick) / 2);
        EXPECT_EQ(found[0].color, fixture.chrome.up);
        // The upper wick runs from the high, y = 20, to the top of the body, y = 40, and does not
        // pass behind the body.
        EXPECT_EQ(found[0], (FillRect { 0, fixture.chrome.up, found[0].x, 20, c.wick, 20 }));
        EXPECT_EQ(found[2].y, 40);
        EXPECT_EQ(found[2].h, 20);
    }
}

TEST(DrawCandles, FlatBodiesShowAndFlatBarsDoNot)
{
    // The first bar opens and closes at 50 but has a range; the second has no range at all and
    // adds no rectangle.
    Fixture const fixture({ { 1, 0, 50, 80, 20, 50 }, { 1, 1, 50, 50, 50, 50 } });
    auto const list = fixture.candles(8, 2);
    ASSERT_TRUE(std::holds_alternative<ClipBegin>(list.front().command));
    ASSERT_TRUE(std::holds_alternative<ClipEnd>(list.back().command));
    auto const found = rects(list);
    ASSERT_EQ(found.size(), 3u);
    // The body has no height of its own and is raised to one device pixel, 0.5 at scale 2.
    EXPECT_EQ(found[2].h, 0.5);

    Fixture off({ { 1, 0, 50, 80, 20, 50 } });
    off.options.wick_visible = false;
    off.options.body_visible = false;
    // With no part to draw even the clip pair is left out.
    EXPECT_TRUE(off.candles(8).empty());
}

TEST(DrawCandles, NarrowSlotsAreSingleStrokes)
{
    Fixture fixture({ { 1, 0, 40, 80, 20, 60 } });
    // At spacing 2 one stroke from high to low stands for the whole candle.
    auto const wick = rects(fixture.candles(2));
    ASSERT_EQ(wick.size(), 1u);
    EXPECT_EQ(wick[0].y, 20);
    EXPECT_EQ(wick[0].h, 60);

    fixture.options.wick_visible = false;
    // Without wicks the stroke shrinks to the body, from close 60 at y = 40 to open 40 at y = 60.
    auto const body = rects(fixture.candles(2));
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].y, 40);
    EXPECT_EQ(body[0].h, 20);
    EXPECT_EQ(body[0].color, fixture.chrome.up);
}

TEST(DrawCandles, OutlinesLieHalfAPixelInside)
{
    Fixture fixture({ { 1, 0, 60, 80, 20, 40 } });
    fixture.options.body_visible = false;
    fixture.options.border_visible = true;
    fixture.options.border_down_color = Rgba { 0, 0, 1, 1 };
    auto const list = fixture.candles(8);
    // The two wick halves remain; the hidden body adds no fill.
    ASSERT_EQ(rects(list).size(), 2u);
    auto const outline = std::find_if(
        list.begin(), list.end(), [](auto const& item) { return std::holds_alternative<StrokeRect>(item.command); });
    ASSERT_NE(outline, list.end());
    auto const& stroke = std::get<StrokeRect>(outline->command);
    EXPECT_EQ(stroke.color, (Rgba { 0, 0, 1, 1 }));
    // The body would cover 6 × 20 px from y = 40. Moving each side in by half a pixel gives 5 × 19
    // from 40.5, so a stroke one pixel wide stays within the body's area.
    EXPECT_EQ(stroke.y, 40.5);
    EXPECT_EQ(stroke.w, 5);
    EXPECT_EQ(stroke.h, 19);
}

TEST(DrawCandles, DenseColumnsMergeByColourAndRange)
{
    // At spacing 0.5 bars 0 and 1 share the pixel column x = 100 - 0.5 × (1 - i) rounded.
    Fixture same({ { 1, 0, 40, 70, 30, 60 }, { 1, 1, 40, 80, 50, 60 } });
    // Both bars rise, so one column covers their joint range: low 30 to high 80, which is y = 20
    // and height 50.
    auto const merged = rects(same.candles(0.5));
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].color, same.chrome.up);
    EXPECT_EQ(merged[0].x, 100);
    EXPECT_DOUBLE_EQ(merged[0].y, 20);
    EXPECT_DOUBLE_EQ(merged[0].h, 50);

    Fixture mixed({ { 1, 0, 40, 70, 30, 60 }, { 1, 1, 60, 80, 50, 40 } });
    // A rising and a falling bar in one column are not merged, and the falling one is drawn last.
    auto const two = rects(mixed.candles(0.5));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].color, mixed.chrome.up);
    EXPECT_EQ(two[1].color, mixed.chrome.down);
}

TEST(DrawVolumeBars, ScaleToTheTallestVisibleVolume)
{
    Fixture const fixture({ { 1000, 0, 10, 20, 5, 15 }, { 1, 1, 10, 20, 5, 5 }, { std::nullopt, 2, 10, 20, 5, 15 } });
    DisplayList list;
    draw_volume_bars(list, fixture.bars, fixture.pane(8), fixture.options);
    auto const found = rects(list);
    // The bar without a volume draws nothing.
    ASSERT_EQ(found.size(), 2u);
    // The largest volume takes a fifth of the 100 px pane. Volume 1 of 1000 would be 0.02 px high
    // and is raised to 1 px.
    EXPECT_DOUBLE_EQ(found[0].h, 20);
    EXPECT_DOUBLE_EQ(found[0].y, 80);
    EXPECT_DOUBLE_EQ(found[1].h, 1);
    EXPECT_EQ(found[0].w, 5);
    EXPECT_FLOAT_EQ(found[0].color.a, 0.5f);
    EXPECT_EQ(found[1].color.r, fixture.options.down_color.r);
}

} // namespace
} // namespace kovex::chart
