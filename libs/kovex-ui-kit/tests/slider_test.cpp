// The slider: the pointer's place turned into a snapped, clamped value with its events, the value
// set from code, and through the headless harness the press, the drags of the bar and the thumb,
// the release inside and outside, two sliders dragged apart, and the bar, fill and thumb drawn.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/slider.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/window.h>

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace kovex::kit {

// Failures name the events.
static void PrintTo(SliderEvent const& event, std::ostream* out)
{
    *out << (event.kind == SliderEvent::Kind::Change ? "Change " : "Release ") << event.value;
}

namespace {

// An event as the tests expect it, to be compared whole with a recorded one, so both the kind and
// the exact float must match.
SliderEvent change(float value)
{
    return { SliderEvent::Kind::Change, value };
}

SliderEvent release(float value)
{
    return { SliderEvent::Kind::Release, value };
}

// The builders store what they are given, so a case can start outside its range (150 in 0..100) or
// with min above max, which shows how the slider copes with it.
SliderState ranged(float min, float max, float step, float value)
{
    return slider_value(slider_step(slider_max(slider_min(new_slider_state(), min), max), step), value);
}

// Slider states with the events and notices each gives, and, once shown, a window drawing a slider
// of each in a 200 px wide box, one under the other.
class SliderTest : public ::testing::Test {
protected:
    // The body runs after the members are made, so the app in t already exists here, and the fonts
    // and icons are in place before a test opens its window.
    SliderTest() { testing::load_fonts_and_icons(t); }

    // Slots in events and notices go by order of creation: the first state made is events[0] and
    // notices[0], the latest is back(). The index is taken before the slot is added, so it names
    // the new slot.
    gui::Entity<SliderState> make(SliderState state)
    {
        auto entity = t.app().new_entity(std::move(state));
        std::size_t const index = events.size();
        events.emplace_back();
        notices.push_back(0);
        // The callback holds the index and not a reference to the slot, because a later make() can
        // grow the outer vector and move its elements.
        m_watches.push_back(
            t.app().subscribe(entity, [this, index](gui::Entity<SliderState>, SliderEvent const& event, gui::App&) {
                events[index].push_back(event);
            }));
        // Notices are counted apart from events, since a value set from code notifies without
        // emitting.
        m_watches.push_back(
            t.app().observe(entity, [this, index](gui::Entity<SliderState>, gui::App&) { ++notices[index]; }));
        return entity;
    }
    // The window's callback runs again at later frames, after show() has returned, so the sliders
    // and configure are kept in the fixture and reached through this. A second call replaces both
    // and points window at the new window.
    void show(std::vector<gui::Entity<SliderState>> sliders, std::function<Slider(Slider)> configure = {})
    {
        m_sliders = std::move(sliders);
        // An empty std::function throws when called, so a test that gives no configure gets one
        // that hands the slider back unchanged.
        m_configure = configure ? std::move(configure) : [](Slider s) { return s; };
        window = &testing::open_rooted_window(t, { 260, 160 }, [this](gui::Window& w, gui::App& app) {
            auto page = gui::div();
            page.size_full().flex().flex_col().gap(gui::px(30)).p(gui::px(20));
            // Each frame builds new sliders from the same state entities, so the value and the
            // drag live on in the entity and not in the element.
            for (auto const& state : m_sliders)
                page.child(gui::div().w(gui::px(200)).child(m_configure(new_slider(state)).into_element(w, app)));
            return gui::AnyElement(std::move(page));
        });
    }
    // The bar as its probe last recorded it.
    gui::Bounds bar(gui::Entity<SliderState> const& state) { return *state.read(t.app()).bounds; }
    // A point on the bar's middle line, a fraction of the way along it.
    gui::Point<gui::Pixels> along(gui::Entity<SliderState> const& state, float fraction)
    {
        // Read anew at each call, so a frame must have recorded the bar first. On a 200 px bar a
        // fraction of 0.3 is 60 px from the left end, which is the value 30 in 0..100.
        auto const b = bar(state);
        return { b.origin.x + fraction * b.size.width, b.center().y };
    }
    // The id carries the state's entity id, so two sliders in one window have thumbs that can be
    // told apart. Empty when no such element was recorded.
    std::optional<gui::Bounds> thumb(gui::Entity<SliderState> const& state)
    {
        return t.bounds(*window, gui::ElementId("slider-thumb", state.id()));
    }
    float value(gui::Entity<SliderState> const& state) { return state.read(t.app()).value; }
    std::optional<gui::Quad> quad_at(gui::Bounds bounds)
    {
        // The index points into the scene's primitives, and the variant there must hold a Quad or
        // std::get throws. The result is a copy, so it stays valid after another frame is drawn.
        auto const index = testing::quad_index(*window, bounds);
        return index ? std::optional(std::get<gui::Quad>(window->scene().primitives[*index].kind)) : std::nullopt;
    }

    // Declared before the app, so it is made first and destroyed last, after the app and its
    // windows are gone.
    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Window* window { nullptr };
    std::vector<std::vector<SliderEvent>> events;
    std::vector<int> notices;

private:
    // Members are destroyed in reverse order, so the subscriptions end before the vectors their
    // callbacks write to and before the app.
    std::vector<gui::Subscription> m_watches;
    std::vector<gui::Entity<SliderState>> m_sliders;
    std::function<Slider(Slider)> m_configure;
};

TEST(SliderRecord, ANewStateAndSliderHaveTheirDefaults)
{
    auto const state = new_slider_state();
    EXPECT_EQ(state.min, 0);
    EXPECT_EQ(state.max, 100);
    EXPECT_EQ(state.step, 1);
    EXPECT_EQ(state.value, 0);
    EXPECT_FALSE(state.dragging);
    EXPECT_EQ(*state.bounds, gui::Bounds {});
    // A value of 12 in the range -5..5 stays 12, so a state can hold a value outside its range
    // until the pointer sets one.
    auto const built = ranged(-5, 5, 0, 12);
    EXPECT_EQ(built.value, 12) << "the builders neither clamp nor snap";

    gui::TestApp t;
    auto const slider = new_slider(t.app().new_entity(new_slider_state()));
    EXPECT_TRUE(slider.style().is_empty());
    EXPECT_FALSE(slider.disabled);
}

TEST_F(SliderTest, APointerPlaceBecomesTheSnappedClampedValueAndANewOneIsEmittedAndNotified)
{
    // With the bar from 100 to 300, x 150 is a fraction of 0.25. In 0..10 that is 2.5, rounded to
    // 3. With min 10 and max 0 the offset is 0.25 * -10 = -2.5, rounded to -3, and 10 - 3 = 7,
    // whereas rounding 7.5 itself away from zero would give 8. For thousandths, 24.68 / 200 =
    // 0.1234 snaps to 0.123.
    struct Case {
        char const* name;
        SliderState state;
        gui::Pixels bar_width;
        gui::Pixels x;
        float expected;
        bool changes;
    };
    // The bar starts at x 100.
    std::array<Case, 9> const cases { {
        { "a quarter of 0..10 is 2.5, rounded away from zero", ranged(0, 10, 1, 0), 200, 150, 3, true },
        { "no step", ranged(0, 1, 0, 0), 200, 150, 0.25f, true },
        { "left of the bar", ranged(0, 100, 1, 50), 200, 20, 0, true },
        { "right of the bar", ranged(0, 100, 1, 50), 200, 400, 100, true },
        { "the current value", ranged(0, 100, 1, 30), 200, 160, 30, false },
        { "max equal to min", ranged(5, 5, 1, 0), 200, 200, 5, true },
        { "a bar of no width yet", ranged(10, 20, 1, 15), 0, 180, 10, true },
        { "min above max", ranged(10, 0, 1, 0), 200, 150, 7, true },
        { "thousandths", ranged(0, 1, 0.001f, 0.2f), 200, 124.68f, 0.123f, true },
    } };
    for (auto const& [name, initial, width, x, expected, changes] : cases) {
        SCOPED_TRACE(name);
        // A new state for each case, so back() is this case's record. No window is drawn: the
        // bar's bounds are written by hand where the probe would put them.
        auto state = make(initial);
        *state.read(t.app()).bounds = gui::Bounds { { 100, 40 }, { width, 6 } };
        // The y of 0 lies above the bar, which starts at 40, and the value still comes out, so the
        // x alone decides it.
        state.update(t.app(), [x](SliderState& s, gui::Context<SliderState>& cx) {
            slider_set_from_pointer(s, { x, 0 }, cx);
        });
        t.run_until_parked();
        // Snapping to a step of 0.001 can differ from the literal in the last bits, so this
        // comparison has a tolerance. The event is compared exactly, and so with the stored value
        // instead of the expected one.
        EXPECT_FLOAT_EQ(value(state), expected);
        // A press where the value already is must still count as a gesture, or its release would
        // tell nothing.
        EXPECT_TRUE(state.read(t.app()).dragging) << "set also when nothing changed";
        if (changes) {
            EXPECT_THAT(events.back(), ::testing::ElementsAre(change(value(state))));
        } else {
            EXPECT_TRUE(events.back().empty());
        }
        EXPECT_EQ(notices.back(), changes ? 1 : 0);
    }
}

TEST_F(SliderTest, AValueFromCodeIsStoredAsItIsAndNotifiedWithoutAnEvent)
{
    auto state = make(ranged(0, 10, 1, 4));
    // Parks the app after the update, so the notices have arrived before they are counted.
    auto const set = [&](float v) {
        state.update(t.app(), [v](SliderState& s, gui::Context<SliderState>& cx) { slider_set_value(s, v, cx); });
        t.run_until_parked();
    };
    set(12.5f);
    // The range ends at 10 and the step is 1, so 12.5 breaks both and would come back as another
    // number if either were applied.
    EXPECT_EQ(value(state), 12.5f) << "neither clamped nor snapped";
    EXPECT_EQ(notices[0], 1);
    set(12.5f);
    EXPECT_EQ(notices[0], 1) << "an equal value changes nothing";
    EXPECT_TRUE(events[0].empty());
}

TEST_F(SliderTest, APressJumpsToThePointerADragFollowsItAndTheReleaseAnywhereEndsTheGesture)
{
    auto state = make(ranged(0, 100, 1, 0));
    show({ state });
    EXPECT_EQ(bar(state), t.bounds(*window, "slider-bar").value()) << "the probe records the bar";
    // The value starts at 0 with the thumb at the left end, so a press 60 px along lands clear of
    // the thumb and jumps to 30.
    t.mouse_down(*window, along(state, 0.3f));
    EXPECT_EQ(value(state), 30);
    t.mouse_move(*window, along(state, 0.32f), gui::MouseButton::Left);
    t.mouse_move(*window, along(state, 0.4f), gui::MouseButton::Left);
    // The same place a second time gives no second change(40), as the list below shows.
    t.mouse_move(*window, along(state, 0.4f), gui::MouseButton::Left);
    // Released well below the slider.
    t.mouse_up(*window, { along(state, 0.4f).x, 150 });
    EXPECT_THAT(events[0], ::testing::ElementsAre(change(30), change(32), change(40), release(40)));
    EXPECT_FALSE(state.read(t.app()).dragging);

    // A press at the value (above the thumb) still starts a gesture, which its release ends.
    events[0].clear();
    // One pixel below the container's top is above the thumb. On the thumb itself the press would
    // begin no gesture, and the release would not be emitted.
    gui::Point<gui::Pixels> const above_thumb { along(state, 0.4f).x,
        t.bounds(*window, "slider-bar-container").value().origin.y + 1 };
    t.mouse_down(*window, above_thumb);
    t.mouse_up(*window, above_thumb);
    EXPECT_THAT(events[0], ::testing::ElementsAre(release(40)));
}

TEST_F(SliderTest, APressOnTheThumbKeepsTheValueAndOnlyADragOfTheThumbMovesIt)
{
    auto state = make(ranged(0, 100, 1, 50));
    show({ state });
    auto const centre = thumb(state).value().center();
    // The thumb is 14 px wide, so 5 px from its centre is still on it. Its centre is 99 px along
    // the bar, so a jump to the pointer at 104 px would show as 52.
    t.mouse_down(*window, { centre.x + 5, centre.y });
    t.mouse_up(*window, { centre.x + 5, centre.y });
    EXPECT_EQ(value(state), 50);
    EXPECT_TRUE(events[0].empty()) << "no gesture began, so the release tells nothing";

    t.mouse_down(*window, centre);
    t.mouse_move(*window, along(state, 0.6f), gui::MouseButton::Left);
    t.mouse_up(*window, along(state, 0.6f));
    // The press adds no event of its own: the first comes from the move to 120 of 200 px, which is
    // 60.
    EXPECT_THAT(events[0], ::testing::ElementsAre(change(60), release(60)));
}

TEST_F(SliderTest, DraggingOneOfTwoSlidersNeverMovesTheOther)
{
    auto first = make(ranged(0, 100, 1, 20));
    auto second = make(ranged(0, 100, 1, 70));
    show({ first, second });
    auto const over_second = bar(second).center().y;
    for (bool const by_thumb : { false, true }) {
        SCOPED_TRACE(by_thumb ? "by the thumb" : "by the bar");
        // The bar and the thumb start a drag in different ways, so each is tried against the
        // second slider.
        auto const start = by_thumb ? thumb(first).value().center() : along(first, 0.5f);
        t.mouse_down(*window, start);
        // Across the second slider's bar, as if dragging it.
        t.mouse_move(*window, { along(first, 0.8f).x, over_second }, gui::MouseButton::Left);
        t.mouse_move(*window, { along(first, 0.9f).x, over_second }, gui::MouseButton::Left);
        t.mouse_up(*window, { along(first, 0.9f).x, over_second });
        EXPECT_EQ(value(first), 90);
        EXPECT_EQ(value(second), 70);
        EXPECT_TRUE(events[1].empty());
        EXPECT_EQ(notices[1], 0);
        EXPECT_EQ(events[0].back(), release(90));
        // Puts the first slider back at 20, so the next round starts from the same place and its
        // moves change the value again. The events are cleared so that back() belongs to that
        // round.
        t.mouse_down(*window, along(first, 0.2f));
        t.mouse_up(*window, along(first, 0.2f));
        events[0].clear();
    }
}

TEST_F(SliderTest, TheFillAndTheThumbStandAtTheValueAndAtTheNearerEndOutsideTheRange)
{
    struct Case {
        float value;
        float fraction;
    };
    // The state keeps 150 or -10 as given, and the drawing alone holds the thumb and the fill
    // within the bar.
    for (auto const [shown, fraction] : { Case { 25, 0.25f }, Case { 150, 1 }, Case { -10, 0 }, Case { 100, 1 } }) {
        SCOPED_TRACE(shown);
        auto state = make(ranged(0, 100, 1, shown));
        show({ state });
        auto const b = bar(state);
        EXPECT_EQ(b.size.width, 200);
        EXPECT_FLOAT_EQ(b.size.height, 0.375f * 14);
        // The thumb's left edge is 8 px before the value's place: at 25 it is 0.25 * 200 - 8 = 42
        // px along, at 150 it is 192, and at -10 it is -8.
        EXPECT_EQ(
            thumb(state).value(), (gui::Bounds { { b.origin.x + fraction * 200 - 8, b.origin.y - 5 }, { 14, 14 } }));
        // At a fraction of 0 the fill would have no width, so no quad is looked for.
        if (fraction > 0) {
            EXPECT_TRUE(quad_at({ b.origin, { fraction * 200, b.size.height } })) << "the filled part";
        }
    }

    // With max equal to min the place of the value would be 0 / 0, and the thumb is expected where
    // a fraction of 0 puts it.
    auto empty_range = make(ranged(5, 5, 1, 5));
    show({ empty_range });
    EXPECT_EQ(thumb(empty_range).value().origin.x, bar(empty_range).origin.x - 8) << "at the left end";
}

TEST_F(SliderTest, ADisabledSliderDrawsTheBarAndTheFillButNoThumbAndIgnoresThePointer)
{
    auto state = make(ranged(0, 100, 1, 50));
    show({ state }, [](Slider s) { return std::move(s).with_disabled(true); });
    auto const b = bar(state);
    EXPECT_TRUE(quad_at({ b.origin, { 100, b.size.height } }));
    // The thumb's element is still recorded when disabled, without height, so value() does not
    // throw here.
    EXPECT_EQ(thumb(state).value().size.height, 0);
    // Where an enabled thumb would stand at 50: 100 - 8 = 92 px along.
    EXPECT_FALSE(quad_at({ { b.origin.x + 92, b.origin.y - 5 }, { 14, 14 } }));
    t.mouse_down(*window, along(state, 0.8f));
    t.mouse_move(*window, along(state, 0.9f), gui::MouseButton::Left);
    t.mouse_up(*window, along(state, 0.9f));
    EXPECT_EQ(value(state), 50);
    EXPECT_TRUE(events[0].empty());
}

TEST_F(SliderTest, TheCallersBackgroundTintsTheBarFillsUpToTheValueAndRingsTheThumbAtHalf)
{
    auto const purple = gui::rgb(0x8844CC);
    auto const gradient = gui::linear_gradient(90, { gui::rgb(0xFF0000), 0 }, { gui::rgb(0x0000FF), 1 });
    struct Case {
        char const* name;
        std::optional<gui::Fill> background;
        std::optional<gui::Hsla> core;
        gui::Fill fill;
        gui::Hsla expected_core;
    };
    // One fill colours all the parts at different strengths: the bar at 0.2, or 0.4 when hovered,
    // the filled part in full and the ring at 0.5. The text colour gives the core, white when
    // unset.
    std::array<Case, 3> const cases { {
        { "the accent and white", std::nullopt, std::nullopt, theme_color(&ThemePalette::accent, t.app()),
            gui::white() },
        { "a colour of the caller's", purple, gui::rgb(0x222222), purple, gui::rgb(0x222222) },
        { "a gradient", gradient, std::nullopt, gradient, gui::white() },
    } };
    for (auto const& [name, background, core, fill, expected_core] : cases) {
        SCOPED_TRACE(name);
        auto state = make(ranged(0, 100, 1, 50));
        // Kept by the fixture and run at later frames, so the colours are captured by value.
        show({ state }, [background, core](Slider s) {
            s.style().background = background;
            s.style().text.color = core;
            return s;
        });
        auto const* outer = t.element(*window, gui::ElementId("slider", state.id()));
        ASSERT_TRUE(outer);
        EXPECT_FALSE(outer->style.background) << "the background colours the bar only";
        auto const b = bar(state);
        EXPECT_EQ(t.element(*window, "slider-bar")->style.background, gui::fill_opacity(fill, 0.2f));
        EXPECT_EQ(quad_at({ b.origin, { 100, b.size.height } }).value().background, fill);
        auto const ring = thumb(state).value();
        EXPECT_EQ(quad_at(ring).value().background, gui::fill_opacity(fill, 0.5f));
        // The ring shows as a 1 px edge around the core: 14 - 2 = 12 px.
        auto const inner = gui::Bounds { { ring.origin.x + 1, ring.origin.y + 1 }, { 12, 12 } };
        EXPECT_EQ(quad_at(inner).value().background, gui::Fill(expected_core));

        // Moved with no button down, 20 px along and clear of the thumb, so the bar is hovered and
        // no drag begins.
        t.mouse_move(*window, along(state, 0.1f));
        EXPECT_EQ(t.element(*window, "slider-bar")->style.background, gui::fill_opacity(fill, 0.4f)) << "hovered";
    }
}

} // namespace
} // namespace kovex::kit
