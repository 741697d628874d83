// The input state: construction, focus and blur, the caret blink and the programmatic setters.
#include <kovex/kit/prim/input/input_state.h>

#include <kovex/kit/prim/input/input_element.h>
#include <kovex/kit/prim/input/input_layout.h>

#include <kovex/core/secret_text.h>
#include <kovex/core/text.h>

#include <chrono>

namespace kovex::kit {

namespace {

using namespace std::chrono_literals;

// The caret is shown for one half period and hidden for the next, so a full blink takes one
// second.
constexpr auto blink_half_period = 500ms;
// After an edit or a focus the caret shows at once and the next toggle comes this much later.
constexpr auto blink_after_change = 300ms;

// One turn of the blink: whether the blink goes on.
bool blink_tick(InputState& state, std::uint64_t epoch, gui::Window& window, gui::Context<InputState>& cx)
{
    // The loop ends here once a restart or a blur has raised the epoch, or the window's focus has
    // gone elsewhere.
    if (epoch != state.blink_epoch || window.focused() != state.focus_handle.id())
        return false;
    // In an inactive window the caret stays as it is, but the loop goes on, so blinking resumes
    // with the window and needs no restart.
    if (window.is_window_active()) {
        state.cursor_visible = !state.cursor_visible;
        cx.notify();
    }
    return true;
}

// The blink as one task that a restart replaces (cancels); it never replaces itself, as a task
// must not be dropped while it runs.
gui::Task<void> blink_loop(
    gui::WeakEntity<InputState> self, std::uint64_t epoch, gui::Duration delay, gui::WindowId window, gui::App& app)
{
    for (;;) {
        co_await gui::timer(delay);
        // Looked up by id after the wait, because the window may have closed while the timer ran.
        // The pointer is used within this turn only.
        auto* target = app.window(window);
        if (!target)
            co_return;
        // Stays false when the update does not run because the field is gone, and that ends the
        // loop too.
        bool go_on = false;
        self.update(app, [&go_on, epoch, target](InputState& state, gui::Context<InputState>& cx) {
            go_on = blink_tick(state, epoch, *target, cx);
        });
        if (!go_on)
            co_return;
        // The caller's delay holds for the first wait only. After a focus the toggles come at
        // about 300, 800 and 1300 ms.
        delay = blink_half_period;
    }
}

void on_focused(InputState& state, gui::Window& window, gui::Context<InputState>& cx)
{
    state.cursor_visible = true;
    restart_cursor_blink(state, blink_after_change, window, cx);
    cx.emit(InputEvent { input_event::Focus {} });
    cx.notify();
}

void on_blurred(InputState& state, gui::Context<InputState>& cx)
{
    // Raising the epoch makes a tick of the old loop stop, and resetting the task cancels its
    // wait. Only then is the caret hidden, so no toggle can bring it back.
    ++state.blink_epoch;
    state.blink_task.reset();
    state.cursor_visible = false;
    state.selecting = false;
    close_undo_step(state);
    end_typing_run(state);
    // A password's field keeps nothing of what was typed once it is left.
    if (keeps_text_private(state)) {
        state.undo_stack.clear();
        state.redo_stack.clear();
    }
    cx.emit(InputEvent { input_event::Blur {} });
    cx.notify();
}

} // namespace

// Either flag is enough. new_input_layout asks this when it makes a layout, so the wiping deleters
// are chosen by the flags as they stand then, not as they are set later.
bool keeps_text_private(InputState const& state)
{
    return state.masked || state.secret;
}

InputState::~InputState()
{
    if (!keeps_text_private(*this))
        return;
    // The layout holds a copy of the text and shaped lines of its own, so wiping `text` alone
    // would leave those behind.
    core::wipe_text(text);
    forget_input_layout(*this);
}

InputState new_input_state(gui::Window& window, gui::Context<InputState>& cx)
{
    InputState state;
    state.focus_handle.tab_stop(true);
    // The state owns the subscriptions made below. A strong handle in their listeners would close
    // a cycle and keep the field alive.
    auto const self = cx.weak_entity();
    state.input_handler = std::make_shared<InputStateHandler>(self);
    // The focus may move inside an update of this very state (focus_input): the listeners act
    // once that update is over.
    state.subscriptions.push_back(window.on_focus(state.focus_handle, [self](gui::Window& w, gui::App& app) {
        // The window's id is captured and not the reference, since the window may be gone by the
        // time the deferred call runs.
        app.defer([self, id = w.id()](gui::App& later) {
            if (auto* target = later.window(id))
                self.update(later, [target](InputState& input, gui::Context<InputState>& input_cx) {
                    on_focused(input, *target, input_cx);
                });
        });
    }));
    state.subscriptions.push_back(window.on_blur(state.focus_handle, [self](gui::Window&, gui::App& app) {
        app.defer([self](gui::App& later) {
            self.update(
                later, [](InputState& input, gui::Context<InputState>& input_cx) { on_blurred(input, input_cx); });
        });
    }));
    return state;
}

InputState with_input_placeholder(InputState state, std::string placeholder)
{
    state.placeholder = std::move(placeholder);
    return state;
}

InputState with_rows(InputState state, std::size_t rows)
{
    // Zero rows count as one, and both give a single-line field; two or more make it multi-line.
    state.rows = std::max<std::size_t>(rows, 1);
    set_multi_line(state, rows > 1);
    return state;
}

InputState with_input_text(InputState state, std::string text)
{
    // Line breaks are kept or flattened by the mode in force now. For a multi-line text call
    // with_rows first: turned on later, it does not bring back breaks that have become spaces.
    set_input_text(state, text);
    return state;
}

std::shared_ptr<std::string const> input_text(InputState const& state)
{
    return std::make_shared<std::string const>(state.text);
}

gui::FocusHandle input_focus_handle(InputState const& state)
{
    return state.focus_handle;
}

void focus_input(InputState const& state, gui::Window& window)
{
    window.focus(state.focus_handle);
}

// Makes "\r\n" and a lone "\r" into "\n", and for a single line makes that a space. "a\r\nb\rc"
// becomes "a\nb\nc" when multi-line and "a b c" when not.
std::string normalize_newlines(std::string_view text, bool multi_line)
{
    if (text.find_first_of("\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // Steps over the "\n" of a pair, so that the pair gives one break and not two.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            c = '\n';
        }
        if (c == '\n' && !multi_line)
            c = ' ';
        out.push_back(c);
    }
    return out;
}

std::size_t clamp_to_char_start(std::string_view text, std::size_t offset)
{
    // Cut to the size first, so that the boundary test stays within the text. In "é", two bytes
    // long, offset 1 goes back to 0 and offset 9 becomes 2.
    offset = std::min(offset, text.size());
    while (offset > 0 && !core::is_char_boundary(text, offset))
        --offset;
    return offset;
}

bool refused_in_typing_run(InputState const& state)
{
    // The refusal is kept as the number of the run it happened in, so end_typing_run forgets it
    // just by moving to the next number.
    return state.refused_in_run == state.typing_run;
}

void end_typing_run(InputState& state)
{
    ++state.typing_run;
}

void set_input_text(InputState& state, std::string_view text)
{
    end_typing_run(state);
    // Made before the old text is wiped, which `text` may be a view of.
    auto next = normalize_newlines(text, state.multi_line);
    if (keeps_text_private(state)) {
        // Wiped before the assignment below, which may free the old buffer or take it over with
        // the characters still in it.
        core::wipe_text(state.text);
        forget_input_layout(state);
    }
    state.text = std::move(next);
    // A multi-line text opens at its top, a single line with the caret after its last character:
    // "abc" gives 3 to 3.
    auto const caret = state.multi_line ? 0 : state.text.size();
    state.selected_range = { caret, caret };
    state.selection_reversed = false;
    // The marked range and the undo steps belong to the replaced text; kept, they would point into
    // a text that is no longer there.
    state.marked_range.reset();
    state.undo_stack.clear();
    state.redo_stack.clear();
}

void set_input_text_if_changed(InputState& state, std::string_view text, gui::Context<InputState>& cx)
{
    // Setting the same text again keeps the caret, the selection and the undo steps. With a marked
    // range it goes on even so, because set_input_text is what drops that range.
    if (text == state.text && !state.marked_range)
        return;
    set_input_text(state, text);
    state.scroll_offset = {};
    state.scroll_to_cursor = false;
    cx.notify();
}

void clear_input(InputState& state, gui::Context<InputState>& cx)
{
    // Done before the early return: the text may be empty already while the last layout still
    // holds what was drawn before.
    if (keeps_text_private(state))
        forget_input_layout(state);
    if (state.text.empty() && !state.marked_range)
        return;
    set_input_text(state, "");
    state.scroll_offset = {};
    state.scroll_to_cursor = false;
    cx.notify();
}

void select_all_input(InputState& state, gui::Context<InputState>& cx)
{
    state.selected_range = { 0, state.text.size() };
    state.selection_reversed = false;
    state.cursor_visible = true;
    state.scroll_to_cursor = true;
    cx.notify();
}

void set_placeholder_if_changed(InputState& state, std::string_view placeholder, gui::Context<InputState>& cx)
{
    if (placeholder == state.placeholder)
        return;
    state.placeholder = std::string(placeholder);
    cx.notify();
}

void set_multi_line(InputState& state, bool multi_line)
{
    state.multi_line = multi_line;
    // The mode is set first, since set_input_text flattens by it. Flattening also moves the caret
    // to the end and drops the undo steps; turning multi-line on leaves the text untouched.
    if (!multi_line && state.text.find_first_of("\r\n") != std::string::npos)
        set_input_text(state, std::string(state.text));
}

void store_layout(InputState& state, std::shared_ptr<InputLayout const> layout, gui::Point<gui::Pixels> offset)
{
    // A private layout replaced here is wiped by its deleter once its last holder lets go, so
    // other holders may go on reading it until then.
    state.last_layout = std::move(layout);
    state.scroll_offset = offset;
    // The wish to scroll to the caret is met by this one layout; left set, it would pull later
    // scrolling back to the caret.
    state.scroll_to_cursor = false;
}

void restart_cursor_blink(InputState& state, gui::Duration delay, gui::Window& window, gui::Context<InputState>& cx)
{
    // Raised before the loop is made, so that the new loop carries the current number and an older
    // one fails the test in blink_tick.
    auto const epoch = ++state.blink_epoch;
    auto& app = cx.app();
    state.blink_task = app.foreground().spawn(blink_loop(cx.weak_entity(), epoch, delay, window.id(), app));
}

} // namespace kovex::kit
