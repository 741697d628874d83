// The kit's state style setters through the headless harness: what an element looks like while
// the pointer is over it, while it is pressed, while its group is hovered and while the
// keyboard focus is on it, in the colours of the theme active when it was built.
#include "kit_harness.h"

#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/focus.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::kit {
namespace {

using gui::px;
using Role = std::uint32_t ThemePalette::*;
using Setter = std::function<gui::Div(gui::Div, gui::App&)>;

// Any preset, the classic ones included.
void apply(ThemePreset preset, gui::App& app)
{
    // Switched on first, so that the classic presets are already allowed when the preset is set.
    set_classic_themes(true);
    set_theme_preset(preset, app);
}

// The role is a pointer to one of the palette's colour members, read from the theme active in the
// app at the time of the call. Expected colours must therefore be made after apply().
gui::Hsla role_color(Role role, gui::App& app)
{
    return rgb_to_hsla(palette_role(role, app));
}

// What the setters can change of an element, as the last frame resolved it.
struct Look {
    // Unset stays apart from set here: an element without a background differs from one with a
    // transparent fill. A setter that changes a property not listed would go unnoticed, so a new
    // property has to be added here, in look_of() and in over(), and in PrintTo() to be seen in
    // failures.
    std::optional<gui::Fill> background;
    std::optional<gui::Hsla> border_color;
    std::optional<float> opacity;
    std::vector<gui::BoxShadow> shadows;
    gui::Hsla text;
    bool underline { false };
    gui::Visibility visibility { gui::Visibility::Visible };

