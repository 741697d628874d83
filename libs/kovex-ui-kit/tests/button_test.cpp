// The button: its record and builders, the colours of its variants in every mode, and, through
// the headless harness, its sizes, its look by variant and state, the pointer and the keys, the
// hover fade, the focus ring, the tooltip and the snapshots of every variant.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/button.h>
#include <kovex/kit/prim/button_colors.h>
#include <kovex/kit/prim/painted_bounds.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>
#include <gui/elements/svg.h>
#include <gui/window.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

// Pins what a caller gets without setting anything. A changed default would alter buttons across
// the interface with no change where they are built, so it has to show up here first.
TEST(ButtonRecord, AButtonBuiltWithAnIdAloneHasEveryDefault)
{
    auto const button = new_button("save");
    EXPECT_EQ(button.id, gui::ElementId("save"));
    EXPECT_FALSE(button.label);
    EXPECT_FALSE(button.tooltip);
    EXPECT_FALSE(button.icon);
    EXPECT_FALSE(button.on_click);
    EXPECT_FALSE(button.on_hover);
    EXPECT_EQ(button.tab_index, 0);
    EXPECT_TRUE(button.tab_stop);
    EXPECT_FALSE(button.disabled || button.selected || button.outline || button.loading);
    EXPECT_EQ(button.size, ControlSize::Md);
    EXPECT_EQ(static_cast<int>(button.size), 2) << "text size class 2";
    EXPECT_EQ(button.variant, ButtonVariant::Default);
    EXPECT_EQ(static_cast<int>(button.variant), 0);
    // `style()` holds the caller's own overrides and starts empty, while the base style checked
    // next already carries a shrink of 0. The two are kept apart.
    EXPECT_TRUE(button.style().is_empty());
    EXPECT_EQ(button.base.style().flex_shrink, 0.0f) << "it does not shrink in a crowded row";
    // The id is joined at run time, so the comparison shows that ids are equal by their text and
    // not by the address of a literal.
    EXPECT_EQ(new_button_shared_id(std::string("chat-") + "7").id, gui::ElementId("chat-7"));
}

// Buttons are built anew at each render, so the same name and index must give the same id for a
// button to be recognised from one frame to the next, and different indexes must keep list rows
// apart.
TEST(ButtonRecord, IndexedIdsDifferByIndexAndAgreeOtherwise)
{
    EXPECT_NE(new_button_indexed_id("dock-preset-delete", 1).id, new_button_indexed_id("dock-preset-delete", 2).id);
    EXPECT_EQ(new_button_indexed_id("dock-preset-delete", 1).id, new_button_indexed_id("dock-preset-delete", 1).id);
}

// Weak pointers watch the first label and the first handler's capture without keeping them alive,
// so `expired` proves that the button dropped its last reference when the second one was set.
TEST(ButtonRecord, ALaterLabelOrClickHandlerReplacesAndReleasesTheEarlierOne)
{
    auto first_label = std::weak_ptr<std::string const>();
    auto button = button_label(new_button("go"), "Import");
    first_label = button.label;
    button = button_label(std::move(button), "Done");
    EXPECT_EQ(*button.label, "Done");
    EXPECT_TRUE(first_label.expired());

    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    int second = 0;
    button = on_click(std::move(button), [captured](gui::ClickEvent const&, gui::Window&, gui::App&) { ++*captured; });
    // Leaves the handler's copy as the only owner; without this the pointer could not expire when
    // the handler is replaced.
    captured.reset();
    EXPECT_FALSE(watch.expired()) << "the handler keeps what it captured";
    button = on_click(std::move(button), [&second](gui::ClickEvent const&, gui::Window&, gui::App&) { ++second; });
    EXPECT_TRUE(watch.expired()) << "the first handler is gone with its captures";
    ASSERT_TRUE(button.on_click);
}

// Checks the style values as written, without a window. Heights are given in pixels and divided by
// 14, so Md expects 36 / 14 rems, which a window with a 14 px rem turns back into 36 px.
TEST(ButtonRecord, TheSizeBuilderWritesHeightPaddingAndRadiusInRemsOfFourteenPixels)
{
    struct Case {
        ControlSize size;
        float height;
        float padding;
        // The size left on the button afterwards, which sets its text. It differs from the size
        // asked for: Xs, Sm and Md all end as Sm, and Lg ends as Md.
        ControlSize label;
    };
    for (auto const& [size, height, padding, label] :
        { Case { ControlSize::Xs, 24, 8, ControlSize::Sm }, Case { ControlSize::Sm, 32, 12, ControlSize::Sm },
            Case { ControlSize::Md, 36, 16, ControlSize::Sm }, Case { ControlSize::Lg, 40, 24, ControlSize::Md } }) {
        auto const button = button_size(new_button("b"), size);
        auto const& style = button.style();
        EXPECT_EQ(style.height, gui::Length(gui::rems(height / 14)));
        // The minimum width equals the height, so a very short label never makes the button
        // narrower than a square.
        EXPECT_EQ(style.min_width, gui::Length(gui::rems(height / 14)));
        EXPECT_EQ(style.padding_left, gui::DefiniteLength(gui::rems(padding / 14)));
        EXPECT_EQ(style.padding_right, gui::DefiniteLength(gui::rems(padding / 14)));
        EXPECT_EQ(style.radius_top_left, gui::AbsoluteLength(gui::rems(6.0f / 14)));
        EXPECT_EQ(style.radius_bottom_right, gui::AbsoluteLength(gui::rems(6.0f / 14)));
        EXPECT_EQ(button.size, label);
    }
}

