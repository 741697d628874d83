// The text field's caret moves, word and line ends, selections, deletions, the clipboard and the
// pointer, on its state.
#include <kovex/kit/prim/input/input_editing.h>
#include <kovex/kit/prim/input/input_layout.h>

#include <kovex/core/text.h>
#include <kovex/core/text_segments.h>

#include <algorithm>

namespace kovex::kit {

namespace {

// Tells words from the spaces and punctuation that word_segments also returns as segments. The
// segment must come from this same text, since its offsets index into it.
bool is_word(std::string_view text, core::TextSegment const& segment)
{
    return core::is_word_segment(text.substr(segment.start, segment.end - segment.start));
}

// The target offset from the caret; single-line fields treat lines as the whole text.
std::size_t target_offset(InputState const& state, CaretTarget target)
{
    auto const& text = state.text;
    auto const caret = state.cursor();
    switch (target) {
    // Left and Right step over whole grapheme clusters, so a letter with a combining accent is
    // crossed in one move.
    case CaretTarget::Left: return core::previous_grapheme_boundary(text, caret);
    case CaretTarget::Right: return core::next_grapheme_boundary(text, caret);
    case CaretTarget::PreviousWord: return previous_word_start(text, caret);
    case CaretTarget::NextWord: return next_word_end(text, caret);
    case CaretTarget::LineStart: return state.multi_line ? line_start(text, caret) : 0;
    case CaretTarget::LineEnd: return state.multi_line ? line_end(text, caret) : text.size();
    case CaretTarget::Start: return 0;
    case CaretTarget::End: return text.size();
    // With no line above, Up goes to the start of the text; with none below, Down goes to its end.
    // In a single-line field both leave the caret where it is.
    case CaretTarget::Up: return state.multi_line ? vertical_offset(text, caret, -1).value_or(0) : caret;
    case CaretTarget::Down: return state.multi_line ? vertical_offset(text, caret, 1).value_or(text.size()) : caret;
    }
    return caret;
}

// For changes of caret or selection only: it shows the caret, scrolls to it and asks for a redraw,
// but emits no Change event, unlike show_change.
void shown(InputState& state, gui::Context<InputState>& cx)
{
    state.cursor_visible = true;
    state.scroll_to_cursor = true;
    cx.notify();
}

// The offset under the pointer: the layout's, else the text's end.
std::size_t offset_under(InputState const& state, gui::Point<gui::Pixels> point)
{
    if (!state.last_layout)
        return state.text.size();
    // The index comes from the last layout made, so it is fitted to the present text before use.
    return clamp_to_char_start(state.text, layout_index_for_point(*state.last_layout, point));
}

// The word segment a double click at the offset takes.
ByteRange word_at(std::string_view text, std::size_t offset)
{
    auto const segments = core::word_segments(text);
    // An empty text has no segments, and the call to back() at the end needs at least one.
    if (segments.empty())
        return { offset, offset };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        auto const& segment = segments[i];
        // Segments are half open, so an offset between two belongs to the later one. In "ab cd",
        // offset 2 falls in the space, but the word just before it is taken: 0 to 2.
        if (segment.start <= offset && offset < segment.end) {
            // Just after a word: that word.
            if (offset == segment.start && i > 0 && !is_word(text, segment) && is_word(text, segments[i - 1]))
                return { segments[i - 1].start, segments[i - 1].end };
            return { segment.start, segment.end };
        }
    }
    // An offset at the very end of the text lies in no half-open segment, so the last one is
    // taken.
    return { segments.back().start, segments.back().end };
}

} // namespace

// Spaces and punctuation are passed over: in "ab cd", offset 1 gives 2, and offset 2 gives 5. With
// no word ahead the result is the text's end.
std::size_t next_word_end(std::string_view text, std::size_t offset)
{
    for (auto const& segment : core::word_segments(text)) {
        if (segment.end > offset && is_word(text, segment))
            return segment.end;
    }
    return text.size();
}

std::size_t previous_word_start(std::string_view text, std::size_t offset)
{
    auto const segments = core::word_segments(text);
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
        // The strict comparison keeps repeated moves going: in "ab cd", offset 5 gives 3, and 3
        // then gives 0 instead of staying at 3.
        if (segment->start < offset && is_word(text, *segment))
            return segment->start;
    }
    return 0;
}

// A newline belongs to the line it ends: in "ab\ncd", offset 2 gives 0 and offset 3 gives 3.
std::size_t line_start(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    auto const feed = text.substr(0, offset).rfind('\n');
    return feed == std::string_view::npos ? 0 : std::min(feed + 1, text.size());
}

// Returns the position of the newline itself, so a range up to here leaves it out.
std::size_t line_end(std::string_view text, std::size_t offset)
{
    auto const feed = text.find('\n', std::min(offset, text.size()));
    return feed == std::string_view::npos ? text.size() : feed;
}

// Moves one line up or down at the same column; only the sign of `delta` counts. In "ab\ncdef",
// offset 1 is column 1, the next line starts at 3, and the result is 4. No value means there is no
// line in that direction, and target_offset then picks an end of the text.
std::optional<std::size_t> vertical_offset(std::string_view text, std::size_t offset, int delta)
{
    offset = clamp_to_char_start(text, offset);
    auto start = line_start(text, offset);
    // The column counts characters (code points), not clusters or pixels.
    auto const column = core::count_characters(text.substr(start, offset - start));
    if (delta < 0) {
        if (start == 0)
            return std::nullopt;
        // `start - 1` is the newline that ends the line above, so line_start finds that line's
        // beginning. The test for 0 just before keeps the subtraction from wrapping around.
        start = line_start(text, start - 1);
    } else {
        auto const feed = text.find('\n', start);
        if (feed == std::string_view::npos)
            return std::nullopt;
        start = feed + 1;
    }
    auto const end = line_end(text, start);
    // Only the target line's own text is handed over, so the column is counted within that line
    // and not into the next.
    return start + core::advance_characters(text.substr(start, end - start), 0, column);
}

