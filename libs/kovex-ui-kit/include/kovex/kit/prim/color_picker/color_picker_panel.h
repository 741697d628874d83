// The kit's colour field: a square swatch of the committed colour that opens a popover panel
// under it, with a Palette tab of swatches and an HSLA tab of sliders over coloured tracks, and
// below both, once a colour is being previewed, a preview square and a hex field. A view builds
// one in every render from its `ColorPickerState` handle and consumes it at once.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/color_picker/color_picker_state.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/setter.h>
#include <gui/style.h>
#include <gui/window.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovex::kit {

class ColorPicker : public gui::Styled<ColorPicker> {
public:
    explicit ColorPicker(gui::Entity<ColorPickerState> state);

    // Over the outer element's own style.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    gui::Entity<ColorPickerState> state;
    gui::ElementId id;
    // In place of the theme's swatches, in order.
    std::optional<std::vector<gui::Hsla>> custom_colors;
    // Right of the trigger swatch.
    std::optional<std::string> label;
    // Of the trigger swatch.
    ControlSize size { ControlSize::Md };

    GUI_SETTER(ColorPicker, with_custom_colors(std::vector<gui::Hsla> colors), custom_colors = std::move(colors));
    GUI_SETTER(ColorPicker, with_label(std::string text), label = std::move(text));
    GUI_SETTER(ColorPicker, with_size(ControlSize value), size = value);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// An Md picker of the state with the theme's swatches and no label.
ColorPicker new_color_picker(gui::Entity<ColorPickerState> state);

// The trigger swatch's tooltip: the committed colour's hex text.
struct HexTooltip {
    std::string text;

    gui::AnyElement render(gui::Window& window, gui::Context<HexTooltip>& cx);
};

// The twelve swatches above the fixed ones, read from the active palette and preset.
std::vector<std::uint32_t> theme_swatch_colors(gui::App& app);
// Below the theme's swatches, nine rows of eleven: each a hue family from its darkest shade to its
// lightest.
using FixedSwatchRow = std::array<std::uint32_t, 11>;
std::span<FixedSwatchRow const> fixed_swatch_rows();

// One swatch: the pointer over it previews its colour, a click commits it.
gui::Div palette_swatch(gui::Hsla color, gui::WeakEntity<ColorPickerState> state);
// A swatch of each RGB word, in order.
std::vector<gui::AnyElement> color_picker_swatches(
    std::span<std::uint32_t const> colors, gui::WeakEntity<ColorPickerState> const& state);
// The tab of `position` ("Palette" 0, "HSLA" 1), marked while it is the picker's tab.
gui::Div color_picker_mode_tab(std::string label, std::size_t position, std::size_t current,
    gui::WeakEntity<ColorPickerState> state, gui::App& app);

// A track of equal flat stripes, one per colour, and one of a left-to-right gradient.
gui::Div segment_track(std::span<gui::Hsla const> colors);
gui::Div gradient_track(gui::Hsla from, gui::Hsla to);
// Label, slider over its track, and the number shown, rounded.
gui::Div picker_slider_row(std::string label, gui::Div track, gui::Entity<SliderState> slider, float number,
    gui::Window& window, gui::App& app);
gui::Div picker_divider(gui::App& app);

} // namespace kovex::kit