using namespace std::chrono_literals;
using Role = std::uint32_t ThemePalette::*;

// Spells out the four components for failure messages, where a bare mismatch of colours would say
// little.
std::string describe(gui::Hsla color)
{
    return "hsla(" + std::to_string(color.h) + ", " + std::to_string(color.s) + ", " + std::to_string(color.l) + ", "
        + std::to_string(color.a) + ")";
}

std::string describe(ButtonColors const& colors)
{
    return describe(colors.background) + " / " + describe(colors.border) + " / " + describe(colors.text);
}

// Equal but for the float error of a blend that has come all the way.
bool nearly(gui::Hsla a, gui::Hsla b)
{
    // Each component is compared by itself, and hue is not wrapped around: 0 and 1 are the same
    // red but count as different here.
    return std::abs(a.h - b.h) < 1e-5f && std::abs(a.s - b.s) < 1e-5f && std::abs(a.l - b.l) < 1e-5f
        && std::abs(a.a - b.a) < 1e-5f;
}

// Each expected colour is worked out from the palette of the preset in force, not written as a
// number, so changing a palette's colours leaves the test valid while giving a variant another
// role fails it.
TEST(ButtonColors, EveryVariantTakesItsRolesInEveryModeUnderALightAndADarkPreset)
{
    // Declared before the App, so it is destroyed after it; the fixture below keeps the same
    // order.
    testing::ThemeGuard theme;
    gui::TestApp t;
    for (auto const preset : { ThemePreset::Light, ThemePreset::Dark }) {
        set_theme_preset(preset, t.app());
        SCOPED_TRACE(std::string(theme_preset_name(preset)));
        bool const light = preset == ThemePreset::Light;
        auto const c = [&t](Role role, float alpha = 1) { return theme_color(role, t.app()).opacity(alpha); };
        // `factor` is the share of the role's colour, the rest being the surface: 0.9 keeps nine
        // tenths of the role. The alpha is applied after the mix, because mix_rgb works on words
        // without alpha.
        auto const mix = [&t](Role role, float factor, float alpha = 1) {
            return rgb_to_hsla(
                mix_rgb(palette_role(role, t.app()), palette_role(&ThemePalette::surface, t.app()), factor))
                .opacity(alpha);
        };
        // Restates the rule for shades: with an amount of 0.1 the lightness is multiplied by 0.9
        // under the light preset and by 1.1 under the dark one, and the alpha is then set to 0.8
        // in both.
        auto const shade = [light, &t](Role role, float amount) {
            auto shaded = scale_lightness(theme_color(role, t.app()), light ? 1 - amount : 1 + amount);
            shaded.a = 0.8f;
            return shaded;
        };
        // Light takes the surface itself; dark takes the input border already thinned to 0.3. The
        // 0.5 is then applied on top of either.
        auto const surface_half
            = (light ? c(&ThemePalette::surface) : c(&ThemePalette::input_border, 0.3f)).opacity(0.5f);
        auto const clear = gui::hsla(0, 0, 0, 0);
        auto const white = rgb_to_hsla(0xFFFFFF);
        auto const text = c(&ThemePalette::text);
        auto const on_accent = c(&ThemePalette::on_accent);
        auto const accent = c(&ThemePalette::accent);
        auto const accent_hover = c(&ThemePalette::accent_hover);
        auto const accent_active = c(&ThemePalette::accent_active);
        auto const secondary_active = c(&ThemePalette::secondary_active);

        // One variant, solid or outline, in all five modes. The arrays are read by the mode's
        // number, so their order must follow ButtonMode.
        struct Row {
            ButtonVariant variant;
            bool outline;
            // Rest, hover, pressed, selected, disabled.
            std::array<gui::Hsla, 5> backgrounds;
            gui::Hsla border;
            // Only the disabled mode has a border of its own; the other four share `border`.
            gui::Hsla disabled_border;
            // Rest, hover, pressed, selected.
            std::array<gui::Hsla, 4> texts;
        };
        using V = ButtonVariant;
        // Some rows do not follow their neighbours and are easy to "correct" by mistake: solid
        // Success starts from `up` but takes the accent's hover and pressed fills, and outline
        // Link returns to plain accent text when selected while solid Link keeps the active
        // accent.
        std::vector<Row> const rows {
            { V::Default, false,
                { c(&ThemePalette::elevated), c(&ThemePalette::hover_bg), secondary_active, secondary_active,
                    surface_half },
                c(&ThemePalette::input_border), c(&ThemePalette::input_border, 0.5f), { text, text, text, text } },
            { V::Primary, false,
                { accent, accent_hover, accent_active, accent_active, c(&ThemePalette::accent, 0.15f) }, accent,
                c(&ThemePalette::accent, 0.15f), { on_accent, on_accent, on_accent, on_accent } },
            { V::Secondary, false,
                { c(&ThemePalette::secondary), c(&ThemePalette::secondary_hover), secondary_active, secondary_active,
                    c(&ThemePalette::secondary) },
                c(&ThemePalette::border), c(&ThemePalette::secondary), { text, text, text, text } },
            { V::Danger, false,
                { c(&ThemePalette::down), mix(&ThemePalette::down, 0.9f), mix(&ThemePalette::down, 0.8f),
                    mix(&ThemePalette::down, 0.8f), c(&ThemePalette::down, 0.15f) },
                c(&ThemePalette::down), c(&ThemePalette::down, 0.15f), { white, white, white, white } },
            { V::Success, false,
                { c(&ThemePalette::up), accent_hover, accent_active, accent_active, c(&ThemePalette::up, 0.15f) },
                c(&ThemePalette::up), c(&ThemePalette::up, 0.15f), { on_accent, on_accent, on_accent, on_accent } },
            { V::Ghost, false,
                { clear, shade(&ThemePalette::secondary, 0.1f), shade(&ThemePalette::secondary, 0.2f), secondary_active,
                    clear },
                clear, clear, { text, text, text, text } },
            { V::Link, false, { clear, clear, clear, clear, clear }, clear, clear,
                { accent, accent_hover, accent_active, accent_active } },
            { V::Default, true,
                { c(&ThemePalette::input_border, 0.3f), c(&ThemePalette::input_border, 0.5f),
                    c(&ThemePalette::input_border, 0.7f), c(&ThemePalette::input_border, 0.7f),
                    c(&ThemePalette::input_border, 0.15f) },
                c(&ThemePalette::input_border), c(&ThemePalette::input_border, 0.5f), { text, text, text, text } },
            { V::Primary, true,
                { c(&ThemePalette::accent, 0.1f), c(&ThemePalette::accent_hover, 0.2f),
                    c(&ThemePalette::accent_active, 0.4f), c(&ThemePalette::accent_active, 0.4f),
                    c(&ThemePalette::accent, 0.05f) },
                accent, c(&ThemePalette::accent, 0.5f), { accent, accent, accent, accent } },
            { V::Secondary, true,
                { c(&ThemePalette::secondary, 0.1f), c(&ThemePalette::secondary_hover, 0.2f),
                    c(&ThemePalette::secondary_active, 0.4f), c(&ThemePalette::secondary_active, 0.4f),
                    c(&ThemePalette::secondary, 0.05f) },
                c(&ThemePalette::border), c(&ThemePalette::border, 0.5f), { text, text, text, text } },
            { V::Danger, true,
                { c(&ThemePalette::down, 0.1f), mix(&ThemePalette::down, 0.9f, 0.2f),
                    mix(&ThemePalette::down, 0.8f, 0.4f), mix(&ThemePalette::down, 0.8f, 0.4f),
                    c(&ThemePalette::down, 0.05f) },
                c(&ThemePalette::down, 0.4f), c(&ThemePalette::down, 0.2f),
                { c(&ThemePalette::down), c(&ThemePalette::down), c(&ThemePalette::down), c(&ThemePalette::down) } },
            { V::Success, true,
                { c(&ThemePalette::up, 0.1f), c(&ThemePalette::accent_hover, 0.2f),
                    c(&ThemePalette::accent_active, 0.4f), c(&ThemePalette::accent_active, 0.4f),
                    c(&ThemePalette::up, 0.05f) },
                c(&ThemePalette::up, 0.4f), c(&ThemePalette::up, 0.2f),
                { c(&ThemePalette::up), c(&ThemePalette::up), c(&ThemePalette::up), c(&ThemePalette::up) } },
            { V::Ghost, true, { clear, clear, clear, clear, clear }, clear, clear, { text, text, text, text } },
            { V::Link, true, { clear, clear, clear, clear, clear }, clear, clear,
                { accent, accent_hover, accent_active, accent } },
        };
        for (auto const& row : rows) {
            for (int m = 0; m < 5; ++m) {
                auto const mode = static_cast<ButtonMode>(m);
                bool const disabled = mode == ButtonMode::Disabled;
                // Disabled text is the same for every variant, so the rows leave it out. `texts`
                // has four entries, and the conditional is what keeps `at(4)` from being called
                // and throwing.
                ButtonColors const expected { row.backgrounds.at(m), disabled ? row.disabled_border : row.border,
                    disabled ? c(&ThemePalette::text_muted, 0.5f) : row.texts.at(m) };
                auto const colors = button_variant_colors(row.variant, row.outline, mode, t.app());
                // Exact equality, with no tolerance: the expected values go through the same
                // conversions as the button's, so even small float differences would count.
                EXPECT_EQ(colors, expected)
                    << "variant " << int(row.variant) << (row.outline ? " outline" : " solid") << " mode " << m << ": "
                    << describe(colors) << ", expected " << describe(expected);
            }
        }
    }
}