void move_caret(InputState& state, CaretTarget target, gui::Context<InputState>& cx)
{
    std::size_t to = 0;
    // With a selection, Left and Right only collapse it to the matching edge: from 2 to 5, Left
    // gives 2 and Right gives 5. Other targets are reckoned from the caret.
    if (target == CaretTarget::Left && !state.selected_range.empty())
        to = state.selected_range.start;
    else if (target == CaretTarget::Right && !state.selected_range.empty())
        to = state.selected_range.end;
    else
        to = target_offset(state, target);
    to = clamp_to_char_start(state.text, to);
    state.selected_range = { to, to };
    state.selection_reversed = false;
    shown(state, cx);
}

// The anchor stays put while the head moves, and the range is stored in order. An anchor at 4 and
// a head at 2 give 2 to 4 with `selection_reversed` set, which records that the moving end is the
// first one.
void extend_selection(InputState& state, CaretTarget target, gui::Context<InputState>& cx)
{
    auto const anchor = state.anchor();
    auto const head = clamp_to_char_start(state.text, target_offset(state, target));
    state.selected_range = { std::min(anchor, head), std::max(anchor, head) };
    state.selection_reversed = head < anchor;
    shown(state, cx);
}

bool delete_towards(InputState& state, CaretTarget target, gui::Window& window, gui::Context<InputState>& cx)
{
    auto range = state.selected_range;
    if (range.empty()) {
        auto const caret = state.cursor();
        auto const to = target_offset(state, target);
        range = { std::min(caret, to), std::max(caret, to) };
        // The caret is already at the end it would delete towards, as with Backspace at offset 0,
        // so no edit is tried.
        if (range.empty())
            return false;
    }
    // The Delete kind lets push_undo merge deletions that follow one another closely into a single
    // undo step.
    return edit_range(state, range.start, range.end, "", EditKind::Delete, window, cx);
}

void copy_selection(InputState const& state, gui::App& app)
{
    // Private text is never put on the clipboard; an empty selection leaves what is already there.
    if (keeps_text_private(state) || state.selected_range.empty())
        return;
    auto const& range = state.selected_range;
    app.write_to_clipboard(state.text.substr(range.start, range.end - range.start));
}

void cut_selection(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    // Tested here as well as in copy_selection: without it, a private field's selection would be
    // deleted without having been copied.
    if (keeps_text_private(state) || state.selected_range.empty())
        return;
    copy_selection(state, cx.app());
    // A copy, since the edit changes the state's own selection.
    auto const range = state.selected_range;
    edit_range(state, range.start, range.end, "", EditKind::Other, window, cx);
}

void paste_clipboard(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    auto const text = cx.app().read_from_clipboard();
    if (!text)
        return;
    // Keeps later typing from merging into the step before the paste, even when the edit below is
    // refused and adds no step of its own.
    close_undo_step(state);
    // What is pasted is a text of its own, not more of the one being typed.
    end_typing_run(state);
    // A composition in progress is replaced by the pasted text; without one, the selection is.
    auto const range = state.marked_range.value_or(state.selected_range);
    edit_range(state, range.start, range.end, *text, EditKind::Other, window, cx);
}

void input_on_mouse_down(
    InputState& state, gui::MouseDownEvent const& event, gui::Window& window, gui::Context<InputState>& cx)
{
    if (state.disabled || event.button != gui::MouseButton::Left)
        return;
    if (window.focused() != state.focus_handle.id())
        window.focus(state.focus_handle);
    auto const offset = offset_under(state, event.position);
    // Lets the moves that follow extend the selection, until input_on_mouse_up clears it.
    state.selecting = true;
    if (event.click_count <= 1) {
        if (event.modifiers.shift) {
            // Shift keeps the existing anchor and brings only the other end to the pointer.
            auto const anchor = state.anchor();
            state.selected_range = { std::min(anchor, offset), std::max(anchor, offset) };
            state.selection_reversed = offset < anchor;
        } else {
            state.selected_range = { offset, offset };
            state.selection_reversed = false;
        }
    } else if (event.click_count == 2) {
        state.selected_range = word_at(state.text, offset);
        state.selection_reversed = false;
    } else {
        // Three or more clicks take the line without its newline, or the whole text of a
        // single-line field.
        state.selected_range = state.multi_line
            ? ByteRange { line_start(state.text, offset), line_end(state.text, offset) }
            : ByteRange { 0, state.text.size() };
        state.selection_reversed = false;
    }
    shown(state, cx);
}

void input_on_mouse_drag(InputState& state, gui::MouseMoveEvent const& event, gui::Context<InputState>& cx)
{
    // The pressed button is tested as well, so a move without the left button held does not extend
    // the selection even if `selecting` is still set.
    if (!state.selecting || event.pressed_button != gui::MouseButton::Left)
        return;
    auto const anchor = state.anchor();
    auto const head = offset_under(state, event.position);
    ByteRange const range { std::min(anchor, head), std::max(anchor, head) };
    bool const reversed = head < anchor;
    // Moves within the same character change nothing, so they cause no redraw.
    if (range == state.selected_range && reversed == state.selection_reversed)
        return;
    state.selected_range = range;
    state.selection_reversed = reversed;
    shown(state, cx);
}

void input_on_mouse_up(InputState& state)
{
    // Only the drag ends; the selection it made stays.
    state.selecting = false;
}

} // namespace kovex::kit