    // Compares the floats exactly, so the expected colours must be computed in the same way as the
    // kit's or be exact results.
    bool operator==(Look const&) const = default;
};

void print_color(gui::Hsla c, std::ostream& out)
{
    out << "hsla(" << c.h << ", " << c.s << ", " << c.l << ", " << c.a << ")";
}

// Found by GoogleTest through the namespace of Look. It gives the number of shadows and the word
// gradient without their details, so two looks that differ only there print the same text.
void PrintTo(Look const& look, std::ostream* out)
{
    *out << "{ background ";
    if (!look.background)
        *out << "none";
    else if (auto const* solid = std::get_if<gui::Hsla>(&*look.background))
        print_color(*solid, *out);
    else
        *out << "gradient";
    *out << ", border ";
    if (look.border_color)
        print_color(*look.border_color, *out);
    else
        *out << "none";
    *out << ", opacity " << (look.opacity ? std::to_string(*look.opacity) : "none") << ", " << look.shadows.size()
         << " shadows, text ";
    print_color(look.text, *out);
    *out << (look.underline ? " underlined" : "") << (look.visibility == gui::Visibility::Hidden ? ", hidden }" : " }");
}

// The element as the last frame recorded it; a test that looks for one not drawn fails.
gui::RenderedElement const& drawn(gui::TestApp& t, gui::Window& window, gui::ElementId const& id)
{
    // A null pointer becomes an exception, which GoogleTest reports as a failure of the test, and
    // so callers can use the reference without a check.
    if (auto const* element = t.element(window, id))
        return *element;
    throw std::runtime_error("an element looked at was not drawn");
}

// The text colour and underline come from the element's resolved text style, the rest from its own
// style. Everything is copied, so a look can be kept while later frames are drawn.
Look look_of(gui::TestApp& t, gui::Window& window, gui::ElementId const& id)
{
    auto const& element = drawn(t, window, id);
    auto const& style = element.style;
    return { style.background, style.border_color, style.opacity, style.box_shadow, element.text_style.color,
        element.text_style.underline, style.visibility };
}

// The look with what the partial style sets put over it.
Look over(Look look, gui::StyleRefinement const& changes)
{
    // A field that is unset in the changes leaves the look as it was, so an empty refinement gives
    // back the same look. That is how the cases of setters that should do nothing are written.
    if (changes.background)
        look.background = changes.background;
    if (changes.border_color)
        look.border_color = changes.border_color;
    if (changes.opacity)
        look.opacity = changes.opacity;
    // The shadow list is replaced as a whole and not added to.
    if (changes.box_shadow)
        look.shadows = *changes.box_shadow;
    if (changes.text.color)
        look.text = *changes.text.color;
    if (changes.text.underline)
        look.underline = *changes.text.underline;
    if (changes.visibility)
        look.visibility = *changes.visibility;
    return look;
}

// Every case's element before the setter: a filled, bordered, half-transparent box with text.
gui::Hsla const base_fill = gui::hsla(0.1f, 0.2f, 0.3f, 1);
// Fill, border and text have colours of their own, so a setter that paints the wrong one of them
// gives a look that does not match.
gui::Hsla const base_border = gui::hsla(0.4f, 0.5f, 0.6f, 1);
gui::Hsla const base_text = gui::hsla(0.7f, 0.8f, 0.9f, 1);

// The opacity of 0.5 differs from the 0.85, 0.9 and 1 that the dimming setters are expected to
// give, so each of them shows as a change.
gui::Div base_box(gui::ElementId id)
{
    return gui::div()
        .id(std::move(id))
        .w(px(120))
        .h(px(20))
        .bg(base_fill)
        .border(px(1))
        .border_color(base_border)
        .opacity(0.5f)
        .text_color(base_text);
}

// What look_of() must give for base_box() with no state on it, so the two have to change together.
// It stands below the colours because variables of one file are initialised in the order they are
// defined.
Look const base_look { gui::Fill(base_fill), base_border, 0.5f, {}, base_text, false, gui::Visibility::Visible };

// One setter and what it should do: the setter is run on base_box() when a frame is built, and
// changes holds the expected difference, laid over base_look by over().
struct StateCase {
    std::string name;
    Setter setter;
    gui::StyleRefinement changes;
};

// The place in the list is part of the id, so a test can find a case's element again by its index
// alone.
gui::ElementId case_id(std::size_t index)
{
    return gui::ElementId("case", index);
}

// The cases stacked in a column, rebuilt at every frame.
gui::Window& draw_cases(gui::TestApp& t, std::vector<StateCase> const& cases)
{
    // The boxes are 20 px high, so five cases need 100 px and get a window of 140. The callback
    // refers to the caller's cases and runs again as the pointer moves, so the list must live as
    // long as the window is used.
    return t.draw({ 200, static_cast<float>(cases.size() * 20 + 40) }, [&] {
        auto column = gui::div().size_full().flex().flex_col();
        for (std::size_t i = 0; i < cases.size(); ++i)
            column.child(cases[i].setter(base_box(case_id(i)), t.app()));
        return column;
    });
}

gui::Point<gui::Pixels> middle_of(gui::TestApp& t, gui::Window& window, gui::ElementId const& id)
{
    // Taken from the last frame. value() throws when the element was not drawn, which fails the
    // test.
    return t.bounds(window, id).value().center();
}

// A point beside every case.
constexpr gui::Point<gui::Pixels> outside { 190, 0 };

// The expected colours are read from the app's theme here, while the setters read it when the
// element is built. Both must see the same theme, so the list is made after the preset is set and
// before the window is drawn.
std::vector<StateCase> hover_cases(gui::App& app)
{
    // With a lightness of 0.5 the swatch is expected to get a fill of 0.55, a border of 0.35 and a
    // faint shadow, with its hue and saturation kept.
    auto const swatch = gui::hsla(0.6f, 0.5f, 0.5f, 1);
    // The alpha of 0.8 has to come through unchanged, so a setter that made a given fill opaque
    // would be caught.
    auto const given_fill = gui::hsla(0.25f, 0.5f, 0.4f, 0.8f);
    auto const given_text = gui::hsla(0.75f, 0.3f, 0.2f, 1);
    // The link variant adds an underline, with a fill or without one. Variants 0 and 4 with no
    // colour are expected to change nothing.
    auto const link = pill_variant_link;
    // Every entry names just the properties its setter may touch, since over() leaves the others
    // as they are in base_look. The last entry sets two hover styles on one element and expects
    // the border alone: the second takes the place of the first and is not merged with it.
    return {
        { "hover_bg", [](gui::Div d, gui::App& app) { return hover_bg(std::move(d), app); },
            gui::styled().bg(role_color(&ThemePalette::hover_bg, app)) },
        { "hover_text", [](gui::Div d, gui::App& app) { return hover_text(std::move(d), app); },
            gui::styled().text_color(role_color(&ThemePalette::text, app)) },
        { "hover_bg_text", [](gui::Div d, gui::App& app) { return hover_bg_text(std::move(d), app); },
            gui::styled()
                .bg(role_color(&ThemePalette::hover_bg, app))
                .text_color(role_color(&ThemePalette::text, app)) },
        { "hover_secondary", [](gui::Div d, gui::App& app) { return hover_secondary(std::move(d), app); },
            gui::styled()
                .bg(role_color(&ThemePalette::secondary_active, app))
                .text_color(role_color(&ThemePalette::text, app)) },
        { "hover_fill_down_text", [](gui::Div d, gui::App& app) { return hover_fill_down_text(std::move(d), app); },
            gui::styled()
                .bg(role_color(&ThemePalette::hover_bg, app))
                .text_color(role_color(&ThemePalette::down, app)) },
        { "hover_down_fill", [](gui::Div d, gui::App& app) { return hover_down_fill(std::move(d), app); },
            gui::styled().bg(role_color(&ThemePalette::down_bg, app)) },
        { "hover_accent_tint", [](gui::Div d, gui::App& app) { return hover_accent_tint(std::move(d), app); },
            gui::styled().bg(role_color(&ThemePalette::accent, app).opacity(0.35f)) },
        { "hover_popover_tint", [](gui::Div d, gui::App& app) { return hover_popover_tint(std::move(d), app); },
            gui::styled().bg(role_color(&ThemePalette::popover, app).opacity(0.85f)) },
        { "hover_text_muted", [](gui::Div d, gui::App& app) { return hover_text_muted(std::move(d), app); },
            gui::styled().text_color(role_color(&ThemePalette::text_muted, app)) },
        { "hover_border", [](gui::Div d, gui::App& app) { return hover_border(std::move(d), app); },
            gui::styled().border_color(role_color(&ThemePalette::border, app)) },
        { "hover_border_input", [](gui::Div d, gui::App& app) { return hover_border_input(std::move(d), app); },
            gui::styled().border_color(role_color(&ThemePalette::input_border, app)) },
        { "hover_border_muted", [](gui::Div d, gui::App& app) { return hover_border_muted(std::move(d), app); },
            gui::styled().border_color(role_color(&ThemePalette::text_muted, app)) },
        { "hover_dim", [](gui::Div d, gui::App&) { return hover_dim(std::move(d)); }, gui::styled().opacity(0.9f) },
        { "hover_dim_more", [](gui::Div d, gui::App&) { return hover_dim_more(std::move(d)); },
            gui::styled().opacity(0.85f) },
        { "hover_opaque", [](gui::Div d, gui::App&) { return hover_opaque(std::move(d)); },
            gui::styled().opacity(1.0f) },
        { "hover_bg_rgb", [](gui::Div d, gui::App&) { return hover_bg_rgb(std::move(d), 0x336699); },
            gui::styled().bg(rgb_to_hsla(0x336699)) },
        { "hover_border_rgb", [](gui::Div d, gui::App&) { return hover_border_rgb(std::move(d), 0x996633); },
            gui::styled().border_color(rgb_to_hsla(0x996633)) },
        { "hover_fill_or_underline with a colour",
            [](gui::Div d, gui::App&) { return hover_fill_or_underline(std::move(d), 0x336699, 0); },
            gui::styled().bg(rgb_to_hsla(0x336699)) },
        { "hover_fill_or_underline with a colour, link",
            [link](gui::Div d, gui::App&) { return hover_fill_or_underline(std::move(d), 0x336699, link); },
            gui::styled().bg(rgb_to_hsla(0x336699)).underline() },
        { "hover_fill_or_underline, link",
            [link](gui::Div d, gui::App&) { return hover_fill_or_underline(std::move(d), std::nullopt, link); },
            gui::styled().underline() },
        { "hover_fill_or_underline, variant 0",
            [](gui::Div d, gui::App&) { return hover_fill_or_underline(std::move(d), std::nullopt, 0); },
            gui::styled() },
        { "hover_fill_or_underline, variant 4",
            [](gui::Div d, gui::App&) { return hover_fill_or_underline(std::move(d), std::nullopt, 4); },
            gui::styled() },
        { "hover_secondary_fill", [](gui::Div d, gui::App& app) { return hover_secondary_fill(std::move(d), app); },
            gui::styled().bg(role_color(&ThemePalette::secondary_hover, app)) },
        { "hover_fill_faint", [](gui::Div d, gui::App& app) { return hover_fill_faint(std::move(d), app); },
            gui::styled().bg(role_color(&ThemePalette::hover_bg, app).opacity(0.7f)) },
        { "hover_fill_given",
            [given_fill](gui::Div d, gui::App&) { return hover_fill_given(std::move(d), given_fill); },
            gui::styled().bg(given_fill) },
        { "hover_fill_text_given",
            [=](gui::Div d, gui::App&) { return hover_fill_text_given(std::move(d), given_fill, given_text); },
            gui::styled().bg(given_fill).text_color(given_text) },
        { "hover_swatch", [swatch](gui::Div d, gui::App&) { return hover_swatch(std::move(d), swatch); },
            gui::styled()
                .bg(gui::hsla(0.6f, 0.5f, 0.55f, 1))
                .border_color(gui::hsla(0.6f, 0.5f, 0.35f, 1))
                .shadow(std::vector<gui::BoxShadow> { { gui::hsla(0, 0, 0, 0.05f), { 0, 1 }, 2, 0 } }) },
        { "a second hover setter replaces the first",
            [](gui::Div d, gui::App& app) { return hover_border(hover_bg(std::move(d), app), app); },
            gui::styled().border_color(role_color(&ThemePalette::border, app)) },
    };
}

// Under each preset in turn: the cases built in its colours, drawn in a window of their own, and
// `check(t, window, cases, case_label)` with a label naming the case and the preset.
template<typename Check>
void check_cases_under(
    std::initializer_list<ThemePreset> presets, std::vector<StateCase> (*make_cases)(gui::App&), Check check)
{
    // Stands outside the loop, so it outlives the app of each round.
    testing::ThemeGuard theme;
    for (auto const preset : presets) {
        // A new app for each preset, so neither the pointer's place nor a pressed button carries
        // over to the next one.
        gui::TestApp t;
        apply(preset, t.app());
        // Made after the preset is applied, because the expected colours are fixed at this point.
        // The list is declared before the window, which reads it at each frame, and lives until
        // the check has returned.
        auto const cases = make_cases(t.app());
        auto& window = draw_cases(t, cases);
        // Refers to the list and the preset of this round, so it is for use inside the check and
        // not to be kept.
        auto const label
            = [&](std::size_t i) { return cases[i].name + " under " + std::string(theme_preset_name(preset)); };
        check(t, window, cases, label);
    }
}

TEST(HoverStyles, EachSetterChangesOnlyItsPropertiesWhileThePointerIsOver)
{
    // A light preset and another one, so a colour written into a setter and not read from the
    // theme would fail under at least one where the two palettes differ.
    check_cases_under({ ThemePreset::Light, ThemePreset::Nord }, hover_cases,
        [](gui::TestApp& t, gui::Window& window, std::vector<StateCase> const& cases, auto const& label) {
            // At x 190 the pointer is right of the boxes, which are 120 px wide, so no case is
            // hovered while the plain looks are checked.
            t.mouse_move(window, outside);
            for (std::size_t i = 0; i < cases.size(); ++i)
                EXPECT_EQ(look_of(t, window, case_id(i)), base_look) << label(i) << ": not hovered";
            for (std::size_t i = 0; i < cases.size(); ++i) {
                // The boxes touch one another, so each move goes straight from one to the next,
                // and the check after it shows that the hover left the box before.
                t.mouse_move(window, middle_of(t, window, case_id(i)));
                EXPECT_EQ(look_of(t, window, case_id(i)), over(base_look, cases[i].changes)) << label(i);
                if (i > 0) {
                    EXPECT_EQ(look_of(t, window, case_id(i - 1)), base_look) << label(i) << ": the one left behind";
                }
            }
        });
}

// Like hover_cases(), to be called once the preset is set, for the setters that act while the
// button is down.
std::vector<StateCase> pressed_cases(gui::App& app)
{
    auto const swatch = gui::hsla(0.6f, 0.5f, 0.5f, 1);
    auto const given_fill = gui::hsla(0.25f, 0.5f, 0.4f, 0.8f);
    auto const given_text = gui::hsla(0.75f, 0.3f, 0.2f, 1);
    // The faded fill keeps its colour and has its alpha multiplied by 0.4: 0.5 becomes 0.2. The
    // gradient's stops follow the same rule, 1 to 0.4 and 0.5 to 0.2.
    auto const solid = gui::hsla(0.2f, 0.4f, 0.6f, 0.5f);
    auto const gradient
        = gui::linear_gradient(90, { gui::hsla(0, 1, 0.5f, 1), 0 }, { gui::hsla(0.6f, 1, 0.5f, 0.5f), 1 });
    // The pressed swatch goes darker than the hovered one: from a lightness of 0.5 the fill
    // becomes 0.4 and the border 0.25.
    return {
        { "pressed_secondary", [](gui::Div d, gui::App& app) { return pressed_secondary(std::move(d), app); },
            gui::styled().bg(role_color(&ThemePalette::secondary_active, app)) },
        { "pressed_fill_text_given",
            [=](gui::Div d, gui::App&) { return pressed_fill_text_given(std::move(d), given_fill, given_text); },
            gui::styled().bg(given_fill).text_color(given_text) },
        { "pressed_swatch", [swatch](gui::Div d, gui::App&) { return pressed_swatch(std::move(d), swatch); },
            gui::styled().bg(gui::hsla(0.6f, 0.5f, 0.4f, 1)).border_color(gui::hsla(0.6f, 0.5f, 0.25f, 1)) },
        { "pressed_fill_faded, solid",
            [solid](gui::Div d, gui::App&) { return pressed_fill_faded(std::move(d), solid); },
            gui::styled().bg(gui::hsla(0.2f, 0.4f, 0.6f, 0.2f)) },
        { "pressed_fill_faded, gradient",
            [gradient](gui::Div d, gui::App&) { return pressed_fill_faded(std::move(d), gradient); },
            gui::styled().bg(
                gui::linear_gradient(90, { gui::hsla(0, 1, 0.5f, 0.4f), 0 }, { gui::hsla(0.6f, 1, 0.5f, 0.2f), 1 })) },
    };
}

TEST(PressedStyles, ShowWhileTheButtonIsDownAndNotOnHoverAlone)
{
    check_cases_under({ ThemePreset::Dark, ThemePreset::SolarizedLight }, pressed_cases,
        [](gui::TestApp& t, gui::Window& window, std::vector<StateCase> const& cases, auto const& label) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                auto const middle = middle_of(t, window, case_id(i));
                // Hovering comes first and must change nothing, so the change after the press is
                // due to the button and not to the pointer's arrival.
                t.mouse_move(window, middle);
                EXPECT_EQ(look_of(t, window, case_id(i)), base_look) << label(i) << ": hovered";
                t.mouse_down(window, middle);
                EXPECT_EQ(look_of(t, window, case_id(i)), over(base_look, cases[i].changes)) << label(i) << ": pressed";
                t.mouse_up(window, middle);
                // The pointer is still over the box at this point, so the plain look shows that
                // the release alone ends the state.
                EXPECT_EQ(look_of(t, window, case_id(i)), base_look) << label(i) << ": released";
            }
        });
}

