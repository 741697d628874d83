// The partial styles of the state style setters, their colours read from the App's palette.
#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>

namespace kovex::kit {

namespace {

using Role = std::uint32_t ThemePalette::*;

// Sets the background alone. Fields left unset are meant to leave the element's own style as it
// is, so each helper here writes only what its state changes.
gui::StyleRefinement with_fill(gui::Fill fill)
{
    gui::StyleRefinement style;
    style.background = std::move(fill);
    return style;
}

gui::StyleRefinement with_fill_and_text(gui::Hsla fill, gui::Hsla text)
{
    auto style = with_fill(fill);
    style.text.color = text;
    return style;
}

gui::StyleRefinement with_text(gui::Hsla text)
{
    gui::StyleRefinement style;
    style.text.color = text;
    return style;
}

gui::StyleRefinement with_border(gui::Hsla border)
{
    gui::StyleRefinement style;
    style.border_color = border;
    return style;
}

} // namespace

// Scales lightness and keeps hue, saturation and alpha. 0.6 times 1.1 gives 0.66, while 0.95 times
// 1.1 would be 1.045 and is held at 1. Black stays black under any finite factor.
gui::Hsla scale_lightness(gui::Hsla color, float factor)
{
    color.l = std::clamp(color.l * factor, 0.0f, 1.0f);
    return color;
}

namespace state_style {

// The colour is read when the style is built, so a style kept across a preset change still has the
// old one; it has to be built again at render.
gui::StyleRefinement hover_bg(gui::App& app)
{
    return with_fill(theme_color(&ThemePalette::hover_bg, app));
}

gui::StyleRefinement hover_text(gui::App& app)
{
    return with_text(theme_color(&ThemePalette::text, app));
}

gui::StyleRefinement hover_bg_text(gui::App& app)
{
    auto const fill = theme_color(&ThemePalette::hover_bg, app);
    return with_fill_and_text(fill, theme_color(&ThemePalette::text, app));
}

gui::StyleRefinement hover_secondary(gui::App& app)
{
    auto const fill = theme_color(&ThemePalette::secondary_active, app);
    return with_fill_and_text(fill, theme_color(&ThemePalette::text, app));
}

gui::StyleRefinement hover_fill_down_text(gui::App& app)
{
    auto const fill = theme_color(&ThemePalette::hover_bg, app);
    return with_fill_and_text(fill, theme_color(&ThemePalette::down, app));
}

gui::StyleRefinement hover_down_fill(gui::App& app)
{
    return with_fill(theme_color(&ThemePalette::down_bg, app));
}

gui::StyleRefinement hover_accent_tint(gui::App& app)
{
    // theme_color returns opaque colours, so the tint ends up with an alpha of 0.35 and lets what
    // lies behind show through.
    return with_fill(theme_color(&ThemePalette::accent, app).opacity(0.35f));
}

gui::StyleRefinement hover_popover_tint(gui::App& app)
{
    return with_fill(theme_color(&ThemePalette::popover, app).opacity(0.85f));
}

gui::StyleRefinement hover_text_muted(gui::App& app)
{
    return with_text(theme_color(&ThemePalette::text_muted, app));
}

gui::StyleRefinement hover_border(gui::App& app)
{
    return with_border(theme_color(&ThemePalette::border, app));
}

gui::StyleRefinement hover_border_input(gui::App& app)
{
    return with_border(theme_color(&ThemePalette::input_border, app));
}

gui::StyleRefinement hover_border_muted(gui::App& app)
{
    return with_border(theme_color(&ThemePalette::text_muted, app));
}

// Writes the style's own opacity field, unlike the tints above, which only thin the alpha of a
// background colour.
gui::StyleRefinement opacity(float opacity)
{
    gui::StyleRefinement style;
    style.opacity = opacity;
    return style;
}

// Only the low 24 bits count, read as red, green and blue. A top byte is ignored, so 0xFF112233
// and 0x112233 give the same opaque fill.
gui::StyleRefinement fill_rgb(std::uint32_t rgb)
{
    return with_fill(rgb_to_hsla(rgb));
}

gui::StyleRefinement border_rgb(std::uint32_t rgb)
{
    return with_border(rgb_to_hsla(rgb));
}

// The two parts are independent: a link pill with a colour gets both the fill and the underline,
// and another variant without a colour gets an empty style. The optional keeps "no colour" apart
// from 0, which is black.
gui::StyleRefinement fill_or_underline(std::optional<std::uint32_t> rgb, std::uint8_t pill_variant)
{
    gui::StyleRefinement style;
    if (rgb)
        style.background = gui::Fill(rgb_to_hsla(*rgb));
    if (pill_variant == pill_variant_link)
        style.text.underline = true;
    return style;
}

gui::StyleRefinement secondary_active_fill(gui::App& app)
{
    return with_fill(theme_color(&ThemePalette::secondary_active, app));
}

gui::StyleRefinement secondary_hover_fill(gui::App& app)
{
    return with_fill(theme_color(&ThemePalette::secondary_hover, app));
}

gui::StyleRefinement hover_fill_faint(gui::App& app)
{
    return with_fill(theme_color(&ThemePalette::hover_bg, app).opacity(0.7f));
}

gui::StyleRefinement fill(gui::Hsla fill)
{
    return with_fill(fill);
}

gui::StyleRefinement fill_text(gui::Hsla fill, gui::Hsla text)
{
    return with_fill_and_text(fill, text);
}

// A swatch of lightness 0.5 gets a fill of 0.55 and a border of 0.35. Both derive from the swatch
// itself and not from the palette, so the state suits any colour passed in.
gui::StyleRefinement hover_swatch(gui::Hsla swatch)
{
    auto style = with_fill(scale_lightness(swatch, 1.1f));
    style.border_color = scale_lightness(swatch, 0.7f);
    // Offset one pixel down, blur 2 and no spread, in black at 5 percent.
    style.box_shadow = std::vector<gui::BoxShadow> { gui::BoxShadow { gui::hsla(0, 0, 0, 0.05f), { 0, 1 }, 2, 0 } };
    return style;
}

// Goes darker where the hover goes lighter: lightness 0.5 gives a fill of 0.4 and a border of
// 0.25. It sets no shadow.
gui::StyleRefinement pressed_swatch(gui::Hsla swatch)
{
    auto style = with_fill(scale_lightness(swatch, 0.8f));
    style.border_color = scale_lightness(swatch, 0.5f);
    return style;
}

gui::StyleRefinement fill_faded(gui::Fill const& fill)
{
    return with_fill(gui::fill_opacity(fill, 0.4f));
}

// `width` chooses which side is fixed at 2 px; the other side stays unset, so its length comes
// from the element's own style or layout.
gui::StyleRefinement grip(bool width, gui::App& app)
{
    auto style = with_fill(theme_color(&ThemePalette::text_muted, app));
    if (width)
        style.width = gui::px(2);
    else
        style.height = gui::px(2);
    return style;
}

gui::StyleRefinement muted_fill(gui::App& app)
{
    return with_fill(theme_color(&ThemePalette::text_muted, app));
}

// Visible is set explicitly, because an empty refinement could not override a base style that
// hides the element.
gui::StyleRefinement visible()
{
    gui::StyleRefinement style;
    style.visibility = gui::Visibility::Visible;
    return style;
}

gui::StyleRefinement focus_border(gui::App& app)
{
    return with_border(theme_color(&ThemePalette::focus_ring, app));
}

// Drawn as a shadow with no offset or blur and a spread of 2, which gives a hard 2 px outline.
// Being a shadow it takes no room in the layout, so gaining focus moves nothing, and the border
// colour stays free for other states.
gui::StyleRefinement focus_ring(gui::App& app)
{
    gui::StyleRefinement style;
    style.box_shadow = std::vector<gui::BoxShadow> { gui::BoxShadow {
        theme_color(&ThemePalette::focus_ring, app), { 0, 0 }, 0, 2 } };
    return style;
}

} // namespace state_style

} // namespace kovex::kit
