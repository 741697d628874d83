// The navigation keys on the canvas: the arrows move the focus ring between windows by their
// canvas rectangles and reveal the one they reach (raised, then panned to over 0.26 s on the
// harness's clock), Enter locks the top-left window after scrolling it into view, a pan by the
// user ends a reveal, and a run of keys writes canvas.json once.
#include "canvas_harness.h"

#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/features/main_view/canvas_navigation.h>

#include <gtest/gtest.h>

#include <chrono>

namespace kovex::features {
namespace {

using namespace std::chrono_literals;
using core::PanelKind;
using testing::opened_on_canvas;
using testing::Workspace;

// The size is fixed at 340 × 320, so a window's centre is (x + 170, y + 160); the 170 and 160 in
// the expected pans below come from here.
core::CanvasWindow news_at(std::uint64_t id, float x, float y)
{
    return testing::canvas_window(id, PanelKind::News, x, y, 340, 320);
}

WidgetRef canvas_ref(std::uint64_t id)
{
    return widget_ref::Canvas { id };
}

// A missing viewport fails the test through EXPECT and yields a zero size, since ASSERT cannot be
// used in a function that returns a value.
gui::Size<float> viewport_size(Workspace& w)
{
    auto const bounds = w.bounds("canvas-viewport");
    EXPECT_TRUE(bounds);
    return bounds ? bounds->size : gui::Size<float> {};
}

TEST(CanvasNavigation, ArrowsMoveTheRingBetweenWindowsAndRevealTheOneReached)
{
    // Two windows on screen in one row, a third far to the right.
    Workspace w(opened_on_canvas({ news_at(1, 400, 20), news_at(2, 20, 30), news_at(3, 3000, 60) }));
    w.sign_in();
    auto const viewport = viewport_size(w);
    // Tops 20 and 30 count as one band, so the smaller x wins: window 2 at x 20 comes before
    // window 1 at x 400, although window 1 is 10 higher.
    w.test().press(w.window(), "down");
    EXPECT_EQ(w.view().focused, canvas_ref(2)) << "the first key picks the top-left window of the top band";
    EXPECT_TRUE(w.view().focus_display);
    EXPECT_EQ(w.view().canvas.windows.back().id, 2u) << "raised";

    w.test().press(w.window(), "right");
    EXPECT_EQ(w.view().focused, canvas_ref(1));
    w.test().press(w.window(), "right");
    EXPECT_EQ(w.view().focused, canvas_ref(3));
    ASSERT_TRUE(w.view().pan_animation);
    // The pan is the canvas point at the viewport's top-left corner, so centring window 3 means
    // its centre (3170, 220) less half the viewport, at zoom 1.
    float const target_x = 3000 + 170 - viewport.width / 2;
    float const target_y = 60 + 160 - viewport.height / 2;
    EXPECT_EQ(w.view().pan_animation->to, (core::CanvasPoint { target_x, target_y }));
    w.test().advance_clock(100ms);
    float const midway = w.view().canvas.pan_x;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, target_x) << "on its way";
    // 300 ms in total, past the 260 ms of the reveal, so the pan must have landed exactly and the
    // animation must be gone.
    w.test().advance_clock(200ms);
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, target_x);
    EXPECT_FLOAT_EQ(w.view().canvas.pan_y, target_y);
    EXPECT_FALSE(w.view().pan_animation);

    w.test().press(w.window(), "right");
    EXPECT_EQ(w.view().focused, canvas_ref(3)) << "nothing further right: the ring stays";
    w.test().advance_clock(1s);
    // Nothing drained the queue earlier in this test, so the single write also shows that signing
    // in made none.
    EXPECT_EQ(testing::canvas_saves(w), 1u) << "the run of keys and its reveals make one write";
}

TEST(CanvasNavigation, AUserPanEndsARevealAndATallWindowShowsItsTopEdge)
{
    Workspace w(opened_on_canvas(
        { news_at(1, 0, 0), testing::canvas_window(2, PanelKind::AccountDetails, 2000, 500, 360, 950) }));
    w.sign_in();
    auto const viewport = viewport_size(w);
    // Guards the case itself: with 24 px above and below, the window needs 998 px. In a taller
    // viewport it could be centred and the top-edge expectation would not apply.
    ASSERT_LT(viewport.height, 950 + 48);
    w.update([](MainView& v, gui::Context<MainView>& cx) { reveal_canvas_window(v, 2, cx); });
    ASSERT_TRUE(w.view().pan_animation);
    EXPECT_FLOAT_EQ(w.view().pan_animation->to.y, 500 - 24) << "too tall to centre";
    EXPECT_FLOAT_EQ(w.view().pan_animation->to.x, 2000 + 180 - viewport.width / 2);
    w.test().advance_clock(50ms);
    // Writing the pan straight into the view stands for the user's pan; it lands 50 ms into the
    // reveal, while the animation is still running.
    w.update([](MainView& v, gui::Context<MainView>& cx) {
        v.canvas.pan_x = -7;
        cx.notify();
    });
    w.test().advance_clock(20ms);
    EXPECT_FALSE(w.view().pan_animation) << "the user's pan ends it";
    // Runs well past the reveal's original end, so a leftover step towards the target would show
    // as a pan other than −7.
    w.test().advance_clock(300ms);
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, -7);
}

TEST(CanvasNavigation, EnterLocksTheTopLeftWindowAfterScrollingItIntoView)
{
    Workspace w(opened_on_canvas({ news_at(1, -600, 0), news_at(2, 200, 300) }));
    w.sign_in();
    w.test().press(w.window(), "enter");
    EXPECT_EQ(w.view().locked, canvas_ref(1)) << "the top band's leftmost";
    EXPECT_FLOAT_EQ(w.view().canvas.pan_x, -600 - 24) << "its left edge 24 px inside, at once";
    EXPECT_FLOAT_EQ(w.view().canvas.pan_y, 0) << "already in view vertically";
    EXPECT_EQ(w.view().canvas.windows.back().id, 1u);
    EXPECT_FALSE(w.view().pan_animation);
}

TEST(CanvasNavigation, AWindowAlreadyWhereARevealWouldPutItIsNotAnimated)
{
    Workspace w(opened_on_canvas({ news_at(1, 0, 0) }));
    w.sign_in();
    auto const viewport = viewport_size(w);
    w.update([&](MainView& v, gui::Context<MainView>& cx) {
        v.canvas.pan_x = 170 - viewport.width / 2 + 0.3f;
        // Vertically exact and horizontally 0.3 off the centred position: near enough that the
        // reveal has nothing worth animating.
        v.canvas.pan_y = 160 - viewport.height / 2;
        reveal_canvas_window(v, 1, cx);
    });
    EXPECT_FALSE(w.view().pan_animation);
    // Discards the writes heard so far, so that the count below covers just what the reveal leaves
    // to be written once the clock moves.
    testing::canvas_saves(w);
    w.test().advance_clock(500ms);
    EXPECT_EQ(testing::canvas_saves(w), 1u) << "still written";
}

} // namespace
} // namespace kovex::features
