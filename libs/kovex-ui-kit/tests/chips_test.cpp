// The kit's chips, badges, icon squares and pill buttons as drawn in a rooted window: their
// colours at rest, under the pointer and while pressed, their sizes, and their look.
#include "kit_harness.h"
#include "layer_probes.h"

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/svg.h>

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {
namespace {

using Role = std::uint32_t ThemePalette::*;

// What a style reports as border colour when no border was given. The border colour is a plain
// value and not an optional one, so the tests compare an absent border with this.
gui::Hsla transparent()
{
    return gui::hsla(0, 0, 0, 0);
}

// Carries an absent colour over as absent, so an optional entry of a button's palette can be
// compared directly with what `fill` returns.
std::optional<gui::Hsla> color_of(std::optional<std::uint32_t> rgb)
{
    return rgb ? std::optional(rgb_to_hsla(*rgb)) : std::nullopt;
}

// Moves each piece into the vector in argument order. A braced list would have to copy them,
// because the elements of an initializer list are constant. Without arguments the result is empty.
template<typename... Pieces>
std::vector<gui::Div> pieces(Pieces... made)
{
    std::vector<gui::Div> all;
    (all.push_back(std::move(made)), ...);
    return all;
}

// A rooted window with the chips `build` makes in a row, and readings of them by id.
class ChipsTest : public ::testing::Test {
protected:
    // `build` is moved into the render closure and called again at each draw, so it has to make
    // its chips afresh each time. What it captures by reference, such as a test's table of cases,
    // must last as long as the window still draws.
    void show(std::function<std::vector<gui::Div>(gui::App&)> build)
    {
        testing::load_fonts_and_icons(t);
        window = &testing::open_rooted_window(t, { 400, 120 }, [build = std::move(build)](gui::Window&, gui::App& app) {
            auto page = row_box();
            page.id("page").size_full().items_start().gap(gui::px(8)).p(gui::px(8));
            for (auto& chip : build(app))
                page.child(std::move(chip));
            return gui::AnyElement(std::move(page));
        });
    }
    // Dereferences without a check, so `id` must be among the elements drawn last. The tests ask
    // again after moving the pointer, so that they read the element as it was drawn under it.
    gui::RenderedElement const& element(char const* id) { return *t.element(*window, id); }
    std::optional<gui::Hsla> fill(char const* id) { return testing::background_of(&element(id)); }
    // Leaves the pointer on the element until the next move. In the loops over several chips, the
    // next one is therefore read at rest while the pointer is still on its neighbour.
    void hover(char const* id) { t.mouse_move(*window, t.bounds(*window, id)->center()); }

    testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Window* window { nullptr };
};

// An empty role stands for no fill or no border. A disabled chip looks the same whether selected
// or not, so its choice is not visible. Under the pointer the selected chip keeps its fill, and
// only the unselected enabled one gains a fill and goes from muted to full text colour.
TEST_F(ChipsTest, AToggleChipShowsItsChoiceAndOnlyAnUnselectedEnabledOneChangesUnderThePointer)
{
    struct Case {
        char const* id;
        bool selected;
        bool disabled;
        std::optional<Role> fill;
        std::optional<Role> border;
        Role text;
        std::optional<Role> hover_fill;
    };
    std::vector<Case> const cases {
        { "selected", true, false, &ThemePalette::secondary_active, &ThemePalette::input_border, &ThemePalette::text,
            &ThemePalette::secondary_active },
        { "unselected", false, false, std::nullopt, std::nullopt, &ThemePalette::text_muted, &ThemePalette::hover_bg },
        { "disabled-selected", true, true, std::nullopt, std::nullopt, &ThemePalette::text_muted, std::nullopt },
        { "disabled", false, true, std::nullopt, std::nullopt, &ThemePalette::text_muted, std::nullopt },
    };
    show([&](gui::App& app) {
        std::vector<gui::Div> chips;
        for (auto const& c : cases)
            chips.push_back(toggle_chip(c.id, c.selected, c.disabled, app).child(std::string("100")));
        return chips;
    });
    // Resolves a role to the colour it has in the current theme and keeps an empty role empty.
    auto const role = [this](std::optional<Role> member) {
        return member ? std::optional(theme_color(*member, t.app())) : std::nullopt;
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(fill(c.id), role(c.fill));
        EXPECT_EQ(element(c.id).style.border_color, role(c.border).value_or(transparent()));
        EXPECT_EQ(element(c.id).text_style.color, theme_color(c.text, t.app()));
        // An enabled chip must carry no opacity at all, which is stricter than carrying an opacity
        // of 1.
        EXPECT_EQ(element(c.id).style.opacity, c.disabled ? std::optional(0.5f) : std::nullopt);
        EXPECT_GE(t.bounds(*window, c.id)->size.height, 24);

        hover(c.id);
        EXPECT_EQ(window->cursor_style(), c.disabled ? gui::CursorStyle::Arrow : gui::CursorStyle::PointingHand);
        EXPECT_EQ(fill(c.id), role(c.hover_fill));
        // The one case in which the text colour differs between rest and hover; the others are
        // compared with their resting colour again.
        bool const brightens = !c.selected && !c.disabled;
        EXPECT_EQ(element(c.id).text_style.color, theme_color(brightens ? &ThemePalette::text : c.text, t.app()));
    }
}

// The coloured tones pair a text role with its own background role, while Neutral uses the
// ordinary text on the hover background. The last two checks hold for each tone: weight 600 and
// the tabular figures that keep digits equally wide.
TEST_F(ChipsTest, ToneBadgesDrawTheTonesTextOnItsBackground)
{
    struct Case {
        char const* id;
        Tone tone;
        Role text;
        Role fill;
    };
    std::vector<Case> const cases {
        { "neutral", Tone::Neutral, &ThemePalette::text, &ThemePalette::hover_bg },
        { "positive", Tone::Positive, &ThemePalette::up, &ThemePalette::up_bg },
        { "negative", Tone::Negative, &ThemePalette::down, &ThemePalette::down_bg },
        { "warning", Tone::Warning, &ThemePalette::warning, &ThemePalette::warning_bg },
    };
    show([&](gui::App& app) {
        std::vector<gui::Div> badges;
        // The badge is made without an id, so the test gives it one; otherwise `element` could not
        // find it.
        for (auto const& c : cases)
            badges.push_back(tone_badge("FILLED", c.tone, app).id(c.id));
        return badges;
    });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(fill(c.id), theme_color(c.fill, t.app()));
        EXPECT_EQ(element(c.id).text_style.color, theme_color(c.text, t.app()));
        EXPECT_EQ(element(c.id).text_style.font_weight, 600);
        EXPECT_TRUE(element(c.id).text_style.font_features == tabular_nums_features());
    }
}

// The colours are listed as background, hover, pressed, border and text, with an empty entry where
// a variant has none. Danger has no roles of its own for its states: it mixes the down colour with
// the surface, at 0.9 for hover and 0.8 for pressed, and writes in white under both presets. Link
// has a text colour and nothing else.
TEST(ButtonPalette, GivesEachVariantItsRolesAndMixesTheDangerStates)
{
    testing::ThemeGuard theme;
    gui::TestApp t;
    for (auto const preset : { ThemePreset::Light, ThemePreset::Dark }) {
        set_theme_preset(preset, t.app());
        // Read again after each change of preset, so that the expected colours come from the same
        // palette that `button_palette` looks into.
        auto const p = active_palette(t.app());
        struct Case {
            PillVariant variant;
            PillColors colors;
        };
        for (auto const& [variant, colors] :
            {
                Case { PillVariant::Primary, { p.accent, p.accent_hover, p.accent_active, std::nullopt, p.on_accent } },
                Case { PillVariant::Secondary,
                    { p.secondary, p.secondary_hover, p.secondary_active, std::nullopt, p.text } },
                Case { PillVariant::Outline, { p.elevated, p.hover_bg, p.secondary_active, p.input_border, p.text } },
                Case { PillVariant::Ghost, { std::nullopt, p.hover_bg, p.secondary_active, std::nullopt, p.text } },
                Case { PillVariant::Danger,
                    { p.down, mix_rgb(p.down, p.surface, 0.9f), mix_rgb(p.down, p.surface, 0.8f), std::nullopt,
                        0xFFFFFF } },
                Case { PillVariant::Link, { std::nullopt, std::nullopt, std::nullopt, std::nullopt, p.accent } },
            })
            EXPECT_EQ(button_palette(variant, t.app()), colors) << int(variant) << " in " << theme_preset_name(preset);
    }
}

// The height, padding and text size of a case are pixels at a rem of 14. The label is a single
// letter, so the width comes from the minimum width, which equals the height: an Xs pill is at
// least 24 by 24 px.
TEST_F(ChipsTest, APillButtonTakesItsSizeAndItsVariantsColoursAtRestHoveredAndPressed)
{
    struct Case {
        char const* id;
        PillVariant variant;
        ControlSize size;
        float height;
        float padding;
        float text;
    };
    std::vector<Case> const cases {
        { "ghost-xs", PillVariant::Ghost, ControlSize::Xs, 24, 8, 12 },
        { "primary-sm", PillVariant::Primary, ControlSize::Sm, 32, 12, 13 },
        { "outline-md", PillVariant::Outline, ControlSize::Md, 36, 16, 13 },
        { "link-lg", PillVariant::Link, ControlSize::Lg, 40, 24, 14 },
        { "danger-xs", PillVariant::Danger, ControlSize::Xs, 24, 8, 12 },
    };
    show([&](gui::App& app) {
        std::vector<gui::Div> pills;
        for (auto const& c : cases)
            pills.push_back(pill_button(c.id, c.variant, c.size, false, app).child(std::string("A")));
        return pills;
    });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        auto const colors = button_palette(c.variant, t.app());
        // A reference to the element as drawn at rest. It is used only up to the move of the
        // pointer; after that `element` is asked again.
        auto const& rest = element(c.id);
        // Copied out of the frame, so the press and the release further down aim at the same point
        // even though the pill has been redrawn in between.
        auto const bounds = *t.bounds(*window, c.id);
        EXPECT_EQ(bounds.size.height, c.height);
        EXPECT_GE(bounds.size.width, c.height);
        // `to_pixels(14)` turns a length given in rems into pixels and leaves pixel lengths as
        // they are, so either way of writing the style can be compared.
        EXPECT_EQ(rest.style.min_size.width.definite().absolute().to_pixels(14), c.height)
            << "a short label leaves it as wide as it is high";
        EXPECT_EQ(rest.style.padding.left.absolute().to_pixels(14), c.padding);
        EXPECT_EQ(rest.text_style.font_size.to_pixels(14), c.text);
        EXPECT_EQ(fill(c.id), color_of(colors.background));
        EXPECT_EQ(rest.style.border_color, color_of(colors.border).value_or(transparent()));
        EXPECT_EQ(rest.text_style.color, rgb_to_hsla(colors.text));
        EXPECT_EQ(rest.style.box_shadow.empty(), c.variant != PillVariant::Outline)
            << "only Outline has the card shadow";

        hover(c.id);
        // A variant without a hover colour keeps its resting fill. For Link both are empty, so
        // nothing is filled and the underline checked next is what changes.
        EXPECT_EQ(fill(c.id), color_of(colors.hover.has_value() ? colors.hover : colors.background));
        EXPECT_EQ(element(c.id).text_style.underline, c.variant == PillVariant::Link);
        t.mouse_down(*window, bounds.center());
        EXPECT_EQ(fill(c.id), color_of(colors.pressed.has_value() ? colors.pressed : colors.background));
        // Ends the press before the loop goes on, so that the next pill is not read while a button
        // is still held down.
        t.mouse_up(*window, bounds.center());
    }
}

