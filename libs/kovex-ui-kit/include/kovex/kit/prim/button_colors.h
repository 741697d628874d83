// The button's colours by variant, solid or outline, in each of its modes, with the two colours
// derived from the palette that they use, and the pressed style a held button shows.
#pragma once

#include <kovex/kit/prim/button.h>
#include <kovex/kit/tokens/state_styles.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/style.h>

#include <cstdint>
#include <utility>

namespace kovex::kit {

enum class ButtonMode : std::uint8_t {
    Rest = 0,
    Hover = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4,
};

struct ButtonColors {
    gui::Hsla background;
    gui::Hsla border;
    gui::Hsla text;

    bool operator==(ButtonColors const&) const = default;
};

// Read from the active palette (one copy per call) and, for the shades and the disabled
// Default fill, the active preset.
ButtonColors button_variant_colors(ButtonVariant variant, bool outline, ButtonMode mode, gui::App& app);

// Each channel round(rgb × factor + `surface` × (1 − factor)), the factor clamped to 0..1; opaque.
gui::Hsla mix_with_surface(std::uint32_t rgb, float factor, gui::App& app);
// The lightness × (1 − amount) under a light preset and × (1 + amount) under a dark one, clamped
// to 0..1; alpha 0.8.
gui::Hsla theme_shade(gui::Hsla color, float amount, gui::App& app);

namespace state_style {
// Background, border and text of the variant's pressed mode.
gui::StyleRefinement pressed_button_colors(ButtonVariant variant, bool outline, gui::App& app);
} // namespace state_style

// Pressed: the variant's pressed colours.
template<typename E>
E pressed_button_colors(E element, ButtonVariant variant, bool outline, gui::App& app)
{
    return with_pressed(std::move(element), state_style::pressed_button_colors(variant, outline, app));
}

} // namespace kovex::kit
