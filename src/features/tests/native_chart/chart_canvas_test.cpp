// Painting the chart engine's display list: layer order, straight lines as quads, dashes,
// clip groups, colours, the crosshair another cell shares and the canvas's zoom.
#include <kovex/features/native_chart/chart_canvas.h>

#include <kovex/chart/chart.h>
#include <kovex/chart/input.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/scene.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::features::native_chart {
namespace {

using chart::DisplayItem;
using chart::DisplayList;

// Pure primaries at full alpha. They sit a third of the hue circle apart, so the tests can tell
// items apart by colour and the conversion test can reuse them.
constexpr chart::Rgba red { 1, 0, 0, 1 };
constexpr chart::Rgba green { 0, 1, 0, 1 };
constexpr chart::Rgba blue { 0, 0, 1, 1 };

// The scene of one frame that paints the list at the origin and scale.
std::vector<gui::Primitive> painted(DisplayList const& list, gui::Point<float> origin = {}, float scale = 1)
{
    // The app and its window live only as long as this call, so the primitives go back as a copy.
    // A reference into the scene would dangle as soon as the app is destroyed.
    gui::TestApp t;
    auto& window = t.draw({ 400, 300 }, [&] {
        // The canvas takes two callbacks, and the first has nothing to prepare here. The second
        // calls paint_draw_list directly, so no chart engine takes part and the scene holds what
        // the list alone produces.
        auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
            [&](gui::Bounds, gui::Window& w, gui::App&) { paint_draw_list(list, origin, scale, w); });
        painter.size_full();
        return gui::AnyElement(std::move(painter));
    });
    return window.scene().primitives;
}

std::vector<gui::Quad> quads(std::vector<gui::Primitive> const& primitives)
{
    // The result keeps paint order, which the layer test relies on. Paths are left out without a
    // sign, so a test that must rule them out asks paths() about the same scene.
    std::vector<gui::Quad> out;
    for (auto const& p : primitives)
        if (auto const* quad = std::get_if<gui::Quad>(&p.kind))
            out.push_back(*quad);
    return out;
}

std::vector<gui::PathPrimitive> paths(std::vector<gui::Primitive> const& primitives)
{
    std::vector<gui::PathPrimitive> out;
    for (auto const& p : primitives)
        if (auto const* path = std::get_if<gui::PathPrimitive>(&p.kind))
            out.push_back(*path);
    return out;
}

// The rectangle starts at y 10 and measures 20 by 20. Only colour and x vary, so x can serve as an
// item's identity after painting.
chart::FillRect rect(chart::Rgba color, double x)
{
    return chart::FillRect { 0, color, x, 10, 20, 20 };
}

TEST(ChartCanvas, LayersPaintInOrderAndKeepTheirOrderWithinALayer)
{
    // The list is deliberately out of layer order. The two background items stand on either side
    // of the plot item, so a sort that is not stable could swap them.
    DisplayList const list {
        { chart::layer_overlay, rect(red, 0) },
        { chart::layer_background, rect(green, 30) },
        { chart::layer_plot, rect(blue, 60) },
        { chart::layer_background, rect(blue, 90) },
    };
    auto const painted_quads = quads(painted(list));
    ASSERT_EQ(painted_quads.size(), 4u);
    std::vector<float> xs;
    for (auto const& quad : painted_quads)
        xs.push_back(quad.bounds.origin.x);
    // The background items come first in list order (30, then 90), then the plot item (60), then
    // the overlay item (0), although the overlay item opens the list.
    EXPECT_EQ(xs, (std::vector<float> { 30, 90, 60, 0 }));
}

TEST(ChartCanvas, StraightUndashedSegmentsAreQuadsCentredOnTheLine)
{
    struct Case {
        char const* name;
        chart::Line line;
        gui::Point<float> origin;
        float scale;
        gui::Bounds expected;
    };
    // First case: x runs from min(10, 4) = 4 over 6 units, and width 2 around y 20 gives top 19
    // and height 2. Second case: x is 100 + 5 × 2 = 110, the scaled width is 2, so the left edge
    // is 109. Its top is 50 + 10 × 2 = 70 and its height 20 × 2 = 40. The origin is added after
    // scaling and is not scaled itself.
    std::vector<Case> const cases {
        { "horizontal, drawn right to left", { 10, 20, 4, 20, red, 2, std::nullopt }, {}, 1, { { 4, 19 }, { 6, 2 } } },
        { "vertical at scale 2 from an origin", { 5, 30, 5, 10, red, 1, std::nullopt }, { 100, 50 }, 2,
            { { 109, 70 }, { 2, 40 } } },
    };
    for (auto const& c : cases) {
        auto const primitives = painted({ { chart::layer_plot, c.line } }, c.origin, c.scale);
        auto const painted_quads = quads(primitives);
        ASSERT_EQ(painted_quads.size(), 1u) << c.name;
        EXPECT_EQ(painted_quads[0].bounds, c.expected) << c.name;
        // The quad has to replace the stroke. A line painted both ways would pass the checks
        // above.
        EXPECT_TRUE(paths(primitives).empty()) << c.name;
    }
}