// Ghost is chosen because it has no fill at rest and gets one under the pointer when enabled. A
// fill that stays empty therefore shows that the hover style is left out.
TEST_F(ChipsTest, ADisabledPillButtonIsFadedAndInert)
{
    show([](gui::App& app) { return pieces(pill_button("off", PillVariant::Ghost, ControlSize::Sm, true, app)); });
    EXPECT_EQ(element("off").style.opacity, 0.5f);
    hover("off");
    EXPECT_EQ(window->cursor_style(), gui::CursorStyle::Arrow);
    EXPECT_EQ(fill("off"), std::nullopt);
}

// Both squares invite a click, as the pointing hand over the plain one shows, but only the second
// draws a background when hovered.
TEST_F(ChipsTest, OnlyTheHoverIconSquareChangesUnderThePointer)
{
    show([](gui::App& app) {
        return pieces(icon_square("plain"), icon_square_hover(gui::ElementId("tab-close", 2), app));
    });
    EXPECT_EQ(t.bounds(*window, "plain")->size, (gui::Size<gui::Pixels> { 28, 28 }));
    // This id has a name and a number, which `hover` and `fill` cannot take, so the move and the
    // reading are written out for it.
    gui::ElementId const close("tab-close", 2);
    hover("plain");
    EXPECT_EQ(window->cursor_style(), gui::CursorStyle::PointingHand);
    EXPECT_EQ(fill("plain"), std::nullopt);
    t.mouse_move(*window, t.bounds(*window, close)->center());
    EXPECT_EQ(testing::background_of(t.element(*window, close)), theme_color(&ThemePalette::hover_bg, t.app()));
}