TEST(StateStyles, ColoursFollowTheThemeActiveWhenTheElementIsBuilt)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    // The setters run inside the callback, so each frame takes its colours from the theme active
    // when it is built.
    auto& window = t.draw({ 200, 100 }, [&] {
        return gui::div()
            .size_full()
            .flex()
            .flex_col()
            .child(hover_bg_text(gui::div().id("row").h(px(20)), t.app()))
            .child(hover_fill_faint(gui::div().id("item").h(px(20)), t.app()));
    });
    // Moves the pointer and then reads the frame that followed. The row's values are copied into
    // the pair, since the reference is to the recorded frame.
    auto const hovered_row = [&] {
        t.mouse_move(window, middle_of(t, window, "row"));
        auto const& row = drawn(t, window, "row");
        return std::pair { row.style.background, row.text_style.color };
    };
    auto const hovered_item = [&] {
        t.mouse_move(window, middle_of(t, window, "item"));
        return drawn(t, window, "item").style.background;
    };
    // Both palettes are taken from the presets themselves, so they can be compared whichever theme
    // is active.
    auto const& dark = preset_palette(ThemePreset::Dark);
    auto const& light = preset_palette(ThemePreset::Light);
    // No preset has been set yet in this test, so the first frames are expected in the Dark
    // colours.
    EXPECT_EQ(hovered_row(), std::pair(std::optional(gui::Fill(rgb_to_hsla(dark.hover_bg))), rgb_to_hsla(dark.text)));
    // The item is hovered last, so the check right after the theme change still finds it hovered,
    // in the old colours.
    EXPECT_EQ(hovered_item(), gui::Fill(rgb_to_hsla(dark.hover_bg).opacity(0.7f)));

    set_theme_preset(ThemePreset::Light, t.app());
    EXPECT_EQ(drawn(t, window, "item").style.background, gui::Fill(rgb_to_hsla(dark.hover_bg).opacity(0.7f)))
        << "the drawn frame is not recoloured";
    // Setting the theme does not redraw this window by itself. The refresh asks for a new frame,
    // and running until parked lets it be built.
    window.refresh();
    t.run_until_parked();
    EXPECT_EQ(hovered_item(), gui::Fill(rgb_to_hsla(light.hover_bg).opacity(0.7f)));
    EXPECT_EQ(hovered_row(), std::pair(std::optional(gui::Fill(rgb_to_hsla(light.hover_bg))), rgb_to_hsla(light.text)));
}

