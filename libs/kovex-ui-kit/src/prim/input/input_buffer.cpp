// The guarded edit through which every user change of a field goes, and the undo history.
#include "edit_steps.h"

#include <kovex/kit/prim/input/input_layout.h>
#include <kovex/kit/prim/input/input_state.h>

#include <kovex/core/secret_text.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <chrono>

namespace kovex::kit {

namespace {

using namespace std::chrono_literals;

// Edits of one kind less than this apart make one undo step.
constexpr auto undo_merge_window = 1s;

// Replaces the range of a private field's text so that no freed buffer keeps the text: one
// that outgrows its buffer moves into a larger one (twice the size, as a string grows) and the
// old buffer is wiped.
void replace_private(std::string& text, ByteRange range, std::string_view inserted)
{
    auto const size = text.size() - (range.end - range.start) + inserted.size();
    if (size > text.capacity()) {
        std::string grown;
        grown.reserve(std::max(size, 2 * text.capacity()));
        grown = text;
        core::wipe_text(text);
        text.swap(grown);
    }
    text.replace(range.start, range.end - range.start, inserted);
}

// A private field's copy of its text, made for one edit, is wiped when the edit is done with it.
class PrivateCopy {
public:
    PrivateCopy(std::string& text, bool wipe)
        : m_text(text)
        , m_wipe(wipe)
    {
    }
    ~PrivateCopy()
    {
        if (m_wipe)
            core::wipe_text(m_text);
    }
    PrivateCopy(PrivateCopy const&) = delete;
    PrivateCopy& operator=(PrivateCopy const&) = delete;

private:
    std::string& m_text;
    bool m_wipe;
};

} // namespace

namespace detail {

TextSnapshot snapshot(InputState const& state)
{
    return { state.text, state.selected_range, state.selection_reversed };
}

ByteRange prepared(std::string_view text, std::size_t start, std::size_t end)
{
    auto a = clamp_to_char_start(text, start);
    auto b = clamp_to_char_start(text, end);
    if (b < a)
        std::swap(a, b);
    return { a, b };
}

void push_undo(InputState& state, TextSnapshot before, EditKind kind, gui::Instant now)
{
    // A password keeps no history: its text is never copied into one.
    if (keeps_text_private(state))
        return;
    auto after = snapshot(state);
    if (before.text == after.text)
        return;
    state.redo_stack.clear();
    if (!state.undo_stack.empty() && kind != EditKind::Other) {
        auto& newest = state.undo_stack.back();
        auto const since = now > newest.time ? now - newest.time : gui::Duration(0);
        if (newest.kind == kind && newest.after == before && since <= undo_merge_window) {
            newest.after = std::move(after);
            newest.time = now;
            return;
        }
    }
    if (state.undo_stack.size() >= max_undo_steps)
        state.undo_stack.erase(state.undo_stack.begin());
    state.undo_stack.push_back(UndoEntry { std::move(before), std::move(after), now, kind });
}

void apply_edit(
    InputState& state, std::size_t start, std::size_t end, std::string_view text, EditKind kind, gui::Instant now)
{
    bool const private_text = keeps_text_private(state);
    // A private field keeps no history, so nothing of its text is copied for one.
    auto before = private_text ? TextSnapshot {} : snapshot(state);
    auto const range = prepared(state.text, start, end);
    auto const inserted = normalize_newlines(text, state.multi_line);
    if (private_text)
        replace_private(state.text, range, inserted);
    else
        state.text.replace(range.start, range.end - range.start, inserted);
    auto const caret = range.start + inserted.size();
    state.selected_range = { caret, caret };
    state.selection_reversed = false;
    state.marked_range.reset();
    // Emptied: the last layout goes with what it held.
    if (private_text && state.text.empty())
        forget_input_layout(state);
    push_undo(state, std::move(before), kind, now);
}

// The validator, taken out of the state while it runs.
bool accepts(InputState& state, std::string_view candidate, gui::App& app)
{
    auto validator = std::move(state.validator);
    bool const accepted = validator(candidate, app);
    state.validator = std::move(validator);
    return accepted;
}

void show_caret(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    state.cursor_visible = true;
    state.scroll_to_cursor = true;
    restart_cursor_blink(state, blink_after_change, window, cx);
}

void show_change(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    // A cleared field starts its next text afresh.
    if (state.text.empty())
        end_typing_run(state);
    show_caret(state, window, cx);
    cx.emit(InputEvent { input_event::Change {} });
    cx.notify();
}

void restore(InputState& state, TextSnapshot const& shot)
{
    state.text = shot.text;
    state.selected_range = shot.selected_range;
    state.selection_reversed = shot.selection_reversed;
    state.marked_range.reset();
}

} // namespace detail

using namespace detail;

bool edit_range(InputState& state, std::size_t start, std::size_t end, std::string_view text, EditKind kind,
    gui::Window& window, gui::Context<InputState>& cx)
{
    if (state.disabled)
        return false;
    std::string const inserted = state.uppercase ? core::unicode_upper(text) : std::string(text);
    auto const range = prepared(state.text, start, end);
    auto const normalized = normalize_newlines(inserted, state.multi_line);
    std::string candidate;
    PrivateCopy const wiped_when_done(candidate, keeps_text_private(state));
    // Sized at once, so that no smaller copy is let go of on the way.
    candidate.reserve(state.text.size() - (range.end - range.start) + normalized.size());
    candidate.append(state.text, 0, range.start);
    candidate += normalized;
    candidate.append(state.text, range.end);
    if (candidate == state.text && start >= end)
        return false;
    if (!candidate.empty() && state.validator && !accepts(state, candidate, cx.app())) {
        // A field that already holds a refused text can still be edited.
        if (state.text.empty() || accepts(state, state.text, cx.app())) {
            state.refused_in_run = state.typing_run;
            return false;
        }
    }
    apply_edit(state, start, end, inserted, kind, cx.app().clock().now());
    show_change(state, window, cx);
    return true;
}

bool replace_all_text(InputState& state, std::string_view text, gui::Window& window, gui::Context<InputState>& cx)
{
    return edit_range(state, 0, state.text.size(), text, EditKind::Typing, window, cx);
}

bool clear_text_undoable(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    return edit_range(state, 0, state.text.size(), "", EditKind::Other, window, cx);
}

bool undo_input(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    if (state.undo_stack.empty())
        return false;
    auto entry = std::move(state.undo_stack.back());
    state.undo_stack.pop_back();
    restore(state, entry.before);
    state.redo_stack.push_back(std::move(entry));
    show_change(state, window, cx);
    return true;
}

bool redo_input(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    if (state.redo_stack.empty())
        return false;
    auto entry = std::move(state.redo_stack.back());
    state.redo_stack.pop_back();
    restore(state, entry.after);
    state.undo_stack.push_back(std::move(entry));
    show_change(state, window, cx);
    return true;
}

void close_undo_step(InputState& state)
{
    if (!state.undo_stack.empty())
        state.undo_stack.back().kind = EditKind::Other;
}

} // namespace kovex::kit
