// The editable text state of a text field: the text, the selection, an input method's
// composition, the field's behaviour flags, the undo history and the caret blink. Every change
// of a field's text goes through it; it tells its subscribers of changes, Enter, focus and blur.
// Text positions are UTF-8 byte offsets on character starts; only the input method's side
// speaks UTF-16 offsets, converted where it calls in (gui::utf16_to_byte, gui::byte_to_utf16).
#pragma once

#include <gui/app.h>
#include <gui/executor.h>
#include <gui/focus.h>
#include <gui/input_handler.h>
#include <gui/window.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::kit {

struct ByteRange {
    std::size_t start { 0 };
    std::size_t end { 0 };
    bool empty() const { return start == end; }
    bool operator==(ByteRange const&) const = default;
};

namespace input_event {
struct PressEnter {
    bool secondary { false };
    bool shift { false };
    bool operator==(PressEnter const&) const = default;
};
struct Change {
    bool operator==(Change const&) const = default;
};
struct Focus {
    bool operator==(Focus const&) const = default;
};
struct Blur {
    bool operator==(Blur const&) const = default;
};
} // namespace input_event

using InputEvent = std::variant<input_event::PressEnter, input_event::Change, input_event::Focus, input_event::Blur>;

struct TextSnapshot {
    std::string text;
    ByteRange selected_range;
    bool selection_reversed { false };
    bool operator==(TextSnapshot const&) const = default;
};

enum class EditKind : std::uint8_t { Typing, Delete, Compose, Other };

struct UndoEntry {
    TextSnapshot before;
    TextSnapshot after;
    // Of the last edit merged into the step.
    gui::Instant time {};
    EditKind kind { EditKind::Other };
};

inline constexpr std::size_t max_undo_steps = 200;

// The text element's last layout of the field, kept for hit-testing and input-method geometry.
struct InputLayout;

// Accepts or refuses the text an edit would produce.
using InputValidator = std::function<bool(std::string_view candidate, gui::App&)>;

struct InputState;

// Whether the field's text must not leave it: masked, or a secret shown in the clear.
bool keeps_text_private(InputState const& state);

struct InputState {
    using Event = InputEvent;

    InputState() = default;
    InputState(InputState&&) = default;
    InputState& operator=(InputState&&) = default;
    // A field that keeps its text private wipes it, and what its last layout holds of it, as it
    // goes.
    ~InputState();

    std::string text;
    ByteRange selected_range;
    // The caret (head) is at the start of the selection when set, at its end otherwise.
    bool selection_reversed { false };
    std::optional<ByteRange> marked_range;
    std::string placeholder;
    std::size_t rows { 1 };
    bool multi_line { false };
    // Shown as bullets (a password while its show/hide toggle hides it).
    bool masked { false };
    // A password: never copied, no undo history and kept from the input method, also while its
    // toggle shows it.
    bool secret { false };
    bool disabled { false };
    bool uppercase { false };
    // Multi-line: plain Enter submits, Shift+Enter inserts a line feed.
    bool submit_on_enter { false };
    InputValidator validator;
    // The run of typing the text belongs to. A new run starts when the field is left, when its
    // text is cleared, pasted over or written by the program; what a view says of an edit the
    // validator refused (why it was refused) holds for the text until its run is over.
    std::uint64_t typing_run { 0 };
    // The run in which the validator last refused an edit, the text kept as it was.
    std::optional<std::uint64_t> refused_in_run;
    std::vector<UndoEntry> undo_stack;
    std::vector<UndoEntry> redo_stack;
    gui::FocusHandle focus_handle;
    std::optional<gui::Task<void>> blink_task;
    std::uint64_t blink_epoch { 0 };
    bool cursor_visible { false };
    bool scroll_to_cursor { false };
    gui::Point<gui::Pixels> scroll_offset;
    std::shared_ptr<InputLayout const> last_layout;
    // A left-button drag selection is under way.
    bool selecting { false };
    // What the platform's text input talks to: one for the field's life, so that the platform
    // sees the same handler from frame to frame.
    std::shared_ptr<gui::InputHandler> input_handler;
    std::vector<gui::Subscription> subscriptions;

    // Where the caret is, and the other end of the selection.
    std::size_t cursor() const { return selection_reversed ? selected_range.start : selected_range.end; }
    std::size_t anchor() const { return selection_reversed ? selected_range.end : selected_range.start; }
};

// A state with every default: a new focus handle (a tab stop) whose focus and blur it hears.
InputState new_input_state(gui::Window& window, gui::Context<InputState>& cx);
InputState with_input_placeholder(InputState state, std::string placeholder);
// At least one row; two or more make it multi-line.
InputState with_rows(InputState state, std::size_t rows);
InputState with_input_text(InputState state, std::string text);

std::shared_ptr<std::string const> input_text(InputState const& state);
gui::FocusHandle input_focus_handle(InputState const& state);
void focus_input(InputState const& state, gui::Window& window);

// CR LF and CR become LF; outside a multi-line field LF becomes a space.
std::string normalize_newlines(std::string_view text, bool multi_line);

// The offset clamped to the text and moved back to the start of its character.
std::size_t clamp_to_char_start(std::string_view text, std::size_t offset);

// Whether the validator refused an edit in the text's current typing run.
bool refused_in_typing_run(InputState const& state);
// The text being typed is done with (a program takes the field over): a new run begins.
void end_typing_run(InputState& state);

// Programmatic changes: no event, no validator, no upper-casing, no undo step; each ends the
// typing run.
// The caret goes to the end of a single-line field and to 0 in a multi-line one; both histories
// are emptied. A field that keeps its text private wipes the text it held where it lay and
// drops its last layout (wiping what that holds of the text). Callers notify.
void set_input_text(InputState& state, std::string_view text);
void set_input_text_if_changed(InputState& state, std::string_view text, gui::Context<InputState>& cx);
void clear_input(InputState& state, gui::Context<InputState>& cx);
void select_all_input(InputState& state, gui::Context<InputState>& cx);
void set_placeholder_if_changed(InputState& state, std::string_view placeholder, gui::Context<InputState>& cx);
void set_multi_line(InputState& state, bool multi_line);

// The text element's layout of this frame and its scroll offset.
void store_layout(InputState& state, std::shared_ptr<InputLayout const> layout, gui::Point<gui::Pixels> offset);

// The caret shows at once; it toggles every 500 ms after `delay` while the field holds the
// window's focus (and the window is active).
void restart_cursor_blink(InputState& state, gui::Duration delay, gui::Window& window, gui::Context<InputState>& cx);

// The guarded edit through which every user change goes: refused while disabled, upper-cased
// when asked, newlines normalised, checked by the validator, recorded for undo; an applied edit
// shows the caret, emits Change and notifies. Whether the text changed hands.
bool edit_range(InputState& state, std::size_t start, std::size_t end, std::string_view text, EditKind kind,
    gui::Window& window, gui::Context<InputState>& cx);
bool replace_all_text(InputState& state, std::string_view text, gui::Window& window, gui::Context<InputState>& cx);
bool clear_text_undoable(InputState& state, gui::Window& window, gui::Context<InputState>& cx);
bool undo_input(InputState& state, gui::Window& window, gui::Context<InputState>& cx);
bool redo_input(InputState& state, gui::Window& window, gui::Context<InputState>& cx);

// The newest undo step takes no more edits (a blur, a paste).
void close_undo_step(InputState& state);

} // namespace kovex::kit
