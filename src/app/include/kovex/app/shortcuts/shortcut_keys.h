// Keystroke texts of the widget shortcuts: reading one stored binding, matching a typed
// keystroke against a binding, and the labels that hints and the settings page show.
#pragma once

#include <gui/input.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::app {

// One keystroke in the framework's notation, white space around it ignored; none for an empty
// text, a key sequence ("g g") or a text that does not parse.
std::optional<gui::Keystroke> parse_single_keystroke(std::string_view text);

// Equal modifiers and key, or a binding without modifiers whose key is the character that the
// typed keystroke types (a "]" typed through another layout).
bool binding_matches_keystroke(gui::Keystroke const& keystroke, gui::Keystroke const& binding);

// The keystroke's notation ("ctrl-alt-cmd-shift-fn-" order) with a single letter upper-cased and
// the keys end, home, pageup, pagedown, space and enter by their labels: "shift-O", "PgDn", "↵".
std::string key_display_label(gui::Keystroke const& keystroke);

// The label with a trailing arrow or escape name as its glyph ("alt-↑", "⎋") when that name
// stands alone or after a character that is not a letter; otherwise the label as it is.
std::string key_label_glyphs(std::string_view label);

} // namespace kovex::app