TEST(GroupHoverStyles, ShowWhileAnyElementOfTheGroupIsHovered)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    apply(ThemePreset::TokyoNight, t.app());
    // Read after the preset is applied, so it is the muted text colour of the same theme the
    // setters use.
    auto const muted = gui::Fill(role_color(&ThemePalette::text_muted, t.app()));
    // What the element looks like while its group is hovered. Before that it is 6 by 8 px without
    // a fill in every case.
    struct Case {
        char const* name;
        std::function<gui::Div(gui::Div, std::string)> setter;
        gui::Size<gui::Pixels> hovered_size;
        std::optional<gui::Fill> hovered_fill;
        gui::Visibility hovered_visibility;
    };
    // Every grip is 6 by 8 px, hidden ones included.
    std::array<Case, 4> const cases { {
        { "grip across",
            [&t](gui::Div d, std::string g) { return group_hover_grip(std::move(d), std::move(g), true, t.app()); },
            { 2, 8 }, muted, gui::Visibility::Visible },
        { "grip along",
            [&t](gui::Div d, std::string g) { return group_hover_grip(std::move(d), std::move(g), false, t.app()); },
            { 6, 2 }, muted, gui::Visibility::Visible },
        { "muted fill",
            [&t](gui::Div d, std::string g) { return group_hover_fill_muted(std::move(d), std::move(g), t.app()); },
            { 6, 8 }, muted, gui::Visibility::Visible },
        { "visible",
            [](gui::Div d, std::string g) { return group_hover_visible(std::move(d).invisible(), std::move(g)); },
            { 6, 8 }, std::nullopt, gui::Visibility::Visible },
    } };
    // The grips are built at each frame by setters that take the app by reference, and the list
    // they come from stays in scope to the end of the test.
    auto& window = t.draw({ 200, 200 }, [&] {
        auto column = gui::div().size_full().flex().flex_col();
        // A group name of its own for each row, so that hovering one row leaves the grips of the
        // others alone. With a shared name the check of the previous grip would fail.
        for (std::size_t i = 0; i < cases.size(); ++i) {
            auto const group = "group-" + std::to_string(i);
            // The row is 30 px high and the grip 8, and items_start keeps the grip at its own
            // height where a stretched one would fill the row.
            column.child(gui::div()
                             .id(gui::ElementId("row", i))
                             .group(group)
                             .h(px(30))
                             .w(px(100))
                             .flex()
                             .items_start()
                             .child(cases[i].setter(gui::div().id(case_id(i)).w(px(6)).h(px(8)), group)));
        }
        return column;
    });
    // Four rows of 30 px end at 120 and are 100 px wide, so this point is outside them both ways.
    t.mouse_move(window, { 150, 190 });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A hidden grip still takes its room, so the size is the same for the last case too.
        EXPECT_EQ(t.bounds(window, case_id(i))->size, (gui::Size<gui::Pixels> { 6, 8 })) << cases[i].name;
        EXPECT_FALSE(drawn(t, window, case_id(i)).style.background) << cases[i].name;
    }
    // Index 3 is the case that starts invisible, so this depends on the order of the list above.
    EXPECT_EQ(drawn(t, window, case_id(3)).style.visibility, gui::Visibility::Hidden);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The row's far end: the group is hovered, not the grip itself.
        auto const row = t.bounds(window, gui::ElementId("row", i)).value();
        // 5 px from the right end of a 100 px row, while the grip takes up the first 6 px.
        t.mouse_move(window, { row.right() - 5, row.center().y });
        auto const& grip = drawn(t, window, case_id(i));
        // Across, the width goes from 6 to 2 and the height stays 8. Along, the height goes from 8
        // to 2 and the width stays 6.
        EXPECT_EQ(grip.bounds.size, cases[i].hovered_size) << cases[i].name;
        EXPECT_EQ(grip.style.background, cases[i].hovered_fill) << cases[i].name;
        EXPECT_EQ(grip.style.visibility, cases[i].hovered_visibility) << cases[i].name;
        if (i > 0) {
            // The pointer has gone on to the next row, so the grip before it must be back at its
            // full size.
            EXPECT_EQ(t.bounds(window, case_id(i - 1))->size, (gui::Size<gui::Pixels> { 6, 8 }))
                << cases[i - 1].name << " after its row";
        }
    }
}

