// The kit's motion: easing curves, the presence of a panel and its delayed settle, hover state,
// the keyed enter of popovers, and the animation steps of the controls.
#include "kit_harness.h"

#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/prim/motion.h>

#include <gmock/gmock.h>

#include <array>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

// The curves are pure functions of a progress from 0 to 1, so plain values are enough here: no
// window and no clock.
TEST(Easing, CurvesHitTheirKnownValues)
{
    struct Case {
        char const* name;
        float value;
        float expected;
    };
    // The curve made from 0 and 1 has to come out as 3t² − 2t³: 0.25 gives 0.1875 − 0.03125 =
    // 0.15625, and 0.5 gives 0.5.
    auto const bezier = bezier_easing(0, 1);
    // The in-out cases sit at 0.25 and 0.75 to take one point from either half: 4 × 0.25³ =
    // 0.0625, and 1 − 0.0625 = 0.9375 mirrors it. The early curve is done by 0.7, so 0.35 is its
    // half way and gives what the plain out cubic gives at 0.5, which is 1 − 0.5³ = 0.875.
    std::array<Case, 12> const cases { {
        { "in cubic 0.5", ease_in_cubic(0.5f), 0.125f },
        { "out cubic 0.5", ease_out_cubic(0.5f), 0.875f },
        { "in-out cubic 0.25", ease_in_out_cubic(0.25f), 0.0625f },
        { "in-out cubic 0.75", ease_in_out_cubic(0.75f), 0.9375f },
        { "in-out quad 0.25", ease_in_out_quad(0.25f), 0.125f },
        { "in-out quad 0.75", ease_in_out_quad(0.75f), 0.875f },
        { "out cubic early 0.35", ease_out_cubic_early(0.35f), 0.875f },
        { "out cubic early 0.7", ease_out_cubic_early(0.7f), 1.0f },
        { "out cubic early 0.9", ease_out_cubic_early(0.9f), 1.0f },
        { "bezier 0.25", bezier(0.25f), 3 * 0.0625f - 2 * 0.015625f },
        { "bezier 0.5", bezier(0.5f), 0.5f },
        { "clamped above", ease_in_cubic(3.0f), 1.0f },
    } };
    for (auto const& [name, value, expected] : cases)
        EXPECT_FLOAT_EQ(value, expected) << name;
    EXPECT_EQ(fast_animation().duration, gui::Duration(150ms));
    // At 0.5 an out cubic gives 0.875, where a linear easing would give 0.5 and an in cubic 0.125.
    EXPECT_FLOAT_EQ(fast_animation().easing(0.5f), 0.875f);
}

// A view owning one panel, as the main view owns its chat panel.
struct PanelOwner {
    Presence presence;
    int renders { 0 };

    gui::AnyElement render(gui::Window&, gui::Context<PanelOwner>&)
    {
        ++renders;
        return gui::AnyElement(gui::div());
    }
};

// Sets the owner's target and schedules the settle of a close.
void want(gui::Entity<PanelOwner> const& owner, bool open, gui::App& app)
{
    // The generation of this change travels with the settle, which is how a settle that comes due
    // after a later change can be told from the current one. The last argument finds the Presence
    // inside the view, since the settle runs later and is given the view rather than the field.
    owner.update(app, [open](PanelOwner& state, gui::Context<PanelOwner>& cx) {
        auto const change = set_presence_target(state.presence, open);
        schedule_presence_settle<PanelOwner>(
            change.closing, change.generation, cx, [](PanelOwner& view) -> Presence& { return view.presence; });
    });
}

TEST(Presence, TheFirstTargetIsAdoptedAndAClosingPanelStaysFor340Milliseconds)
{
    gui::TestApp t;
    auto owner = t.app().new_entity(PanelOwner {});
    // Returns a copy of the presence as it is at the call, so it has to be called again after each
    // change or clock step.
    auto const presence = [&] { return owner.read(t.app()).presence; };

    want(owner, true, t.app());
    EXPECT_EQ(presence().phase, 0) << "the first render shows the panel without an enter";
    EXPECT_TRUE(presence().open && presence().present);

    want(owner, false, t.app());
    EXPECT_EQ(presence().phase, 1);
    EXPECT_TRUE(presence().present) << "the exit plays";
    // 339 ms and then 1 ms pin the delay from both sides: a settle at 339 ms or at 341 ms would
    // fail one of the two checks.
    t.advance_clock(339ms);
    EXPECT_TRUE(presence().present);
    t.advance_clock(1ms);
    EXPECT_FALSE(presence().present);

    // Closing and reopening within the delay keeps it; only the latest close may remove it.
    want(owner, true, t.app());
    // Taking this close as 0 ms, the panel reopens at 200 and is checked at 400, after the settle
    // due at 340 has passed. It closes again at 400, is checked at 600, and goes at 400 + 340 =
    // 740.
    want(owner, false, t.app());
    t.advance_clock(200ms);
    want(owner, true, t.app());
    t.advance_clock(200ms);
    EXPECT_TRUE(presence().present);
    want(owner, false, t.app());
    t.advance_clock(200ms);
    EXPECT_TRUE(presence().present) << "the first close's settle was stale";
    t.advance_clock(140ms);
    EXPECT_FALSE(presence().present);
}