TEST(ChartCanvas, DashesScaleAndAnInvalidDashListStrokesSolid)
{
    struct Case {
        chart::Dash dash;
        std::vector<gui::Pixels> expected;
    };
    // At scale 2 the dashes 4 and 2 become 8 and 4. One zero, negative or NaN entry voids the
    // whole list, and an empty pattern means a solid stroke.
    std::vector<Case> const cases {
        { std::vector<double> { 4, 2 }, { 8, 4 } },
        { std::vector<double> { 4, 0 }, {} },
        { std::vector<double> { -1, 3 }, {} },
        { std::vector<double> { 3, NAN }, {} },
    };
    for (auto const& c : cases) {
        // The line is horizontal, yet it is expected as a path in all cases. A line that carries a
        // dash list takes the stroke route even when the list turns out to be invalid, and does
        // not fall back to a quad.
        auto const stroked
            = paths(painted({ { chart::layer_plot, chart::Line { 0, 0, 10, 0, red, 1, c.dash } } }, {}, 2));
        ASSERT_EQ(stroked.size(), 1u);
        ASSERT_TRUE(stroked[0].stroke);
        EXPECT_EQ(stroked[0].stroke->dash_pattern, c.expected);
        // Line width scales like the dashes: 1 × 2 = 2.
        EXPECT_EQ(stroked[0].stroke->width, 2);
    }
}

TEST(ChartCanvas, NothingInvisibleIsPaintedAndARepeatedPointIsSkipped)
{
    // In order: a fill with alpha 0, a fill of width 0, a line of width 0, a polyline with a
    // single point, and a polyline whose first point is repeated. The first four must leave
    // nothing in the scene.
    DisplayList const list {
        { chart::layer_plot, chart::FillRect { 0, { 1, 0, 0, 0 }, 0, 0, 10, 10 } },
        { chart::layer_plot, chart::FillRect { 0, red, 0, 0, 0, 10 } },
        { chart::layer_plot, chart::Line { 0, 0, 10, 5, red, 0, std::nullopt } },
        { chart::layer_plot, chart::Polyline { red, 1, std::nullopt, { { 1, 1 } } } },
        { chart::layer_plot, chart::Polyline { red, 1, std::nullopt, { { 0, 0 }, { 0, 0 }, { 5, 5 } } } },
    };
    auto const primitives = painted(list);
    EXPECT_TRUE(quads(primitives).empty());
    auto const stroked = paths(primitives);
    ASSERT_EQ(stroked.size(), 1u);
    EXPECT_EQ(stroked[0].path.commands().size(), 2u) << "move to (0, 0), line to (5, 5)";
}

TEST(ChartCanvas, ClipGroupsClipToTheirRectangleInsideAnEnclosingGroup)
{
    // The inner group reaches beyond the outer one on the right and at the bottom, so its own
    // rectangle and the intersection differ. The blue fill after the first ClipEnd shows whether
    // the outer clip comes back.
    DisplayList const list {
        { chart::layer_plot, chart::ClipBegin { 0, 0, 100, 100 } },
        { chart::layer_plot, rect(red, 0) },
        { chart::layer_plot, chart::ClipBegin { 50, 50, 100, 100 } },
        { chart::layer_plot, chart::FillRect { 0, green, 60, 60, 20, 20 } },
        { chart::layer_plot, chart::ClipEnd {} },
        { chart::layer_plot, rect(blue, 30) },
        { chart::layer_plot, chart::ClipEnd {} },
        { chart::layer_plot, rect(blue, 200) },
    };
    auto const primitives = painted(list, { 10, 0 });
    // Four fills give four primitives. The begin and end items change the clip but add nothing to
    // the scene, so the indexes below count fills.
    ASSERT_EQ(primitives.size(), 4u);
    EXPECT_EQ(primitives[0].clip, (gui::Bounds { { 10, 0 }, { 100, 100 } }));
    // The origin moves the inner rectangle to x 60..160, y 50..150, and the outer one to x
    // 10..110, y 0..100. They share x 60..110 and y 50..100, which is 50 by 50 at (60, 50).
    EXPECT_EQ(primitives[1].clip, (gui::Bounds { { 60, 50 }, { 50, 50 } }));
    EXPECT_EQ(primitives[2].clip, (gui::Bounds { { 10, 0 }, { 100, 100 } }));
    EXPECT_NE(primitives[3].clip, primitives[2].clip) << "the group ended";
}