TEST(GroupHoverStyles, ACloseButtonShowsWithItsCardAndTakesItsOwnHoverAndPress)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    apply(ThemePreset::Light, t.app());
    auto& window = t.draw({ 300, 100 }, [&] {
        // Hover and press styles sit on the same element. While the button is down both apply, and
        // the pressed fill has to win.
        auto close
            = pressed_secondary(hover_secondary_fill(gui::div().id("close").w(px(20)).h(px(20)), t.app()), t.app());
        // The holder follows the group and the button inside it has its own states, so hovering
        // the card shows the button without filling it.
        auto holder = group_hover_visible(gui::div().id("holder").invisible().child(std::move(close)), "card");
        // The 20 px button is pushed to the right end of a 200 px card, which leaves most of the
        // card free to be hovered without touching it.
        return gui::div().size_full().child(
            gui::div().id("card").group("card").w(px(200)).h(px(60)).flex().justify_end().child(std::move(holder)));
    });
    // Both lambdas look at the last recorded frame, so they are called again after each move of
    // the pointer.
    auto const holder_visible = [&] { return drawn(t, window, "holder").style.visibility == gui::Visibility::Visible; };
    auto const close_fill = [&] { return drawn(t, window, "close").style.background; };
    auto const secondary_hover = gui::Fill(role_color(&ThemePalette::secondary_hover, t.app()));
    auto const secondary_active = gui::Fill(role_color(&ThemePalette::secondary_active, t.app()));

    // The card is 200 by 60 px at the window's corner, so this point is to the right of it and
    // below it.
    t.mouse_move(window, { 250, 80 });
    EXPECT_FALSE(holder_visible()) << "outside the card";
    t.mouse_move(window, { 20, 30 });
    EXPECT_TRUE(holder_visible()) << "inside the card";
    EXPECT_FALSE(close_fill()) << "the card is hovered, not the button";
    auto const button = middle_of(t, window, "close");
    t.mouse_move(window, button);
    EXPECT_EQ(close_fill(), secondary_hover);
    t.mouse_down(window, button);
    EXPECT_EQ(close_fill(), secondary_active);
    t.mouse_up(window, button);
    // The pointer has not moved since the press, so the button goes back to its hover fill and not
    // to no fill.
    EXPECT_EQ(close_fill(), secondary_hover);
}

