// Price-axis labels, oscillator grid lines, pane frames and the order lines' tags and captions.
#include <kovex/chart/price_axis.h>

#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace kovex::chart {
namespace {

// Checks the value labels, border, grid, sub-pane caption and legend, and order line tags and
// captions that are drawn next to or over a pane. Each test takes a context from the frame
// fixture, draws into a new display list and picks out the commands of one type and layer, so
// positions can be compared exactly. The context decides how a value maps to y: by default the
// pane is 300 px high and y is 300 minus the value, while other tests pass their own range, top
// and height.
TEST(FormatWithSpanDecimals, NarrowSpansGetMoreDecimals)
{
    struct Case {
        double value;
        double lo;
        double hi;
        char const* expected;
    };
    // Spans of 100 and more, and the empty span, give two decimals; below that the count grows as
    // the span shrinks: 1 gives three, 0.5 four and 0.05 five. 0.125 is an exact tie and becomes
    // "0.12" here, not the "0.13" of half-up rounding.
    for (auto const& c : std::array<Case, 8> { {
             { 1234.5678, 0, 0, "1234.57" },
             { 1.5, 0, 0.5, "1.5000" },
             { 1.5, 0, 1000, "1.50" },
             { 1.5, 0, 150, "1.50" },
             { 1.5, 0, 1, "1.500" },
             { 1.5, 0, 0.05, "1.50000" },
             { 1.5, 0, 0.000001, "1.50000000" },
             { 0.125, 0, 100, "0.12" },
         } })
        EXPECT_EQ(format_with_span_decimals(c.value, c.lo, c.hi), c.expected) << c.value << " " << c.hi;
}

TEST(DrawPriceAxis, LabelsOnlyInsideThePaneBand)
{
    FrameFixture fixture;
    // The ticks lie at y 3, 150, 297 and 200. The first and third are too close to an edge for a
    // label and the last has no text, so only "mid" is written.
    std::vector<PriceTick> const ticks { { "top", 297 }, { "mid", 150 }, { "low", 3 }, { "", 100 } };
    DisplayList list;
    draw_price_axis(list, fixture.context(), ticks, fixture.chrome.text);
    auto const lines = commands_of<Line>(list, layer_axes);
    ASSERT_EQ(lines.size(), 1u);
    // The border stands half a pixel right of the 400 px plot, so a 1 px line fills one pixel
    // column.
    EXPECT_EQ(lines[0], (Line { 400.5, 0, 400.5, 300, fixture.chrome.border, 1, std::nullopt }));
    auto const texts = commands_of<Text>(list, layer_axes);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], (Text { VAlign::Middle, HAlign::Left, 406, 150, 11, 400, fixture.chrome.text, "mid" }));

    fixture.options.price_labels_visible = false;
    DisplayList unlabeled;
    draw_price_axis(unlabeled, fixture.context(), ticks, fixture.chrome.text);
    // Switching the labels off leaves the border line in place.
    EXPECT_EQ(unlabeled.size(), 1u);
}

TEST(DrawHorizontalGrid, DrawsStrictlyInsideThePane)
{
    FrameFixture fixture;
    // Pane 100..200 showing 0..100: y = 200 − value.
    std::vector<PriceTick> const ticks { { "", 97 }, { "", 99.5 }, { "", 99.51 }, { "", 0 } };
    DisplayList list;
    draw_horizontal_grid(list, fixture.context({ 0, 100 }, 100, 100), ticks);
    auto const lines = commands_of<Line>(list, layer_background);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].y1, 103.5);
    EXPECT_EQ(lines[1].y1, 101.5);
    EXPECT_EQ(lines[2].y1, 100.5);

    fixture.options.grid_visible = false;
    DisplayList none;
    draw_horizontal_grid(none, fixture.context({ 0, 100 }, 100, 100), ticks);
    EXPECT_TRUE(none.empty());
}

