// The controls' shared utilities: the surface fill by preset, the settling of a drawn state, the
// checkbox's click, the one-time-code digit filter, the spinner and check-mark steps and the
// colour strip.
#include "kit_harness.h"

#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/tokens/tokens.h>

#include <gmock/gmock.h>

#include <array>
#include <numbers>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

TEST(ControlUtils, TheSurfaceFillIsTheSurfaceInALightPresetAndAFaintBorderInADarkOne)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // No preset has been set yet, so this also relies on the app starting in the dark one.
    auto const dark = control_surface_color(t.app());
    EXPECT_EQ(dark, rgb_to_hsla(preset_palette(ThemePreset::Dark).input_border).opacity(0.3f));
    set_theme_preset(ThemePreset::Light, t.app());
    EXPECT_EQ(control_surface_color(t.app()), rgb_to_hsla(preset_palette(ThemePreset::Light).surface));
}

TEST(ControlUtils, ASettledStateTakesEachValue150MillisecondsAfterItWasStartedWithoutANotice)
{
    gui::TestApp t;
    auto settled = t.app().new_entity(false);
    int notices = 0;
    // The handle is held to the end of the test so that the observer stays in place; otherwise a
    // count of zero would prove nothing.
    auto watch = t.app().observe(settled, [&](gui::Entity<bool>, gui::App&) { ++notices; });
    // Toggled twice within the delay: the last task to finish writes the last value.
    start_settle(settled, true, t.app());
    // The first change is due at 150 ms and the second, started at 50 ms, at 200 ms. The second
    // doesn't cancel the first, so the state reads true at 50 + 100 = 150 and false 50 ms later.
    t.advance_clock(50ms);
    start_settle(settled, false, t.app());
    t.advance_clock(100ms);
    EXPECT_TRUE(settled.read(t.app()));
    t.advance_clock(50ms);
    EXPECT_FALSE(settled.read(t.app()));
    EXPECT_EQ(notices, 0);

    // A state gone meanwhile is left alone.
    start_settle(settled, true, t.app());
    // Drops the handle while a change is still pending. The clock then runs past the 150 ms delay,
    // so the task comes due with its state gone.
    settled = {};
    t.advance_clock(200ms);
}

TEST(ControlUtils, ACheckboxClickAsksForTheOppositeOfWhatWasDrawn)
{
    gui::TestApp t;
    std::vector<bool> asked;
    auto const on_change = [&](bool checked, gui::Window&, gui::App&) { asked.push_back(checked); };
    auto& window = t.draw({ 100, 100 }, [&] {
        // The handler is given the drawn value, false, and the page goes on drawing false whatever
        // was asked. Both clicks therefore ask for true; a handler that kept its own state would
        // give true, then false.
        return gui::AnyElement(gui::div().size_full().child(
            gui::div().id("box").size(gui::px(16)).on_click(checkbox_click_handler(false, on_change))));
    });
    t.click(window, "box");
    t.click(window, "box");
    EXPECT_THAT(asked, ::testing::ElementsAre(true, true)) << "the caller had not stored the change";
}

TEST(ControlUtils, DigitsOnlyKeepsTheFirstDigitsAndReadsFullWidthOnes)
{
    struct Case {
        char const* text;
        std::size_t count;
        char const* expected;
    };
    // The escapes are UTF-8 bytes: EF BC 91 and EF BC 92 are the full-width 1 and 2, which come
    // out as ASCII digits. Other characters are skipped and the count limits the digits kept, not
    // the characters read. The last text is split into two literals because a hex escape takes in
    // every hex digit after it, and the 5 would become part of it.
    std::array<Case, 6> const cases { {
        { "12-34 56", 4, "1234" }, { "\xEF\xBC\x91\xEF\xBC\x92", 6, "12" },
        { "code: \xE2\x80\x94 9\xEF\xBC\x98x7", 6, "987" }, { "no digits", 6, "" }, { "123456789", 6, "123456" },
        { "\xEF\xBC\x9A"
          "5",
            6, "5" }, // U+FF1A is no digit
    } };
    for (auto const& [text, count, expected] : cases)
        EXPECT_EQ(digits_only(text, count), expected) << text;
}

TEST(ControlUtils, TheSpinnerTurnsTheCheckMarkFadesAndTheStripSharesItsWidth)
{
    gui::TestApp t;
    testing::load_fonts_and_icons(t);
    std::array<gui::Hsla, 4> const colors { gui::rgb(0xff0000), gui::rgb(0x00ff00), gui::rgb(0x0000ff),
        gui::rgb(0xffffff) };
    auto& window = t.draw({ 200, 100 }, [&] {
        auto strip = gui::div();
        strip.id("strip").flex().w(gui::px(200)).h(gui::px(20));
        return gui::AnyElement(gui::div()
                                   .size_full()
                                   .child(color_strip(std::move(strip), colors))
                                   .child(spinner_step(gui::svg().path("icons/close.svg").size(gui::px(16)), 0.5f)));
    });
    // The page itself paints no quad, so the list holds the strip's parts alone: 200 px shared by
    // four colours is 50 each.
    std::vector<float> widths;
    // Starts at a value the check below can't accept, so an icon that isn't drawn fails the test.
    float rotation = -1;
    for (auto const& primitive : window.scene().primitives) {
        if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind))
            widths.push_back(quad->bounds.size.width);
        if (auto const* sprite = std::get_if<gui::MonochromeSprite>(&primitive.kind))
            rotation = sprite->rotation;
    }
    EXPECT_THAT(widths, ::testing::ElementsAre(50, 50, 50, 50));
    // A full turn is 2 pi over t from 0 to 1, so t = 0.5 gives pi.
    EXPECT_FLOAT_EQ(rotation, std::numbers::pi_v<float>) << "half a turn at t = 0.5";

    // The opacity is t while the mark appears and 1 - t while it goes: 0.25 and 0.75, both exact
    // in a float.
    EXPECT_EQ(check_mark_step(gui::div(), 0.25f, true).style().opacity, 0.25f);
    EXPECT_EQ(check_mark_step(gui::div(), 0.25f, false).style().opacity, 0.75f);
}

} // namespace
} // namespace kovex::kit