// The first half relies on a fresh App starting under a dark preset, since no preset is set before
// the shades are expected to lighten. Only the last check switches to Light.
TEST(ButtonColors, TheSurfaceMixTakesAFactorAboveOneAsOneAndTheShadeDarkensOnlyUnderALightPreset)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    auto const down = palette_role(&ThemePalette::down, t.app());
    // 1.5 is held to 1, so nothing of the surface is mixed in and the role's colour comes back; 0
    // on the next line gives the surface alone.
    EXPECT_EQ(mix_with_surface(down, 1.5f, t.app()), rgb_to_hsla(down));
    EXPECT_EQ(mix_with_surface(down, 0, t.app()), theme_color(&ThemePalette::surface, t.app()));

    // With a lightness of 0.6, an amount of 0.5 gives 0.6 * 1.5 = 0.9 under the dark preset and
    // 0.6 * 0.5 = 0.3 under Light. An amount of 1 gives 1.2, which is held at 1.
    auto const grey = gui::hsla(0.5f, 0.2f, 0.6f, 1);
    auto const lighter = theme_shade(grey, 0.5f, t.app());
    EXPECT_FLOAT_EQ(lighter.l, 0.9f);
    EXPECT_FLOAT_EQ(lighter.a, 0.8f);
    EXPECT_FLOAT_EQ(theme_shade(grey, 1, t.app()).l, 1) << "clamped";
    set_theme_preset(ThemePreset::Light, t.app());
    EXPECT_FLOAT_EQ(theme_shade(grey, 0.5f, t.app()).l, 0.3f);
}