// Adds the label to a piece held by value and gives the piece back, so that a labelled chip can be
// written inside a chain of `child` calls.
gui::Div labelled(gui::Div piece, std::string label)
{
    piece.child(std::move(label));
    return piece;
}

// Draws one row with the chip states side by side and one with the pill variants. Nothing is
// hovered or pressed, so the pictures hold the resting looks; the tests above cover the other
// states.
TEST(Chips, LookAsKeptInALightAndADarkPreset)
{
    testing::expect_light_and_dark_snapshots(
        "chips", { 360, 84 }, [](gui::TestApp& t, gui::Window&) { t.run_until_parked(); },
        [](gui::Window&, gui::App& app) {
            auto pills = row_box().gap(gui::px(6));
            // The pills share the name "pill" and take the variant's number as the second part of
            // the id, which keeps their ids distinct within the window.
            for (auto const variant : { PillVariant::Primary, PillVariant::Secondary, PillVariant::Outline,
                     PillVariant::Ghost, PillVariant::Danger, PillVariant::Link })
                pills.child(labelled(pill_button(gui::ElementId("pill", static_cast<std::uint64_t>(variant)), variant,
                                         ControlSize::Xs, false, app),
                    "Buy"));
            return gui::AnyElement(
                column_box()
                    .size_full()
                    .p(gui::px(8))
                    .gap(gui::px(8))
                    .child(
                        row_box()
                            .gap(gui::px(4))
                            .child(labelled(toggle_chip(gui::ElementId("qty", 0), true, false, app), "100"))
                            .child(labelled(toggle_chip(gui::ElementId("qty", 1), false, false, app), "500"))
                            .child(labelled(toggle_chip(gui::ElementId("qty", 2), false, true, app), "1K"))
                            .child(toggle_chip_labeled("choice", "Compact", true, app))
                            .child(icon_square("search").child(gui::svg()
                                                                   .path("icons/search.svg")
                                                                   .size(gui::px(14))
                                                                   .text_color(theme_color(&ThemePalette::icon, app)))))
                    .child(std::move(pills)));
        });
}

