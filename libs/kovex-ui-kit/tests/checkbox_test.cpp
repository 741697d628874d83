// The checkbox through the headless harness: presses on any part of the row toggle it and leave
// the focus alone, Tab reaches it and Space or Enter toggles it, the mark fades in on checking and
// goes at once on unchecking, and its sizes and colours by state and preset.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/prim/checkbox.h>
#include <kovex/kit/prim/control_utils.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

// Checkboxes "a" and "b" drawn at each render from the values the page keeps, inside a page that
// can take the keyboard itself (though not by Tab). Each callback is told the value asked for and, unless the page
// ignores it, stores it and draws again.
class CheckboxTest : public ::testing::Test {
protected:
    // Fonts and icons go into the app before a test opens its first window, because the tests find
    // the mark by its icon and measure rows that hold text.
    CheckboxTest()
    {
        testing::load_fonts_and_icons(t);
        page_focus.tab_stop(false);
    }

    // Each call opens a new window and points `window` at it, while `checked` and `asked` keep
    // what earlier calls left in them. The configuring functions are stored in the fixture because
    // the render closure uses them again at each draw, long after this call has returned. An empty
    // function leaves the checkbox as `box` made it.
    void show(std::function<Checkbox(Checkbox)> configure_a = {}, std::function<Checkbox(Checkbox)> configure_b = {})
    {
        auto const as_is = [](Checkbox c) { return c; };
        m_configure_a = configure_a ? std::move(configure_a) : as_is;
        m_configure_b = configure_b ? std::move(configure_b) : as_is;
        window = &testing::open_rooted_window(t, { 260, 120 }, [this](gui::Window& w, gui::App& app) {
            auto page = gui::div();
            page.id("page").size_full().flex().flex_col().gap(gui::px(12)).p(gui::px(10)).track_focus(page_focus);
            page.child(m_configure_a(box("a", 0)).into_element(w, app));
            page.child(m_configure_b(box("b", 1)).into_element(w, app));
            return gui::AnyElement(std::move(page));
        });
    }
    // The checkbox is rebuilt from `checked[index]` at each draw, so a click changes the picture
    // only by way of the callback storing the value and asking for a new frame. `index` must be 0
    // or 1, and `id` is captured as a bare pointer, so it has to outlive the window; the tests
    // pass literals.
    Checkbox box(char const* id, std::size_t index)
    {
        return new_checkbox(id)
            .with_checked(checked[index])
            .with_on_click([this, id, index](bool value, gui::Window& w, gui::App&) {
                // The request is logged before `ignore_callback` is looked at, so that an ignored
                // click still leaves its trace in `asked`.
                asked.push_back(std::string(id) + (value ? " on" : " off"));
                if (!ignore_callback)
                    checked[index] = value;
                // The window is redrawn for an ignored value too. The checkbox is then drawn again
                // with its old value, which is the situation the test for ignored clicks needs.
                w.refresh();
            });
    }
    // Moves the clock one animation frame at a time rather than in a single jump, so that an
    // animation is stepped as a display would step it.
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            t.advance_clock(gui::Window::animation_frame_interval);
    }
    // `value()` throws when nothing with this id was drawn, so a missing row ends the test instead
    // of giving empty bounds.
    gui::Bounds row(char const* id) { return t.bounds(*window, id).value(); }
    // Finds a quad by its exact bounds in the last drawn scene and hands back a copy, or nothing
    // when no quad has these bounds. Asking for a position and a size is thus also the check that
    // something is drawn there.
    std::optional<gui::Quad> quad_at(gui::Bounds bounds)
    {
        auto const index = testing::quad_index(*window, bounds);
        return index ? std::optional(std::get<gui::Quad>(window->scene().primitives[*index].kind)) : std::nullopt;
    }
    // The box of a checkbox of the window's rem (14 px) at the row's top-left corner.
    std::optional<gui::Quad> box_quad(char const* id, float side_rems = 1)
    {
        // With a rem of 14 px, a side of 0.75 rem looks for a quad of 10.5 by 10.5 px. A box of
        // another size is not found and gives an empty result.
        return quad_at({ row(id).origin, { side_rems * 14, side_rems * 14 } });
    }
    // The ring is a quad standing 3.5 px outside the row on each side, which is why the size grows
    // by 7. A row at (10, 10) of 100 by 14 px has its ring at (6.5, 6.5) with 107 by 21 px.
    bool ring_around(char const* id)
    {
        auto const r = row(id);
        return quad_at({ { r.origin.x - 3.5f, r.origin.y - 3.5f }, { r.size.width + 7, r.size.height + 7 } })
            .has_value();
    }
    // Collects the marks of the whole window, not of one checkbox. The tests that count them leave
    // "b" unchecked, so a single sprite means that "a" shows its mark.
    std::vector<gui::MonochromeSprite> marks() { return testing::sprites_of(*window, "icons/check.svg"); }

    // Members are built in this order and destroyed in reverse, so the guard is in place before
    // the app exists and goes after it.
    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Window* window { nullptr };
    gui::FocusHandle page_focus;
    // The values the page keeps, "a" first and "b" second. A test may set one before `show` to
    // have the first draw start from it.
    std::array<bool, 2> checked { false, false };
    bool ignore_callback { false };
    std::vector<std::string> asked;

