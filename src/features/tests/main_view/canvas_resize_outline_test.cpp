// The canvas windows' resize handles (ids, places, cursors, the press that raises and hands the
// resize to the canvas, their lying above the title bar), the live TV's shape while resized,
// and the outline box with its size and label chips.
#include "canvas_chrome_harness.h"

#include <kovex/features/main_view/canvas_outline.h>
#include <kovex/features/main_view/canvas_resize_handles.h>
#include <kovex/features/main_view/canvas_snap.h>
#include <kovex/features/main_view/canvas_title_bar.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace kovex::features {
namespace {

using core::CanvasRect;
using core::PanelKind;
using namespace testing;

// The live windows drawn as the canvas would, at the zoom, each with its border, its title bar
// and its eight handles after it.
ChromeBuild windows_with_handles(CanvasChromeActions actions)
{
    // The windows are read from the view at build time, and the index in the ids is the place in
    // the stacking order. After a raise the same window therefore answers to another id.
    return [actions = std::move(actions)](MainView& view, gui::Window& window, gui::Context<MainView>& cx) {
        float const zoom = view.canvas.zoom;
        auto surface = gui::div();
        surface.relative().size_full();
        for (std::size_t i = 0; i < view.canvas.windows.size(); ++i) {
            auto const& w = view.canvas.windows[i];
            auto frame = gui::div();
            // Canvas units become pixels by taking off the pan and then multiplying by the zoom;
            // the border keeps its own width, and the title bar scales through its rem size
            // instead.
            frame.id(gui::ElementId("frame", i))
                .absolute()
                .left(gui::px((w.x - view.canvas.pan_x) * zoom))
                .top(gui::px((w.y - view.canvas.pan_y) * zoom))
                .w(gui::px(w.w * zoom))
                .h(gui::px(w.h * zoom))
                .border(gui::px(canvas_window_border))
                .child(gui::div().with_rem_size(14 * zoom).child(title_bar_of(view, i, actions, window, cx)));
            // Added after the title bar so that they lie above it and get the press where the two
            // overlap. The rectangle goes in canvas units, not in the scaled pixels of the frame.
            for (std::uint8_t handle = 0; handle < canvas_resize_handle_count; ++handle)
                frame.child(render_canvas_resize_handle(i, { w.x, w.y, w.w, w.h }, handle, actions, cx));
            surface.child(std::move(frame));
        }
        return gui::AnyElement(std::move(surface));
    };
}

// Strips are 6 px thick and corners 14 px square whatever the zoom. On the 200 × 150 frame a
// horizontal strip is 200 − 2 × 14 = 172 long and a vertical one 150 − 28 = 122; the right strip
// starts at 200 − 6 = 194 and the bottom corners at 150 − 14 = 136.
TEST(CanvasResizeHandles, EightHandlesInFixedPixelsAtEveryZoom)
{
    struct Case {
        std::uint8_t handle;
        // Relative to the window's outer top-left corner, px: the border belongs to the handles.
        gui::Bounds expected;
        // The sides a drag of this handle moves: one for a strip, two for a corner.
        CanvasResizeEdges edges;
        gui::CursorStyle cursor;
    };
    // A 400 × 300 window at zoom 0.5 is drawn 200 × 150.
    std::array<Case, 8> const cases { {
        { 0, { { 14, 0 }, { 172, 6 } }, { .top = true }, gui::CursorStyle::ResizeUpDown },
        { 1, { { 14, 144 }, { 172, 6 } }, { .bottom = true }, gui::CursorStyle::ResizeUpDown },
        { 2, { { 0, 14 }, { 6, 122 } }, { .left = true }, gui::CursorStyle::ResizeLeftRight },
        { 3, { { 194, 14 }, { 6, 122 } }, { .right = true }, gui::CursorStyle::ResizeLeftRight },
        { 4, { { 0, 0 }, { 14, 14 } }, { .left = true, .top = true }, gui::CursorStyle::ResizeUpLeftDownRight },
        { 5, { { 186, 0 }, { 14, 14 } }, { .right = true, .top = true }, gui::CursorStyle::ResizeUpRightDownLeft },
        { 6, { { 0, 136 }, { 14, 14 } }, { .bottom = true, .left = true }, gui::CursorStyle::ResizeUpRightDownLeft },
        { 7, { { 186, 136 }, { 14, 14 } }, { .right = true, .bottom = true }, gui::CursorStyle::ResizeUpLeftDownRight },
    } };
    ChromeBench bench;
    RecordedActions recorded;
    // The window measured is the last, index 3 in the ids. It overlaps the first one, so its
    // handles must also win over a window lying beneath.
    bench.set_windows({ canvas_window(1, PanelKind::News, 0, 0, 900, 560),
        canvas_window(2, PanelKind::News, 1200, 0, 900, 560), canvas_window(3, PanelKind::News, 2400, 0, 900, 560),
        canvas_window(4, PanelKind::Positions, 200, 400, 400, 300) });
    bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.canvas.zoom = 0.5f;
        cx.notify();
    });
    bench.show(windows_with_handles(recorded.actions));
    auto const window = bench.bounds(gui::ElementId("frame", 3));
    ASSERT_TRUE(window);
    for (auto const& c : cases) {
        gui::ElementId const id("canvas-resize-3-" + std::to_string(c.handle));
        auto const at = bench.bounds(id);
        ASSERT_TRUE(at) << id.to_string();
        // Measured from the frame's own origin, which takes the window's place and the pan out of
        // the comparison.
        EXPECT_EQ(at->origin.x - window->origin.x, c.expected.origin.x) << id.to_string();
        EXPECT_EQ(at->origin.y - window->origin.y, c.expected.origin.y) << id.to_string();
        EXPECT_EQ(at->size, c.expected.size) << id.to_string();
        EXPECT_EQ(canvas_resize_edges(c.handle), c.edges) << id.to_string();
        bench.w.test().mouse_move(*bench.chrome, at->center());
        EXPECT_EQ(bench.chrome->cursor_style(), c.cursor) << id.to_string();
    }
}

