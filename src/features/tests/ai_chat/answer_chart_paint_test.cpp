// The answer charts painted into a headless window: candles with and without a volume pane,
// bars as rows or columns with their sign colours, pie slices with the hovered one pulled out,
// line charts with their dots, gaps and legend, and each kind's hover tooltip.
#include "../shared/drawn_text.h"
#include "kit_harness.h"

#include <kovex/features/ai_chat/chat_chart.h>
#include <kovex/kit/theme/theme_palette.h>

#include <gui/elements/canvas.h>
#include <gui/scene.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::features::ai_chat {
namespace {

// The chart starts at the window's origin, so chart and window coordinates are the same. Hover
// points and expected edges below can therefore be written as plain numbers, such as 220 - 18 =
// 202.
constexpr gui::Bounds chart_bounds { { 0, 0 }, { 400, 220 } };

// What one paint left behind. Quads and paths keep the scene's order, which lets tests pick one by
// index, but the order between a quad and a path is lost.
struct Painted {
    std::vector<gui::Quad> quads;
    std::vector<gui::PathPrimitive> paths;
    // Answers only for texts that were handed to paint(); a text that was not asked for gives
    // false even if it is on screen.
    bool drew(std::string const& text) const { return drawn.contains(text); }
    std::set<std::string> drawn;
};

class AnswerChartPaint : public ::testing::Test {
protected:
    AnswerChartPaint() { kit::testing::load_fonts_and_icons(t); }

    Painted paint(core::ChatChart const& chart, std::optional<gui::Point<float>> hover = std::nullopt,
        std::vector<std::string> const& texts = {})
    {
        // The window outlives this call and may draw again later: its closures hold copies.
        auto& window = t.draw({ chart_bounds.size.width, chart_bounds.size.height }, [chart, hover] {
            // The first closure has nothing to prepare; the chart is drawn wholly in the second.
            // The hover point goes in as an argument, so no mouse event is needed to get a
            // tooltip.
            auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
                [chart, hover](gui::Bounds bounds, gui::Window& w, gui::App&) {
                    paint_answer_chart(bounds, chart, { 0, hover, false, {} }, w);
                });
            // Filling the window makes the bounds given to the closure equal chart_bounds, which
            // the expected positions rely on.
            painter.size_full();
            return gui::AnyElement(std::move(painter));
        });
        Painted out;
        // Only quads and paths are collected; any other kind of primitive is passed over. Text is
        // looked up separately below.
        for (auto const& p : window.scene().primitives) {
            if (auto const* quad = std::get_if<gui::Quad>(&p.kind))
                out.quads.push_back(*quad);
            else if (auto const* path = std::get_if<gui::PathPrimitive>(&p.kind))
                out.paths.push_back(*path);
        }
        for (auto const& text : texts)
            if (features::testing::drew_text(window, t.app(), text))
                out.drawn.insert(text);
        return out;
    }

    // Keeps paint order and compares the whole fill, opacity included: up() does not match
    // up().opacity(0.3f). That is how candle bodies and volume bars of the same hue are told
    // apart.
    std::vector<gui::Quad> filled(Painted const& painted, gui::Hsla color)
    {
        std::vector<gui::Quad> out;
        for (auto const& quad : painted.quads)
            if (quad.background == gui::Fill(color))
                out.push_back(quad);
        return out;
    }

    gui::Hsla up() { return kit::theme_color(&kit::ThemePalette::up, t.app()); }
    gui::Hsla down() { return kit::theme_color(&kit::ThemePalette::down, t.app()); }

    // The app is declared before the guard, so it is constructed first and destroyed last, and the
    // guard never outlives it.
    gui::TestApp t;
    kit::testing::ThemeGuard theme;
};

