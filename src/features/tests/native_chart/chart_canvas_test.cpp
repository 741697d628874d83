// Painting the chart engine's display list: layer order, straight lines as quads, dashes,
// clip groups, colours, the crosshair another cell shares and the canvas's zoom.
#include <kovex/features/native_chart/chart_canvas.h>

#include <kovex/chart/chart.h>

#include <gui/elements/canvas.h>
#include <gui/elements/div.h>
#include <gui/scene.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kovex::features::native_chart {
namespace {

using chart::DisplayItem;
using chart::DisplayList;

constexpr chart::Rgba red { 1, 0, 0, 1 };
constexpr chart::Rgba green { 0, 1, 0, 1 };
constexpr chart::Rgba blue { 0, 0, 1, 1 };

// The scene of one frame that paints the list at the origin and scale.
std::vector<gui::Primitive> painted(DisplayList const& list, gui::Point<float> origin = {}, float scale = 1)
{
    gui::TestApp t;
    auto& window = t.draw({ 400, 300 }, [&] {
        auto painter = gui::canvas([](gui::Bounds, gui::Window&, gui::App&) {},
            [&](gui::Bounds, gui::Window& w, gui::App&) { paint_draw_list(list, origin, scale, w); });
        painter.size_full();
        return gui::AnyElement(std::move(painter));
    });
    return window.scene().primitives;
}

std::vector<gui::Quad> quads(std::vector<gui::Primitive> const& primitives)
{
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

chart::FillRect rect(chart::Rgba color, double x)
{
    return chart::FillRect { 0, color, x, 10, 20, 20 };
}

TEST(ChartCanvas, LayersPaintInOrderAndKeepTheirOrderWithinALayer)
{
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
        EXPECT_TRUE(paths(primitives).empty()) << c.name;
    }
}

TEST(ChartCanvas, DashesScaleAndAnInvalidDashListStrokesSolid)
{
    struct Case {
        chart::Dash dash;
        std::vector<gui::Pixels> expected;
    };
    std::vector<Case> const cases {
        { std::vector<double> { 4, 2 }, { 8, 4 } },
        { std::vector<double> { 4, 0 }, {} },
        { std::vector<double> { -1, 3 }, {} },
        { std::vector<double> { 3, NAN }, {} },
    };
    for (auto const& c : cases) {
        auto const stroked
            = paths(painted({ { chart::layer_plot, chart::Line { 0, 0, 10, 0, red, 1, c.dash } } }, {}, 2));
        ASSERT_EQ(stroked.size(), 1u);
        ASSERT_TRUE(stroked[0].stroke);
        EXPECT_EQ(stroked[0].stroke->dash_pattern, c.expected);
        EXPECT_EQ(stroked[0].stroke->width, 2);
    }
}

TEST(ChartCanvas, NothingInvisibleIsPaintedAndARepeatedPointIsSkipped)
{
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
    ASSERT_EQ(primitives.size(), 4u);
    EXPECT_EQ(primitives[0].clip, (gui::Bounds { { 10, 0 }, { 100, 100 } }));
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
        EXPECT_EQ(hsla.a, c.expected.a);
    }
}

// Ten daily bars in an 800 × 400 chart.
chart::ChartEngineState ten_bars()
{
    auto engine = chart::new_chart(chart::dark_chrome_style(), chart::default_chart_options());
    chart::set_chart_viewport(engine, 800, 400, 1);
    std::vector<chart::Bar> bars;
    for (int i = 0; i < 10; ++i)
        bars.push_back({ std::nullopt, 1'000'000 + i * 86'400'000LL, 100, 101, 99, 100.5 });
    chart::set_chart_bars(engine, std::move(bars), chart::KeepAnchor::No);
    return engine;
}

TEST(ChartCanvas, TheSharedCrosshairMarksTheLastBarAtOrBeforeTheTime)
{
    auto engine = ten_bars();
    auto const x_of
        = [&](double index) { return std::round(chart::bar_index_to_x(chart::chart_time_scale(engine), index)) + 0.5; };
    EXPECT_FALSE(shared_crosshair_line(engine, std::nullopt, red));
    EXPECT_FALSE(shared_crosshair_line(engine, 999'999, red)) << "before the first bar";
    struct Case {
        std::int64_t time;
        double index;
    };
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
        EXPECT_EQ(line.color.a, 0.8f);
        EXPECT_EQ(line.dash, (std::vector<double> { 4, 4 }));
    }
    engine.hover = chart::HoverPoint { 10, 10 };
    EXPECT_FALSE(shared_crosshair_line(engine, 1'000'000, red)) << "this chart's own crosshair shows";
}

TEST(ChartCanvas, TheCanvasFitsTheEngineToItsBoundsAtItsZoom)
{
    struct Case {
        float zoom;
        double width;
    };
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
            return gui::AnyElement(gui::div().size_full().pl(gui::px(200)).child(std::move(painter)));
        });
        ASSERT_TRUE(canvas.bounds) << c.zoom;
        EXPECT_EQ(canvas.bounds->origin.x, 200);
        EXPECT_NEAR(engine.widget_width, c.width, c.width * 1e-6) << c.zoom;
        for (auto const& p : window.scene().primitives)
            EXPECT_TRUE(p.clip && gui::intersect(*p.clip, *canvas.bounds) == *p.clip) << "clipped to the bounds";
        EXPECT_FALSE(window.scene().primitives.empty()) << "the candles were painted";
    }
}

} // namespace
} // namespace kovex::features::native_chart
