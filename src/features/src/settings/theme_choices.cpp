// The theme groups of the Appearance section: one card per preset with a miniature window drawn
// in that preset's own colours; a click applies and stores the preset.
#include <kovex/features/settings/appearance_choices.h>
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_probe.h>
#include <kovex/features/settings/theme_choices.h>

#include <kovex/app/program/program_clock.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/kit/tokens/tokens.h>

#include <string>

namespace kovex::features::settings {

namespace {

using kit::design_px;

// Builds the theme cards as ready-made elements and adds them to the section in titled, wrapping
// groups. add_theme_groups asks for the basic and classic lists, each list goes through
// theme_choices, and theme_menu_item makes one card per preset. The previews take their colours
// from the preset's own palette, while the selected mark comes from comparing each preset with the
// current one. Nothing is kept between renders: a click sets and saves the preset directly.
std::vector<gui::AnyElement> theme_choices(std::vector<kit::ThemePreset> const& presets, kit::ThemePreset current,
    gui::Hsla highlight, gui::Window& window, gui::App& app)
{
    std::vector<gui::AnyElement> out;
    out.reserve(presets.size());
    for (auto const preset : presets)
        out.push_back(theme_menu_item(preset, highlight, preset == current, window, app));
    return out;
}

} // namespace

// The order here is the order of the cards. These presets are named one by one, while the classic
// list is built from numbers, so a change to either list has to be checked against the other.
std::vector<kit::ThemePreset> main_theme_presets()
{
    return { kit::ThemePreset::Dark, kit::ThemePreset::Black, kit::ThemePreset::Light };
}

// Counts from 3 up to theme_preset_count, so a count of 5 would give presets 3 and 4. The two
// lists split the presets without overlap only while the three main ones hold numbers 0 to 2 and
// the numbering has no gaps.
std::vector<kit::ThemePreset> classic_theme_presets()
{
    std::vector<kit::ThemePreset> presets;
    for (std::uint8_t value = 3; value < kit::theme_preset_count; ++value)
        presets.push_back(static_cast<kit::ThemePreset>(value));
    return presets;
}

// The radius is far larger than half the height, which makes the ends fully round. flex_none keeps
// the given size when the parent is tight.
gui::Div preview_pill(float width, float height, std::uint32_t rgb)
{
    auto pill = gui::div();
    pill.w(gui::px(width)).h(gui::px(height)).flex_none().rounded(gui::px(9999)).bg(kit::rgb_to_hsla(rgb));
    return pill;
}

// Takes the palette as an argument instead of asking the app for the active one, so each card can
// show a theme that is not in use.
gui::Div theme_palette_preview(kit::ThemePalette palette)
{
    auto content = kit::column_box();
    // flex_1 takes the width left beside the 18 pixel side strip, and the zero minimum lets this
    // pane shrink below the width of its pills.
    content.flex_1()
        .min_w(gui::px(0))
        .h_full()
        .rounded(gui::px(3))
        .bg(kit::rgb_to_hsla(palette.surface))
        .p(gui::px(6))
        .gap(gui::px(4));
    content.child(preview_pill(26, 4, palette.accent));
    content.child(preview_pill(40, 3, palette.text_muted));
    content.child(preview_pill(32, 3, palette.text_muted));
    auto frame = kit::row_box();
    frame.w_full()
        .h(gui::px(60))
        .flex_none()
        .items_stretch()
        .overflow_hidden()
        .rounded(gui::px(4))
        .border(gui::px(1))
        .border_color(kit::rgb_to_hsla(palette.border))
        .bg(kit::rgb_to_hsla(palette.background))
        .p(gui::px(6))
        .gap(gui::px(5));
    frame.child(
        gui::div().w(gui::px(18)).h_full().flex_none().rounded(gui::px(3)).bg(kit::rgb_to_hsla(palette.surface)));
    frame.child(std::move(content));
    return frame;
}

gui::AnyElement theme_menu_item(
    kit::ThemePreset preset, gui::Hsla highlight, bool selected, gui::Window& window, gui::App& app)
{
    auto const id = gui::ElementId("settings-theme-" + std::string(kit::theme_preset_name(preset)));
    // The preset is captured by value, and the clock is fetched from the app at the time of the
    // click.
    auto handler = settings_click(
        [preset](gui::Window&, gui::App& a) { kit::set_and_save_theme_preset(preset, app::program_clock(a), a); });
    auto card = settings_choice_row(id, std::string(kit::theme_preset_display_name(preset)), selected,
        theme_palette_preview(kit::preset_palette(preset)), highlight, std::move(handler), window, app);
    // The fixed width with flex_none keeps cards from being squeezed, so a narrow window wraps
    // them onto the next line instead.
    return gui::div()
        .relative()
        .w(gui::rems(14))
        .flex_none()
        .child(std::move(card))
        .child(settings_position_probe("theme " + std::string(kit::theme_preset_name(preset))));
}

std::vector<gui::AnyElement> basic_theme_choices(
    kit::ThemePreset current, gui::Hsla highlight, gui::Window& window, gui::App& app)
{
    return theme_choices(main_theme_presets(), current, highlight, window, app);
}

std::vector<gui::AnyElement> classic_theme_choices(
    kit::ThemePreset current, gui::Hsla highlight, gui::Window& window, gui::App& app)
{
    return theme_choices(classic_theme_presets(), current, highlight, window, app);
}

void add_theme_groups(
    gui::Div& section, gui::Hsla highlight, kit::ThemePreset active, gui::Window& window, gui::App& app)
{
    // Each call appends one finished column to section, so the order of the calls is the order on
    // screen. The choices are taken by value and moved out into the row.
    auto const group = [&](std::string title, std::string description, std::vector<gui::AnyElement> choices) {
        auto cards = kit::row_box();
        cards.w_full().flex_wrap().items_start().gap(design_px(12));
        for (auto& choice : choices)
            cards.child(std::move(choice));
        auto column = kit::column_box();
        column.w_full().gap(design_px(12));
        column.child(settings_section_header(std::move(title), std::move(description), app));
        column.child(std::move(cards));
        section.child(std::move(column));
    };
    group("Theme", "Applies to every window, including popped-out charts.",
        basic_theme_choices(active, highlight, window, app));
    // When classic themes are off, an active preset from outside the main list has no card, so
    // none is shown as selected.
    if (kit::classic_themes_enabled())
        group("Classic themes", "Popular editor colour schemes. Gains and losses keep each scheme's own green and red.",
            classic_theme_choices(active, highlight, window, app));
}

} // namespace kovex::features::settings