private:
    std::function<Checkbox(Checkbox)> m_configure_a;
    std::function<Checkbox(Checkbox)> m_configure_b;
};

// The box is 14 px wide, so a press 4 px in from the row's corner lands on it and one 40 px in
// lands on the label. The third press goes to the child element below. The alternating "on, off,
// on" shows that each press toggled exactly once.
TEST_F(CheckboxTest, APressOnTheBoxTheLabelOrTheContentUnderItTogglesAndLeavesTheFocusWhereItWas)
{
    show([](Checkbox c) {
        return std::move(c).with_label("Skip preview").child(gui::div().id("description").child("No review step"));
    });
    // The page gets the keyboard first, so that there is a focus for the presses to disturb. With
    // nothing focused, the comparison at the end could not tell a kept focus from an absent one.
    page_focus.focus(*window);
    t.run_until_parked();
    auto const box = row("a");
    t.click(*window, gui::Point<gui::Pixels> { box.origin.x + 4, box.origin.y + 4 });
    t.click(*window, gui::Point<gui::Pixels> { box.origin.x + 40, box.origin.y + 4 });
    t.click(*window, gui::ElementId("description"));
    EXPECT_THAT(asked, ::testing::ElementsAre("a on", "a off", "a on"));
    EXPECT_EQ(window->focused(), page_focus.id()) << "the press does not take the keyboard";
    EXPECT_FALSE(ring_around("a"));
}

// The log is compared in full after each key, so a key that toggled twice would show up, and so
// would a Shift+Space that toggled.
TEST_F(CheckboxTest, TabReachesTheCheckboxWhereSpaceOrEnterTogglesItButShiftSpaceDoesNot)
{
    show([](Checkbox c) { return std::move(c).with_label("Exit"); });
    t.press(*window, "tab");
    EXPECT_TRUE(ring_around("a")) << "the ring surrounds box and label";
    t.press(*window, "space");
    EXPECT_THAT(asked, ::testing::ElementsAre("a on"));
    t.press(*window, "shift-space");
    EXPECT_THAT(asked, ::testing::ElementsAre("a on"));
    t.press(*window, "enter");
    EXPECT_THAT(asked, ::testing::ElementsAre("a on", "a off"));
}

// `rings` names the checkbox expected to carry the ring after each press of Tab. When one of the
// two is no stop, the second Tab comes round to the same checkbox, hence "b" twice. With tab
// indices 2 for "a" and 1 for "b", the lower index comes first.
TEST_F(CheckboxTest, TabFollowsTheTabIndexAndPassesOverCheckboxesThatAreNoTabStopOrDisabled)
{
    struct Case {
        char const* name;
        std::function<Checkbox(Checkbox)> a;
        std::function<Checkbox(Checkbox)> b;
        std::vector<char const*> rings;
    };
    auto const as_is = [](Checkbox c) { return c; };
    std::array<Case, 4> const cases { {
        { "tree order", as_is, as_is, { "a", "b" } },
        { "by tab index", [](Checkbox c) { return std::move(c).with_tab_index(2); },
            [](Checkbox c) { return std::move(c).with_tab_index(1); }, { "b", "a" } },
        { "no tab stop", [](Checkbox c) { return std::move(c).with_tab_stop(false); }, as_is, { "b", "b" } },
        { "disabled", [](Checkbox c) { return std::move(c).with_disabled(true); }, as_is, { "b", "b" } },
    } };
    for (auto const& [name, a, b, rings] : cases) {
        SCOPED_TRACE(name);
        // A new window for each case starts without a focused element, so the first Tab goes to
        // the first stop whatever the case before it reached.
        show(a, b);
        for (auto const* expected : rings) {
            t.press(*window, "tab");
            EXPECT_TRUE(ring_around(expected)) << expected;
        }
    }
}

