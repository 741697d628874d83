// The editing primitives of a text field: where offsets step over characters, words and lines,
// caret moves, growing selections, deletions and the clipboard. Text changes go through the
// guarded edit; moves write the selection, show the caret and notify.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <gui/input.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace kovex::kit {

// The end of the first word that ends after the offset; the text length when none.
std::size_t next_word_end(std::string_view text, std::size_t offset);
// The start of the last word that starts before the offset; 0 when none.
std::size_t previous_word_start(std::string_view text, std::size_t offset);
// Just after the last line feed before the offset; 0 when none.
std::size_t line_start(std::string_view text, std::size_t offset);
// The first line feed at or after the offset; the text length when none.
std::size_t line_end(std::string_view text, std::size_t offset);
// The same character column on the line above (−1) or below (+1); none past the first or last.
std::optional<std::size_t> vertical_offset(std::string_view text, std::size_t offset, int delta);

// Where a move or a selection's head goes from the caret.
enum class CaretTarget : std::uint8_t {
    Left,
    Right,
    PreviousWord,
    NextWord,
    LineStart,
    LineEnd,
    Start,
    End,
    Up,
    Down,
};

// Collapses the selection at the target (left and right stop at a selection's ends first).
void move_caret(InputState& state, CaretTarget target, gui::Context<InputState>& cx);
// Moves the selection's head to the target, its anchor staying.
void extend_selection(InputState& state, CaretTarget target, gui::Context<InputState>& cx);
// Deletes the selection, or at an empty one the range from the caret to the target (Left is
// backspace, Right is delete); whether the text changed.
bool delete_towards(InputState& state, CaretTarget target, gui::Window& window, gui::Context<InputState>& cx);

inline void move_to_next_word(InputState& state, gui::Context<InputState>& cx)
{
    move_caret(state, CaretTarget::NextWord, cx);
}
inline void move_home(InputState& state, gui::Context<InputState>& cx)
{
    move_caret(state, CaretTarget::LineStart, cx);
}
inline void move_end(InputState& state, gui::Context<InputState>& cx)
{
    move_caret(state, CaretTarget::LineEnd, cx);
}
inline void select_to_next_word_end(InputState& state, gui::Context<InputState>& cx)
{
    extend_selection(state, CaretTarget::NextWord, cx);
}
inline void select_to_start_of_line(InputState& state, gui::Context<InputState>& cx)
{
    extend_selection(state, CaretTarget::LineStart, cx);
}
inline void select_to_end_of_line(InputState& state, gui::Context<InputState>& cx)
{
    extend_selection(state, CaretTarget::LineEnd, cx);
}
inline bool delete_to_next_word_end(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    return delete_towards(state, CaretTarget::NextWord, window, cx);
}
inline bool delete_to_beginning_of_line(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    return delete_towards(state, CaretTarget::LineStart, window, cx);
}
inline bool delete_to_end_of_line(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    return delete_towards(state, CaretTarget::LineEnd, window, cx);
}

// Writes the selection to the clipboard, unless it is empty or the field is a password.
void copy_selection(InputState const& state, gui::App& app);
// The same, then deletes the selection.
void cut_selection(InputState& state, gui::Window& window, gui::Context<InputState>& cx);
// Inserts the clipboard's text over the composition or the selection, as a step of its own.
void paste_clipboard(InputState& state, gui::Window& window, gui::Context<InputState>& cx);

// The text area's pointer: a left press places the caret (shift extends; two clicks take a word,
// three the line or everything), a drag with the button held extends, a release anywhere ends
// the drag. Nothing while the field is disabled.
void input_on_mouse_down(
    InputState& state, gui::MouseDownEvent const& event, gui::Window& window, gui::Context<InputState>& cx);
void input_on_mouse_drag(InputState& state, gui::MouseMoveEvent const& event, gui::Context<InputState>& cx);
void input_on_mouse_up(InputState& state);

} // namespace kovex::kit
