// The kit's selectable rich text: lines of formatted text (paragraphs, headings, list items and
// quotes with bold, italic and linked words) that the user selects across with the pointer,
// copies with the copy keys, and whose links are clicked. Its state lives under the element's id
// while it keeps being rendered.
#pragma once

#include <kovex/kit/rich_text/rich_text_state.h>
#include <kovex/kit/rich_text/run_helpers.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/input.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kovex::kit {

namespace rich_text {
struct CopySelection {
    static constexpr std::string_view name = "rich_text::CopySelection";
    bool operator==(CopySelection const&) const = default;
};
} // namespace rich_text

// Enters the copy action in the App's registry and binds "ctrl-c" and "cmd-c" to it under the
// key context "RichText".
void bind_rich_text_keys(gui::App& app);

// A rich text as a view builds it each frame.
struct RichText {
    // Keys the state.
    gui::ElementId id;
    RichTextContent lines {};
    RichTextStyle style {};
    // A link clicked without selecting anything; the owner decides what opening it means.
    std::function<void(std::string const& link, gui::Window&, gui::App&)> on_link {};

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;
};

// A list item's marker: "•", "◦", "▪", "‣" or "⁃" by depth for a bulleted list; for a numbered
// one the number from 1, then "A" to "Z", then "a" to "z" by depth; followed by a space, or by
// ". " after a number or a letter.
std::string rich_list_marker(bool numbered, std::size_t number, std::size_t depth);

// Window-wide listeners of the state, registered while the text paints, so that a drag that
// leaves the text goes on following the pointer and ends on a release anywhere: a left release
// ends the drag (and hands a link it clicked to `on_link`); every move goes to the state's move
// handling.
gui::MouseListener rich_text_release_listener(
    gui::Entity<RichTextState> state, std::function<void(std::string const& link, gui::Window&, gui::App&)> on_link);
gui::MouseListener rich_text_move_listener(gui::Entity<RichTextState> state);

} // namespace kovex::kit