// Makes one candle per entry of volumes, where nullopt means no volume and 0 is a real value.
// Candle i opens at 100 + i, with the high 3 above and the low 1 below. For i = 2 that is O 102, H
// 105, L 101, C 104, the numbers the tooltip check expects.
core::ChatChart candles(std::vector<std::optional<double>> volumes)
{
    core::ChatChart::Candles chart;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        double const open = 100 + static_cast<double>(i);
        double const close = i == 0 ? open : open + 2; // the first opens and closes at one price
        chart.candles.push_back(
            { std::nullopt, volumes[i], "D" + std::to_string(i + 1), open, open + 3, open - 1, close });
    }
    return { "Candles", chart };
}

TEST_F(AnswerChartPaint, CandlesDrawBodiesAndWicksAndAVolumePaneOnlyWithVolume)
{
    auto const plain = paint(candles({ std::nullopt, std::nullopt, std::nullopt }));
    auto const ups = filled(plain, up());
    // Three candles at two quads each make 6. This is an assertion that stops the test, because
    // the index and the max_element dereference below need a filled list.
    ASSERT_EQ(ups.size(), 6u) << "a wick and a body each, all closing at or above their open";
    // The wick is painted before its body, so index 1 is the body of the first candle, the one
    // whose open equals its close.
    auto const flat = ups[1];
    EXPECT_FLOAT_EQ(flat.bounds.size.height, 1) << "open equal to close: a 1 px body";
    EXPECT_FLOAT_EQ(flat.bounds.size.width, 14) << "the body is at most 14 px wide";
    // y grows downwards, so the largest bottom edge belongs to the lowest price drawn. It is kept
    // to compare with the chart that has a volume pane.
    float const lowest_price = std::max_element(ups.begin(), ups.end(), [](auto const& a, auto const& b) {
        return a.bounds.bottom() < b.bounds.bottom();
    })->bounds.bottom();

    auto const with_volume = paint(candles({ 1000.0, 0.0, 500.0 }));
    // Volume bars use the candle's colour at 0.3 opacity, so this picks them and leaves the wicks
    // and bodies out.
    auto const bars = filled(with_volume, up().opacity(0.3f));
    ASSERT_EQ(bars.size(), 2u) << "a zero volume shows no bar";
    EXPECT_FLOAT_EQ(bars[0].bounds.bottom(), chart_bounds.size.height - 18);
    // 500 is half of 1000, so its bar must be half as high: bar heights are measured from zero,
    // not from the smallest volume.
    EXPECT_NEAR(bars[1].bounds.size.height, bars[0].bounds.size.height / 2, 1e-3);
    auto const priced = filled(with_volume, up());
    float const lowest_with_pane = std::max_element(priced.begin(), priced.end(), [](auto const& a, auto const& b) {
        return a.bounds.bottom() < b.bounds.bottom();
    })->bounds.bottom();
    EXPECT_LT(lowest_with_pane, lowest_price) << "prices move up out of the volume pane";

    // Without candles there is no price range to scale by, and not even a grid line is painted.
    EXPECT_TRUE(paint({ "none", core::ChatChart::Candles {} }).quads.empty());

    // x = 390 lies near the right edge of the 400 px chart and so hits the last of the three
    // candles, D3.
    auto const hovered = paint(candles({ 1000.0, 0.0, 500.0 }), gui::Point<float> { 390, 100 },
        { "D3", "O 102  H 105", "L 101  C 104", "Vol 500" });
    EXPECT_TRUE(hovered.drew("D3") && hovered.drew("O 102  H 105") && hovered.drew("L 101  C 104"));
    EXPECT_TRUE(hovered.drew("Vol 500"));
}

// Every series gets the same values, so the series differ only in name and colour. The number of
// labels is set apart from the number of values; the callers here pass matching counts.
core::ChatChart bars(
    std::vector<std::optional<double>> values, std::size_t categories, bool stacked = false, std::size_t series = 1)
{
    core::ChatChart::Category chart;
    for (std::size_t i = 0; i < categories; ++i)
        chart.labels.push_back("C" + std::to_string(i));
    for (std::size_t s = 0; s < series; ++s)
        chart.series.push_back({ "S" + std::to_string(s), values });
    chart.stacked = stacked;
    return { "Bars", chart };
}

