// The drawing-command list, its paint order and the composition of a frame.
#include <kovex/chart/chart.h>
#include <kovex/chart/draw.h>

#include "fixed_measurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kovex::chart {
namespace {

// Tests the command list from its parts up to whole frames: paint order, dashes, paintability and
// text placement come first, then what draw_chart emits for a given chart state. Frame tests
// create a state, give it a viewport, and then add bars and studies as needed before drawing with
// a fixed-width measurer. The last test splits the frame into a base and a pointer part and checks
// that only the base is tied to the key.
constexpr std::int64_t minute = 60'000;

// The commands are all alike, so only their positions tell them apart; paint_order returns those
// positions.
DisplayList layered(std::vector<std::uint8_t> const& layers)
{
    DisplayList list;
    for (auto const layer : layers)
        push_draw_command(list, layer, ClipEnd {});
    return list;
}

TEST(PaintOrder, SortsByLayerAndKeepsPushOrder)
{
    EXPECT_TRUE(paint_order({}).empty());
    EXPECT_EQ(paint_order(layered({ 3 })), (std::vector<std::size_t> { 0 }));
    // The two layer-0 entries at 1 and 3 come first in push order, then layer 1 at index 2 and
    // layer 2 at index 0.
    EXPECT_EQ(paint_order(layered({ 2, 0, 1, 0 })), (std::vector<std::size_t> { 1, 3, 2, 0 }));

    for (std::size_t const count : { 20u, 30u }) {
        // With equal layers the order must stay as pushed, or a clip could end before the commands
        // it encloses. An unstable sort such as std::sort does not promise this, and short lists
        // alone might not show it.
        std::vector<std::uint8_t> same(count, 1);
        auto const order = paint_order(layered(same));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << count;
    }
    // Above 20 entries, a layer-2 text pushed inside a layer-1 clip comes out after the clip end.
    std::vector<std::uint8_t> layers(25, 1);
    layers[12] = 2;
    layers[3] = 0;
    auto const order = paint_order(layered(layers));
    EXPECT_EQ(order.front(), 3u);
    EXPECT_EQ(order.back(), 12u);
    // Without index 3 at the front and index 12 at the back, the remaining 23 entries share layer
    // 1 and must still ascend.
    EXPECT_TRUE(std::is_sorted(order.begin() + 1, order.end() - 1));
}

TEST(LineDash, FollowsTheStyle)
{
    EXPECT_EQ(line_dash(0), std::nullopt);
    EXPECT_EQ(line_dash(1), (std::vector<double> { 6, 4 }));
    EXPECT_EQ(line_dash(2), (std::vector<double> { 2, 3 }));
    EXPECT_EQ(line_dash(3), (std::vector<double> { 10, 6 }));
    // Styles outside the known numbers fall back to a solid line, the same result as style 0.
    EXPECT_EQ(line_dash(4), std::nullopt);
}

TEST(DrawCommand, PaintsOnlyWhatShows)
{
    Rgba const red { 1, 0, 0, 1 };
    Rgba const clear { 1, 0, 0, 0 };
    struct Case {
        DrawCommand command;
        bool paintable;
    };
    // ClipEnd counts as paintable although it draws nothing itself: skipping it would leave the
    // clip active for later commands. For the rest, zero width, zero alpha or an empty text means
    // there is nothing to show.
    for (auto const& [command, paintable] : std::array<Case, 7> { {
             { Line { 0, 0, 10, 10, red, 1, std::nullopt }, true },
             { Line { 0, 0, 10, 10, red, 0, std::nullopt }, false },
             { Line { 0, 0, 10, 10, clear, 1, std::nullopt }, false },
             { FillRect { 0, red, 0, 0, 0, 5 }, false },
             { FillRect { 0, red, 0, 0, 3, 5 }, true },
             { Text { VAlign::Top, HAlign::Left, 0, 0, 11, 400, red, "" }, false },
             { ClipEnd {}, true },
         } })
        EXPECT_EQ(is_paintable(command), paintable) << command.index();

    Text const text { VAlign::Middle, HAlign::Right, 100, 50, 11, 400, red, "x" };
    // The last arguments are the text's width, line height and ascent. Right alignment gives 100 -
    // 40 = 60 and middle gives 50 - 14 / 2 = 43; below, centring gives 100 - 20 = 80 and the
    // baseline 50 - 11 = 39.
    EXPECT_EQ(text_top_left(text, 40, 14, 11), (Point { 60, 43 }));
    Text const baseline { VAlign::Baseline, HAlign::Center, 100, 50, 11, 400, red, "x" };
    EXPECT_EQ(text_top_left(baseline, 40, 14, 11), (Point { 80, 39 }));
}

template<typename Command>
std::size_t count_of(DisplayList const& list, std::uint8_t layer)
{
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(),
        [&](DisplayItem const& item) { return item.layer == layer && std::holds_alternative<Command>(item.command); }));
}

