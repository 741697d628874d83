// Small inline controls: toggle chips, the variant, muted and tone badges, square icon holders,
// and the pill button, a compact button drawn as a styled element. The caller adds the click
// handler and, where a builder takes no label, the content.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/styled_rows.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::kit {

// The colour set of a variant badge or a pill button; the numbers are fixed.
enum class PillVariant : std::uint8_t { Primary = 0, Secondary = 1, Outline = 2, Ghost = 3, Danger = 4, Link = 5 };

// RGB words of the active palette.
struct PillColors {
    std::optional<std::uint32_t> background;
    std::optional<std::uint32_t> hover;
    std::optional<std::uint32_t> pressed;
    std::optional<std::uint32_t> border;
    std::uint32_t text { 0 };

    bool operator==(PillColors const&) const = default;
};

PillColors button_palette(PillVariant variant, gui::App& app);

// A choice among a few (quantity presets, price references): the selected one filled, the
// others muted until hovered; a disabled one faded and inert.
gui::Div toggle_chip(gui::ElementId id, bool selected, bool disabled, gui::App& app);
// The settings' choice chip, 24 px high, with its label.
gui::Div toggle_chip_labeled(gui::ElementId id, std::string label, bool selected, gui::App& app);

gui::Div variant_badge(std::string label, PillVariant variant, gui::App& app);
// A tag: muted text on the hover fill.
gui::Div muted_chip(std::string label, gui::App& app);
// A status or side in the tone's colours, a full pill in the font of numbers.
gui::Div tone_badge(std::string label, Tone tone, gui::App& app);

// A 28 px square holding an icon of a window header; no hover look.
gui::Div icon_square(gui::ElementId id);
// The same with the hover and pressed looks (a tab's close button).
gui::Div icon_square_hover(gui::ElementId id, gui::App& app);

gui::Div pill_button(gui::ElementId id, PillVariant variant, ControlSize size, bool disabled, gui::App& app);

} // namespace kovex::kit