// Moves each button into the vector, in the order given. A braced initialiser would copy them
// instead, since the elements of an initializer_list are const.
template<typename... B>
std::vector<Button> buttons(B&&... each)
{
    std::vector<Button> all;
    (all.push_back(std::forward<B>(each)), ...);
    return all;
}

// The buttons `make` builds at each render, in a row on a page that counts the presses and
// clicks reaching it, in a window inside the kit's root (a rem of 14 px).
class ButtonTest : public ::testing::Test {
protected:
    // Runs once the members exist, so the App is ready, and before `show` opens a window that
    // needs the fonts to measure text.
    ButtonTest() { testing::load_fonts_and_icons(t); }

    // Opens a new window at each call and points `window` at it. The builder is stored first
    // because the window calls it again at every render, so anything it captures by reference must
    // live as long as renders can happen. An earlier window that renders again would also build
    // the new buttons.
    void show(std::function<std::vector<Button>()> make)
    {
        m_make = std::move(make);
        window = &testing::open_rooted_window(t, { 360, 140 }, [this](gui::Window& w, gui::App& app) {
            auto page = gui::div();
            page.id("page")
                .size_full()
                .flex()
                .flex_row()
                .items_start()
                .gap(gui::px(8))
                .p(gui::px(8))
                .on_mouse_down(gui::MouseButton::Left,
                    [this](gui::MouseDownEvent const&, gui::Window&, gui::App&) { ++page_presses; })
                .on_click([this](gui::ClickEvent const&, gui::Window&, gui::App&) { ++page_clicks; });
            // The buttons are made afresh in this loop and moved into elements, so whatever lasts
            // from frame to frame, such as a fade, cannot live in the Button record.
            for (auto& button : m_make())
                page.child(std::move(button).into_element(w, app));
            return gui::AnyElement(std::move(page));
        });
    }
    // A button counting its clicks and telling its hover changes.
    Button counted(char const* id)
    {
        // The label repeats the id. All buttons made here share the fixture's counters, so a test
        // with two of them cannot tell from `clicks` which one was pressed.
        return new_button(id)
            .with_label(id)
            .with_on_click([this](gui::ClickEvent const&, gui::Window&, gui::App&) { ++clicks; })
            .with_on_hover([this](bool hovered, gui::Window&, gui::App&) { hovers.push_back(hovered); });
    }
    gui::RenderedElement const* element(char const* id) { return t.element(*window, id); }
    // A missing fill becomes -1 in every component, which no real colour has. A test therefore
    // cannot take "no background found" for the transparent colour it expects.
    gui::Hsla fill(char const* id) { return testing::background_of(element(id)).value_or(gui::hsla(-1, -1, -1, -1)); }
    gui::Point<gui::Pixels> middle(char const* id) { return t.bounds(*window, id).value().center(); }
    // Steps one frame at a time and not in a single jump, so that an animation gets a render at
    // each interval, as it would on screen.
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            t.advance_clock(gui::Window::animation_frame_interval);
    }

    testing::ThemeGuard theme;
    gui::TestApp t;
    // Not owned; null until `show` has run, so the helpers that dereference it may only be called
    // after that.
    gui::Window* window { nullptr };
    int clicks { 0 };
    std::vector<bool> hovers;
    int page_presses { 0 };
    int page_clicks { 0 };

private:
    // Kept as a member because renders go on after `show` has returned.
    std::function<std::vector<Button>()> m_make;
};