TEST_F(AnswerChartPaint, BarsTakeSignColoursAloneAndBecomeColumnsFrom31Categories)
{
    // One negative value is enough to switch a single series to sign colours: 3 takes up and -2
    // takes down.
    auto const signed_bars = paint(bars({ 3, -2 }, 2));
    EXPECT_EQ(filled(signed_bars, up()).size(), 1u);
    EXPECT_EQ(filled(signed_bars, down()).size(), 1u);
    auto const plain = paint(bars({ 3, 2 }, 2));
    EXPECT_EQ(filled(plain, gui::rgb(0x16A34A)).size(), 2u) << "no negative value: the series colour";
    // A radius of 2 on all corners marks a bar drawn as a row; the columns below have square
    // corners. The stacked check uses the same radius to sort bars from other quads.
    EXPECT_EQ(filled(plain, gui::rgb(0x16A34A))[0].corner_radii, gui::Corners<gui::Pixels>::all(2));

    // 31 categories with one value missing: the layout goes by the number of categories, while the
    // number of quads goes by the values present, hence 30.
    std::vector<std::optional<double>> many(31, 1.0);
    many[4] = std::nullopt;
    auto const columns = paint(bars(many, 31));
    auto const drawn = filled(columns, gui::rgb(0x16A34A));
    EXPECT_EQ(drawn.size(), 30u) << "one column per present value";
    EXPECT_EQ(drawn[0].corner_radii, gui::Corners<gui::Pixels> {});
    EXPECT_GT(drawn[0].bounds.size.height, drawn[0].bounds.size.width) << "columns stand upright";

    // Stacked: the second series' bar starts where the first one ends.
    auto const stacked = paint(bars({ 2, 1 }, 2, true, 2));
    // The legend's dot has the same fill as its series, so colour alone would count one quad too
    // many. The corner radius leaves only the bars.
    auto bars_of = [&](gui::Hsla color) {
        auto out = filled(stacked, color);
        std::erase_if(
            out, [](gui::Quad const& quad) { return quad.corner_radii != gui::Corners<gui::Pixels>::all(2); });
        return out; // without the legend's dot
    };
    auto const first = bars_of(gui::rgb(0x16A34A));
    auto const second = bars_of(gui::rgb(0x0EA5E9));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[0].bounds.left(), first[0].bounds.right(), 1e-3);
    // An equal top edge shows that both series share one row of the category instead of lying one
    // below the other.
    EXPECT_FLOAT_EQ(second[0].bounds.top(), first[0].bounds.top());
}

TEST_F(AnswerChartPaint, PieSlicesPullTheHoveredOneOutAndItsTooltipGivesTheShare)
{
    core::ChatChart::Pie pie;
    pie.slices = { { "A", 1 }, { "B", 1 }, { "Big", 2 } };
    core::ChatChart const chart { "Pie", pie };
    // No hover point is given here, so the percentages must come from the slices' own labels and
    // not from a tooltip. The total is 4, so 1 gives 25.0% and 2 gives 50.0%.
    auto const still = paint(chart, std::nullopt, { "25.0%", "50.0%" });
    // One path per slice, in slice order, which makes paths[2] the slice named Big.
    ASSERT_EQ(still.paths.size(), 3u);
    EXPECT_TRUE(still.drew("25.0%") && still.drew("50.0%"));
    // r = max(min((220 - 8) / 2, 400 × 0.22), 20) = 88, centred at (94, 110); the third slice
    // covers the left half, so a point left of the centre hovers it.
    auto const hovered = paint(chart, gui::Point<float> { 40, 110 }, { "Big", "2 \u00b7 50.0%" });
    EXPECT_TRUE(hovered.drew("2 \u00b7 50.0%"));
    // The resting radius of 88 grows to a reach of 92, so the left edge moves from 94 - 88 = 6 to
    // 94 - 92 = 2.
    EXPECT_NEAR(hovered.paths[2].path.bounds().left(), 94 - 92, 0.1) << "the hovered slice sticks out by 4 px";
    EXPECT_NEAR(still.paths[2].path.bounds().left(), 94 - 88, 0.1);
    // A slice that is not hovered keeps its radius: the top stays at 110 - 88 = 22.
    EXPECT_NEAR(hovered.paths[0].path.bounds().top(), 110 - 88, 0.1);

    // -1 and 1 cancel out, and a share of a zero total cannot be computed.
    pie.slices = { { "A", -1 }, { "B", 1 } };
    EXPECT_TRUE(paint({ "Pie", pie }).paths.empty()) << "a total of 0 draws nothing";
}