TEST(DrawSubPane, CaptionAndLegendValuesAtTheBar)
{
    FrameFixture fixture;
    StudyOutput output;
    output.label = "RSI 14";
    // The series has a value at bar 0 and none at bar 1, which the two halves of the test read in
    // turn.
    output.series.push_back({ "RSI", { 55.123, std::nullopt }, {}, std::nullopt, Rgba { 1, 0, 0, 1 } });
    DisplayList list;
    draw_sub_pane_caption(list, fixture.context({ 0, 100 }, 200, 100), {}, output, 464);
    draw_sub_pane_values(list, fixture.context({ 0, 100 }, 200, 100), output, 0);
    auto const texts = commands_of<Text>(list, layer_axes);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "RSI 14");
    EXPECT_EQ(texts[0].y, 204);
    // The legend value follows the caption: 8 px inset, 36 px for "RSI 14" and an 8 px gap. It
    // takes the colour of its series.
    EXPECT_EQ(texts[1], (Text { VAlign::Top, HAlign::Left, 8 + 36 + 8, 204, 11, 400, Rgba { 1, 0, 0, 1 }, "55.12" }));
    auto const lines = commands_of<Line>(list, layer_axes);
    ASSERT_EQ(lines.size(), 2u);
    // The separator lies half a pixel above the pane's top at 200 and spans the full 464 px, price
    // axis included, not just the plot.
    EXPECT_EQ(lines[0], (Line { 0, 199.5, 464, 199.5, fixture.chrome.border, 1, std::nullopt }));

    DisplayList missing;
    draw_sub_pane_caption(missing, fixture.context({ 0, 100 }, 200, 100), {}, output, 464);
    // A bar without a value adds no legend text, so only the caption is left.
    draw_sub_pane_values(missing, fixture.context({ 0, 100 }, 200, 100), output, 1);
    EXPECT_EQ(commands_of<Text>(missing, layer_axes).size(), 1u);
}

TEST(OrderLineLabels, TagsAndCaptions)
{
    FrameFixture fixture;
    // The second field is already a y, not a price; each 16 px box is centred on it, so 100 gives
    // a top of 92.
    std::vector<PriceAxisLabel> const tags { { "101.00", 100, Rgba { 1, 1, 0, 1 } },
        { "99.00", 150, Rgba { 0, 0, 0.545f, 0.5f } } };
    DisplayList list;
    draw_order_line_tags(list, fixture.context(), tags);
    auto const boxes = commands_of<FillRect>(list, layer_axes);
    // One box for the opaque tag and two for the translucent one, whose backing box keeps what
    // lies behind from showing through.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (FillRect { 0, Rgba { 1, 1, 0, 1 }, 401, 92, 44, 16 }));
    // The translucent tag gets an opaque box in the background colour first.
    EXPECT_EQ(boxes[1], (FillRect { 0, fixture.chrome.background, 401, 142, 38, 16 }));
    auto const texts = commands_of<Text>(list, layer_axes);
    ASSERT_EQ(texts.size(), 2u);
    // The text is centred in the 44 px box, and its colour is chosen for contrast: black on
    // yellow, white on dark blue.
    EXPECT_EQ(texts[0].x, 401 + 22);
    EXPECT_EQ(texts[0].color, (Rgba { 0, 0, 0, 1 }));
    EXPECT_EQ(texts[1].color, (Rgba { 1, 1, 1, 1 }));

    auto const context = fixture.context();
    // A caption needs both a text and a line inside the pane; price 400 lies above the top value
    // 300.
    EXPECT_FALSE(order_line_caption(context, OrderLine { .price = 100, .label = "" }));
    EXPECT_FALSE(order_line_caption(context, OrderLine { .price = 400, .label = "Buy" }));
    EXPECT_EQ(order_line_caption(context, OrderLine { .price = 100, .label = "Buy" }),
        (OrderLineCaption { "Buy", 200.5, fixture.chrome.text }));

    // Above its line; a line 9.5 px below the pane's top leaves no room above it, so the caption
    // is shifted in below.
    struct Case {
        double price;
        Text expected;
    };
    // Price 100 draws its line at 200.5 and puts the baseline 4 px above, at 196.5. Price 291
    // draws at 9.5, where an 11 px text above would be cut off, so its top goes 4 px below the
    // line, at 13.5.
    for (auto const& [price, expected] : std::array<Case, 2> { {
             { 100, Text { VAlign::Baseline, HAlign::Left, 8, 196.5, 11, 400, fixture.chrome.text, "Buy" } },
             { 291, Text { VAlign::Top, HAlign::Left, 8, 13.5, 11, 400, fixture.chrome.text, "Buy" } },
         } }) {
        DisplayList captions;
        draw_order_line_captions(captions, context, std::vector { OrderLine { .price = price, .label = "Buy" } });
        ASSERT_EQ(captions.size(), 3u) << price;
        // Item 1 is the text; the items around it are the clip bracket.
        EXPECT_EQ(captions[1], (DisplayItem { layer_plot, expected })) << price;
    }
}

} // namespace
} // namespace kovex::chart