// Covers two separate scales that share their names: button_size writes height and padding into
// the style, while with_size picks the button's own scale. Md is 36 px high with 12.25 px text
// through the first, and 28 px high with 14 px text through the second.
TEST_F(ButtonTest, HeightPaddingAndTextFollowTheButtonsSizeAndTheSizeBuilder)
{
    struct Case {
        char const* id;
        std::function<Button(Button)> configure;
        gui::Pixels height;
        // None for a square button.
        std::optional<gui::Pixels> padding;
        gui::Pixels font_size;
    };
    auto const sized = [](ControlSize size) { return [size](Button b) { return button_size(std::move(b), size); }; };
    auto const own = [](ControlSize size) { return [size](Button b) { return std::move(b).with_size(size); }; };
    // The loop gives every button a label, so it is removed here to reach the square, icon-only
    // form.
    auto const icon_only = [](ControlSize size) {
        return [size](Button b) {
            b.label.reset();
            return std::move(b).with_size(size).with_icon(gui::svg().path("icons/close.svg").size(gui::px(10)));
        };
    };
    // With a rem of 14 px the text sizes are 1, 0.875 and 0.75 rem: 14, 12.25 and 10.5 px. The
    // button's own heights are 2, 1.5 and 1.25 rem: 28, 21 and 17.5 px.
    std::vector<Case> const cases {
        { "lg", sized(ControlSize::Lg), 40, 24, 14 },
        { "md", sized(ControlSize::Md), 36, 16, 12.25f },
        { "xs", sized(ControlSize::Xs), 24, 8, 12.25f },
        { "own-md", own(ControlSize::Md), 28, 14, 14 },
        { "own-sm", own(ControlSize::Sm), 21, 10.5f, 12.25f },
        { "own-xs", own(ControlSize::Xs), 17.5f, 3.5f, 10.5f },
        { "icon-xs", icon_only(ControlSize::Xs), 17.5f, std::nullopt, 10.5f },
        { "icon-sm", icon_only(ControlSize::Sm), 21, std::nullopt, 12.25f },
        { "icon-md", icon_only(ControlSize::Md), 28, std::nullopt, 14 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        show([&] { return buttons(c.configure(new_button(c.id).with_label("Save"))); });
        auto const* button = element(c.id);
        // This is the content row inside the button. It is present for icon-only buttons too,
        // which is why it can be required for every case.
        auto const* row = element("label");
        ASSERT_TRUE(button && row);
        EXPECT_FLOAT_EQ(button->bounds.size.height, c.height);
        if (c.padding) {
            EXPECT_FLOAT_EQ(button->style.padding.left.absolute().to_pixels(window->rem_size()), *c.padding);
            EXPECT_FLOAT_EQ(row->bounds.left() - button->bounds.left(), *c.padding + 1) << "inside its 1 px border";
            // The 10 is a loose lower bound for the width of the text, enough to show that the
            // label takes room between the two paddings without tying the test to exact font
            // metrics.
            EXPECT_GE(button->bounds.size.width, c.padding.value() * 2 + 10);
        } else {
            EXPECT_FLOAT_EQ(button->bounds.size.width, c.height) << "square";
        }
        EXPECT_FLOAT_EQ(row->text_style.font_size.to_pixels(window->rem_size()), c.font_size);
        EXPECT_FLOAT_EQ(button->style.corner_radii.top_left.to_pixels(window->rem_size()), 6);
    }
}

// Sets a link beside an ordinary button, so that each missing part, the border, the shadow and the
// arrow cursor, is also seen to be present where it belongs.
TEST_F(ButtonTest, ALinkIsUnderlinedAccentTextUnderAPointingHandWithoutFillBorderOrShadow)
{
    show([] {
        return buttons(new_button("resend").with_label("Resend code").with_variant(ButtonVariant::Link),
            new_button("plain").with_label("Save"));
    });
    auto const* link = element("resend");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->text_style.underline);
    EXPECT_EQ(link->text_style.color, theme_color(&ThemePalette::accent, t.app()));
    EXPECT_EQ(fill("resend"), gui::hsla(0, 0, 0, 0));
    EXPECT_TRUE(link->style.box_shadow.empty());
    EXPECT_EQ(link->style.border_widths.top.to_pixels(14), 0);
    // The cursor style depends on what lies under the pointer, so the pointer has to be moved
    // there before it is read.
    t.mouse_move(*window, middle("resend"));
    EXPECT_EQ(window->cursor_style(), gui::CursorStyle::PointingHand);

    // The Default button beside it: a 1 px input border, the faint drop shadow, an arrow.
    auto const* plain = element("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->text_style.underline);
    EXPECT_EQ(plain->style.border_widths.top.to_pixels(14), 1);
    EXPECT_EQ(plain->style.border_color, theme_color(&ThemePalette::input_border, t.app()));
    EXPECT_EQ(
        plain->style.box_shadow, (std::vector { gui::BoxShadow { gui::black().opacity(0.05f), { 0, 1 }, 2, 0 } }));
    t.mouse_move(*window, middle("plain"));
    EXPECT_EQ(window->cursor_style(), gui::CursorStyle::Arrow);
}

TEST_F(ButtonTest, ASolidDangerButtonHasWhiteTextInEveryPreset)
{
    for (auto const preset : { ThemePreset::Light, ThemePreset::Dark, ThemePreset::Black }) {
        // Set before the window opens, because set_theme_preset does not refresh windows; the
        // first render then already uses this preset.
        set_theme_preset(preset, t.app());
        show([] { return buttons(new_button("sell").with_label("Sell").with_variant(ButtonVariant::Danger)); });
        ASSERT_TRUE(element("sell"));
        EXPECT_EQ(element("sell")->text_style.color, gui::white()) << theme_preset_name(preset);
        EXPECT_EQ(fill("sell"), theme_color(&ThemePalette::down, t.app()));
    }
}

// The page's counters show what passes on from the button: the click and the press both reach the
// page once, and yet nothing holds the focus afterwards.
TEST_F(ButtonTest, AClickCallsTheHandlerOnceAndAPressNeverTakesTheFocus)
{
    show([this] { return buttons(counted("go")); });
    t.click(*window, gui::ElementId("go"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(page_clicks, 1) << "nothing stops an enabled button's click";
    EXPECT_EQ(page_presses, 1) << "nor its press, whose focus default is prevented";
    EXPECT_FALSE(window->focused());
}

TEST_F(ButtonTest, EnterAndSpaceClickTheButtonTabFocused)
{
    show([this] { return buttons(counted("go")); });
    // A press does not focus a button, so Tab is what brings it into the state where Enter and
    // Space reach it.
    t.press(*window, "tab");
    ASSERT_TRUE(window->focused());
    t.press(*window, "enter");
    EXPECT_EQ(clicks, 1);
    t.press(*window, "space");
    EXPECT_EQ(clicks, 2);
}

// Both flags are set to show which one wins: the expected colours are those of the Disabled mode.
// The zero page counters matter as well, since a click on a disabled button must not act on what
// lies behind it.
TEST_F(ButtonTest, ADisabledButtonTakesNoClickPressHoverOrFocusAndLooksDisabledEvenWhenSelected)
{
    show([this] { return buttons(counted("off").with_disabled(true).with_selected(true)); });
    t.mouse_move(*window, middle("off"));
    t.click(*window, gui::ElementId("off"));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(hovers.empty()) << "no hover handler";
    EXPECT_EQ(page_clicks, 0) << "the click stops at the button";
    EXPECT_EQ(page_presses, 0) << "so does the press";
    t.press(*window, "tab");
    EXPECT_FALSE(window->focused()) << "not focusable";

    auto const disabled = button_variant_colors(ButtonVariant::Default, false, ButtonMode::Disabled, t.app());
    auto const* off = element("off");
    ASSERT_TRUE(off);
    EXPECT_EQ(fill("off"), disabled.background);
    EXPECT_EQ(off->style.border_color, disabled.border);
    EXPECT_EQ(off->text_style.color, disabled.text);
    EXPECT_TRUE(off->style.box_shadow.empty()) << "its shadow gone";
}

// Loading differs from disabled: the button can still take focus, but neither the pointer nor
// Enter runs its handler. Its colours come from the Rest mode with the opacity applied to fill,
// border and text alike.
TEST_F(ButtonTest, ALoadingButtonStaysFocusableSwallowsClicksAndShowsItsRestColoursAtEightyPercent)
{
    show([this] { return buttons(counted("busy").with_variant(ButtonVariant::Primary).with_loading(true)); });
    auto const rest = button_variant_colors(ButtonVariant::Primary, false, ButtonMode::Rest, t.app());
    t.mouse_move(*window, middle("busy"));
    // Gives a hover fade time to show, if there were one. A check straight after the move could
    // pass merely because no frame had run.
    frames(20);
    EXPECT_EQ(fill("busy"), rest.background.opacity(0.8f)) << "no hover colours";
    EXPECT_EQ(element("busy")->style.border_color, rest.border.opacity(0.8f));
    EXPECT_EQ(element("busy")->text_style.color, rest.text.opacity(0.8f));
    EXPECT_TRUE(hovers.empty());

    t.click(*window, gui::ElementId("busy"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(page_clicks, 0);
    // The button is held down while the fill is read, then released, since a full click would be
    // over before any pressed colour could be seen.
    t.mouse_down(*window, middle("busy"));
    EXPECT_EQ(fill("busy"), rest.background.opacity(0.8f)) << "no pressed change";
    t.mouse_up(*window, middle("busy"));

    t.press(*window, "tab");
    EXPECT_TRUE(window->focused()) << "it stays focusable";
    t.press(*window, "enter");
    EXPECT_EQ(clicks, 0);
}

// Follows the fade by how far the fill's lightness has come from rest to hover, so the test
// depends neither on the palette's colours nor on the exact curve.
TEST_F(ButtonTest, TheHoverFadeGlidesOverFramesForTheHoveredButtonAloneAndBack)
{
    show([this] {
        return buttons(
            counted("a").with_variant(ButtonVariant::Primary), counted("b").with_variant(ButtonVariant::Primary));
    });
    auto const rest = button_variant_colors(ButtonVariant::Primary, false, ButtonMode::Rest, t.app()).background;
    auto const hover = button_variant_colors(ButtonVariant::Primary, false, ButtonMode::Hover, t.app()).background;
    // Without a difference in lightness the share below would divide by zero.
    ASSERT_NE(rest.l, hover.l);
    // 0 at rest and 1 at full hover: going from 0.5 to 0.6, a shown lightness of 0.53 is a share
    // of about 0.3.
    auto const share = [&](gui::Hsla shown) { return (shown.l - rest.l) / (hover.l - rest.l); };

    t.mouse_move(*window, middle("a"));
    EXPECT_EQ(hovers, std::vector<bool> { true });
    std::vector<float> shares;
    // Reads every frame separately: the share has to grow each time and still be short of 1 after
    // four, which rules out both a jump and an overshoot. The second button is checked in the same
    // frames, to catch a fade shared between the two.
    for (int frame = 0; frame < 4; ++frame) {
        frames(1);
        shares.push_back(share(fill("a")));
        EXPECT_EQ(fill("b"), rest) << "the neighbour keeps its own spring";
    }
    EXPECT_GT(shares.front(), 0.05f);
    for (std::size_t i = 1; i < shares.size(); ++i)
        EXPECT_GT(shares[i], shares[i - 1]) << "frame " << i;
    EXPECT_LT(shares.back(), 1);
    frames(30);
    EXPECT_TRUE(nearly(fill("a"), hover)) << describe(fill("a"));

    // An empty spot of the page, well below the row of buttons, so the pointer leaves without
    // entering the neighbour and adding to `hovers`.
    t.mouse_move(*window, { 300, 120 });
    EXPECT_EQ(hovers, (std::vector<bool> { true, false }));
    frames(1);
    EXPECT_LT(share(fill("a")), 1);
    EXPECT_GT(share(fill("a")), 0);
    frames(30);
    EXPECT_TRUE(nearly(fill("a"), rest)) << describe(fill("a"));

    // Held: the pressed colours over whatever the fade shows.
    t.mouse_down(*window, middle("b"));
    // Read without advancing the clock: the pressed colours must be there at once and not fade in.
    EXPECT_EQ(fill("b"), button_variant_colors(ButtonVariant::Primary, false, ButtonMode::Pressed, t.app()).background);
    t.mouse_up(*window, middle("b"));
}

// Ghost suits this test because its fill at rest is clear, so any slip back to the rest colours
// would be plain to see. The hover handler still runs, although the hover changes no colour.
TEST_F(ButtonTest, ASelectedButtonKeepsItsSelectedColoursUnderThePointerAndWhilePressed)
{
    show([this] { return buttons(counted("on").with_variant(ButtonVariant::Ghost).with_selected(true)); });
    auto const latched = button_variant_colors(ButtonVariant::Ghost, false, ButtonMode::Selected, t.app());
    EXPECT_EQ(fill("on"), latched.background);
    t.mouse_move(*window, middle("on"));
    frames(10);
    EXPECT_EQ(fill("on"), latched.background) << "no hover fade";
    t.mouse_down(*window, middle("on"));
    EXPECT_EQ(fill("on"), latched.background) << "no pressed change";
    t.mouse_up(*window, middle("on"));
    EXPECT_EQ(clicks, 1) << "still a button";
    EXPECT_EQ(hovers, std::vector<bool> { true });
}

// The ring is found in the painted scene by its bounds, so a wrong offset or width makes it not
// found at all, and the first check after the focus fails.
TEST_F(ButtonTest, TheFocusRingFadesInOutsideTheBorderAndFollowsTheCallersCorners)
{
    show([this] {
        // Gives the button a border and corners of its own, to show that the ring follows them and
        // not the default 6 px radius.
        auto own = counted("ringed");
        own.border(gui::px(2)).rounded(gui::px(10));
        return buttons(std::move(own));
    });
    auto const outer = element("ringed")->bounds;
    // The ring lies 1.5 px outside each edge, hence 3 px more in width and height. Its corner
    // radius grows by the same amount, from 10 to 11.5.
    gui::Bounds const ring_bounds { { outer.origin.x - 1.5f, outer.origin.y - 1.5f },
        { outer.size.width + 3, outer.size.height + 3 } };
    // Looks the quad up anew at each call, because the ring's colour changes from frame to frame;
    // nothing is returned while no ring is painted.
    auto const ring = [&]() -> std::optional<gui::Quad> {
        auto const index = testing::quad_index(*window, ring_bounds);
        if (!index)
            return std::nullopt;
        return std::get<gui::Quad>(window->scene().primitives[*index].kind);
    };
    EXPECT_FALSE(ring()) << "no ring until focused";

    t.press(*window, "tab");
    // One frame only, to catch the ring while it is still faint. The 30 ms and 60 ms steps that
    // follow see it stronger, and then at its final alpha of 0.2.
    frames(1);
    auto const first = ring();
    ASSERT_TRUE(first);
    EXPECT_GT(first->border_color.a, 0);
    EXPECT_LT(first->border_color.a, 0.15f) << "fading in";
    EXPECT_FLOAT_EQ(first->corner_radii.top_left, 11.5f);
    EXPECT_FLOAT_EQ(first->border_widths.left, 1.5f);
    t.advance_clock(30ms);
    ASSERT_TRUE(ring());
    EXPECT_GT(ring()->border_color.a, first->border_color.a);
    EXPECT_LT(ring()->border_color.a, 0.2f);
    t.advance_clock(60ms);
    ASSERT_TRUE(ring());
    EXPECT_FLOAT_EQ(ring()->border_color.a, 0.2f);
    auto ring_color = theme_color(&ThemePalette::focus_ring, t.app());
    ring_color.a = 0.2f;
    EXPECT_EQ(ring()->border_color, ring_color);

    window->blur();
    // Lets the pending work run without moving the clock, so the ring has to vanish at once rather
    // than fade out.
    t.run_until_parked();
    EXPECT_FALSE(ring());
    t.press(*window, "tab");
    frames(1);
    ASSERT_TRUE(ring());
    EXPECT_LT(ring()->border_color.a, 0.15f) << "a new focus fades in again";
}

TEST_F(ButtonTest, TheTooltipShowsHalfASecondIntoAHoverAboveTheButtonAndAPressHidesIt)
{
    show([this] {
        // The margins leave room above the button, so the tooltip need not go elsewhere for lack
        // of space.
        return buttons(counted("pin").with_tooltip("Keep the ticket open").mt(gui::px(60)).ml(gui::px(100)));
    });
    // The bounds where the active tooltip was painted, or nothing. The coordinator may not exist
    // yet before the first hover, which counts as not shown.
    auto const shown = [&]() -> std::optional<gui::Bounds> {
        auto* tips = t.app().try_global<TooltipCoordinator>();
        if (!tips || !tips->active)
            return std::nullopt;
        return menu_bounds_of(tips->active->trigger_id.as_u64() << 2, window->id());
    };
    t.mouse_move(*window, middle("pin"));
    // One millisecond short of the delay; the next step completes the 500 ms. The 150 ms after
    // that pass before the position is measured.
    t.advance_clock(499ms);
    EXPECT_FALSE(shown());
    t.advance_clock(1ms);
    t.advance_clock(150ms);
    auto const placed = shown();
    ASSERT_TRUE(placed);
    auto const button = t.bounds(*window, "pin").value();
    // The trigger's bounds are those inside its 1 px border.
    EXPECT_LE(placed->bottom(), button.top() + 1.5f) << "above its trigger";
    EXPECT_NEAR(placed->center().x, button.center().x, 0.5f);

    // Pressed without moving the pointer away, so it is the press and not the end of the hover
    // that hides the tooltip. The release afterwards still has to count as a click.
    t.mouse_down(*window, middle("pin"));
    EXPECT_FALSE(shown()) << "a press hides it at once";
    t.mouse_up(*window, middle("pin"));
    EXPECT_EQ(clicks, 1);
}

// Each variant solid and outline, then a Default one with an icon, a disabled Primary, a selected
// Default and Ghost, and an icon-only Ghost.
gui::AnyElement variant_sheet(gui::Window& window, gui::App& app)
{
    struct Named {
        ButtonVariant variant;
        char const* name;
    };
    std::array<Named, 7> const variants { {
        { ButtonVariant::Default, "Default" },
        { ButtonVariant::Primary, "Primary" },
        { ButtonVariant::Secondary, "Secondary" },
        { ButtonVariant::Danger, "Danger" },
        { ButtonVariant::Success, "Success" },
        { ButtonVariant::Ghost, "Ghost" },
        { ButtonVariant::Link, "Link" },
    } };
    // 0.875 rem is 12.25 px with a rem of 14 px, the same as the text of a Sm button.
    auto const icon = [](char const* path) { return gui::svg().path(path).size(gui::rems(0.875f)); };
    // Takes the button by value and moves it into the line, setting Sm on each one, so the sheet
    // compares looks and not sizes.
    auto const add = [&](gui::Div& line, Button button) {
        line.child(std::move(button).with_size(ControlSize::Sm).into_element(window, app));
    };
    auto sheet = gui::div();
    sheet.size_full().flex().flex_col().gap(gui::px(8)).p(gui::px(10));
    for (bool const outline : { false, true }) {
        auto line = row_box();
        line.gap(gui::px(6));
        // Starts again at 0 for each line; the names "solid" and "outline" keep the ids of the two
        // lines apart.
        std::uint64_t index = 0;
        for (auto const& [variant, name] : variants) {
            add(line,
                new_button_indexed_id(outline ? "outline" : "solid", index++)
                    .with_label(name)
                    .with_variant(variant)
                    .with_outline(outline));
        }
        sheet.child(std::move(line));
    }
    // States set by flags, which a still picture can hold. Hover and pressed need a pointer and
    // are covered by the tests above.
    auto states = row_box();
    states.gap(gui::px(6));
    add(states, new_button("info").with_label("Details").with_icon(icon("icons/info.svg")));
    add(states, new_button("disabled").with_label("Disabled").with_variant(ButtonVariant::Primary).with_disabled(true));
    add(states, new_button("selected").with_label("Selected").with_selected(true));
    add(states,
        new_button("selected-ghost").with_label("Selected").with_variant(ButtonVariant::Ghost).with_selected(true));
    add(states, new_button("close").with_icon(icon("icons/close.svg")).with_variant(ButtonVariant::Ghost));
    sheet.child(std::move(states));
    return gui::AnyElement(std::move(sheet));
}

// The pointer setup is empty because the sheet needs no input. The window size belongs to the kept
// pictures, so changing it, or the order of the sheet, means making them again.
TEST(ButtonLook, EveryVariantLooksAsKeptInALightAndADarkPreset)
{
    testing::expect_light_and_dark_snapshots(
        "button-variants", { 520, 110 }, [](gui::TestApp&, gui::Window&) {}, variant_sheet);
}

} // namespace
} // namespace kovex::kit