TEST(ChartCanvas, ColoursConvertToHueSaturationAndLightness)
{
    struct Case {
        chart::Rgba rgba;
        gui::Hsla expected;
    };
    // The greys and white have equal channels, so hue and saturation must be 0 and not the result
    // of a division by zero. The last two cases take the two saturation formulas. For 0.8, 0.4,
    // 0.4 lightness is 0.6 and saturation 0.4 / (2 - 1.2) = 0.5. For 0.2, 0.1, 0.1 lightness is
    // 0.15 and saturation 0.1 / 0.3 = 1/3.
    std::vector<Case> const cases {
        { red, { 0, 1, 0.5f, 1 } },
        { green, { 1.0f / 3, 1, 0.5f, 1 } },
        { blue, { 2.0f / 3, 1, 0.5f, 1 } },
        { { 1, 0, 1, 0.5f }, { 5.0f / 6, 1, 0.5f, 0.5f } },
        { { 0.5f, 0.5f, 0.5f, 1 }, { 0, 0, 0.5f, 1 } },
        { { 1, 1, 1, 1 }, { 0, 0, 1, 1 } },
        { { 0.8f, 0.4f, 0.4f, 1 }, { 0, 0.5f, 0.6f, 1 } },
        { { 0.2f, 0.1f, 0.1f, 1 }, { 0, 1.0f / 3, 0.15f, 1 } },
    };
    for (auto const& c : cases) {
        auto const hsla = chart_color_to_hsla(c.rgba);
        EXPECT_NEAR(hsla.h, c.expected.h, 1e-6);
        EXPECT_NEAR(hsla.s, c.expected.s, 1e-6);
        EXPECT_NEAR(hsla.l, c.expected.l, 1e-6);
        // Alpha is compared exactly because it takes no part in the conversion, while the other
        // three carry float rounding.
        EXPECT_EQ(hsla.a, c.expected.a);
    }
}

// Ten daily bars in an 800 × 400 chart.
chart::ChartEngineState ten_bars()
{
    auto engine = chart::new_chart(chart::dark_chrome_style(), chart::default_chart_options());
    chart::set_chart_viewport(engine, 800, 400, 1);
    std::vector<chart::Bar> bars;
    // The bars open exactly one day apart from 1'000'000 ms, so bar i has the time 1'000'000 + i ×
    // 86'400'000. The crosshair test builds its times from the same two numbers.
    for (int i = 0; i < 10; ++i)
        bars.push_back({ std::nullopt, 1'000'000 + i * 86'400'000LL, 100, 101, 99, 100.5 });
    chart::set_chart_bars(engine, std::move(bars), chart::KeepAnchor::No);
    return engine;
}

