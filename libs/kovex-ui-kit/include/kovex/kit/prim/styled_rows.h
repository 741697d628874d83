// Small element builders that give the views one look for recurring pieces: a label and value
// line, the empty and loading placeholders of a list, a search result row, a section caption
// and the header bar of a panel; and the semantic tones and the length, fixed, filling and
// truncated shorthands the kit's chips and menu rows share with them. Each builder reads the
// palette roles it needs when it is called and keeps nothing between renders.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/length.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::kit {

enum class Tone : std::uint8_t { Neutral = 0, Positive = 1, Negative = 2, Warning = 3 };

// The text colour of a tone: `text`, `up`, `down` or `warning` of the active palette.
std::uint32_t tone_fg(Tone tone, gui::App& app);
// Its background: `hover_bg`, `up_bg`, `down_bg` or `warning_bg`.
std::uint32_t tone_bg(Tone tone, gui::App& app);

// A length designed in px at the kit's 14 px rem, applied in rems so that it follows the
// interface font scale.
gui::AbsoluteLength design_px(float px);

// Neither grows nor shrinks in its flex parent.
gui::Div fixed(gui::Div element);
// Grows and shrinks from a zero basis.
gui::Div filling(gui::Div element);
// One line, cut where it overflows: as much of its start as fits, then "…" (a number keeps its
// sign and leading digits). What every bounded text of the views is drawn with.
gui::Div truncated(gui::Div element);

// A line of a figures summary: the label muted at the left, the value at the right in the font
// of numbers and the tone's colour.
gui::Div stat_row(std::string label, std::string value, Tone tone, gui::App& app);

// The placeholder of an empty or failed list: a muted title and, when given, a centred detail.
gui::Div empty_placeholder(std::string title, std::optional<std::string> detail, gui::App& app);

// The placeholder while data loads: the spinner and the message, centred.
gui::Div loading_state(std::string message, gui::App& app);

// One result of a symbol search, as high as the table density's rows; the highlighted one (the
// keyboard's) carries an accent bar and tint. The caller adds the click handler.
gui::Div search_result_row(
    gui::ElementId id, std::string primary, std::string secondary, bool highlighted, gui::App& app);

// A small caption above a block.
gui::Div section_label(std::string text, gui::App& app);

// The 40 px header of a canvas window or panel: the title with the subtitle and the extra
// element after dividers when given. Controls the caller appends go to the right end.
gui::Div panel_header(gui::ElementId id, std::string title, std::optional<std::string> subtitle,
    std::optional<gui::AnyElement> extra, gui::App& app);

} // namespace kovex::kit
