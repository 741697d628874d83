// What the platform's input method reads of a field and changes in it: typed and composed
// text, the selection and the composition, in UTF-16 offsets as input methods count.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <gui/input_handler.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::kit {

// The selection in UTF-16 offsets, with its direction; always answered.
gui::Utf16Range selected_text_range(InputState const& state, bool* reversed = nullptr);
std::optional<gui::Utf16Range> marked_text_range(InputState const& state);

// The text of the range and the range it covers; none for a password, whose text is never
// handed out.
std::optional<std::string> text_for_range(
    InputState const& state, gui::Utf16Range range, gui::Utf16Range* adjusted = nullptr);

// Typed or committed text, over the range, else the composition, else the selection.
void replace_text_in_range(InputState& state, std::optional<gui::Utf16Range> range, std::string_view text,
    gui::Window& window, gui::Context<InputState>& cx);
// A composition update: the text is inserted and marked, with the caret or the given selection
// inside it. No Change is emitted; the commit emits it.
void replace_and_mark_text_in_range(InputState& state, std::optional<gui::Utf16Range> range, std::string_view text,
    std::optional<gui::Utf16Range> selection, gui::Window& window, gui::Context<InputState>& cx);
// The composition ends, its text kept.
void unmark_text(InputState& state, gui::Context<InputState>& cx);

// Where the range is drawn, and the offset under a window point; none before the first layout.
std::optional<gui::Bounds> bounds_for_range(InputState const& state, gui::Utf16Range range);
std::optional<std::size_t> character_index_for_point(InputState const& state, gui::Point<gui::Pixels> point);

} // namespace kovex::kit
