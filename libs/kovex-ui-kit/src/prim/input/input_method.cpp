// The input method's side of a field: its queries and its edits, in UTF-16 offsets.
#include "edit_steps.h"

#include <kovex/kit/prim/input/input_layout.h>
#include <kovex/kit/prim/input/input_method.h>

#include <algorithm>

namespace kovex::kit {

namespace {

// Answers the input method's queries and applies its edits, converting between its UTF-16 offsets
// and the byte offsets the state keeps. A composition is held as marked_range:
// replace_and_mark_text_in_range writes and marks provisional text, each later call without a
// range replaces what is marked, and replace_text_in_range commits. Plain commits go through
// edit_range, while composition updates change the text directly and record their own undo step.
gui::Utf16Range to_utf16(std::string_view text, ByteRange range)
{
    return { gui::byte_to_utf16(text, range.start), gui::byte_to_utf16(text, range.end) };
}

ByteRange to_bytes(std::string_view text, gui::Utf16Range range)
{
    // Both ends are converted against the same text, which must be the one the range refers to. In
    // "a😀b" the UTF-16 range 1..3 is bytes 1..5.
    return { gui::utf16_to_byte(text, range.start), gui::utf16_to_byte(text, range.end) };
}

// The given range, else the composition, else the selection.
ByteRange target_of(InputState const& state, std::optional<gui::Utf16Range> range)
{
    if (range)
        return to_bytes(state.text, *range);
    return state.marked_range.value_or(state.selected_range);
}

} // namespace

gui::Utf16Range selected_text_range(InputState const& state, bool* reversed)
{
    if (reversed)
        *reversed = state.selection_reversed;
    return to_utf16(state.text, state.selected_range);
}

std::optional<gui::Utf16Range> marked_text_range(InputState const& state)
{
    if (!state.marked_range)
        return std::nullopt;
    return to_utf16(state.text, *state.marked_range);
}

std::optional<std::string> text_for_range(InputState const& state, gui::Utf16Range range, gui::Utf16Range* adjusted)
{
    // Private text is refused whether or not it is masked at the moment, and adjusted is left
    // untouched.
    if (keeps_text_private(state))
        return std::nullopt;
    auto const bytes = detail::prepared(
        state.text, gui::utf16_to_byte(state.text, range.start), gui::utf16_to_byte(state.text, range.end));
    // The prepared range may differ from the requested one, so the caller is told which part the
    // returned string covers.
    if (adjusted)
        *adjusted = to_utf16(state.text, bytes);
    return state.text.substr(bytes.start, bytes.end - bytes.start);
}

void replace_text_in_range(InputState& state, std::optional<gui::Utf16Range> range, std::string_view text,
    gui::Window& window, gui::Context<InputState>& cx)
{
    if (state.disabled)
        return;
    auto const target = target_of(state, range);
    if (!state.marked_range) {
        edit_range(state, target.start, target.end, text, EditKind::Typing, window, cx);
        return;
    }
    // The deletion below dereferences marked_range, so it relies on edit_range leaving the mark in
    // place when it returns false.
    if (edit_range(state, target.start, target.end, text, EditKind::Compose, window, cx))
        return;
    // A commit refused (or changing nothing) still ends the composition: its text goes.
    auto const marked = *state.marked_range;
    detail::apply_edit(state, marked.start, marked.end, "", EditKind::Compose, cx.app().clock().now());
    state.scroll_to_cursor = true;
    cx.notify();
}

void replace_and_mark_text_in_range(InputState& state, std::optional<gui::Utf16Range> range, std::string_view text,
    std::optional<gui::Utf16Range> selection, gui::Window& window, gui::Context<InputState>& cx)
{
    if (state.disabled)
        return;
    auto const target = target_of(state, range);
    // Taken before anything changes, since push_undo below needs the text, mark and selection as
    // they were.
    auto before = detail::snapshot(state);
    auto const place = detail::prepared(state.text, target.start, target.end);
    // Newlines are normalized before the length is measured, because the mark's end and the
    // selection are computed from what is really inserted.
    auto const inserted = normalize_newlines(text, state.multi_line);
    state.text.replace(place.start, place.end - place.start, inserted);
    auto const low = place.start;
    auto const high = low + inserted.size();
    // Empty text ends the composition; an empty mark would otherwise remain and be taken as the
    // target of the next edit.
    if (inserted.empty())
        state.marked_range.reset();
    else
        state.marked_range = ByteRange { low, high };
    if (selection) {
        // The selection is relative to the inserted text, not to the field. With "né" inserted at
        // byte 4, a caret at UTF-16 offset 2 is byte 3 of the insertion and byte 7 of the text.
        auto const within = to_bytes(inserted, *selection);
        auto const at
            = [&](std::size_t offset) { return clamp_to_char_start(state.text, std::min(low + offset, high)); };
        auto a = at(within.start);
        auto b = at(within.end);
        // The ends may arrive in reverse order; they are sorted, and the direction is dropped
        // below.
        if (b < a)
            std::swap(a, b);
        state.selected_range = { a, b };
    } else {
        state.selected_range = { high, high };
    }
    state.selection_reversed = false;
    detail::push_undo(state, std::move(before), EditKind::Compose, cx.app().clock().now());
    detail::show_caret(state, window, cx);
    cx.notify();
}

std::optional<gui::Bounds> bounds_for_range(InputState const& state, gui::Utf16Range range)
{
    if (!state.last_layout)
        return std::nullopt;
    return layout_bounds_for_range(*state.last_layout, to_bytes(state.text, range));
}

std::optional<std::size_t> character_index_for_point(InputState const& state, gui::Point<gui::Pixels> point)
{
    if (!state.last_layout)
        return std::nullopt;
    // The layout may belong to an earlier, longer text: an offset of 10 from it becomes 6 when the
    // text now has 6 bytes.
    auto const offset = std::min(layout_index_for_point(*state.last_layout, point), state.text.size());
    return gui::byte_to_utf16(state.text, offset);
}

void unmark_text(InputState& state, gui::Context<InputState>& cx)
{
    if (!state.marked_range)
        return;
    // Only the mark goes; the composed text stays as ordinary text.
    state.marked_range.reset();
    cx.notify();
}

} // namespace kovex::kit
