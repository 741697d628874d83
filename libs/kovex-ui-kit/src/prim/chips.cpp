// Chips, badges, icon squares and pill buttons.
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <array>

namespace kovex::kit {

namespace {

// The empty optional marks a missing colour, not the value 0, so black (0x000000) still goes
// through rgb_to_hsla. A missing colour becomes black at zero alpha, which lets callers set a
// border colour without a branch.
gui::Hsla or_transparent(std::optional<std::uint32_t> rgb)
{
    return rgb ? rgb_to_hsla(*rgb) : gui::hsla(0, 0, 0, 0);
}

struct PillMetrics {
    float height_px;
    float padding_px;
    float text_px;
};

// By ControlSize: height (and minimum width), side padding and text size.
constexpr std::array<PillMetrics, 4> pill_metrics { {
    { 24, 8, 12 },
    { 32, 12, 13 },
    { 36, 16, 13 },
    { 40, 24, 14 },
} };

// A fixed row with its content centred both ways.
gui::Div centred_row()
{
    return fixed(row_box()).justify_center();
}

// The variant's border (transparent without one) and fill, when it has one.
gui::Div with_pill_colors(gui::Div element, PillColors const& colors)
{
    // The 1 px border is set even for variants that have none, so an Outline pill and a Primary
    // pill with the same content take up the same room.
    element.border(design_px(1)).border_color(or_transparent(colors.border)).text_color(rgb_to_hsla(colors.text));
    if (colors.background)
        element.bg(rgb_to_hsla(*colors.background));
    return element;
}

} // namespace

// The five values are positional: resting background, hover, pressed, border, text. An empty
// optional means the state has no colour of its own, and users of the result must test for it
// before reading. The palette is fetched on each call, so a theme change shows at the next draw.
PillColors button_palette(PillVariant variant, gui::App& app)
{
    auto const palette = active_palette(app);
    switch (variant) {
    case PillVariant::Primary:
        return { palette.accent, palette.accent_hover, palette.accent_active, std::nullopt, palette.on_accent };
    case PillVariant::Secondary:
        return { palette.secondary, palette.secondary_hover, palette.secondary_active, std::nullopt, palette.text };
    case PillVariant::Outline:
        return { palette.elevated, palette.hover_bg, palette.secondary_active, palette.input_border, palette.text };
    case PillVariant::Ghost:
        return { std::nullopt, palette.hover_bg, palette.secondary_active, std::nullopt, palette.text };
    case PillVariant::Danger:
        // The hover and pressed fills are mixed from the down colour and the surface with the
        // weights 0.9 and 0.8, while the text is the same white under each theme.
        return { palette.down, mix_rgb(palette.down, palette.surface, 0.9f),
            mix_rgb(palette.down, palette.surface, 0.8f), std::nullopt, 0xFFFFFF };
    // Link leaves the switch for the last return, which also gives a value outside the enumerators
    // a defined result: accent text and nothing else.
    case PillVariant::Link: break;
    }
    return { std::nullopt, std::nullopt, std::nullopt, std::nullopt, palette.accent };
}

gui::Div toggle_chip(gui::ElementId id, bool selected, bool disabled, gui::App& app)
{
    auto chip = centred_row();
    chip.id(std::move(id))
        .min_h(design_px(24))
        .min_w(design_px(24))
        .p_x(design_px(8))
        .rounded(design_px(6))
        .border(design_px(1))
        .text_size(design_px(12))
        .font_weight(500)
        .whitespace_nowrap();
    // A disabled chip returns before the selected test, so it looks the same either way, and it
    // gets no pointer, hover, pressed or focus styling. Its border is transparent rather than
    // absent, which keeps its size equal to that of a selected chip.
    if (disabled) {
        chip.border_color(gui::hsla(0, 0, 0, 0)).text_color(theme_color(&ThemePalette::text_muted, app)).opacity(0.5f);
        return chip;
    }
    chip.cursor(gui::CursorStyle::PointingHand);
    if (selected) {
        chip.bg(theme_color(&ThemePalette::secondary_active, app))
            .border_color(theme_color(&ThemePalette::input_border, app))
            .text_color(theme_color(&ThemePalette::text, app));
    } else {
        chip.border_color(gui::hsla(0, 0, 0, 0)).text_color(theme_color(&ThemePalette::text_muted, app));
        // Only the unselected chip reacts to hover; a selected one keeps its own fill and text
        // colour under the pointer.
        chip = hover_bg_text(std::move(chip), app);
    }
    return focus_visible_border(pressed_secondary(std::move(chip), app), app);
}

gui::Div toggle_chip_labeled(gui::ElementId id, std::string label, bool selected, gui::App& app)
{
    return toggle_chip(std::move(id), selected, false, app).h(design_px(24)).child(std::move(label));
}

gui::Div variant_badge(std::string label, PillVariant variant, gui::App& app)
{
    // A badge uses only the resting background, border and text of the variant; its hover and
    // pressed colours go unused.
    auto badge = with_pill_colors(centred_row(), button_palette(variant, app));
    badge.p_x(design_px(8))
        .p_y(design_px(2))
        .rounded(design_px(6))
        .text_size(design_px(11))
        .font_weight(500)
        .whitespace_nowrap()
        .child(std::move(label));
    return badge;
}

gui::Div muted_chip(std::string label, gui::App& app)
{
    return fixed(gui::div())
        .block()
        .p_x(design_px(6))
        .p_y(design_px(2))
        .rounded(design_px(4))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .border(design_px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(11))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .child(std::move(label));
}

gui::Div tone_badge(std::string label, Tone tone, gui::App& app)
{
    // The radius of 9999 exceeds half of the badge's height, so the ends are fully round. Tabular
    // figures keep digits equally wide, so a changing number does not jitter.
    return centred_row()
        .p_x(design_px(10))
        .p_y(design_px(4))
        .rounded(design_px(9999))
        .bg(rgb_to_hsla(tone_bg(tone, app)))
        .font_family(data_font_family(app))
        .font_features(tabular_nums_features())
        .text_size(design_px(12))
        .font_weight(600)
        .text_color(rgb_to_hsla(tone_fg(tone, app)))
        .child(std::move(label));
}

gui::Div icon_square(gui::ElementId id)
{
    return centred_row()
        .id(std::move(id))
        .size(design_px(28))
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand);
}