TEST(CanvasResizeHandles, APressRaisesTheWindowAndHandsTheResizeToTheCanvas)
{
    ChromeBench bench;
    RecordedActions recorded;
    bench.set_windows({ canvas_window(1, PanelKind::Positions, 0, 0, 400, 300),
        canvas_window(2, PanelKind::News, 500, 0, 400, 300) });
    // The focus goes to the window that is not pressed, so that a press which moved it would be
    // noticed.
    bench.update([](MainView& view, gui::Context<MainView>& cx) {
        view.focused = widget_ref::Canvas { 2 };
        cx.notify();
    });
    bench.show(windows_with_handles(recorded.actions));
    // Empties the queue, so that the later count covers the press alone.
    bench.canvas_saves();

    auto const corner = bench.bounds("canvas-resize-0-7");
    ASSERT_TRUE(corner);
    bench.press_at(corner->center());
    EXPECT_EQ(bench.view().canvas.windows.back().id, 1u) << "raised";
    ASSERT_EQ(recorded.resizes->size(), 1u);
    auto const& start = recorded.resizes->back();
    EXPECT_EQ(start.edges, (CanvasResizeEdges { .right = true, .bottom = true }));
    // The index is the one after the raise: window 1 went from 0 to 1. The old index would resize
    // window 2.
    EXPECT_EQ(start.index, 1u);
    EXPECT_EQ(start.pointer, corner->center());
    EXPECT_EQ(start.rect.w, 400);
    EXPECT_EQ(start.rect.h, 300);
    EXPECT_EQ(bench.view().focused, (WidgetRef { widget_ref::Canvas { 2 } })) << "the focus stays";
    // Raising and starting a resize have sent no write by this point.
    EXPECT_EQ(bench.canvas_saves(), 0u);

    // The title bar's top strip and its top-right corner square belong to the handles.
    auto const bar = bench.bounds("canvas-title-1");
    // Title bar 1 is window 1's now that it has been raised. The first press is 3 px below the
    // bar's top, within the 6 px strip; the second is 10 px in from the right and top, within the
    // 14 px corner square.
    ASSERT_TRUE(bar);
    bench.press_at({ bar->center().x, bar->origin.y + 3 });
    bench.press_at({ bar->right() - 10, bar->origin.y + 10 });
    EXPECT_TRUE(recorded.moves->empty()) << "neither press moved the window";
    // The whole list is compared: the corner press above and these two, with no other action in
    // between.
    EXPECT_EQ(*recorded.calls, (std::vector<std::string> { "resize", "resize", "resize" }))
        << "the close button under the corner square did not act";
}

