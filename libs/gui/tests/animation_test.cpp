// Keyed animations and springs, driven by the test clock.
#include <gui/animation.h>
#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

namespace gui {
namespace {

using namespace std::chrono_literals;

// Outside 0 to 1 the input is clamped: -1 gives 0 and 2 gives 1. Half way gives 1 - (1 - 0.5)³ =
// 0.875, the factor the slide tests below rely on.
TEST(AnimationEasing, EaseOutCubic)
{
    struct Case {
        float t;
        float expected;
    };
    for (auto [t, expected] : std::array<Case, 5> { { { -1, 0 }, { 0, 0 }, { 0.5f, 0.875f }, { 1, 1 }, { 2, 1 } } })
        EXPECT_FLOAT_EQ(ease_out_cubic(t), expected) << t;
}

// A thumb that slides 16 px over 150 ms towards `on`, as a toggle's does.
struct Slide {
    bool on { true };
};

// The direction is part of the animation's id, ("move", 1) or ("move", 0), so flipping `on` starts
// another animation instead of continuing the current one. At progress 1 the thumb is at 16 when
// on and at 0 when off.
Div sliding_thumb(bool on)
{
    return div().size_full().child(
        with_animation(div().id("thumb").absolute().size(px(10)), ElementId("move", on ? 1 : 0),
            Animation { 150ms }.with_easing(ease_out_cubic), [on](Div thumb, float progress) {
                return std::move(thumb).left(px(on ? 16 * progress : 16 - 16 * progress));
            }));
}

TEST(AnimationKeyed, EaseOutCubicIsAtSevenEighthsHalfWay)
{
    TestApp t;
    auto& window = t.draw({ 100, 100 }, [] { return sliding_thumb(true); });
    EXPECT_EQ(t.bounds(window, "thumb")->origin.x, 0);
    // 75 of 150 ms is 0.5, eased to 0.875, so the thumb stands at 14 px.
    t.advance_clock(75ms);
    EXPECT_FLOAT_EQ(t.bounds(window, "thumb")->origin.x, 16 * 0.875f);
    t.advance_clock(75ms);
    EXPECT_FLOAT_EQ(t.bounds(window, "thumb")->origin.x, 16);

    // Done: no more frames however long the clock runs.
    auto const frames = window.frame_count();
    t.advance_clock(1s);
    EXPECT_EQ(window.frame_count(), frames);
}

TEST(AnimationKeyed, ANewIdStartsOver)
{
    TestApp t;
    bool on = true;
    auto& window = t.draw({ 100, 100 }, [&] { return sliding_thumb(on); });
    // By now the first slide is at about 15.4 px: two thirds of the time eases to 1 - (1/3)³ =
    // 0.963. The new one begins at 16, its own start, and does not pick up from there.
    t.advance_clock(100ms);
    on = false;
    // `on` is a plain local that no window watches, so the redraw has to be asked for.
    window.refresh();
    t.run_until_parked();
    EXPECT_FLOAT_EQ(t.bounds(window, "thumb")->origin.x, 16) << "the new slide starts at the far end";
    t.advance_clock(75ms);
    EXPECT_FLOAT_EQ(t.bounds(window, "thumb")->origin.x, 16 - 16 * 0.875f);
}

TEST(AnimationKeyed, RepeatingStartsAgain)
{
    TestApp t;
    float progress = -1;
    t.draw({ 100, 100 }, [&] {
        return with_animation(div(), "pulse", Animation { 100ms }.repeat(), [&](Div d, float p) {
            progress = p;
            return d;
        });
    });
    // One and a half passes of 100 ms: the second is half done. The initial -1 could not pass for
    // a progress.
    t.advance_clock(150ms);
    EXPECT_NEAR(progress, 0.5f, 0.01f);
}

TEST(AnimationSpring, MovesToItsTargetAndRests)
{
    TestApp t;
    float target = 0;
    std::vector<float> values;
    // 154 is twice the square root of 5929 × 1, the condition for critical damping: the quickest
    // approach without overshoot.
    Spring const ring { 5929, 154, 1, 0.005f };
    auto& window = t.draw({ 100, 100 }, [&] {
        // Runs once per build, so `values` holds the spring's path frame by frame for the checks
        // below.
        values.push_back(spring_value(*t.app().drawing_window(), "trigger-ring", target, ring));
        return div();
    });
    EXPECT_EQ(values.back(), 0) << "starts at rest at its first target";

    target = 1;
    window.refresh();
    t.run_until_parked();
    for (int i = 0; i < 60; ++i)
        t.advance_clock(Window::animation_frame_interval);
    EXPECT_EQ(values.back(), 1);
    float peak = 0;
    // Starts at 1 because each value is compared with the one before it; the 1e-6 allows for float
    // rounding.
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_GE(values[i], values[i - 1] - 1e-6f) << "critically damped: never turns back";
        peak = std::max(peak, values[i]);
    }
    EXPECT_LE(peak, 1.0f + 1e-3f);