// The upper row shows the variant badges, the lower one the muted chips followed by a badge for
// each of four tones. As with the chips, the picture is taken without any input.
TEST(Badges, LookAsKeptInALightAndADarkPreset)
{
    testing::expect_light_and_dark_snapshots(
        "badges", { 360, 72 }, [](gui::TestApp& t, gui::Window&) { t.run_until_parked(); },
        [](gui::Window&, gui::App& app) {
            auto variants = row_box().gap(gui::px(6));
            // The variants of the pill row apart from Link.
            for (auto const variant : { PillVariant::Primary, PillVariant::Secondary, PillVariant::Outline,
                     PillVariant::Ghost, PillVariant::Danger })
                variants.child(variant_badge("Beta", variant, app));
            auto tones = row_box().gap(gui::px(6));
            tones.child(muted_chip("ETF", app)).child(muted_chip("NASDAQ", app));
            for (auto const& [tone, label] : { std::pair { Tone::Neutral, "OPEN" }, std::pair { Tone::Positive, "BUY" },
                     std::pair { Tone::Negative, "SELL" }, std::pair { Tone::Warning, "PARTIAL" } })
                tones.child(tone_badge(label, tone, app));
            return gui::AnyElement(column_box()
                                       .size_full()
                                       .p(gui::px(8))
                                       .gap(gui::px(10))
                                       .child(std::move(variants))
                                       .child(std::move(tones)));
        });
}

} // namespace
} // namespace kovex::kit