TEST(DrawChart, WithoutBarsDrawsOnlyTheFrameAndTheBadge)
{
    auto state = new_chart(dark_chrome_style(), default_chart_options());
    FixedMeasurer const measurer;
    // Until a viewport is set there is nothing to lay out, so the list is empty.
    EXPECT_TRUE(draw_chart(state, 0, measurer).empty());

    // The price axis takes 64 px on the right and the time axis 22 px at the bottom, which leaves
    // a plot of 400 by 300.
    set_chart_viewport(state, 464, 322, 1);
    auto const list = draw_chart(state, 0, measurer);
    // Background, two axis bands, then the badge's three icon glyphs with their shadows.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(count_of<FillPath>(list, layer_overlay), 6u);
    EXPECT_EQ(list[0], (DisplayItem { layer_background, FillRect { 0, state.chrome.background, 0, 0, 464, 322 } }));
    EXPECT_EQ(list[1], (DisplayItem { layer_axes, FillRect { 0, state.chrome.background, 400, 0, 64, 322 } }));
    EXPECT_EQ(list[2], (DisplayItem { layer_axes, FillRect { 0, state.chrome.background, 0, 300, 400, 22 } }));
}

TEST(DrawChart, ComposesTheLayersOfAFrame)
{
    auto state = new_chart(dark_chrome_style(), default_chart_options());
    set_chart_viewport(state, 464, 322, 1);
    std::vector<Bar> bars;
    for (std::int64_t i = 0; i < 60; ++i)
        bars.push_back({ 100, i * minute, 100, 105 + static_cast<double>(i % 5), 95, i % 2 ? 102.0 : 98.0 });
    set_chart_bars(state, bars, KeepAnchor::No);
    state.session = default_session();
    state.hover = HoverPoint { 200, 150 };
    FixedMeasurer const measurer;

    auto const list = draw_chart(state, 0, measurer);
    // A second draw of the same state must give the same list, so a draw that left changes behind
    // in the state would show here.
    EXPECT_EQ(list, draw_chart(state, 0, measurer));
    EXPECT_EQ(list.front().layer, layer_background);
    EXPECT_GT(count_of<Line>(list, layer_background), 4u); // grid
    EXPECT_GT(count_of<FillRect>(list, layer_plot), 60u); // candles and volume
    EXPECT_EQ(count_of<ClipBegin>(list, layer_plot), 2u);
    EXPECT_GT(count_of<Text>(list, layer_axes), 4u); // price and time labels
    EXPECT_EQ(count_of<Line>(list, layer_overlay), 2u); // crosshair
    EXPECT_EQ(count_of<FillRect>(list, layer_overlay), 2u); // its labels

    // The axis bands come after all plot content, so they cover it.
    auto const last_plot
        = std::find_if(list.rbegin(), list.rend(), [](auto const& i) { return i.layer == layer_plot; });
    auto const first_band = std::find_if(list.begin(), list.end(), [](auto const& i) { return i.layer == layer_axes; });
    // The left side turns a reverse iterator into a forward index: for the last element it is size
    // - 0 - 1. The comparison uses push order, before any sorting by layer.
    EXPECT_LT(list.rend() - last_plot - 1, first_band - list.begin());
}

// 60 minute bars with an RSI in a pane of its own below the price, at 464 × 422.
ChartEngineState chart_with_an_oscillator()
{
    auto state = new_chart(dark_chrome_style(), default_chart_options());
    // Without the 22 px time axis 400 px remain: the price pane takes 0 to 300 and the oscillator
    // pane 300 to 400.
    set_chart_viewport(state, 464, 422, 1);
    std::vector<Bar> bars;
    for (std::int64_t i = 0; i < 60; ++i)
        bars.push_back({ 100, i * minute, 100, 105, 95, 100 + static_cast<double>(i % 3) });
    set_chart_bars(state, bars, KeepAnchor::No);
    ChartStudy rsi;
    rsi.kind = StudyKind::Rsi;
    // An RSI over 14 bars needs that many price changes before its first value, so the early bars
    // have none; the legend test relies on this for bar 0.
    rsi.param1 = 14;
    set_chart_studies(state, { rsi });
    return state;
}

