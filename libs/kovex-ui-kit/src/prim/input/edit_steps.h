// The steps of an edit that the guarded edit and the input method's operations share.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <chrono>

namespace kovex::kit::detail {

inline constexpr auto blink_after_change = std::chrono::milliseconds(300);

TextSnapshot snapshot(InputState const& state);
// Both ends clamped to the text, moved back to character starts and ordered.
ByteRange prepared(std::string_view text, std::size_t start, std::size_t end);
// Records the step from `before` to the state as it is now, merging with the newest of its kind.
void push_undo(InputState& state, TextSnapshot before, EditKind kind, gui::Instant now);
// Replaces the range, puts the caret after the insertion, ends any composition, records the step.
void apply_edit(
    InputState& state, std::size_t start, std::size_t end, std::string_view text, EditKind kind, gui::Instant now);
// Shows the caret at once and restarts its blink.
void show_caret(InputState& state, gui::Window& window, gui::Context<InputState>& cx);
// The same, then Change and a notice.
void show_change(InputState& state, gui::Window& window, gui::Context<InputState>& cx);

} // namespace kovex::kit::detail