// The press comes before the key: had it moved the focus to the checkbox, Space would have had a
// target. An empty log and an unfocused window rule out both ways of reaching it.
TEST_F(CheckboxTest, ADisabledCheckboxTakesNeitherPressNorKeyAndAPressOnItTakesNoFocus)
{
    show([](Checkbox c) { return std::move(c).with_disabled(true).with_label("Off"); });
    t.click(*window, gui::ElementId("a"));
    t.press(*window, "space");
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(window->focused());
}

// The alpha is read before the clock moves, so the first sample belongs to the frame drawn by the
// click itself and must be close to zero. The twelve samples may repeat a value but not fall. One
// between 0.3 and 0.7 proves a gradual change, since a jump from 0 to 1 would pass the order check
// as well.
TEST_F(CheckboxTest, TheMarkFadesInOnCheckingAndIsGoneAtOnceOnUnchecking)
{
    show();
    EXPECT_TRUE(marks().empty());
    t.click(*window, gui::ElementId("a"));
    std::vector<float> alphas;
    for (int frame = 0; frame < 12; ++frame) {
        auto const drawn = marks();
        // Stops the test here if the mark is missing, because the next line reads the first
        // sprite.
        ASSERT_EQ(drawn.size(), 1u) << "frame " << frame;
        alphas.push_back(drawn[0].color.a);
        frames(1);
    }
    EXPECT_LT(alphas.front(), 0.05f);
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
    EXPECT_TRUE(std::any_of(alphas.begin(), alphas.end(), [](float a) { return a > 0.3f && a < 0.7f; }))
        << "it fades through the middle";
    EXPECT_FLOAT_EQ(marks().at(0).color.a, 1);

    t.click(*window, gui::ElementId("a"));
    EXPECT_TRUE(marks().empty()) << "gone in the first frame";
    // Lets as many frames pass as the fade in was given, so that a mark coming back late would be
    // seen too.
    frames(12);
    EXPECT_TRUE(marks().empty());
}

// No frame is advanced before either reading, so a fade that had started would show an alpha below
// 1. The click asks for "off" because the drawn value is on; the page keeps its value, and the
// redraw that follows must not be taken for a new checking.
TEST_F(CheckboxTest, AnIgnoredClickAndAFirstDrawShowTheMarkWithoutAFade)
{
    checked[0] = true;
    show();
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_FLOAT_EQ(marks()[0].color.a, 1) << "the first draw is at rest";

    ignore_callback = true;
    t.click(*window, gui::ElementId("a"));
    EXPECT_THAT(asked, ::testing::ElementsAre("a off"));
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_FLOAT_EQ(marks()[0].color.a, 1);
}

// Box and mark are given in rems, with the mark 0.25 rem smaller than the box at each size. For Md
// that is a box of 14 px with a mark of 10.5 px. The row's font size equals the side of the box,
// so the text scales along with it.
TEST_F(CheckboxTest, TheBoxTheMarkAndTheTextFollowTheSize)
{
    struct Case {
        ControlSize size;
        float box;
        float mark;
    };
    std::array<Case, 4> const cases { {
        { ControlSize::Xs, 0.75f, 0.5f },
        { ControlSize::Sm, 0.875f, 0.625f },
        { ControlSize::Md, 1, 0.75f },
        { ControlSize::Lg, 1.125f, 0.875f },
    } };
    for (auto const& [size, box, mark] : cases) {
        SCOPED_TRACE(static_cast<int>(size));
        checked[0] = true;
        // `size` is captured by value because the function is stored in the fixture and called at
        // later draws, when the loop variable may be gone.
        show([size](Checkbox c) { return std::move(c).with_size(size).with_label("Label"); });
        EXPECT_TRUE(box_quad("a", box)) << "a box of " << box << " rem";
        auto const drawn = marks();
        ASSERT_EQ(drawn.size(), 1u);
        // 1 px in from the inner top-left corner of the 1 px border.
        EXPECT_EQ(drawn[0].bounds,
            (gui::Bounds { { row("a").origin.x + 2, row("a").origin.y + 2 }, { mark * 14, mark * 14 } }));
        EXPECT_EQ(t.element(*window, "a")->style.text.font_size, gui::AbsoluteLength(gui::rems(box)));
    }
}