TEST(Presence, WithAnimationsOffAClosingPanelLeavesAtTheNextTurn)
{
    gui::TestApp t;
    t.app().set_animations_enabled(false);
    auto owner = t.app().new_entity(PanelOwner {});
    want(owner, true, t.app());
    want(owner, false, t.app());
    // The clock is not advanced: running the work already queued has to be enough to remove the
    // panel.
    t.run_until_parked();
    EXPECT_FALSE(owner.read(t.app()).presence.present);

    // A settle for a view gone meanwhile changes nothing.
    t.app().set_animations_enabled(true);
    want(owner, true, t.app());
    want(owner, false, t.app());
    // Dropping the handle here, while the settle is still waiting for its 340 ms, leaves the
    // settle to find no view when the 400 ms below have passed. Nothing is expected afterwards;
    // getting through the step without a failure is the check.
    owner = {};
    t.advance_clock(400ms);
}

TEST(Motion, ASameHoverValueNotifiesNobody)
{
    gui::TestApp t;
    auto hover = t.app().new_entity(Hover {});
    int notices = 0;
    auto watch = t.app().observe(hover, [&](gui::Entity<Hover>, gui::App&) { ++notices; });
    // Of the three calls the first and the third change the value, which makes the two notices
    // expected below.
    set_hover_state(hover, true, t.app());
    set_hover_state(hover, true, t.app());
    set_hover_state(hover, false, t.app());
    t.run_until_parked();
    EXPECT_EQ(notices, 2);
}

TEST(Motion, AKeyedEnterSlidesIntoPlaceAndReportsWhereItComesToRest)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // Shared with the animated element, which writes its resting bounds here when it is drawn;
    // until then the optional is empty.
    auto settled = std::make_shared<std::optional<gui::Bounds>>();
    auto& window = t.draw({ 200, 200 }, [&] {
        return gui::div()
            .size_full()
            .p(gui::px(20))
            .child(animated_with_id(gui::div().id("menu").w(gui::px(100)).h(gui::px(50)), "menu-enter", 0, 0, settled));
    });
    // Looks the element up anew at each call, so a check after a clock step sees the newest frame.
    auto const menu = [&] { return t.element(window, "menu"); };
    // The 20 px padding puts the resting top at 20, so the first frame begins at 20 − 4 = 16.
    EXPECT_FLOAT_EQ(menu()->bounds.origin.y, 16) << "4 px above its place";
    // The fallback of −1 makes a missing opacity fail here and at the end, rather than pass for a
    // real value.
    EXPECT_FLOAT_EQ(menu()->style.opacity.value_or(-1), 0);
    // An assertion, because the lines below dereference the optional.
    ASSERT_TRUE(*settled);
    EXPECT_FLOAT_EQ((*settled)->origin.y, 20) << "the layer sits where it will rest";
    t.advance_clock(150ms);
    EXPECT_FLOAT_EQ(menu()->bounds.origin.y, 20);
    EXPECT_FLOAT_EQ(menu()->style.opacity.value_or(-1), 1);
    EXPECT_EQ(**settled, menu()->bounds);

    // Kind 1 moves the top margin, in rems, from 0.25 rem above its base.
    auto slid = motion_slide_style(gui::div(), 1, 0.5f, 1);
    EXPECT_EQ(slid.style().margin_top, gui::Length(gui::rems(0.25f)));
}

TEST(AnimationSteps, AHueCrossFadeTurnsTheShortWayRound)
{
    auto const from = gui::hsla(0.95f, 0.2f, 0.4f, 1);
    auto const to = gui::hsla(0.05f, 0.6f, 0.8f, 0.5f);
    // From 0.95 to 0.05 the short way is 0.1 across the wrap, so half way lies at 1.0, the same
    // hue as 0. A plain average would give 0.5, the opposite side of the wheel.
    auto const half = cross_fade(from, to, 0.5f);
    // A hue just above 0 and one just below 1 are both right, so the distance to the nearer end is
    // compared.
    EXPECT_NEAR(std::min(half.h, 1 - half.h), 0, 1e-5) << "through 0, not 0.5";
    EXPECT_FLOAT_EQ(half.s, 0.4f);
    EXPECT_FLOAT_EQ(half.l, 0.6f);
    EXPECT_FLOAT_EQ(half.a, 0.75f);
    EXPECT_EQ(cross_fade(from, to, 2), cross_fade(from, to, 1)) << "clamped";
    EXPECT_NEAR(cross_fade(from, to, 1).h, 0.05f, 1e-5);
}

