// The kit controls' tooltips through the headless harness: the 500 ms first show, the instant
// switch between neighbours with its slide, the 300 ms hide, what hides one at once, the 10 s
// limit, placement next to the trigger; and the tooltip views' look and painted bounds.
#include "kit_harness.h"

#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/tokens/tokens.h>

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

struct TriggerSpot {
    std::string id;
    float left;
    float top;
};

// A row of trigger buttons, each drawing its own tooltip overlay.
struct Toolbar {
    std::vector<TriggerSpot> spots;
    std::vector<gui::EntityId> states;

    gui::AnyElement render(gui::Window& window, gui::Context<Toolbar>& cx)
    {
        auto& app = cx.app();
        // As the window's top view does: the registry drops what a frame no longer draws.
        collect_menu_bounds(window);
        states.clear();
        auto page = gui::div();
        page.size_full().relative();
        for (auto const& spot : spots) {
            auto trigger = tooltip_trigger_new(window, gui::ElementId(spot.id), text_tooltip_builder("Tip"), app);
            states.push_back(trigger.state.id());
            auto button = gui::div();
            button.id(spot.id).absolute().left(gui::px(spot.left)).top(gui::px(spot.top)).w(gui::px(40)).h(gui::px(24));
            wire_tooltip_trigger(button, trigger, app);
            page.child(std::move(button));
        }
        return gui::AnyElement(std::move(page));
    }
};

class TooltipTest : public ::testing::Test {
protected:
    explicit TooltipTest(std::vector<TriggerSpot> spots = { { "a", 100, 120 }, { "b", 144, 120 }, { "c", 200, 60 } })
        : view(t.app().new_entity(Toolbar { std::move(spots), {} }))
        , window(t.open_window({ 320, 240 }, gui::AnyView(view)))
    {
        testing::load_fonts_and_icons(t);
    }

    // Where the tooltip of the n-th trigger is painted; none while it shows no tooltip.
    std::optional<gui::Bounds> tooltip_of(std::size_t n)
    {
        return menu_bounds_of(view.read(t.app()).states.at(n).as_u64() << 2, window.id());
    }
    gui::Point<gui::Pixels> middle_of(char const* id) { return t.bounds(window, id)->center(); }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Entity<Toolbar> view;
    gui::Window& window;
};

TEST_F(TooltipTest, AFirstHoverWaitsHalfASecondThenTheTooltipRisesIntoPlaceAboveItsTrigger)
{
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(499ms);
    EXPECT_FALSE(tooltip_of(0)) << "not before 500 ms";
    t.advance_clock(1ms);
    auto const entering = tooltip_of(0);
    ASSERT_TRUE(entering);
    t.advance_clock(150ms);
    auto const placed = tooltip_of(0);
    ASSERT_TRUE(placed);
    EXPECT_FLOAT_EQ(entering->origin.y - placed->origin.y, 4) << "it rose 4 px";
    EXPECT_LE(placed->bottom(), 120.5f) << "above the trigger, to the whole pixel";
    EXPECT_NEAR(placed->center().x, 120, 0.5f) << "centred on it";

    // A hover shorter than the delay shows nothing.
    t.mouse_move(window, { 5, 5 });
    t.advance_clock(300ms);
    EXPECT_FALSE(tooltip_of(0));
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(400ms);
    t.mouse_move(window, { 5, 5 });
    t.advance_clock(1s);
    EXPECT_FALSE(tooltip_of(0));
}

TEST_F(TooltipTest, MovingToANeighbourSlidesTheTooltipOverAndToATriggerFarAboveItJumps)
{
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(700ms);
    auto const over_a = tooltip_of(0);
    ASSERT_TRUE(over_a);

    t.mouse_move(window, middle_of("b"));
    EXPECT_FALSE(tooltip_of(0)) << "one tooltip on screen";
    auto const starting = tooltip_of(1);
    ASSERT_TRUE(starting) << "shown at once";
    EXPECT_NEAR(starting->origin.x, over_a->origin.x, 0.5f) << "from the old centre line";
    t.advance_clock(200ms);
    EXPECT_NEAR(tooltip_of(1)->origin.x, over_a->origin.x + 44, 0.5f) << "to the new one";

    // 60 px higher: no slide, at its place at once.
    t.mouse_move(window, middle_of("c"));
    auto const jumped = tooltip_of(2);
    ASSERT_TRUE(jumped);
    EXPECT_NEAR(jumped->center().x, 220, 0.5f);
}

TEST_F(TooltipTest, LeavingBrieflyKeepsTheTooltipLeavingLongerHidesItAndAPressHidesItAtOnce)
{
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(600ms);
    t.mouse_move(window, { 5, 5 });
    t.advance_clock(200ms);
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(200ms);
    EXPECT_TRUE(tooltip_of(0)) << "back within 300 ms";

    t.mouse_move(window, { 5, 5 });
    t.advance_clock(300ms);
    EXPECT_FALSE(tooltip_of(0));
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(100ms);
    EXPECT_FALSE(tooltip_of(0)) << "the next hover waits again";
    t.advance_clock(400ms);
    ASSERT_TRUE(tooltip_of(0));

    t.mouse_down(window, middle_of("a"));
    EXPECT_FALSE(tooltip_of(0)) << "a press hides it at once";
    t.mouse_up(window, middle_of("a"));
    t.mouse_move(window, { 5, 5 });
    t.mouse_move(window, middle_of("b"));
    t.advance_clock(100ms);
    t.mouse_down(window, middle_of("b"));
    t.advance_clock(1s);
    EXPECT_FALSE(tooltip_of(1)) << "nor does a pending show happen";
}

