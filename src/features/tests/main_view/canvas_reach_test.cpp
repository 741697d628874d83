// What the pointer reaches on the canvas of the signed-in main window at scale 2: every edge and
// corner of a window resizes it from each device pixel of its band, the border line included,
// with the resize cursor shown there, and a window placed between device pixels from the
// outermost pixel its border paints; a press on the minimap is the minimap's, over a window too;
// and a fitted view leaves every window clear of the rail, the zoom toolbar and the minimap.
#include "canvas_harness.h"

#include <kovex/features/main_view/canvas_resize_handles.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace kovex::features {
namespace {

using core::PanelKind;
using testing::Workspace;

// A 2560 x 1440 screen at scale 2.
constexpr gui::Size<float> logical_screen { 1280, 720 };
constexpr float scale = 2;
// Half a device pixel: the centre of the outermost one of a band.
constexpr float half_pixel = 0.5f / scale;

testing::WorkspaceOptions at_scale_two(std::vector<core::CanvasWindow> windows, testing::CanvasView view = {})
{
    auto options = testing::opened_on_canvas(std::move(windows), view);
    options.size = logical_screen;
    return options;
}

bool overlap(gui::Bounds a, gui::Bounds b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

void sign_in_at_scale_two(Workspace& w)
{
    w.window().set_scale_factor(scale);
    w.sign_in();
    w.redraw();
}

TEST(CanvasReach, AtScaleTwoEachEdgeAndCornerResizesFromEveryDevicePixelOfItsBand)
{
    struct Case {
        std::uint8_t handle;
        gui::CursorStyle cursor;
        // Which way the press point lies from the window's centre along each axis (−1, 0, 1),
        // which is the way the drag grows the window.
        float x;
        float y;
        // The band's depth from the outer edge across it: a strip's thickness, a corner's side.
        float depth;
    };
    std::array<Case, 8> const cases { {
        { 0, gui::CursorStyle::ResizeUpDown, 0, -1, 6 },
        { 1, gui::CursorStyle::ResizeUpDown, 0, 1, 6 },
        { 2, gui::CursorStyle::ResizeLeftRight, -1, 0, 6 },
        { 3, gui::CursorStyle::ResizeLeftRight, 1, 0, 6 },
        { 4, gui::CursorStyle::ResizeUpLeftDownRight, -1, -1, 14 },
        { 5, gui::CursorStyle::ResizeUpRightDownLeft, 1, -1, 14 },
        { 6, gui::CursorStyle::ResizeUpRightDownLeft, -1, 1, 14 },
        { 7, gui::CursorStyle::ResizeUpLeftDownRight, 1, 1, 14 },
    } };
    core::CanvasRect const start { 200, 100, 500, 400 };
    Workspace w(at_scale_two({ testing::canvas_window(1, PanelKind::News, start.x, start.y, start.w, start.h) }));
    sign_in_at_scale_two(w);
    // From the band's outermost device pixel (on the border line) and from its innermost.
    for (bool const outermost : { true, false }) {
        for (auto const& c : cases) {
            SCOPED_TRACE("handle " + std::to_string(c.handle) + (outermost ? ", outermost" : ", innermost"));
            w.update([&](MainView& v, gui::Context<MainView>& cx) {
                v.canvas.windows.front()
                    = testing::canvas_window(1, PanelKind::News, start.x, start.y, start.w, start.h);
                cx.notify();
            });
            w.redraw();
            auto const frame = w.bounds("canvas-win-0");
            ASSERT_TRUE(frame);
            float const in = outermost ? half_pixel : c.depth - half_pixel;
            auto const along = [&](float side, float low, float high) {
                if (side < 0)
                    return low + in;
                if (side > 0)
                    return high - in;
                return (low + high) / 2;
            };
            gui::Point<float> const press { along(c.x, frame->left(), frame->right()),
                along(c.y, frame->top(), frame->bottom()) };
            w.test().mouse_move(w.window(), press);
            EXPECT_EQ(w.window().cursor_style(), c.cursor);
            w.drag(press, { press.x + 30 * c.x, press.y + 20 * c.y });
            auto const& moved = w.view().canvas.windows.front();
            EXPECT_FLOAT_EQ(moved.w, start.w + 30 * std::abs(c.x));
            EXPECT_FLOAT_EQ(moved.h, start.h + 20 * std::abs(c.y));
            EXPECT_FLOAT_EQ(moved.x, start.x - (c.x < 0 ? 30 : 0));
            EXPECT_FLOAT_EQ(moved.y, start.y - (c.y < 0 ? 20 : 0));
        }
    }
    // A device pixel further in is the window's own: no resize cursor there.
    auto const frame = *w.bounds("canvas-win-0");
    w.test().mouse_move(w.window(), { frame.center().x, frame.bottom() - 6 - half_pixel });
    EXPECT_EQ(w.window().cursor_style(), gui::CursorStyle::Arrow);
    w.test().mouse_move(w.window(), { frame.right() - 6 - half_pixel, frame.center().y });
    EXPECT_EQ(w.window().cursor_style(), gui::CursorStyle::Arrow);
}

TEST(CanvasReach, AtScaleTwoAWindowBetweenDevicePixelsResizesFromTheOutermostPixelItsBorderPaints)
{
    struct Case {
        std::uint8_t handle;
        // Which way the border lies from the window's centre, which is the way the drag grows it.
        float x;
        float y;
    };
    std::array<Case, 4> const cases { {
        { 0, 0, -1 },
        { 1, 0, 1 },
        { 2, -1, 0 },
        { 3, 1, 0 },
    } };
    // A pan of a fifth of a unit puts every edge a fifth of a device pixel past a pixel's edge.
    core::CanvasRect const start { 200, 100, 500, 400 };
    Workspace w(at_scale_two({ testing::canvas_window(1, PanelKind::News, start.x, start.y, start.w, start.h) },
        { .zoom = 1, .pan_x = 0.1f, .pan_y = 0.1f }));
    sign_in_at_scale_two(w);
    // The device pixel in which the border's outer edge lies, whole or in part: the first one
    // from the top or left, the last one towards the bottom or right.
    auto const first_pixel = [](float edge) { return std::floor(edge * scale) / scale + half_pixel; };
    auto const last_pixel = [](float edge) { return std::ceil(edge * scale) / scale - half_pixel; };
    for (auto const& c : cases) {
        SCOPED_TRACE("handle " + std::to_string(c.handle));
        w.update([&](MainView& v, gui::Context<MainView>& cx) {
            v.canvas.windows.front() = testing::canvas_window(1, PanelKind::News, start.x, start.y, start.w, start.h);
            v.canvas.pan_x = 0.1f;
            v.canvas.pan_y = 0.1f;
            cx.notify();
        });
        w.redraw();
        auto const frame = w.bounds("canvas-win-0");
        ASSERT_TRUE(frame);
        auto const across = [&](float side, float low, float high) {
            if (side < 0)
                return first_pixel(low);
            if (side > 0)
                return last_pixel(high);
            return (low + high) / 2;
        };
        gui::Point<float> const press { across(c.x, frame->left(), frame->right()),
            across(c.y, frame->top(), frame->bottom()) };
        w.drag(press, { press.x + 30 * c.x, press.y + 20 * c.y });
        auto const& moved = w.view().canvas.windows.front();
        EXPECT_FLOAT_EQ(moved.w, start.w + 30 * std::abs(c.x)) << "resized, not panned";
        EXPECT_FLOAT_EQ(moved.h, start.h + 20 * std::abs(c.y)) << "resized, not panned";
        EXPECT_FLOAT_EQ(w.view().canvas.pan_x, 0.1f);
        EXPECT_FLOAT_EQ(w.view().canvas.pan_y, 0.1f);
    }
}

TEST(CanvasReach, APressOnTheMinimapOverAWindowIsTheMinimapsAndAClickCentresTheView)
{
    // A window reaching under the minimap in the viewport's bottom-right corner, and one above.
    Workspace w(at_scale_two({ testing::canvas_window(1, PanelKind::News, 600, 300, 900, 560),
        testing::canvas_window(2, PanelKind::News, 100, 100, 340, 320) }));
    sign_in_at_scale_two(w);
    w.update([](MainView& v, gui::Context<MainView>&) { v.focused = widget_ref::Canvas { 2 }; });
    w.redraw();
    auto const minimap = w.bounds("canvas-minimap");
    auto const under = w.bounds("canvas-win-0");
    auto const viewport = w.bounds("canvas-viewport");
    ASSERT_TRUE(minimap && under && viewport);
    ASSERT_TRUE(overlap(*under, *minimap)) << "the window reaches under the minimap";
    testing::canvas_saves(w);

    auto const press = minimap->center();
    w.test().mouse_down(w.window(), press);
    ASSERT_TRUE(w.view().canvas_drag);
    EXPECT_EQ(w.view().canvas_drag->kind, CanvasGestureKind::Minimap);
    w.test().mouse_up(w.window(), press);
    w.redraw();
    EXPECT_EQ(w.view().canvas.windows.back().id, 2u) << "the window under the minimap stays below";
    EXPECT_EQ(w.view().focused, (WidgetRef { widget_ref::Canvas { 2 } })) << "and does not take the focus";
    // The box of both windows, 100..1500 x 100..860, painted at k = min(152 / 1400, 92 / 760)
    // inside the minimap's border.
    float const k = std::min(152.0f / 1400, 92.0f / 760);
    auto const painted = *w.view().chrome_bounds->minimap;
    auto const zoom = w.view().canvas.zoom;
    EXPECT_NEAR(
        w.view().canvas.pan_x + viewport->size.width / 2 / zoom, 100 + (press.x - painted.left() - 8) / k, 0.01);
    EXPECT_NEAR(
        w.view().canvas.pan_y + viewport->size.height / 2 / zoom, 100 + (press.y - painted.top() - 8) / k, 0.01);
    w.test().advance_clock(std::chrono::milliseconds(500));
    EXPECT_EQ(testing::canvas_saves(w), 1u);
}

TEST(CanvasReach, FitToViewLeavesEveryWindowClearOfTheRailTheZoomToolbarAndTheMinimap)
{
    struct Case {
        char const* what;
        std::vector<core::CanvasWindow> windows;
    };
    // A row of windows about twice the viewport wide (the fit zooms near 56 %), and the default
    // canvas, whose bottom-right window a plain fit puts under the minimap.
    std::vector<core::CanvasWindow> row;
    for (std::uint64_t i = 0; i < 4; ++i)
        row.push_back(testing::canvas_window(i + 1, PanelKind::News, static_cast<float>(i) * 560, 0, 540, 400));
    std::array<Case, 2> const cases { {
        { "a row", row },
        { "the default canvas", core::default_canvas_layout(1).windows },
    } };
    for (auto const& [what, windows] : cases) {
        for (bool const rail_on_right : { false, true }) {
            SCOPED_TRACE(std::string(what) + (rail_on_right ? ", rail on the right" : ", rail on the left"));
            Workspace w(at_scale_two(windows, { .zoom = 1, .pan_x = 300, .pan_y = 0 }));
            sign_in_at_scale_two(w);
            if (rail_on_right)
                storage::set_dock_side(storage::DockSide::Right, w.files->prefs_store());
            w.redraw();
            w.test().click(w.window(), gui::ElementId("canvas-fit"));
            w.redraw();
            EXPECT_LT(w.view().canvas.zoom, 0.6f);
            auto const rail = w.bounds("canvas-rail");
            auto const toolbar = w.bounds("canvas-zoom-toolbar");
            auto const minimap = w.bounds("canvas-minimap");
            auto const viewport = w.bounds("canvas-viewport");
            ASSERT_TRUE(rail && toolbar && minimap && viewport);
            for (std::size_t i = 0; i < windows.size(); ++i) {
                auto const box = w.bounds("canvas-win-" + std::to_string(i));
                ASSERT_TRUE(box) << i;
                EXPECT_GE(box->top(), toolbar->bottom()) << "window " << i << " under the toolbar";
                if (rail_on_right)
                    EXPECT_LE(box->right(), rail->left()) << "window " << i << " under the rail";
                else
                    EXPECT_GE(box->left(), rail->right()) << "window " << i << " under the rail";
                EXPECT_FALSE(overlap(*box, *minimap)) << "window " << i << " under the minimap";
                EXPECT_LE(box->right(), viewport->right()) << i;
                EXPECT_LE(box->bottom(), viewport->bottom()) << i;
            }
        }
    }
}

} // namespace
} // namespace kovex::features