TEST(AnimationSteps, ANotificationDropsInAndLeavesToTheRightWithItsShadowOnlyWhenNearlyOpaque)
{
    std::vector<gui::BoxShadow> const shadow { gui::BoxShadow { gui::hsla(0, 0, 0, 0.1f), { 0, 4 }, 6, -1 } };
    auto card = [&] { return gui::div().shadow(shadow); };
    // The third argument picks the direction: 0 enters, 1 leaves. At 0.25 an entering card is
    // still 45 × 0.75 = 33.75 px too high, while a leaving one has gone 45 × 0.25 = 11.25 px to
    // the right and kept an opacity of 0.75.
    auto entering = notification_step(card(), 0.25f, 0, 1);
    EXPECT_EQ(entering.style().top, gui::Length(gui::px(-45 * 0.75f)));
    EXPECT_EQ(entering.style().opacity, 0.25f);
    auto leaving = notification_step(card(), 0.25f, 1, 1);
    EXPECT_EQ(leaving.style().left, gui::Length(gui::px(45 * 0.25f)));
    EXPECT_EQ(leaving.style().top, gui::Length(gui::px(0))) << "never upwards";
    EXPECT_EQ(leaving.style().opacity, 0.75f);
    // Below 0.85 the shadow list is set but empty, which is not the same as unset: an unset one
    // would leave nothing to dereference here.
    EXPECT_TRUE(notification_step(card(), 0.84f, 0, 1).style().box_shadow->empty());
    EXPECT_EQ(notification_step(card(), 0.85f, 0, 1).style().box_shadow, shadow) << "the card's own shadow";
}

TEST(AnimationSteps, TheControlsStepsSetOnlyWhatTheirMotionMoves)
{
    // The scrim's alpha is its full strength times the progress when it shows, 0.3 × 0.5 = 0.15,
    // and times the rest when it goes, 0.5 × 0.75 = 0.375.
    EXPECT_EQ(scrim_step(gui::div(), 0.5f, 0.3f, 1).style().background, gui::Fill(gui::hsla(0, 0, 0, 0.15f)));
    EXPECT_EQ(scrim_step(gui::div(), 0.25f, 0.5f, 0).style().background, gui::Fill(gui::hsla(0, 0, 0, 0.375f)));
    EXPECT_EQ(dialog_enter_step(gui::div(), 0.875f).style().top, gui::Length(gui::px(1)));
    EXPECT_EQ(dialog_exit_step(gui::div(), 1, 4).style().top, gui::Length(gui::px(4)));
    EXPECT_EQ(tooltip_enter_step(gui::div(), 0.5f).style().top, gui::Length(gui::px(2)));
    for (auto const& [t, top] : std::array<std::pair<float, float>, 3> { { { 0, -4 }, { 0.5f, -2 }, { 1, 0 } } }) {
        auto const dropped = drop_in_step(gui::div(), t);
        EXPECT_EQ(dropped.style().top, gui::Length(gui::px(top))) << t;
        EXPECT_EQ(dropped.style().opacity, t) << t;
        EXPECT_EQ(dropped.style().position, gui::Position::Relative) << t;
    }
    EXPECT_EQ(tooltip_slide_step(gui::div(), 0.25f, 40).style().left, gui::Length(gui::px(-30)));
    // Over a travel of 16 px, a quarter of the way on is 4 px, and a quarter of the way back is 16
    // − 4 = 12 px.
    EXPECT_EQ(switch_knob_step(gui::div(), 0.25f, 16, 1).style().left, gui::Length(gui::px(4)));
    EXPECT_EQ(switch_knob_step(gui::div(), 0.25f, 16, 0).style().left, gui::Length(gui::px(12)));
    EXPECT_EQ(focus_ring_step(gui::div(), 0.3f).style().opacity, 0.3f);

    HoverFade fade;
    fade.from_background = gui::hsla(0, 0, 0.2f, 1);
    fade.to_background = gui::hsla(0, 0, 0.4f, 1);
    // Equal ends keep border and text still, so the background is the one colour that moves:
    // lightness 0.2 to 0.4, 0.3 half way.
    fade.from_border = fade.to_border = gui::hsla(0.5f, 1, 0.5f, 1);
    fade.from_text = fade.to_text = gui::hsla(0, 0, 1, 1);
    fade.hovered.opacity = 0.9f;
    EXPECT_EQ(hover_fade_step(gui::div(), 0.5f, fade).style(), gui::StyleRefinement {}) << "without the apply flag";
    fade.apply = true;
    auto const faded = hover_fade_step(gui::div(), 0.5f, fade).style();
    EXPECT_EQ(faded.background, gui::Fill(gui::hsla(0, 0, 0.3f, 1)));
    EXPECT_EQ(faded.opacity, 0.9f) << "the hovered style laid over";
}

} // namespace
} // namespace kovex::kit