TEST(DrawChart, FramesOscillatorPanesAndShowsTheHoveredValues)
{
    auto state = chart_with_an_oscillator();
    FixedMeasurer const measurer;

    // Each call draws again and reads the state by reference, so it sees the hovered bar set just
    // before. The legend is recognised by its y alone, 4 px below the pane's top at 300; moving
    // the pane or its padding means changing 304.
    auto const legend_texts = [&] {
        std::vector<std::string> texts;
        for (auto const& item : draw_chart(state, 0, measurer))
            if (auto const* text = std::get_if<Text>(&item.command); text && text->y == 304)
                texts.push_back(text->text);
        return texts;
    };
    // The pane starts at 300; its legend shows the label and the value at the last bar.
    auto const at_last = legend_texts();
    ASSERT_EQ(at_last.size(), 2u);
    EXPECT_EQ(at_last[0], state.study_outputs[0].label);
    state.hovered_bar = 0;
    // Bar 0 has no RSI value yet: only the label.
    EXPECT_EQ(legend_texts().size(), 1u);

    auto const list = draw_chart(state, 0, measurer);
    // A 1 px line centred on 299.5 covers exactly the pixel row above the pane. It runs the full
    // 464 px, across the price axis as well.
    auto const separator = std::find(list.begin(), list.end(),
        DisplayItem { layer_axes, Line { 0, 299.5, 464, 299.5, state.chrome.border, 1, std::nullopt } });
    EXPECT_NE(separator, list.end());
}

TEST(DrawChart, ThePointerChangesOnlyWhatIsDrawnAfterTheBase)
{
    auto state = chart_with_an_oscillator();
    FixedMeasurer const measurer;

    auto const base = draw_chart_base(state, 0, measurer);
    // The base and its key are taken once, before any hover, and the loop compares against them. A
    // stored base can be reused only as long as its key stays the same.
    auto const key = chart_base_key(state, 0);
    for (auto const& item : base)
        EXPECT_LE(item.layer, layer_axes) << "the pointer's part paints over the whole base";
    struct Hover {
        std::optional<HoverPoint> at;
        std::optional<std::size_t> bar;
    };
    // The pointer is first in the price pane, then in the oscillator pane, and then absent. The
    // last round also clears the hover again before the key checks that follow.
    for (auto const& h : { Hover { HoverPoint { 200, 150 }, 20 }, Hover { HoverPoint { 300, 350 }, 40 }, Hover {} }) {
        state.hover = h.at;
        state.hovered_bar = h.bar;
        EXPECT_EQ(chart_base_key(state, 0), key);
        EXPECT_EQ(draw_chart_base(state, 0, measurer), base);
        DisplayList pointer;
        draw_chart_pointer(pointer, state, measurer);
        // The full frame must equal the base followed by the pointer part, command for command, so
        // drawing the two separately loses nothing and changes no order.
        auto whole = base;
        whole.insert(whole.end(), pointer.begin(), pointer.end());
        EXPECT_EQ(draw_chart(state, 0, measurer), whole);
    }

    // Whatever else the base is drawn from changes the key.
    auto const changed = [&](auto change) {
        auto copy = state;
        change(copy);
        return chart_base_key(copy, 0) != key;
    };
    EXPECT_TRUE(changed([](ChartEngineState& s) { (void)push_chart_bar(s, s.bars.back()); }));
    EXPECT_TRUE(changed([](ChartEngineState& s) { set_chart_order_lines(s, { OrderLine { .price = 101 } }); }));
    EXPECT_TRUE(changed([](ChartEngineState& s) { set_chart_studies(s, {}); }));
    // Adding prints counts as a change even when the list is empty.
    EXPECT_TRUE(changed([](ChartEngineState& s) { add_flow_prints(s, {}); }));
    EXPECT_TRUE(changed([](ChartEngineState& s) { set_chart_view(s, s.bar_spacing + 1, s.right_offset); }));
    // The increment is assigned directly, with no function call that could record a change, so the
    // key has to take in the field's value.
    EXPECT_TRUE(changed([](ChartEngineState& s) { s.price_increment = 0.5; }));
    // The last bar starts at minute 59 and lasts 60 s, so its countdown reads 00:59 at the first
    // time and 00:58 at the second. The key must therefore change as the clock passes from one
    // second to the next.
    EXPECT_NE(chart_base_key(state, 59 * minute + 1000), chart_base_key(state, 59 * minute + 2000))
        << "the countdown of the last bar";
}

} // namespace
} // namespace kovex::chart