TEST(ChartCanvas, TheSharedCrosshairMarksTheLastBarAtOrBeforeTheTime)
{
    auto engine = ten_bars();
    // The bar's x is rounded to a whole pixel and moved by a half. A line of width 1 centred there
    // covers one full pixel column instead of two halves.
    auto const x_of
        = [&](double index) { return std::round(chart::bar_index_to_x(chart::chart_time_scale(engine), index)) + 0.5; };
    EXPECT_FALSE(shared_crosshair_line(engine, std::nullopt, red));
    // One millisecond before the first bar there is no bar at or before the time, so no line is
    // drawn. The line does not snap forward to bar 0.
    EXPECT_FALSE(shared_crosshair_line(engine, 999'999, red)) << "before the first bar";
    struct Case {
        std::int64_t time;
        double index;
    };
    // The times are the exact opening of bar 0, five milliseconds into bar 3, and 40 days on. The
    // last lies far past the data and stays on bar 9, the newest one.
    for (auto const& c : { Case { 1'000'000, 0 }, Case { 1'000'000 + 86'400'000LL * 3 + 5, 3 },
             Case { 1'000'000 + 86'400'000LL * 40, 9 } }) {
        auto const item = shared_crosshair_line(engine, c.time, red);
        ASSERT_TRUE(item) << c.time;
        EXPECT_EQ(item->layer, chart::layer_overlay);
        auto const& line = std::get<chart::Line>(item->command);
        EXPECT_EQ(line.x1, x_of(c.index));
        EXPECT_EQ(line.x2, line.x1);
        EXPECT_EQ(line.y1, 0);
        EXPECT_EQ(line.y2, engine.plot_height);
        // The colour went in with alpha 1 and comes out at 0.8, so the caller's hue is kept but
        // its opacity is not.
        EXPECT_EQ(line.color.a, 0.8f);
        EXPECT_EQ(line.dash, (std::vector<double> { 4, 4 }));
    }
    // A hover on this chart has precedence over the shared time. Bar 0 gave a line for this same
    // time in the loop above, so the hover alone makes the difference.
    engine.hover = chart::HoverPoint { 10, 10 };
    EXPECT_FALSE(shared_crosshair_line(engine, 1'000'000, red)) << "this chart's own crosshair shows";
}

TEST(ChartCanvas, TheCanvasFitsTheEngineToItsBoundsAtItsZoom)
{
    struct Case {
        float zoom;
        double width;
    };
    // The padding leaves 600 - 200 = 400 pixels for the canvas. At zoom 0.5 the engine lays out
    // 400 / 0.5 = 800 units. Zoom 0 yields 40,000 units, the same as a zoom of 0.01, so the
    // division never sees a zero.
    for (auto const& c : { Case { 0.5f, 800 }, Case { 0, 40'000 } }) {
        gui::TestApp t;
        auto engine = ten_bars();
        ChartCanvasState canvas;
        canvas.zoom = c.zoom;
        canvas.created = t.clock().now();
        auto& window = t.draw({ 600, 300 }, [&] {
            auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
                [&](gui::Bounds bounds, gui::Window& w, gui::App& app) {
                    paint_chart_canvas(bounds, engine, canvas, red, 0, w, app);
                });
            painter.size_full();
            // The padding moves the canvas away from the window's left edge. Code that took the
            // window's size or origin for the canvas's bounds would fail here.
            return gui::AnyElement(gui::div().size_full().pl(gui::px(200)).child(std::move(painter)));
        });
        ASSERT_TRUE(canvas.bounds) << c.zoom;
        EXPECT_EQ(canvas.bounds->origin.x, 200);
        EXPECT_NEAR(engine.widget_width, c.width, c.width * 1e-6) << c.zoom;
        // A clip equal to its own intersection with the bounds lies wholly inside them. A
        // primitive with no clip at all fails too.
        for (auto const& p : window.scene().primitives)
            EXPECT_TRUE(p.clip && gui::intersect(*p.clip, *canvas.bounds) == *p.clip) << "clipped to the bounds";
        // The loop above passes on an empty scene, so it needs this check to mean anything.
        EXPECT_FALSE(window.scene().primitives.empty()) << "the candles were painted";
    }
}

// Minute bars with an average over the price and an oscillator in a pane of its own, in
// regular session hours, at the size the canvas paints them.
chart::ChartEngineState studied_chart()
{
    auto engine = chart::new_chart(chart::ChartChromeStyle {}, chart::ChartOptions {});
    engine.session = chart::default_session();
    // The size has to match the 600 by 400 window in CanvasWindow and the viewport from_scratch
    // passes in. Otherwise the compared frames would be laid out differently.
    chart::set_chart_viewport(engine, 600, 400, 1);
    std::vector<chart::Bar> bars;
    double close = 100;
    // A bar opens where the one before closed and moves by a sine with a period of about 44 bars,
    // so candles of both directions occur. High and low are taken 0.2 outside the body, which
    // keeps high above and low below both open and close.
    for (int i = 0; i < 300; ++i) {
        double const open = close;
        close = open + std::sin(i / 7.0);
        bars.push_back({ 1000.0 + i, 1'772'463'600'000LL + i * 60'000LL, open, std::max(open, close) + 0.2,
            std::min(open, close) - 0.2, close });
    }
    chart::set_chart_bars(engine, std::move(bars), chart::KeepAnchor::No);
    chart::ChartStudy sma { .key = "0:sma", .kind = chart::StudyKind::Sma, .param1 = 9, .color = red };
    chart::ChartStudy rsi { .key = "1:rsi", .kind = chart::StudyKind::Rsi, .param1 = 14, .color = blue };
    chart::set_chart_studies(engine, { sma, rsi });
    return engine;
}

// A window that paints the engine through a canvas state of its own each frame.
struct CanvasWindow {
    gui::TestApp t;
    // Held by reference, so a test can change the engine between frames. The engine must outlive
    // this window.
    chart::ChartEngineState& engine;
    ChartCanvasState canvas;
    // The last bar, number 299, opens at 299 minutes past the first. This time is 300 minutes less
    // 20 seconds, so the bar is 40 seconds old and has 20 left.
    std::int64_t now_ms { 1'772'463'600'000LL + 300 * 60'000LL - 20'000 };
    gui::Window* window { nullptr };

    // A viewport already handed to the engine is not handed again (which would drop the hover).
    explicit CanvasWindow(chart::ChartEngineState& chart, std::array<double, 3> viewport = {})
        : engine(chart)
    {
        canvas.created = t.clock().now();
        canvas.viewport = viewport;
        // The build callback captures this object and reads its fields on each paint. A
        // CanvasWindow therefore has to stay where it was constructed, and a changed now_ms takes
        // effect in the next frame.
        window = &t.draw({ 600, 400 }, [this] {
            auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
                [this](gui::Bounds bounds, gui::Window& w, gui::App& app) {
                    paint_chart_canvas(bounds, engine, canvas, red, now_ms, w, app);
                });
            painter.size_full();
            return gui::AnyElement(std::move(painter));
        });
    }

    std::vector<gui::Primitive> const& frame()
    {
        // The tests alter the engine directly, which tells the window nothing. Marking it for
        // redraw first makes draw_windows paint a new frame. The returned reference is to the
        // window's own scene, so a caller that compares frames keeps a copy.
        window->refresh();
        t.app().draw_windows();
        return window->scene().primitives;
    }
};

// What a canvas that kept nothing paints of the engine as it is now.
std::vector<gui::Primitive> from_scratch(chart::ChartEngineState const& engine, std::int64_t now_ms)
{
    // Painting needs an engine it may change, so a copy is painted and the caller's engine stays
    // as it was. The hover is copied too.
    auto copy = engine;
    // The viewport named here is the one the engine already has. Were it handed over again, the
    // copied hover would be lost and the reference frame would have no crosshair.
    CanvasWindow fresh(copy, { 600, 400, 1 });
    fresh.now_ms = now_ms;
    return fresh.frame();
}

// Where two scenes part, for a readable failure; empty when they are the same.
std::string difference(std::vector<gui::Primitive> const& a, std::vector<gui::Primitive> const& b)
{
    // The shared length is compared first and the first mismatch ends the search, since later ones
    // usually follow from it.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(a[i] == b[i])) {
            std::string d = "primitive " + std::to_string(i) + " of " + std::to_string(a.size()) + "/"
                + std::to_string(b.size()) + ", kinds " + std::to_string(a[i].kind.index()) + " and "
                + std::to_string(b[i].kind.index());
            // Both sides are written out, but only paths get detail: the number of commands, the
            // points of moves and lines, and a plain colour. Other kinds are told apart by their
            // index alone.
            for (auto const* side : { &a[i], &b[i] }) {
                if (auto const* path = std::get_if<gui::PathPrimitive>(&side->kind)) {
                    d += " | n" + std::to_string(path->path.commands().size()) + (path->stroke ? " stroke" : " fill");
                    for (auto const& c : path->path.commands())
                        if (auto const* m = std::get_if<gui::PathMoveTo>(&c))
                            d += " M" + std::to_string(m->to.x) + "," + std::to_string(m->to.y);
                        else if (auto const* l = std::get_if<gui::PathLineTo>(&c))
                            d += " L" + std::to_string(l->to.x) + "," + std::to_string(l->to.y);
                    if (auto const* c = std::get_if<gui::Hsla>(&path->paint))
                        d += " c" + std::to_string(c->h) + "," + std::to_string(c->l) + "," + std::to_string(c->a);
                }
            }
            return d;
        }
    // Reached when one scene is the beginning of the other, for example when a crosshair was
    // painted in just one of them.
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return {};
}

void move_pointer(chart::ChartEngineState& engine, double x, double y)
{
    (void)chart::chart_pointer_move(engine, x, y, 0);
}

TEST(ChartCanvas, ACrosshairMoveKeepsTheBaseAndDrawsWhatAFrameFromScratchDraws)
{
    auto engine = studied_chart();
    CanvasWindow painter(engine);
    move_pointer(engine, 200, 120);
    // This frame fills the kept base. Without it there would be no buffer to compare the later
    // frames with.
    painter.frame();
    ASSERT_TRUE(painter.canvas.kept);
    // The address of the buffer stands for its identity. A base rebuilt into new storage would
    // show a different address.
    auto const* kept = painter.canvas.kept->primitives.data();
    for (auto const& [x, y] : { std::pair { 231.0, 125.0 }, std::pair { 380.0, 330.0 } }) {
        move_pointer(engine, x, y);
        ASSERT_TRUE(engine.hover);
        auto const scene = painter.frame();
        EXPECT_EQ(painter.canvas.kept->primitives.data(), kept) << "the base was painted again from what was kept";
        EXPECT_EQ(difference(scene, from_scratch(engine, painter.now_ms)), "") << x;
    }
    (void)chart::chart_pointer_leave(engine, 0);
    auto const left = painter.frame();
    EXPECT_EQ(difference(left, from_scratch(engine, painter.now_ms)), "") << "the crosshair is gone";
}

TEST(ChartCanvas, ACrosshairMoveAfterAChangeOfTheChartShowsTheChange)
{
    // A case changes the engine, the clock or both, which is why the function receives them as
    // references it may write to.
    struct Case {
        char const* change;
        std::function<void(chart::ChartEngineState&, std::int64_t&)> apply;
    };
    auto const last_time = [](chart::ChartEngineState const& e) { return e.bars.back().time; };
    std::vector<Case> const cases {
        { "the last bar updated",
            [&](chart::ChartEngineState& e, std::int64_t&) {
                // The close rises by 3, so the high is raised with it where needed. The low can
                // stay, as a higher close cannot fall below it.
                auto bar = e.bars.back();
                bar.close += 3;
                bar.high = std::max(bar.high, bar.close);
                EXPECT_TRUE(chart::push_chart_bar(e, bar));
            } },
        { "a new bar",
            [&](chart::ChartEngineState& e, std::int64_t& now) {
                // The new bar starts as a copy of the last, opens at its close and ends 2 lower.
                // The low follows the close down, and the copied high still lies at or above the
                // new open.
                auto bar = e.bars.back();
                bar.time = last_time(e) + 60'000;
                bar.open = bar.close;
                bar.close -= 2;
                bar.low = bar.close;
                EXPECT_TRUE(chart::push_chart_bar(e, bar));
                // The clock moves one bar on as well, so it stands as far into the new bar as it
                // stood in the old one.
                now += 60'000;
            } },
        { "an order line",
            [&](chart::ChartEngineState& e, std::int64_t&) {
                chart::set_chart_order_lines(e, { chart::OrderLine { .price = e.bars.back().close, .color = green } });
            } },
        { "the studies",
            [&](chart::ChartEngineState& e, std::int64_t&) {
                chart::set_chart_studies(e,
                    { chart::ChartStudy {
                        .key = "0:ema", .kind = chart::StudyKind::Ema, .param1 = 5, .color = green } });
            } },
        { "the host's session and tick",
            [&](chart::ChartEngineState& e, std::int64_t&) {
                // These fields are written directly, without a setter. The painter has to notice
                // the new values itself, since no call announces them.
                e.session.reset();
                e.price_increment = 0.25;
            } },
        { "the countdown", [&](chart::ChartEngineState&, std::int64_t& now) { now += 1000; } },
        { "a scroll",
            [&](chart::ChartEngineState& e, std::int64_t&) {
                chart::set_chart_view(e, e.bar_spacing, e.right_offset + 3);
            } },
    };
    for (auto const& c : cases) {
        // A new engine and window per case keep one change from carrying over into the next.
        auto engine = studied_chart();
        CanvasWindow painter(engine);
        move_pointer(engine, 200, 120);
        auto const before = painter.frame();
        c.apply(engine, painter.now_ms);
        // The pointer moves after the change, before any frame is painted. If the crosshair move
        // alone decided what to repaint, the old base would be reused and differ from the frame
        // from scratch.
        move_pointer(engine, 207, 121);
        auto const after = painter.frame();
        EXPECT_EQ(difference(after, from_scratch(engine, painter.now_ms)), "") << c.change;
        EXPECT_NE(difference(after, before), "") << c.change;
    }
}

} // namespace
} // namespace kovex::features::native_chart
