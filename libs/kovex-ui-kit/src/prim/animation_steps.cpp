// The step functions of the kit's animated controls, each moving only the properties of its motion.
#include <kovex/kit/prim/animation_steps.h>
#include <kovex/kit/tokens/tokens.h>

#include <algorithm>
#include <cmath>

namespace kovex::kit {

namespace {

constexpr float notification_slide_px = 45;
constexpr float dialog_rise_px = 8;
constexpr float tooltip_rise_px = 4;
constexpr float drop_in_px = 4;

float wrapped(float hue)
{
    // fmod keeps the sign, so -0.3 stays -0.3 here and becomes 0.7 in the next line.
    hue = std::fmod(hue, 1.0f);
    return hue < 0 ? hue + 1 : hue;
}

} // namespace

gui::Hsla cross_fade(gui::Hsla from, gui::Hsla to, float t)
{
    float const b = std::clamp(t, 0.0f, 1.0f);
    // Hue is a circle, and this picks the shorter way round. From 0.9 to 0.1, turn is 0.7, a step
    // of +0.2, so halfway the hue is 1.0, wrapped to 0, instead of 0.5. Hues exactly half a circle
    // apart go downwards.
    float const turn = wrapped(to.h - from.h + 0.5f);
    return gui::Hsla { wrapped(from.h + (turn - 0.5f) * b), from.s + (to.s - from.s) * b, from.l + (to.l - from.l) * b,
        from.a + (to.a - from.a) * b };
}

// A card enters by dropping from 45 px above its place and leaves by sliding to the right. Each
// branch also zeroes the other axis, so no offset of the other motion stays behind.
gui::Div notification_step(gui::Div card, float t, std::uint8_t exiting, std::uint8_t)
{
    float opacity = 0;
    if (exiting != 0) {
        card.left(gui::px(notification_slide_px * t)).top(gui::px(0));
        opacity = 1 - t;
    } else {
        card.top(gui::px(-notification_slide_px * (1 - t))).left(gui::px(0));
        opacity = t;
    }
    card.opacity(opacity);
    if (opacity < notification_shadow_min_opacity)
        card.shadow({});
    return card;
}

gui::Div scrim_step(gui::Div layer, float t, float max_opacity, std::uint8_t entering)
{
    // With a maximum of 0.5, t = 0.25 gives an opacity of 0.125 on the way in and 0.375 on the way
    // out.
    float const shown = entering != 0 ? t : 1 - t;
    layer.bg(gui::hsla(0, 0, 0, 1).opacity(shown * max_opacity));
    return layer;
}

gui::Div dialog_enter_step(gui::Div panel, float t)
{
    panel.top(gui::px(dialog_rise_px * (1 - t))).opacity(t);
    return panel;
}

gui::Div dialog_exit_step(gui::Div panel, float t, float distance)
{
    panel.relative().top(gui::px(distance * t)).opacity(1 - t);
    return panel;
}

gui::Div tooltip_enter_step(gui::Div tooltip, float t)
{
    tooltip.top(gui::px(tooltip_rise_px * (1 - t))).opacity(t);
    return tooltip;
}

// The negative offset starts the panel above its place, whereas dialog_enter_step and
// tooltip_enter_step start below and rise.
gui::Div drop_in_step(gui::Div panel, float t)
{
    panel.relative().top(gui::px(-drop_in_px * (1 - t))).opacity(t);
    return panel;
}

// A positive distance starts the tooltip to the left of its place, a negative one to the right.
gui::Div tooltip_slide_step(gui::Div tooltip, float t, float distance)
{
    tooltip.left(gui::px(-distance * (1 - t)));
    return tooltip;
}

gui::Div switch_knob_step(gui::Div knob, float t, float travel, std::uint8_t on)
{
    // Both directions run t from 0 to 1. With a travel of 16, t = 0.25 puts the knob at 4 when
    // switching on and at 12 when switching off.
    knob.left(gui::px(on != 0 ? t * travel : travel - t * travel));
    return knob;
}

gui::Div focus_ring_step(gui::Div ring, float t)
{
    ring.opacity(t);
    return ring;
}

gui::Div hover_fade_step(gui::Div button, float value, HoverFade const& fade)
{
    if (!fade.apply)
        return button;
    float const b = std::clamp(value, 0.0f, 1.0f);
    button.bg(cross_fade(fade.from_background, fade.to_background, b))
        .border_color(cross_fade(fade.from_border, fade.to_border, b))
        .text_color(cross_fade(fade.from_text, fade.to_text, b));
    // The refinement comes after the faded colours, so a property set by both takes its value from
    // the refinement.
    button.refine_style(fade.hovered);
    return button;
}

gui::Div focus_fade_step(gui::Div field, float value, FocusFade const& fade)
{
    if (!fade.apply)
        return field;
    field.border_color(cross_fade(fade.from_border, fade.to_border, std::clamp(value, 0.0f, 1.0f)));
    field.refine_style(fade.focused);
    return field;
}

// The target colour is read from the theme at each step, so a theme change during the motion takes
// effect at once.
gui::Div trigger_ring_step(gui::Div trigger, float value, gui::Hsla border, gui::App& app)
{
    trigger.border_color(
        cross_fade(border, theme_color(&ThemePalette::focus_ring, app), std::clamp(value, 0.0f, 1.0f)));
    return trigger;
}

} // namespace kovex::kit