gui::Div icon_square_hover(gui::ElementId id, gui::App& app)
{
    return pressed_secondary(hover_bg(icon_square(std::move(id)), app), app);
}

gui::Div pill_button(gui::ElementId id, PillVariant variant, ControlSize size, bool disabled, gui::App& app)
{
    auto const colors = button_palette(variant, app);
    // The size is used as an index, so pill_metrics must follow the order of ControlSize; at()
    // throws for a value past the last entry. Index 1, for example, gives height 32, side padding
    // 12 and text 13.
    auto const& metrics = pill_metrics.at(static_cast<std::size_t>(size));
    auto pill = with_pill_colors(centred_row(), colors);
    // The height doubles as the minimum width, so a pill with very short content is at least
    // square, such as 24 by 24 at the smallest size.
    pill.id(std::move(id))
        .gap(design_px(6))
        .h(design_px(metrics.height_px))
        .min_w(design_px(metrics.height_px))
        .p_x(design_px(metrics.padding_px))
        .rounded(design_px(6))
        .text_size(design_px(metrics.text_px))
        .font_weight(500)
        .whitespace_nowrap();
    if (variant == PillVariant::Outline)
        pill.shadow(shadow_card(app));
    // The shadow is already set here, so a disabled Outline pill keeps it at half opacity. This
    // return drops only the pointer and the state styles; a caller that adds a click handler has
    // to consider disabled itself.
    if (disabled) {
        pill.opacity(0.5f);
        return pill;
    }
    pill.cursor(gui::CursorStyle::PointingHand);
    // The variant is passed as its number, so reordering PillVariant changes what this call
    // receives. For Link the hover colour is empty.
    pill = hover_fill_or_underline(std::move(pill), colors.hover, static_cast<std::uint8_t>(variant));
    if (colors.pressed)
        pill = with_pressed(std::move(pill), state_style::fill_rgb(*colors.pressed));
    return focus_visible_border(std::move(pill), app);
}

} // namespace kovex::kit
