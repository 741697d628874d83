// The frame ticker: frames only while something is to be drawn, visibility changes once.
#include "backend/gl/gl_frame_ticker.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gui::gl;

namespace {

// Counts what the ticker reports for one window. Both callbacks hold this object's address, so it
// must not be moved or go away while the ticker may still call them.
struct Counted {
    int frames { 0 };
    std::vector<bool> visibility;
    FrameTicker::Callbacks callbacks()
    {
        return { [this] { ++frames; }, [this](bool visible) { visibility.push_back(visible); } };
    }
};

} // namespace

TEST(GlFrameTicker, AnInvalidatedWindowDrawsOneFrameAndAnIdleOneNone)
{
    FrameTicker ticker;
    Counted window;
    ticker.add_window(1, window.callbacks());
    ticker.tick(); // the first frame of a new window
    EXPECT_EQ(window.frames, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ticker.tick(), 0u);
    EXPECT_EQ(window.frames, 1);
    ticker.invalidate(1);
    // Two invalidations before one tick ask for a single frame, so the total goes from 1 to 2, and
    // the tick after it finds nothing to draw.
    ticker.invalidate(1);
    ticker.tick();
    ticker.tick();
    EXPECT_EQ(window.frames, 2);
}

TEST(GlFrameTicker, AnAnimatingWindowDrawsAtEveryTickUntilItStops)
{
    FrameTicker ticker;
    Counted animated, idle;
    ticker.add_window(1, animated.callbacks());
    ticker.add_window(2, idle.callbacks());
    ticker.tick();
    ticker.set_animating(1, true);
    for (int i = 0; i < 3; ++i)
        ticker.tick();
    ticker.set_animating(1, false);
    ticker.tick();
    // One first frame and three while animating make 4; the tick after the stop adds none. The
    // idle window keeps its first frame alone, though it was ticked just as often.
    EXPECT_EQ(animated.frames, 4);
    EXPECT_EQ(idle.frames, 1);
}

TEST(GlFrameTicker, AVisibilityChangeIsReportedOnceAndAHiddenWindowDrawsWhenShownAgain)
{
    FrameTicker ticker;
    Counted window;
    ticker.add_window(1, window.callbacks());
    ticker.tick();
    ticker.set_visible(1, false);
    ticker.invalidate(1);
    ticker.tick();
    ticker.tick();
    EXPECT_EQ(window.visibility, std::vector<bool> { false });
    // The invalidation came while the window was hidden, so two ticks draw nothing. Once it is
    // shown, two more ticks draw one frame, not one each.
    EXPECT_EQ(window.frames, 1);
    ticker.set_visible(1, true);
    ticker.tick();
    ticker.tick();
    EXPECT_EQ(window.visibility, (std::vector<bool> { false, true }));
    EXPECT_EQ(window.frames, 2);
}
