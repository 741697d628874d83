// The small element builders the ticket's views share: the footer's action button, the "−" and
// "+" step buttons, a captioned field row, the choice chips and their framed box, the vertical
// rule and the small notes and chips under a field. Each is a plain function of its arguments
// and the theme; what a click does is the caller's handler.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/focus.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::features::order_ticket {

// Full width, 40 px at a rem of 14 px (it grows with the font size), filled, its label on one
// line cut with an ellipsis; disabled: half-opacity fill, no cursor, no hover and no click.
gui::Div ticket_action_button(gui::ElementId id, std::string label, std::uint32_t fill, bool enabled,
    bool show_enter_hint, gui::FocusHandle focus, gui::ClickListener on_click, gui::App& app);

// 24 px wide, always calls its handler.
gui::Div ticket_step_button(gui::ElementId id, std::string label, gui::ClickListener on_click, gui::App& app);

struct FieldNote {
    std::string text;
    std::uint32_t color { 0 };
    // A problem's note marks itself as a place the form scrolls into view.
    std::optional<gui::RevealAnchor> anchor {};
};

// A caption line (20 px, with an optional trailing element) over the control, and a note.
gui::Div ticket_field_row(std::string label, std::optional<gui::AnyElement> trailing, gui::AnyElement control,
    std::optional<FieldNote> note, gui::App& app);

// One option of a segmented group; the caller attaches the click to an unselected chip.
gui::Div ticket_choice_chip(
    gui::ElementId id, std::string label, bool selected, std::optional<std::uint32_t> accent, gui::App& app);
gui::Div ticket_choice_chip_unavailable(gui::ElementId id, std::string label, gui::App& app);

// The framed row that holds a group of chips: full width, 36 px.
gui::Div ticket_choice_box_style(gui::App& app);

// The kit input of a number field without a frame of its own, in the numbers' font, with an
// optional prefix ("$", "%") in the muted colour.
gui::AnyElement ticket_number_input(gui::Entity<kit::InputState> const& state, std::optional<std::string> prefix,
    bool disabled, gui::Window& window, gui::App& app);

// A number field's border: `down` over a problem, `text_muted` while its input has the focus,
// else `border`.
gui::Hsla ticket_field_frame(bool problem, bool focused, gui::App& app);

// A number field's frame: "−", the input, "+", 36 px high, its border in `frame`, and the kit's
// focus ring around it while its input has the focus.
gui::Div ticket_stepper_row(gui::ElementId minus, gui::ElementId plus, gui::AnyElement input, gui::Hsla frame,
    bool focused, gui::ClickListener down, gui::ClickListener up, gui::App& app);

// The 1 px rule between a field's step buttons and its input.
gui::Div ticket_vertical_divider(gui::App& app);

// An 11 px line in a colour; a full-width rounded chip of 12 px text in a colour, framed by that
// colour at half opacity, on a background.
gui::Div order_note_text(std::string text, std::uint32_t color, gui::App& app);
gui::Div order_control_chip(std::string text, std::uint32_t color, std::uint32_t background, gui::App& app);
// A label with its value at the other end of the row; compact rows are smaller.
gui::Div order_control_field(std::string label, std::string value, bool compact, gui::App& app);
// The full-width rule between blocks of a review.
gui::Div order_control_surface(gui::App& app);
// 16 by 16 px, never shrunk: "C" in the warning colour for a line that closes a position, "O"
// in the muted colour for one that opens it.
gui::Div position_effect_badge(bool closing, gui::App& app);

// A hover tooltip on an element, keyed by `id`.
gui::Div with_ticket_tooltip(gui::Div element, std::string id, std::string text, gui::Window& window, gui::App& app);

} // namespace kovex::features::order_ticket
