#include <kovex/kit/tokens/state_styles.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>

namespace kovex::kit {

namespace {

using Role = std::uint32_t ThemePalette::*;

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

gui::Hsla scale_lightness(gui::Hsla color, float factor)
{
    color.l = std::clamp(color.l * factor, 0.0f, 1.0f);
    return color;
}

namespace state_style {

gui::StyleRefinement hover_bg()
{
    return with_fill(theme_color(&ThemePalette::hover_bg));
}

gui::StyleRefinement hover_text()
{
    return with_text(theme_color(&ThemePalette::text));
}

gui::StyleRefinement hover_bg_text()
{
    auto const fill = theme_color(&ThemePalette::hover_bg);
    return with_fill_and_text(fill, theme_color(&ThemePalette::text));
}

gui::StyleRefinement hover_secondary()
{
    auto const fill = theme_color(&ThemePalette::secondary_active);
    return with_fill_and_text(fill, theme_color(&ThemePalette::text));
}

gui::StyleRefinement hover_fill_down_text()
{
    auto const fill = theme_color(&ThemePalette::hover_bg);
    return with_fill_and_text(fill, theme_color(&ThemePalette::down));
}

gui::StyleRefinement hover_down_fill()
{
    return with_fill(theme_color(&ThemePalette::down_bg));
}

gui::StyleRefinement hover_accent_tint()
{
    return with_fill(theme_color(&ThemePalette::accent).opacity(0.35f));
}

gui::StyleRefinement hover_popover_tint()
{
    return with_fill(theme_color(&ThemePalette::popover).opacity(0.85f));
}

gui::StyleRefinement hover_text_muted()
{
    return with_text(theme_color(&ThemePalette::text_muted));
}

gui::StyleRefinement hover_border()
{
    return with_border(theme_color(&ThemePalette::border));
}

gui::StyleRefinement hover_border_input()
{
    return with_border(theme_color(&ThemePalette::input_border));
}

gui::StyleRefinement hover_border_muted()
{
    return with_border(theme_color(&ThemePalette::text_muted));
}

gui::StyleRefinement opacity(float opacity)
{
    gui::StyleRefinement style;
    style.opacity = opacity;
    return style;
}

gui::StyleRefinement fill_rgb(std::uint32_t rgb)
{
    return with_fill(rgb_to_hsla(rgb));
}

gui::StyleRefinement border_rgb(std::uint32_t rgb)
{
    return with_border(rgb_to_hsla(rgb));
}

gui::StyleRefinement fill_or_underline(std::optional<std::uint32_t> rgb, std::uint8_t pill_variant)
{
    gui::StyleRefinement style;
    if (rgb)
        style.background = gui::Fill(rgb_to_hsla(*rgb));
    if (pill_variant == pill_variant_link)
        style.text.underline = true;
    return style;
}

gui::StyleRefinement secondary_active_fill()
{
    return with_fill(theme_color(&ThemePalette::secondary_active));
}

gui::StyleRefinement secondary_hover_fill()
{
    return with_fill(theme_color(&ThemePalette::secondary_hover));
}

gui::StyleRefinement hover_fill_faint()
{
    return with_fill(theme_color(&ThemePalette::hover_bg).opacity(0.7f));
}

gui::StyleRefinement fill(gui::Hsla fill)
{
    return with_fill(fill);
}

gui::StyleRefinement fill_text(gui::Hsla fill, gui::Hsla text)
{
    return with_fill_and_text(fill, text);
}

gui::StyleRefinement hover_swatch(gui::Hsla swatch)
{
    auto style = with_fill(scale_lightness(swatch, 1.1f));
    style.border_color = scale_lightness(swatch, 0.7f);
    style.box_shadow = std::vector<gui::BoxShadow> { gui::BoxShadow { gui::hsla(0, 0, 0, 0.05f), { 0, 1 }, 2, 0 } };
    return style;
}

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

gui::StyleRefinement grip(bool width)
{
    auto style = with_fill(theme_color(&ThemePalette::text_muted));
    if (width)
        style.width = gui::px(2);
    else
        style.height = gui::px(2);
    return style;
}

gui::StyleRefinement muted_fill()
{
    return with_fill(theme_color(&ThemePalette::text_muted));
}

gui::StyleRefinement visible()
{
    gui::StyleRefinement style;
    style.visibility = gui::Visibility::Visible;
    return style;
}

gui::StyleRefinement focus_border()
{
    return with_border(theme_color(&ThemePalette::focus_ring));
}

gui::StyleRefinement focus_ring()
{
    gui::StyleRefinement style;
    style.box_shadow
        = std::vector<gui::BoxShadow> { gui::BoxShadow { theme_color(&ThemePalette::focus_ring), { 0, 0 }, 0, 2 } };
    return style;
}

} // namespace state_style

} // namespace kovex::kit
