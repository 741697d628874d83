// The canvas's arithmetic: where a window is drawn on the device pixels, which windows a frame
// leaves out and which stream, zooming about a
// point by the wheel and by the toolbar's steps, panning by the wheel, the
// windows' box and what covers a window.
#include <kovex/core/workspace/canvas_operations.h>
#include <kovex/features/main_view/canvas_geometry.h>

#include <gtest/gtest.h>

#include <array>

namespace kovex::features {
namespace {

// Checks the canvas's arithmetic on plain layouts, with no application or window behind it. The
// helpers build a layout from windows, a zoom and a pan, and the tests compare the results with
// numbers worked out by hand. One rule runs through them: a canvas point is drawn at (point − pan)
// × zoom from the viewport's corner, so the pan is in canvas units and names the canvas point at
// that corner. Zooming and panning change the layout in place.
core::CanvasWindow window_at(float x, float y, float w, float h, std::uint64_t id = 1)
{
    return core::CanvasWindow { id, core::PanelKind::Watchlist, x, y, w, h, std::nullopt, std::nullopt };
}

// The defaults make canvas units and viewport pixels the same, so a test that leaves them out can
// read positions directly.
core::CanvasLayout layout_of(std::vector<core::CanvasWindow> windows, float zoom = 1, float pan_x = 0, float pan_y = 0)
{
    core::CanvasLayout layout;
    layout.windows = std::move(windows);
    layout.zoom = zoom;
    layout.pan_x = pan_x;
    layout.pan_y = pan_y;
    return layout;
}

// The margin's far edge already counts as outside: a window whose nearest edge is exactly 32 px
// away is left out, one at 31 px is still drawn. The cases try both distances on all four sides.
TEST(CanvasGeometry, AWindowIsLeftOutOfTheFrameOnlyBeyondThirtyTwoPixelsOutsideTheViewport)
{
    gui::Size<float> const viewport { 1000, 600 };
    struct Case {
        float x, y;
        bool culled;
    };
    // A 200 × 100 window at zoom 1.
    for (auto [x, y, culled] : std::array<Case, 8> { {
             { -232, 0, true }, // right edge at -32
             { -231, 0, false }, // right edge at -31
             { 1032, 0, true },
             { 1031, 0, false },
             { 0, -132, true },
             { 0, -131, false },
             { 0, 632, true },
             { 0, 631, false },
         } }) {
        auto const layout = layout_of({ window_at(x, y, 200, 100) });
        EXPECT_EQ(canvas_window_culled(canvas_window_rect(layout.windows[0], layout), viewport), culled)
            << x << ", " << y;
    }
}

// Each edge is rounded by itself and the size follows from the edges. At scale 1, a left edge of
// 200.3 goes to 200 and a right edge of 699.7 to 700, so a width of 499.4 becomes 500. The
// viewport's origin is added before rounding and taken off afterwards, which keeps the result
// relative to the viewport.
TEST(CanvasGeometry, AWindowIsDrawnWithItsEdgesOnTheNearestDevicePixelEdges)
{
    struct Case {
        gui::Bounds rect;
        gui::Point<float> origin;
        float scale;
        gui::Bounds drawn;
    };
    for (auto const& c : std::array<Case, 4> { {
             // At scale 2 a device pixel is half a pixel: 200.3 → 200.5, 700.3 → 700.5.
             { { { 200.3f, 99.8f }, { 500, 400 } }, { 0, 0 }, 2, { { 200.5f, 100 }, { 500, 400 } } },
             // The viewport's own origin counts: 10.2 + 200.3 lies nearest 210.5.
             { { { 200.3f, 100 }, { 500, 400 } }, { 10.2f, 0 }, 2, { { 200.3f, 100 }, { 500, 400 } } },
             { { { 200.3f, 100.6f }, { 499.4f, 400 } }, { 0, 0 }, 1, { { 200, 101 }, { 500, 400 } } },
             // Without a scale the rectangle stays as it is.
             { { { 200.3f, 100 }, { 500, 400 } }, { 0, 0 }, 0, { { 200.3f, 100 }, { 500, 400 } } },
         } }) {
        auto const drawn = canvas_window_on_device_pixels(c.rect, c.origin, c.scale);
        SCOPED_TRACE(c.scale);
        EXPECT_NEAR(drawn.left(), c.drawn.left(), 1e-4f);
        EXPECT_NEAR(drawn.top(), c.drawn.top(), 1e-4f);
        EXPECT_NEAR(drawn.right(), c.drawn.right(), 1e-4f);
        EXPECT_NEAR(drawn.bottom(), c.drawn.bottom(), 1e-4f);
    }
}

// There is no margin here, and touching an edge isn't overlapping. The window at x −200 ends
// exactly at 0 and doesn't stream, though it lies well within the 32 px in which it is still
// drawn.
TEST(CanvasGeometry, AWindowStreamsOnlyWhileItOverlapsTheViewportItself)
{
    gui::Size<float> const viewport { 1000, 600 };
    struct Case {
        float x;
        bool on_screen;
    };
    for (auto [x, on_screen] : std::array<Case, 4> { {
             { -200, false }, // touching the left edge
             { -199, true },
             { 1000, false },
             { 999, true },
         } }) {
        auto const layout = layout_of({ window_at(x, 10, 200, 100) });
        EXPECT_EQ(canvas_window_on_screen(canvas_window_rect(layout.windows[0], layout), viewport), on_screen) << x;
    }
    // At zoom 0.5 and a pan of (100, 0) a window at x 300 is drawn from 100 px, half its width.
    auto const layout = layout_of({ window_at(300, 0, 400, 100) }, 0.5f, 100, 0);
    // (300 − 100) × 0.5 = 100 for the left edge and 400 × 0.5 = 200 for the width.
    auto const rect = canvas_window_rect(layout.windows[0], layout);
    EXPECT_EQ(rect.left(), 100);
    EXPECT_EQ(rect.size.width, 200);
}

// The step is a factor, 1 + delta / 300, held between 0.5 and 1.5: 24 gives 1.08, while 400 would
// give 2.33 and is cut to 1.5. The lower limit also keeps the factor positive, as −300 alone would
// make it 0.
TEST(CanvasGeometry, TheWheelStepsTheZoomByAThreeHundredthOfItsDeltaWithinHalfAndOneAndAHalf)
{
    struct Case {
        float dy, step;
    };
    for (auto [dy, step] : std::array<Case, 6> { {
             { 150, 1.5f },
             { 400, 1.5f },
             { 24, 1.08f }, // one line
             { 72, 1.24f },
             { -300, 0.5f },
             { -150, 0.5f },
         } })
        EXPECT_FLOAT_EQ(canvas_wheel_zoom_step(dy), step) << dy;
}

// The zoom is held between 0.2 and 1.2 after the step is applied, and the pan has to follow the
// zoom actually reached. From zoom 1 and pan (30, −40), the focus (300, 200) lies on canvas point
// (330, 160). A step of 1.24 stops at 1.2, so the pan becomes 330 − 300 / 1.2 = 80 across.
TEST(CanvasGeometry, ZoomingAboutAPointKeepsTheCanvasPointUnderItAndStaysWithinTheLimits)
{
    struct Case {
        float zoom, step, expected;
    };
    for (auto [zoom, step, expected] : std::array<Case, 5> { {
             { 1.0f, 1.24f, 1.2f },
             { 1.0f, 0.5f, 0.5f },
             { 0.25f, 0.5f, 0.2f },
             { 1.2f, 1.5f, 1.2f },
             { 0.2f, 0.5f, 0.2f },
         } }) {
        auto layout = layout_of({}, zoom, 30, -40);
        gui::Point<float> const focus { 300, 200 };
        auto const before = canvas_point_at(layout, {}, focus);
        zoom_canvas_about(layout, focus, step);
        EXPECT_FLOAT_EQ(layout.zoom, expected) << zoom << " × " << step;
        auto const after = canvas_point_at(layout, {}, focus);
        EXPECT_NEAR(after.x, before.x, 1e-3) << zoom << " × " << step;
        EXPECT_NEAR(after.y, before.y, 1e-3) << zoom << " × " << step;
    }
    // A step that can't change the zoom must not move the view either, or turning the wheel at the
    // limit would make the canvas drift.
    auto held = layout_of({}, 1.2f, 30, -40);
    zoom_canvas_about(held, { 300, 200 }, 1.5f);
    EXPECT_EQ(held.pan_x, 30) << "at the limit the pan stays";
    EXPECT_EQ(held.pan_y, -40);
}

// One step multiplies or divides the zoom by 1.2. Zooming in keeps the centre (500, 400) in place,
// so the pan becomes 500 − 500 / 1.2 = 83.333 and 400 − 400 / 1.2 = 66.667.
TEST(CanvasGeometry, TheToolbarStepsZoomAboutTheViewportCentre)
{
    auto layout = layout_of({});
    step_canvas_zoom(layout, true, gui::Size<float> { 1000, 800 });
    EXPECT_FLOAT_EQ(layout.zoom, 1.2f);
    EXPECT_NEAR(layout.pan_x, 83.333f, 1e-3);
    EXPECT_NEAR(layout.pan_y, 66.667f, 1e-3);
    step_canvas_zoom(layout, true, gui::Size<float> { 1000, 800 });
    EXPECT_FLOAT_EQ(layout.zoom, 1.2f) << "no further than 1.2";

    auto out = layout_of({});
    step_canvas_zoom(out, false, std::nullopt);
    EXPECT_FLOAT_EQ(out.zoom, 0.8333333f);
    EXPECT_EQ(out.pan_x, 0) << "without a viewport the top-left corner stays";
    // 0.2 / 1.2 would be about 0.167, below the lower limit.
    auto floor = layout_of({}, 0.2f);
    step_canvas_zoom(floor, false, gui::Size<float> { 1000, 800 });
    EXPECT_FLOAT_EQ(floor.zoom, 0.2f);
}

// The delta is in pixels and is divided by the zoom, so the content moves as far on screen as the
// wheel says: 10 − 100 / 0.5 = −190 and 10 + 24 / 0.5 = 58.
TEST(CanvasGeometry, TheWheelPansAgainstItsDeltaInCanvasUnits)
{
    auto layout = layout_of({}, 0.5f, 10, 10);
    pan_canvas_by(layout, { 100, -24 });
    EXPECT_EQ(layout.pan_x, -190);
    EXPECT_EQ(layout.pan_y, 58);
}

// The fit replaces the old zoom and pan. The window's centre, (100 + 120, 50 + 234) = (220, 284),
// goes to the viewport's centre (500, 300) at zoom 1.
TEST(CanvasGeometry, FittingOneWindowCentresItWithoutMagnifying)
{
    auto layout = layout_of({ window_at(100, 50, 240, 468) }, 0.5f, 7, 7);
    core::fit_canvas_view(layout, { 1000, 600 });
    EXPECT_FLOAT_EQ(layout.zoom, 1.0f) << "552 / 468 would magnify";
    EXPECT_FLOAT_EQ(layout.pan_x, 220 - 500);
    EXPECT_FLOAT_EQ(layout.pan_y, 284 - 300);
}

// The point is given in the same space as the viewport's bounds, so the origin (50, 40) comes off
// first: (200, 190) is canvas point (150, 150), inside both windows. Order in the list decides
// which is on top, the last one winning.
TEST(CanvasGeometry, TheTopMostWindowUnderAPointIsFound)
{
    auto const layout = layout_of({ window_at(0, 0, 200, 200, 1), window_at(100, 100, 200, 200, 2) }, 1, 0, 0);
    gui::Bounds const viewport { { 50, 40 }, { 800, 600 } };
    EXPECT_EQ(canvas_window_at(layout, viewport, { 200, 190 }), 2u) << "the later window lies above";
    EXPECT_EQ(canvas_window_at(layout, viewport, { 60, 50 }), 1u);
    EXPECT_EQ(canvas_window_at(layout, viewport, { 249, 239 }), 2u);
    EXPECT_EQ(canvas_window_at(layout, viewport, { 400, 390 }), std::nullopt);
    EXPECT_EQ(canvas_window_at(layout, viewport, { 10, 10 }), std::nullopt) << "outside the viewport";
    EXPECT_EQ(canvas_window_at(layout, std::nullopt, { 60, 50 }), std::nullopt) << "before the viewport was laid out";
}

// The box runs from the smallest left and top to the largest right and bottom: −100 to 1420 is
// 1520 wide, 0 to 920 is 920 high. Without windows there is no box, rather than an empty one at
// the origin.
TEST(CanvasGeometry, TheWindowsBoxHoldsEveryWindow)
{
    auto const windows = std::vector { window_at(-100, 0, 400, 100), window_at(1000, 500, 420, 420) };
    auto const box = canvas_windows_box(windows);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, -100);
    EXPECT_EQ(box->w, 1520);
    EXPECT_EQ(box->h, 920);
    EXPECT_FALSE(canvas_windows_box({}));
}

} // namespace
} // namespace kovex::features