    auto const frames = window.frame_count();
    t.advance_clock(1s);
    EXPECT_EQ(window.frame_count(), frames) << "at rest it asks for no frames";
}

TEST(AnimationSpring, RestsWhateverTheSizeOfItsTarget)
{
    for (double target : { 1.0, 100.0, 1000.0, 100000.0 }) {
        SpringState state { 0, 0, target, Instant {}, false };
        Instant now {};
        int frames = 0;
        // The limit of 600 makes a spring that never settles fail the checks below instead of
        // hanging the test.
        while (!state.at_rest && frames < 600) {
            now += Window::animation_frame_interval;
            step_spring(state, Spring {}, now);
            ++frames;
        }
        EXPECT_TRUE(state.at_rest) << target;
        // Exact equality: coming to rest must put the value on the target, not merely near it.
        EXPECT_EQ(state.value, target) << target;
        EXPECT_LT(frames, 120) << target;
    }
}

TEST(AnimationSpring, StepsAreBoundedAfterIdleTime)
{
    SpringState state { 0, 0, 1, Instant {}, false };
    // Ten seconds pass in a single step. The value must move, yet stay short of the target.
    step_spring(state, Spring { 170, 26, 1, 0.001f }, Instant {} + 10s);
    EXPECT_GT(state.value, 0);
    EXPECT_LT(state.value, 1) << "one long gap is taken as one short step";
}

} // namespace
} // namespace gui

namespace gui {
namespace {

TEST(AnimationSwitch, WhileOffAnimationsShowTheirEndAndSpringsTheirTargetWithoutFrames)
{
    TestApp t;
    bool on = true;
    float target = 0;
    float spring = -1;
    auto& window = t.draw({ 100, 100 }, [&] {
        spring = spring_value(*t.app().drawing_window(), "fade", target, Spring {});
        return div().size_full().child(sliding_thumb(on));
    });
    auto const frames = window.frame_count();
    t.app().set_animations_enabled(false);
    // The clock has not moved, so the extra frame comes from the switch and not from the slide
    // still under way.
    t.run_until_parked();
    EXPECT_GT(window.frame_count(), frames) << "switching redraws the windows";

    on = false;
    target = 1;
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(t.bounds(window, "thumb")->origin.x, 0) << "a new animation is at its end at once";
    EXPECT_EQ(spring, 1);
    // A frame asked for before the switch is still drawn once.
    t.advance_clock(20ms);
    // Counted after that leftover frame, so that it cannot be mistaken for a new request.
    auto const settled = window.frame_count();
    t.advance_clock(1s);
    EXPECT_EQ(window.frame_count(), settled) << "nothing asks for frames";

    t.app().set_animations_enabled(true);
    // This brings back the id ("move", 1) from the first slide. Reaching 14 px after 75 ms shows
    // that it runs from its start again.
    on = true;
    window.refresh();
    t.run_until_parked();
    t.advance_clock(75ms);
    EXPECT_FLOAT_EQ(t.bounds(window, "thumb")->origin.x, 16 * 0.875f) << "and they run again once it is on";
}

} // namespace
} // namespace gui