// The leading dimension is kept and the other follows from h = w × 9/16 + 77, where 77 is the
// height of the frame around the picture. Width 640 gives 360 + 77 = 437; height 527 gives 450 ×
// 16/9 = 800. The side opposite a dragged edge stays in place.
TEST(CanvasResizeHandles, ALiveTvWindowKeepsASixteenByNinePictureUnderItsFrame)
{
    struct Case {
        // The rectangle as the drag left it, before the shape is applied.
        CanvasRect rect;
        CanvasResizeEdges edges;
        TvResizeLead lead;
        // Raises the least width but not the 77: at 1.3 a width of 100 becomes 416 (320 × 1.3),
        // and the height 234 + 77 = 311.
        float scale;
        CanvasRect expected;
    };
    // The width for a height of 600, about 929.78. With the left edge dragged the right one stays
    // at 100 + 640 = 740, so x becomes 740 − 929.78 = −189.78.
    float const tall = (600.0f - 77) * 16 / 9;
    for (auto const& c : std::array<Case, 5> { {
             { { 0, 0, 640, 500 }, { .right = true }, TvResizeLead::Width, 1, { 0, 0, 640, 437 } },
             { { 0, 0, 640, 527 }, { .bottom = true }, TvResizeLead::Height, 1, { 0, 0, 800, 527 } },
             { { 100, 0, 500, 400 }, { .left = true }, TvResizeLead::Width, 1, { 100, 0, 500, 358.25f } },
             { { 100, 50, 640, 600 }, { .left = true, .top = true }, TvResizeLead::Height, 1,
                 { 740 - tall, 50, tall, 600 } },
             { { 0, 0, 100, 100 }, { .right = true }, TvResizeLead::Width, 1.3f, { 0, 0, 416, 311 } },
         } }) {
        auto const shaped = keep_tv_window_shape(c.rect, c.edges, c.lead, c.scale);
        EXPECT_NEAR(shaped.x, c.expected.x, 0.01f);
        EXPECT_NEAR(shaped.y, c.expected.y, 0.01f);
        EXPECT_NEAR(shaped.w, c.expected.w, 0.01f);
        EXPECT_NEAR(shaped.h, c.expected.h, 0.01f);
        // Checks the ratio on the result itself, more tightly than the table, so rounding in the
        // expected values cannot hide a wrong shape.
        EXPECT_NEAR(shaped.h, shaped.w / (16.0f / 9.0f) + 77, 0.001f) << "h = w / (16/9) + 77";
    }
}

TEST(CanvasResizeHandles, TheTvResizeFollowsTheDimensionItsEdgesMove)
{
    struct Case {
        CanvasResizeEdges edges;
        CanvasRect rect;
        TvResizeLead expected;
    };
    // A rectangle already in shape: 640 × 9/16 + 77 = 437.
    CanvasRect const start { 0, 0, 640, 437 };
    for (auto const& c : std::array<Case, 5> { {
             { { .right = true }, { 0, 0, 700, 900 }, TvResizeLead::Width },
             { { .left = true }, { 0, 0, 700, 900 }, TvResizeLead::Width },
             { { .bottom = true }, { 0, 0, 2000, 450 }, TvResizeLead::Height },
             { { .right = true, .bottom = true }, { 0, 0, 704, 524.4f }, TvResizeLead::Height },
             { { .left = true, .top = true }, { 0, 0, 704, 470 }, TvResizeLead::Width },
         } })
        EXPECT_EQ(tv_resize_lead(c.edges, c.rect, start), c.expected) << c.rect.w << " x " << c.rect.h;
}

