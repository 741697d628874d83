// The switch through the headless harness: the press that asks for the other value and the
// presses that do nothing, the thumb's slide to the end of each value, the geometry by size, the
// colours by state, and the snapshot sheet of the kit's switches, checkboxes and slider.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/slider.h>
#include <kovex/kit/prim/switch.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/window.h>

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using namespace std::chrono_literals;

// The track's border on each side, which is the gap between the row's left edge and the thumb when
// off. A 36 px track leaves 36 - 2 * 2 = 32 px inside: 16 for the thumb and 16 to travel.
constexpr gui::Pixels track_border = 2;

// A switch drawn at each render from the value the page keeps, on a page that counts the presses
// reaching it. The switch's callback is told the value asked for and, unless the page ignores it,
// stores it and draws again.
class SwitchTest : public ::testing::Test {
protected:
    SwitchTest() { testing::load_fonts_and_icons(t); }

    // A test may call this several times: each call opens a new window and points `window` at it,
    // while `checked`, `asked` and `page_presses` carry over. Set `checked` first, since the first
    // frame draws it.
    void show(std::function<Switch(Switch)> configure = {})
    {
        m_configure = configure ? std::move(configure) : [](Switch s) { return s; };
        window = &testing::open_rooted_window(t, { 240, 80 }, [this](gui::Window& w, gui::App& app) {
            auto page = gui::div();
            page.id("page")
                .size_full()
                .p(gui::px(10))
                .on_any_mouse_down([this](gui::MouseDownEvent const&, gui::Window&, gui::App&) { ++page_presses; });
            // The callback is attached before m_configure runs, so a test's configure function can
            // still take it away.
            auto shown = new_switch("option").with_checked(checked).with_on_click(
                [this](bool value, gui::Window& cw, gui::App&) {
                    // The value is recorded before the page decides whether to keep it, so an
                    // ignored press shows up in `asked` too. The refresh follows either way, and
                    // after an ignored press it draws the old value again.
                    asked.push_back(value);
                    if (!ignore_callback)
                        checked = value;
                    cw.refresh();
                });
            page.child(m_configure(std::move(shown)).into_element(w, app));
            return gui::AnyElement(std::move(page));
        });
    }
    // Draws the page again after its value changed from code.
    void redraw()
    {
        window->refresh();
        t.run_until_parked();
    }
    void frames(int count)
    {
        // Advances one interval at a time, not in one jump, so that each animation frame gets its
        // turn to be drawn.
        for (int frame = 0; frame < count; ++frame)
            t.advance_clock(gui::Window::animation_frame_interval);
    }
    gui::Bounds row() { return t.bounds(*window, "option").value(); }
    // The painted quad of the thumb: the only one of its size.
    std::optional<gui::Quad> thumb(gui::Pixels side)
    {
        for (auto const& primitive : window->scene().primitives) {
            auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
            if (quad && quad->bounds.size == gui::Size<gui::Pixels> { side, side })
                return *quad;
        }
        return std::nullopt;
    }
    // How far the thumb sits from the track's inner left edge.
    gui::Pixels thumb_offset(gui::Pixels side = 16)
    {
        // The row and the track share their left edge. With the row at x = 10, a thumb at 12 gives
        // 0 and one at 28 gives 16, the two ends for the default size.
        return thumb(side).value().bounds.origin.x - row().origin.x - track_border;
    }
    std::optional<gui::Quad> track(gui::Size<gui::Pixels> size)
    {
        auto const index = testing::quad_index(*window, gui::Bounds { row().origin, size });
        return index ? std::optional(std::get<gui::Quad>(window->scene().primitives[*index].kind)) : std::nullopt;
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Window* window { nullptr };
    bool checked { false };
    bool ignore_callback { false };
    std::vector<bool> asked;
    int page_presses { 0 };

private:
    std::function<Switch(Switch)> m_configure;
};

TEST_F(SwitchTest, ALeftPressAnywhereOnTheRowAsksForTheOtherValueAndGoesNoFurther)
{
    show([](Switch s) { return std::move(s).with_label("Body"); });
    t.mouse_down(*window, row().center());
    t.mouse_up(*window, row().center());
    // The label's end of the row.
    t.mouse_down(*window, { row().origin.x + row().size.width - 2, row().center().y });
    // Two presses and a single release give two values, so the press is what toggles. The page
    // stored the first answer, true, so the second press asks for false.
    EXPECT_THAT(asked, ::testing::ElementsAre(true, false));
    EXPECT_EQ(page_presses, 0);
}

TEST_F(SwitchTest, OtherButtonsAndSwitchesThatCannotToggleLetThePressGoOn)
{
    struct Case {
        char const* name;
        gui::MouseButton button;
        std::function<Switch(Switch)> configure;
    };
    auto const enabled = [](Switch s) { return s; };
    std::array<Case, 4> const cases { {
        { "right button", gui::MouseButton::Right, enabled },
        { "middle button", gui::MouseButton::Middle, enabled },
        { "disabled", gui::MouseButton::Left, [](Switch s) { return std::move(s).with_disabled(true); } },
        { "no callback", gui::MouseButton::Left,
            [](Switch s) {
                // Removes the callback that show attached, leaving an enabled switch with nobody
                // to ask.
                s.on_click.reset();
                return s;
            } },
    } };
    for (auto const& [name, button, configure] : cases) {
        SCOPED_TRACE(name);
        // The cases share one fixture, so both records start afresh; `checked` needs no reset
        // because no case is expected to change it.
        asked.clear();
        page_presses = 0;
        show(configure);
        t.mouse_down(*window, row().center(), button);
        t.mouse_up(*window, row().center(), button);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(page_presses, 1) << "the page under it hears the press";
        EXPECT_EQ(thumb_offset(), 0) << "nothing slid";
    }
}

TEST_F(SwitchTest, NoKeyReachesOrTogglesASwitch)
{
    show();
    t.press(*window, "tab space enter");
    EXPECT_TRUE(asked.empty());
}

TEST_F(SwitchTest, TheThumbSlidesToTheEndOfEachNewValueAndRestsExactlyThere)
{
    struct Case {
        char const* name;
        bool from;
        // By a press, or by the view changing the value itself.
        bool pressed;
    };
    std::array<Case, 3> const cases { {
        { "pressed on", false, true },
        { "pressed off", true, true },
        { "set on by the view", false, false },
    } };
    for (auto const& [name, from, pressed] : cases) {
        SCOPED_TRACE(name);
        // Set before the window opens, so the first frame already has this value and there is no
        // change to animate.
        checked = from;
        show();
        gui::Pixels const start = from ? 16 : 0;
        gui::Pixels const end = from ? 0 : 16;
        EXPECT_EQ(thumb_offset(), start) << "the first frame draws the thumb at rest";
        if (pressed) {
            t.mouse_down(*window, row().center());
        } else {
            checked = !from;
            redraw();
        }
        // The first sample is taken right after the change, before the clock moves, and twelve
        // more follow at one per frame.
        std::vector<gui::Pixels> path { thumb_offset() };
        for (int frame = 0; frame < 12; ++frame) {
            frames(1);
            path.push_back(thumb_offset());
        }
        // The sign of end - start gives the direction: sliding off, it is -16, so a step of -2
        // gives 32 and a step back of 2 gives -32. A frame without movement gives 0 and passes.
        for (std::size_t i = 1; i < path.size(); ++i)
            EXPECT_GE((path[i] - path[i - 1]) * (end - start), 0) << "frame " << i << " goes back";
        // At least one sample must lie strictly between 1 and 15 px, which a thumb that jumps from
        // end to end would fail.
        EXPECT_TRUE(std::any_of(path.begin(), path.end(), [](gui::Pixels x) { return x > 1 && x < 15; }))
            << "it passes through the middle";
        EXPECT_EQ(path.back(), end);
        // One more render with an unchanged value must not start the slide again.
        redraw();
        EXPECT_EQ(thumb_offset(), end) << "at rest once settled";
    }
}

TEST_F(SwitchTest, AValueFlippedMidSlideSlidesBackFromTheFarEndAndAnIgnoredPressSlidesNothing)
{
    show();
    t.mouse_down(*window, row().center());
    t.mouse_up(*window, row().center());
    frames(3);
    // Guards the rest of the test: if three frames were enough to arrive, the next press would not
    // come mid-slide.
    ASSERT_LT(thumb_offset(), 16);
    t.mouse_down(*window, row().center());
    // The slide back does not continue from where the thumb was; it is drawn as a full slide from
    // 16 to 0.
    EXPECT_EQ(thumb_offset(), 16) << "the slide off starts at the right end";
    frames(12);
    EXPECT_EQ(thumb_offset(), 0);

    // The page holds false again by now, so the press asks for true but the value drawn stays
    // false.
    ignore_callback = true;
    t.mouse_down(*window, row().center());
    EXPECT_THAT(asked, ::testing::ElementsAre(true, false, true));
    // Three frames left the first slide still under way, so a slide started by the ignored press
    // would show here as an offset above 0.
    frames(3);
    EXPECT_EQ(thumb_offset(), 0);
}

TEST_F(SwitchTest, SmallSizesDrawTheSmallTrackAndThumbAndTheLabelLinesUpWithTheTrack)
{
    struct Case {
        ControlSize size;
        gui::Size<gui::Pixels> track;
        gui::Pixels thumb;
    };
    std::array<Case, 4> const cases { {
        { ControlSize::Xs, { 28, 16 }, 12 },
        { ControlSize::Sm, { 28, 16 }, 12 },
        { ControlSize::Md, { 36, 20 }, 16 },
        { ControlSize::Lg, { 36, 20 }, 16 },
    } };
    for (auto const& [size, track_size, side] : cases) {
        SCOPED_TRACE(static_cast<int>(size));
        // With the value on, the thumb rests at the far end, so its offset measures the travel.
        checked = true;
        show([size](Switch s) { return std::move(s).with_size(size); });
        EXPECT_EQ(row().size.height, track_size.height) << "without a label the row holds the track alone";
        EXPECT_TRUE(track(track_size));
        ASSERT_TRUE(thumb(side));
        // Centred inside the 2 px border.
        EXPECT_EQ(thumb(side)->bounds.origin.y, row().origin.y + track_border);
        // For the small sizes, 28 - 2 * 2 = 24 px is 12 for the thumb and 12 to travel.
        EXPECT_EQ(thumb_offset(side), side) << "the travel equals the thumb";

        // A second window with only the label added, so an equal height shows that the label does
        // not stretch the row.
        show([size](Switch s) { return std::move(s).with_size(size).with_label("Body"); });
        EXPECT_EQ(row().size.height, track_size.height) << "one label line of the track's height";
    }
}

TEST_F(SwitchTest, TheTrackAndThumbTakeTheirColoursByValueAndState)
{
    auto const accent = theme_color(&ThemePalette::accent, t.app());
    auto const border = theme_color(&ThemePalette::input_border, t.app());
    auto const custom = gui::rgb(0x8844CC);
    struct Case {
        char const* name;
        bool on;
        bool disabled;
        std::optional<gui::Hsla> color;
        gui::Hsla track;
        float thumb_alpha;
    };
    // The table sets out three rules: being disabled halves the accent track but leaves the off
    // track as it is, the thumb fades to 0.35 whenever the switch is disabled, and an own colour
    // replaces the accent only while the switch is on.
    std::array<Case, 6> const cases { {
        { "on", true, false, std::nullopt, accent, 1 },
        { "off", false, false, std::nullopt, border, 1 },
        { "on, disabled", true, true, std::nullopt, accent.opacity(0.5f), 0.35f },
        { "off, disabled", false, true, std::nullopt, border, 0.35f },
        { "on, own colour", true, false, custom, custom, 1 },
        { "off, own colour, disabled", false, true, custom, border, 0.35f },
    } };
    for (auto const& [name, on, disabled, color, track_color, thumb_alpha] : cases) {
        SCOPED_TRACE(name);
        checked = on;
        show([disabled, color](Switch s) {
            s.color = color;
            return std::move(s).with_disabled(disabled);
        });
        auto const drawn = track({ 36, 20 });
        ASSERT_TRUE(drawn);
        EXPECT_EQ(std::get<gui::Hsla>(drawn->background), track_color);
        EXPECT_EQ(drawn->border_color.a, 0) << "the border is transparent";
        EXPECT_EQ(std::get<gui::Hsla>(thumb(16).value().background), gui::white().opacity(thumb_alpha));
        EXPECT_EQ(thumb_offset(), on ? 16 : 0);
    }
}

// What the sheet shows of a slider, once its App has made it.
struct SheetSlider {
    // Kept in an app global because the sheet's builder receives only a window and an app, so this
    // is how the state made by the test reaches it.
    gui::Entity<SliderState> state;
};

gui::AnyElement toggles_sheet(gui::Window& window, gui::App& app)
{
    auto const on_change = [](bool, gui::Window&, gui::App&) {};
    auto switches = row_box();
    switches.gap(gui::px(14));
    switches.child(new_switch("off").with_label("Off").with_on_click(on_change).into_element(window, app))
        .child(new_switch("on").with_label("On").with_checked(true).with_on_click(on_change).into_element(window, app))
        .child(new_switch("disabled-on").with_checked(true).with_disabled(true).into_element(window, app))
        .child(new_switch("small").with_size(ControlSize::Sm).with_checked(true).into_element(window, app));

    auto checkboxes = row_box();
    checkboxes.gap(gui::px(14));
    checkboxes.child(new_checkbox("unchecked").with_label("Unchecked").into_element(window, app))
        .child(new_checkbox("checked").with_label("Checked").with_checked(true).into_element(window, app))
        .child(new_checkbox("disabled")
                   .with_label("Disabled")
                   .with_checked(true)
                   .with_disabled(true)
                   .into_element(window, app));

    auto sheet = column_box();
    sheet.size_full().gap(gui::px(12)).p(gui::px(12)).child(std::move(switches)).child(std::move(checkboxes));
    // The global is missing until the test's step sets it, so a frame drawn before that holds the
    // switches and checkboxes without the slider.
    if (auto const* shown = app.try_global<SheetSlider>())
        sheet.child(gui::div().w(gui::px(200)).child(new_slider(shown->state).into_element(window, app)));
    return gui::AnyElement(std::move(sheet));
}

TEST(TogglesLook, SwitchesCheckboxesAndASliderAsKeptInALightAndADarkPreset)
{
    testing::expect_light_and_dark_snapshots(
        "toggles", { 300, 120 },
        [](gui::TestApp& t, gui::Window& window) {
            // The slider's state is an entity made by the app, so it is created in this step,
            // where the app and its window exist. The refresh then draws the sheet again, this
            // time with the slider at 40.
            t.app().set_global(SheetSlider { t.app().new_entity(slider_value(new_slider_state(), 40)) });
            window.refresh();
            t.run_until_parked();
        },
        toggles_sheet);
}

} // namespace
} // namespace kovex::kit