// Each value gets a label, a missing one too, so a gap still takes up its position on the x axis.
// All series share the same values.
core::ChatChart line(std::vector<std::optional<double>> values, std::size_t series = 1)
{
    core::ChatChart::Series chart;
    core::ChartXAxis::Labels labels;
    for (std::size_t i = 0; i < values.size(); ++i)
        labels.labels.push_back(std::to_string(i));
    chart.x.points = labels;
    for (std::size_t s = 0; s < series; ++s)
        chart.series.push_back({ "L" + std::to_string(s), values });
    return { "Line", chart };
}

TEST_F(AnswerChartPaint, LinesBreakAtGapsAndDrawDotsBelow41Positions)
{
    auto const gapped = paint(line({ 1, 2, std::nullopt, 3, std::nullopt, 4, 5 }));
    EXPECT_EQ(gapped.paths.size(), 2u) << "two runs of two points; the lone 3 is only a dot";
    // Dots are recognised by their corner radius instead of their colour, which keeps grid lines
    // out of the count.
    auto const dot = gui::Corners<gui::Pixels>::all(1.75f);
    auto dots = [&](Painted const& painted) {
        return std::count_if(painted.quads.begin(), painted.quads.end(),
            [&](gui::Quad const& quad) { return quad.corner_radii == dot; });
    };
    // Every present value has a dot, 1 to 5, including the lone 3 that has no line.
    EXPECT_EQ(dots(gapped), 5);
    // 40 and 41 positions stand on either side of the limit: the first still has a dot for each
    // value, the second has none.
    EXPECT_EQ(dots(paint(line(std::vector<std::optional<double>>(40, 1.0)))), 40);
    EXPECT_EQ(dots(paint(line(std::vector<std::optional<double>>(41, 1.0)))), 0);
    EXPECT_TRUE(paint(line({ std::nullopt, std::nullopt })).quads.empty()) << "no value: not even the grid";

    // Two series add the legend row: the plot starts 20 px down, one series starts at 6.
    auto const hovered = paint(line({ 10, 20, 30 }, 2), gui::Point<float> { 396, 100 }, { "2", "L0: 30", "L1: 30" });
    // x = 396 snaps to the last position, labelled 2, and the tooltip lists the value of both
    // series there.
    EXPECT_TRUE(hovered.drew("2") && hovered.drew("L0: 30") && hovered.drew("L1: 30"));
    // The crosshair is found by its fill, muted text at half opacity. Its top edge shows where the
    // plot begins, which is how the legend's height is measured.
    auto const cross = filled(hovered, kit::theme_color(&kit::ThemePalette::text_muted, t.app()).opacity(0.5f));
    ASSERT_EQ(cross.size(), 1u);
    EXPECT_FLOAT_EQ(cross[0].bounds.top(), 20);
    auto const single = paint(line({ 10, 20, 30 }), gui::Point<float> { 396, 100 });
    EXPECT_FLOAT_EQ(
        filled(single, kit::theme_color(&kit::ThemePalette::text_muted, t.app()).opacity(0.5f))[0].bounds.top(), 6);
}

} // namespace
} // namespace kovex::features::ai_chat