TEST_F(TooltipTest, ARightPressWhileTheTooltipWaitsOrShowsEndsIt)
{
    // A right press opens a menu at the pointer: a tooltip shown after it would cover the menu.
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(200ms);
    t.mouse_down(window, middle_of("a"), gui::MouseButton::Right);
    t.mouse_up(window, middle_of("a"), gui::MouseButton::Right);
    t.advance_clock(1s);
    EXPECT_FALSE(tooltip_of(0)) << "the waiting tooltip never shows";

    t.mouse_move(window, { 5, 5 });
    t.mouse_move(window, middle_of("b"));
    t.advance_clock(600ms);
    ASSERT_TRUE(tooltip_of(1));
    t.mouse_down(window, middle_of("b"), gui::MouseButton::Right);
    EXPECT_FALSE(tooltip_of(1)) << "the shown one hides at once";
}

TEST_F(TooltipTest, LeavingTheWindowAPressAKeyAResizeOrAnotherWindowHidesIt)
{
    struct Case {
        char const* what;
        std::function<void()> act;
    };
    std::vector<Case> const cases {
        { "the pointer leaving the window",
            [&] {
                t.mouse_move(window, { -1, -1 });
                t.advance_clock(tooltip_hide_delay);
            } },
        { "a press beside it",
            [&] {
                t.mouse_down(window, { 5, 5 });
                t.mouse_up(window, { 5, 5 });
            } },
        { "a key", [&] { t.press(window, "x"); } },
        { "a resize of its window",
            [&] {
                window.resize({ 300, 220 });
                t.run_until_parked();
            } },
        { "another window opening",
            [&] {
                t.draw({ 100, 100 }, [] { return gui::AnyElement(gui::div().size_full()); });
            } },
    };
    for (auto const& [what, act] : cases) {
        t.mouse_move(window, middle_of("a"));
        t.advance_clock(600ms);
        ASSERT_TRUE(tooltip_of(0)) << what;
        act();
        EXPECT_FALSE(tooltip_of(0)) << what;
        t.mouse_move(window, { 5, 5 });
        t.advance_clock(1s);
    }
}

TEST_F(TooltipTest, ATooltipStaysUpTenSecondsAtMostUnderAStillPointer)
{
    t.mouse_move(window, middle_of("a"));
    t.advance_clock(tooltip_show_delay);
    ASSERT_TRUE(tooltip_of(0));
    t.advance_clock(tooltip_longest_shown - 1ms);
    EXPECT_TRUE(tooltip_of(0));
    t.advance_clock(1ms);
    EXPECT_FALSE(tooltip_of(0)) << "gone after 10 s";
    t.advance_clock(5s);
    EXPECT_FALSE(tooltip_of(0)) << "not back while the pointer stays";
    t.mouse_move(window, middle_of("b"));
    t.advance_clock(tooltip_show_delay);
    EXPECT_TRUE(tooltip_of(1)) << "the next trigger shows its own";
}

class TooltipAtTheTop : public TooltipTest {
protected:
    TooltipAtTheTop()
        : TooltipTest({ { "top", 2, 2 } })
    {
    }
};

TEST_F(TooltipAtTheTop, ShowsBelowItsTriggerKeptInsideTheWindow)
{
    t.mouse_move(window, middle_of("top"));
    t.advance_clock(700ms);
    auto const placed = tooltip_of(0);
    ASSERT_TRUE(placed);
    EXPECT_GE(placed->top(), 26) << "below the trigger";
    EXPECT_GE(placed->left(), 4) << "the edge margin from the left";
}

TEST(TooltipViews, ALabelAndItsHintSitAtTheTwoEndsInTheMutedSmallerText)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    auto hint
        = std::make_shared<TooltipHint const>([] { return gui::AnyElement(gui::div().id("hint").child("Ctrl+B")); });
    auto tooltip = new_tooltip("Buy", hint, t.app());
    auto& window = t.draw({ 300, 100 }, [&] { return gui::AnyElement(gui::div().w(gui::px(200)).child(tooltip)); });
    auto const* shown = t.element(window, "hint");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text_style.color, rgb_to_hsla(preset_palette(ThemePreset::Dark).text_muted));
    EXPECT_FLOAT_EQ(shown->text_style.font_size.to_pixels(window.rem_size()), 0.75f * window.rem_size());
    // The body spans 200 px less its 0.75 rem margins and its padding: the hint sits at its end.
    EXPECT_NEAR(shown->bounds.right(), 200 - window.rem_size() * (0.75f + 0.5f) - 1, 0.5f);
}

TEST(TooltipViews, ATrackedTooltipKeepsItsPaintedBoundsWhileItLives)
{
    gui::TestApp t;
    auto content = t.app().new_entity(Tooltip { "Watch", nullptr });
    std::optional<gui::AnyView> tracked = new_tracked_tooltip(gui::AnyView(content), t.app());
    bool shown = true;
    auto& window = t.draw({ 200, 100 }, [&] {
        auto page = gui::div();
        page.size_full();
        if (shown)
            page.child(*tracked);
        return gui::AnyElement(std::move(page));
    });
    auto const key = next_registry_key() - 1;
    EXPECT_TRUE(menu_bounds_of(key, window.id()));
    shown = false;
    window.refresh();
    tracked.reset();
    t.run_until_parked();
    EXPECT_FALSE(menu_bounds_of(key, window.id())) << "gone with the tooltip";
}

} // namespace
} // namespace kovex::kit