TEST(CanvasOutline, SizesRoundToWholeUnitsAndSaturate)
{
    // Halves round away from zero, so 399.5 gives 400 and −0.5 below gives −1; 300.49 stays at
    // 300.
    EXPECT_EQ(canvas_size_text(399.5f, 300.49f), "400 × 300");
    struct Case {
        float value;
        std::int32_t expected;
    };
    // Converting a float outside the integer's range, or NaN, is undefined in C++, so those values
    // must be handled before the cast: NaN becomes 0, and ±3e9 and infinity stop at the 32-bit
    // limits.
    for (auto const [value, expected] : std::array<Case, 5> { {
             { -0.5f, -1 },
             { std::numeric_limits<float>::quiet_NaN(), 0 },
             { 3e9f, std::numeric_limits<std::int32_t>::max() },
             { -3e9f, std::numeric_limits<std::int32_t>::min() },
             { std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max() },
         } })
        EXPECT_EQ(canvas_rounded_length(value), expected) << value;
}

TEST(CanvasOutline, TheBoxFollowsThePanAndZoomWhileItsBorderAndSizeChipDoNot)
{
    ChromeBench bench;
    for (float const zoom : { 1.0f, 0.5f }) {
        bench.show([zoom](MainView&, gui::Window&, gui::Context<MainView>& cx) {
            return gui::AnyElement(gui::div().relative().size_full().child(
                render_canvas_outline({ 100, 50, 400, 300 }, std::string("Chart"), 20, 10, zoom, cx.app())));
        });
        auto const box = bench.element("canvas-outline");
        ASSERT_TRUE(box);
        // With a pan of (20, 10) the corner (100, 50) lands at (80, 40), then scales: at zoom 0.5
        // the box is at (40, 20) and measures 200 × 150.
        EXPECT_FLOAT_EQ(box->bounds.origin.x, 80 * zoom);
        EXPECT_FLOAT_EQ(box->bounds.origin.y, 40 * zoom);
        EXPECT_FLOAT_EQ(box->bounds.size.width, 400 * zoom);
        EXPECT_FLOAT_EQ(box->bounds.size.height, 300 * zoom);
        EXPECT_EQ(box->style.border_widths.top, gui::px(1));
        EXPECT_EQ(box->style.border_style, gui::BorderStyle::Dashed);
        // The corner radius scales with the zoom, unlike the border width above.
        EXPECT_EQ(box->style.corner_radii.top_left, gui::px(6 * zoom));
        auto const chip = bench.bounds("canvas-outline-size");
        ASSERT_TRUE(chip);
        // Placed from inside the box's 1 px border, as an absolute child is.
        EXPECT_FLOAT_EQ(chip->origin.y, box->bounds.origin.y + 1 - 24);
        // The text gives the size in canvas units, so it reads the same at zoom 0.5, where the box
        // is drawn 200 × 150.
        EXPECT_TRUE(bench.drew_text("400 × 300"));
        EXPECT_TRUE(bench.drew_text("Chart")) << "the placement ghost's label";
    }
    // Replaces the labelled outline drawn by the loop, so the missing "Chart" below is down to the
    // empty label.
    bench.show([](MainView&, gui::Window&, gui::Context<MainView>& cx) {
        return render_canvas_outline({ 0, 0, 240, 468 }, std::nullopt, 0, 0, 1, cx.app());
    });
    EXPECT_TRUE(bench.drew_text("240 × 468"));
    EXPECT_FALSE(bench.drew_text("Chart")) << "the snap preview has no label";
}

} // namespace
} // namespace kovex::features
