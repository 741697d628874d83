// The step functions of the kit's animated controls: each takes the control's element and the
// eased progress t (or a spring's value) and sets only the properties its motion moves.
#pragma once

#include <gui/color.h>
#include <gui/elements/div.h>
#include <gui/style.h>

#include <cstdint>

namespace kovex::kit {

// The colour at b = clamp(t, 0, 1) between two colours, the hue turning the short way round.
gui::Hsla cross_fade(gui::Hsla from, gui::Hsla to, float t);

// Below this opacity a notification card casts no shadow.
inline constexpr float notification_shadow_min_opacity = 0.85f;

// A notification card dropping in from 45 px above (`exiting` 0) or sliding 45 px to the right
// (1) while it fades; `corner` 1 is the top-right placement, the only one the list uses.
gui::Div notification_step(gui::Div card, float t, std::uint8_t exiting, std::uint8_t corner);
// Black at (t entering, 1 − t leaving) × `max_opacity`.
gui::Div scrim_step(gui::Div layer, float t, float max_opacity, std::uint8_t entering);
// Rising 8 px into place while fading in.
gui::Div dialog_enter_step(gui::Div panel, float t);
// Sinking `distance` px while fading out.
gui::Div dialog_exit_step(gui::Div panel, float t, float distance);
// Rising 4 px into place while fading in.
gui::Div tooltip_enter_step(gui::Div tooltip, float t);
// Dropping 4 px into place while fading in: the enter of a popover or panel under its trigger.
gui::Div drop_in_step(gui::Div panel, float t);
// Gliding `distance` px from its old place to the new one.
gui::Div tooltip_slide_step(gui::Div tooltip, float t, float distance);
// The knob `travel` px along as the switch turns on, back as it turns off.
gui::Div switch_knob_step(gui::Div knob, float t, float travel, std::uint8_t on);
gui::Div focus_ring_step(gui::Div ring, float t);

// What a button's hover fade captured when it was built.
struct HoverFade {
    gui::StyleRefinement hovered;
    gui::Hsla from_background;
    gui::Hsla to_background;
    gui::Hsla from_border;
    gui::Hsla to_border;
    gui::Hsla from_text;
    gui::Hsla to_text;
    bool apply { false };
};
gui::Div hover_fade_step(gui::Div button, float value, HoverFade const& fade);

// What a text field's focus fade captured.
struct FocusFade {
    gui::StyleRefinement focused;
    gui::Hsla from_border;
    gui::Hsla to_border;
    bool apply { false };
};
gui::Div focus_fade_step(gui::Div field, float value, FocusFade const& fade);

// The border from the trigger's own colour towards the palette's focus ring.
gui::Div trigger_ring_step(gui::Div trigger, float value, gui::Hsla border, gui::App& app);

} // namespace kovex::kit
