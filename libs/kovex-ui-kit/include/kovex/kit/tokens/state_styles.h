// One-call state styles: what an element looks like while hovered, pressed, while any element
// of a named group is hovered, or while it shows keyboard focus. Each setter reads the palette
// roles it needs from the App when the element is built and replaces what the slot held before.
#pragma once

#include <gui/app.h>
#include <gui/color.h>
#include <gui/style.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kovex::kit {

// The partial styles the setters below put in their slots.
namespace state_style {
gui::StyleRefinement hover_bg(gui::App& app);
gui::StyleRefinement hover_text(gui::App& app);
gui::StyleRefinement hover_bg_text(gui::App& app);
gui::StyleRefinement hover_secondary(gui::App& app);
gui::StyleRefinement hover_fill_down_text(gui::App& app);
gui::StyleRefinement hover_down_fill(gui::App& app);
gui::StyleRefinement hover_accent_tint(gui::App& app);
gui::StyleRefinement hover_popover_tint(gui::App& app);
gui::StyleRefinement hover_text_muted(gui::App& app);
gui::StyleRefinement hover_border(gui::App& app);
gui::StyleRefinement hover_border_input(gui::App& app);
gui::StyleRefinement hover_border_muted(gui::App& app);
gui::StyleRefinement opacity(float opacity);
gui::StyleRefinement fill_rgb(std::uint32_t rgb);
gui::StyleRefinement border_rgb(std::uint32_t rgb);
gui::StyleRefinement fill_or_underline(std::optional<std::uint32_t> rgb, std::uint8_t pill_variant);
gui::StyleRefinement secondary_active_fill(gui::App& app);
gui::StyleRefinement secondary_hover_fill(gui::App& app);
gui::StyleRefinement hover_fill_faint(gui::App& app);
gui::StyleRefinement fill(gui::Hsla fill);
gui::StyleRefinement fill_text(gui::Hsla fill, gui::Hsla text);
gui::StyleRefinement hover_swatch(gui::Hsla swatch);
gui::StyleRefinement pressed_swatch(gui::Hsla swatch);
gui::StyleRefinement fill_faded(gui::Fill const& fill);
gui::StyleRefinement grip(bool width, gui::App& app);
gui::StyleRefinement muted_fill(gui::App& app);
gui::StyleRefinement visible();
gui::StyleRefinement focus_border(gui::App& app);
gui::StyleRefinement focus_ring(gui::App& app);
} // namespace state_style

// The Link variant of the pill buttons: text in the accent colour, no fill.
inline constexpr std::uint8_t pill_variant_link = 5;

// The colour with its lightness multiplied by `factor` (clamped to 0..1).
gui::Hsla scale_lightness(gui::Hsla color, float factor);

template<typename E>
E with_hover(E element, gui::StyleRefinement style)
{
    element.hover(std::move(style));
    return element;
}
template<typename E>
E with_pressed(E element, gui::StyleRefinement style)
{
    element.active(std::move(style));
    return element;
}
template<typename E>
E with_group_hover(E element, std::string group, gui::StyleRefinement style)
{
    element.group_hover(std::move(group), std::move(style));
    return element;
}
template<typename E>
E with_focus_visible(E element, gui::StyleRefinement style)
{
    element.focus_visible(std::move(style));
    return element;
}