// Disabling does not dim everything alike. The accent colours, the mark and the border go to half
// opacity, the text changes to the muted role instead, and the fill of an unchecked box stays as
// it is. The shadow is there only while the checkbox is enabled.
TEST_F(CheckboxTest, BorderFillMarkTextAndShadowFollowTheValueAndWhetherItIsDisabled)
{
    // Looks the role up in the theme active at the time of the call, so the table holds finished
    // colours and must be built after the app exists.
    auto const c = [this](std::uint32_t ThemePalette::*role, float alpha = 1) {
        return theme_color(role, t.app()).opacity(alpha);
    };
    struct Case {
        char const* name;
        bool on;
        bool disabled;
        gui::Hsla border;
        gui::Hsla fill;
        std::optional<gui::Hsla> mark;
        gui::Hsla text;
    };
    std::array<Case, 4> const cases { {
        { "checked", true, false, c(&ThemePalette::accent), c(&ThemePalette::accent), c(&ThemePalette::on_accent),
            c(&ThemePalette::text) },
        { "checked, disabled", true, true, c(&ThemePalette::accent, 0.5f), c(&ThemePalette::accent, 0.5f),
            c(&ThemePalette::on_accent, 0.5f), c(&ThemePalette::text_muted) },
        { "unchecked", false, false, c(&ThemePalette::input_border), control_surface_color(t.app()), std::nullopt,
            c(&ThemePalette::text) },
        { "unchecked, disabled", false, true, c(&ThemePalette::input_border, 0.5f), control_surface_color(t.app()),
            std::nullopt, c(&ThemePalette::text_muted) },
    } };
    for (auto const& [name, on, disabled, border, fill, mark, text] : cases) {
        SCOPED_TRACE(name);
        checked[0] = on;
        show([disabled](Checkbox c) { return std::move(c).with_disabled(disabled).with_label("Label"); });
        auto const drawn = box_quad("a");
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->border_color, border);
        EXPECT_EQ(drawn->border_widths, (gui::Edges<gui::Pixels> { 1, 1, 1, 1 }));
        EXPECT_EQ(std::get<gui::Hsla>(drawn->background), fill);
        auto const sprites = marks();
        // An unchecked box has no sprite, which is turned into an empty value so that it compares
        // with the empty `mark` of its case.
        EXPECT_EQ(sprites.empty() ? std::nullopt : std::optional(sprites[0].color), mark);
        auto const* row_element = t.element(*window, "a");
        EXPECT_EQ(row_element->text_style.color, text);
        // Box "b" below casts its own.
        bool const shadowed = std::any_of(window->scene().primitives.begin(), window->scene().primitives.end(),
            [below = row("b").origin.y](gui::Primitive const& p) {
                auto const* shadow = std::get_if<gui::Shadow>(&p.kind);
                return shadow && shadow->bounds.origin.y < below;
            });
        EXPECT_EQ(shadowed, !disabled);
    }
}

// The two presets take the fill from different roles: the surface itself in Light, and the border
// colour of inputs at 0.3 opacity in Dark.
TEST_F(CheckboxTest, AnUncheckedBoxIsFilledWithTheSurfaceInALightPresetAndAFaintBorderInADarkOne)
{
    for (auto const preset : { ThemePreset::Light, ThemePreset::Dark }) {
        // The preset is set before the window is opened and before the expected colour is looked
        // up, so both read the same palette.
        set_theme_preset(preset, t.app());
        SCOPED_TRACE(std::string(theme_preset_name(preset)));
        show();
        auto const expected = preset == ThemePreset::Light
            ? theme_color(&ThemePalette::surface, t.app())
            : theme_color(&ThemePalette::input_border, t.app()).opacity(0.3f);
        EXPECT_EQ(std::get<gui::Hsla>(box_quad("a").value().background), expected);
    }
}

} // namespace
} // namespace kovex::kit