TEST(FocusVisibleStyles, ShowOnKeyboardFocusAndLeaveTheLayoutAlone)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    apply(ThemePreset::CatppuccinMocha, t.app());
    auto const ring = role_color(&ThemePalette::focus_ring, t.app());
    // The handles live outside the callback, so every frame ties its elements to the same three,
    // and the focus stays where it was when the page is built again.
    gui::FocusHandle ringed;
    gui::FocusHandle bordered;
    gui::FocusHandle borderless;
    auto& window = t.draw({ 300, 200 }, [&] {
        return gui::div()
            .size_full()
            .flex()
            .flex_col()
            .gap_y(px(10))
            .child(focus_visible_ring(gui::div().id("ringed").w(px(100)).h(px(20)).track_focus(ringed), t.app()))
            .child(focus_visible_border(
                gui::div().id("bordered").w(px(100)).h(px(20)).border(px(1)).track_focus(bordered), t.app()))
            .child(focus_visible_border(
                gui::div().id("borderless").w(px(100)).h(px(20)).track_focus(borderless), t.app()));
    });
    auto const bounds = [&](char const* id) { return t.bounds(window, id).value(); };
    // Measured before any focus, for the later check that the ring leaves the layout as it was.
    auto const ringed_bounds = bounds("ringed");
    // Compares bounds exactly and gives the first quad that matches, or nothing when the element
    // painted none.
    auto const quad_of = [&](gui::Bounds const& of) -> std::optional<gui::Quad> {
        for (auto const& primitive : window.scene().primitives)
            if (auto const* quad = std::get_if<gui::Quad>(&primitive.kind); quad && quad->bounds == of)
                return *quad;
        return std::nullopt;
    };
    // Collects the shadows of the whole scene, so an empty list means that no element at all shows
    // a ring.
    auto const shadows = [&] {
        std::vector<gui::Shadow> found;
        for (auto const& primitive : window.scene().primitives)
            if (auto const* shadow = std::get_if<gui::Shadow>(&primitive.kind))
                found.push_back(*shadow);
        return found;
    };

    // The click gives the focus without the ring, so the same element can be seen focused in both
    // ways.
    t.click(window, "ringed");
    EXPECT_TRUE(ringed.is_focused(window));
    EXPECT_TRUE(drawn(t, window, "ringed").style.box_shadow.empty()) << "a pointer focus shows no ring";

    // Three elements take the focus, so from the first one three tabs pass the other two and come
    // back to it, this time by keyboard.
    t.press(window, "tab");
    t.press(window, "tab");
    t.press(window, "tab");
    // An assertion, since the checks after it look at the ring and mean nothing if the focus is
    // elsewhere.
    ASSERT_TRUE(ringed.is_focused(window)) << "Tab went round to it";
    // The ring is a shadow with no offset and no blur and a spread of 2 px, and a shadow takes no
    // part in the layout.
    EXPECT_EQ(drawn(t, window, "ringed").style.box_shadow, (std::vector<gui::BoxShadow> { { ring, { 0, 0 }, 0, 2 } }));
    EXPECT_EQ(bounds("ringed"), ringed_bounds) << "the ring takes no room";
    auto const painted = shadows();
    ASSERT_EQ(painted.size(), 1u);
    // The spread is added on both sides: an element of 100 by 20 px gets a ring of 104 by 24,
    // starting 2 px further left and up.
    EXPECT_EQ(painted[0].bounds,
        (gui::Bounds { { ringed_bounds.left() - 2, ringed_bounds.top() - 2 },
            { ringed_bounds.size.width + 4, ringed_bounds.size.height + 4 } }))
        << "drawn 2 px outside the element";
    EXPECT_EQ(painted[0].color, ring);
    EXPECT_EQ(painted[0].blur_radius, 0);

    t.press(window, "tab");
    ASSERT_TRUE(bordered.is_focused(window));
    EXPECT_TRUE(shadows().empty()) << "the ring left with the focus";
    // Checked twice, in the style and in the painted quad, because the colour in the style shows
    // only where a border has a width.
    EXPECT_EQ(drawn(t, window, "bordered").style.border_color, ring);
    auto const bordered_quad = quad_of(bounds("bordered"));
    ASSERT_TRUE(bordered_quad);
    EXPECT_EQ(bordered_quad->border_color, ring);
    // The width is still the element's own 1 px: focus changes the colour and nothing else, so the
    // content does not shift.
    EXPECT_EQ(bordered_quad->border_widths.top, 1);

    t.press(window, "tab");
    ASSERT_TRUE(borderless.is_focused(window));
    EXPECT_EQ(drawn(t, window, "borderless").style.border_color, ring);
    auto const borderless_quad = quad_of(bounds("borderless"));
    // An element without a fill or a border may paint no quad at all, so both that and a quad with
    // zero widths are accepted.
    EXPECT_TRUE(!borderless_quad || borderless_quad->border_widths == gui::Edges<gui::Pixels> {})
        << "no border is drawn where the element has no border width";
    EXPECT_EQ(bounds("borderless").size, (gui::Size<gui::Pixels> { 100, 20 }));
}

} // namespace
} // namespace kovex::kit