// Hover: background `hover_bg`.
template<typename E>
E hover_bg(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_bg(app));
}
// Hover: text `text`.
template<typename E>
E hover_text(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_text(app));
}
// Hover: background `hover_bg`, text `text`.
template<typename E>
E hover_bg_text(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_bg_text(app));
}
// Hover: background `secondary_active`, text `text`.
template<typename E>
E hover_secondary(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_secondary(app));
}
// Hover: background `hover_bg`, text `down`.
template<typename E>
E hover_fill_down_text(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_fill_down_text(app));
}
// Hover: background `down_bg`.
template<typename E>
E hover_down_fill(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_down_fill(app));
}
// Hover: background `accent` at alpha 0.35.
template<typename E>
E hover_accent_tint(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_accent_tint(app));
}
// Hover: background `popover` at alpha 0.85.
template<typename E>
E hover_popover_tint(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_popover_tint(app));
}
// Hover: text `text_muted`.
template<typename E>
E hover_text_muted(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_text_muted(app));
}
// Hover: border `border`.
template<typename E>
E hover_border(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_border(app));
}
// Hover: border `input_border`.
template<typename E>
E hover_border_input(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_border_input(app));
}
// Hover: border `text_muted`.
template<typename E>
E hover_border_muted(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_border_muted(app));
}
// Hover: opacity 0.9.
template<typename E>
E hover_dim(E element)
{
    return with_hover(std::move(element), state_style::opacity(0.9f));
}
// Hover: opacity 0.85.
template<typename E>
E hover_dim_more(E element)
{
    return with_hover(std::move(element), state_style::opacity(0.85f));
}
// Hover: opacity 1, for elements drawn translucent until pointed at.
template<typename E>
E hover_opaque(E element)
{
    return with_hover(std::move(element), state_style::opacity(1.0f));
}
// Hover: background the given colour.
template<typename E>
E hover_bg_rgb(E element, std::uint32_t rgb)
{
    return with_hover(std::move(element), state_style::fill_rgb(rgb));
}
// Hover: border the given colour.
template<typename E>
E hover_border_rgb(E element, std::uint32_t rgb)
{
    return with_hover(std::move(element), state_style::border_rgb(rgb));
}
// Hover: background the colour when given; the Link variant also underlines its text.
template<typename E>
E hover_fill_or_underline(E element, std::optional<std::uint32_t> rgb, std::uint8_t pill_variant)
{
    return with_hover(std::move(element), state_style::fill_or_underline(rgb, pill_variant));
}
// Pressed: background `secondary_active`.
template<typename E>
E pressed_secondary(E element, gui::App& app)
{
    return with_pressed(std::move(element), state_style::secondary_active_fill(app));
}
// Group hover: background `text_muted` and 2 px thick: the width when `width` is set, else the
// height.
template<typename E>
E group_hover_grip(E element, std::string group, bool width, gui::App& app)
{
    return with_group_hover(std::move(element), std::move(group), state_style::grip(width, app));
}
// Focus-visible: border `focus_ring`.
template<typename E>
E focus_visible_border(E element, gui::App& app)
{
    return with_focus_visible(std::move(element), state_style::focus_border(app));
}
// Focus-visible: a 2 px ring of `focus_ring` outside the bounds, the layout unchanged.
template<typename E>
E focus_visible_ring(E element, gui::App& app)
{
    return with_focus_visible(std::move(element), state_style::focus_ring(app));
}

// The kit controls' own members of the family.

// Hover: background `secondary_hover`.
template<typename E>
E hover_secondary_fill(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::secondary_hover_fill(app));
}
// Hover: background `hover_bg` at alpha 0.7.
template<typename E>
E hover_fill_faint(E element, gui::App& app)
{
    return with_hover(std::move(element), state_style::hover_fill_faint(app));
}
// Hover: background the given colour.
template<typename E>
E hover_fill_given(E element, gui::Hsla fill)
{
    return with_hover(std::move(element), state_style::fill(fill));
}
// Hover: background and text the given colours.
template<typename E>
E hover_fill_text_given(E element, gui::Hsla fill, gui::Hsla text)
{
    return with_hover(std::move(element), state_style::fill_text(fill, text));
}
// Pressed: background and text the given colours.
template<typename E>
E pressed_fill_text_given(E element, gui::Hsla fill, gui::Hsla text)
{
    return with_pressed(std::move(element), state_style::fill_text(fill, text));
}
// Hover of a colour swatch: lighter fill, darker border, a faint card shadow.
template<typename E>
E hover_swatch(E element, gui::Hsla swatch)
{
    return with_hover(std::move(element), state_style::hover_swatch(swatch));
}
// Pressed colour swatch: darker fill and border.
template<typename E>
E pressed_swatch(E element, gui::Hsla swatch)
{
    return with_pressed(std::move(element), state_style::pressed_swatch(swatch));
}
// Pressed: the fill at 40 % of its alpha.
template<typename E>
E pressed_fill_faded(E element, gui::Fill const& fill)
{
    return with_pressed(std::move(element), state_style::fill_faded(fill));
}
// Group hover: background `text_muted`, no size change.
template<typename E>
E group_hover_fill_muted(E element, std::string group, gui::App& app)
{
    return with_group_hover(std::move(element), std::move(group), state_style::muted_fill(app));
}
// Group hover: visible (the element is hidden otherwise).
template<typename E>
E group_hover_visible(E element, std::string group)
{
    return with_group_hover(std::move(element), std::move(group), state_style::visible());
}

} // namespace kovex::kit
