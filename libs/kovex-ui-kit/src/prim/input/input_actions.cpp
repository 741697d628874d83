// The text field's actions (caret moves, selections, edits, clipboard, Enter and Escape) and the
// listeners that run them.
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/input/input_editing.h>
#include <kovex/kit/prim/input/input_method.h>

#include <gui/input.h>
#include <gui/keymap.h>

#include <utility>
#include <variant>
#include <vector>

namespace kovex::kit {

namespace ti = text_input;

// An Enter action carries the secondary and shift flags, so this refuses whatever text it is
// given. The bindings made in bind_text_input_keys set the flags in code instead.
gui::ActionBuild ti::Enter::build(std::string_view)
{
    return gui::ActionError { "text_input::Enter cannot be built from JSON" };
}

namespace {

// The fold over the comma operator registers the actions one by one, in the order of the list.
template<typename... Actions>
void add_actions(gui::ActionRegistry& registry)
{
    (registry.add<Actions>(), ...);
}

// Runs `body(state, window, cx)` in an update of the field's state. The frame's listener holds
// the state weakly: an action that comes after the state was released does nothing.
template<typename A, typename Body>
void handle(gui::Div& element, gui::Entity<InputState> const& state, Body body)
{
    // The listener keeps its own copy of `body`, so whatever a body captures, such as a caret
    // target, must stay valid after registration has returned.
    element.on_action<A>([weak = state.downgrade(), body](A const& action, gui::Window& window, gui::App& app) {
        weak.update(app, [&](InputState& input, gui::Context<InputState>& cx) { body(action, input, window, cx); });
    });
}

// Registers a caret move for action A. With `multi_line_only`, a single-line field leaves its
// caret alone and lets the action go on.
template<typename A>
void move(gui::Div& element, gui::Entity<InputState> const& state, CaretTarget target, bool multi_line_only = false)
{
    handle<A>(element, state, [target, multi_line_only](A const&, InputState& input, gui::Window& window, auto& cx) {
        if (multi_line_only && !input.multi_line) {
            // Hands the key to handlers further out, so that Up and Down in a single-line field
            // can still serve what surrounds it.
            window.propagate();
            return;
        }
        move_caret(input, target, cx);
    });
}

// The counterpart of `move` that keeps the anchor and moves only the selection's other end, with
// the same rule for single-line fields.
template<typename A>
void select(gui::Div& element, gui::Entity<InputState> const& state, CaretTarget target, bool multi_line_only = false)
{
    handle<A>(element, state, [target, multi_line_only](A const&, InputState& input, gui::Window& window, auto& cx) {
        if (multi_line_only && !input.multi_line) {
            window.propagate();
            return;
        }
        extend_selection(input, target, cx);
    });
}

// The target matters only when nothing is selected: delete_towards removes an existing selection
// first, whichever key was pressed.
template<typename A>
void erase(gui::Div& element, gui::Entity<InputState> const& state, CaretTarget target)
{
    handle<A>(element, state, [target](A const&, InputState& input, gui::Window& window, auto& cx) {
        delete_towards(input, target, window, cx);
    });
}

// Enter either submits or breaks the line. With submit_on_enter, an Enter without shift submits.
// Otherwise a field of two or more rows takes a newline unless the secondary modifier is held.
// Whatever is left, such as Enter in a one-row field, is passed on and reported. Shift-Enter in a
// submitting field of three rows therefore adds a line.
void enter(ti::Enter const& action, InputState& input, gui::Window& window, gui::Context<InputState>& cx)
{
    auto const press = InputEvent { input_event::PressEnter { action.secondary, action.shift } };
    if (input.submit_on_enter && !action.shift) {
        // A submitting Enter is both passed outwards and emitted, so a surrounding handler and a
        // subscriber of the field can each react to it.
        window.propagate();
        cx.emit(press);
        return;
    }
    if (input.rows >= 2 && !action.secondary) {
        // During a composition the marked text is what the newline replaces; otherwise it is the
        // selection, or the bare caret.
        auto const range = input.marked_range.value_or(input.selected_range);
        // EditKind::Other is never merged in push_undo, so each line break is an undo step of its
        // own.
        edit_range(input, range.start, range.end, "\n", EditKind::Other, window, cx);
        // There is no propagate here, since the key has been used up by the newline. The event
        // follows the edit and is sent whether or not edit_range accepted it.
        cx.emit(InputEvent { input_event::PressEnter { false, action.shift } });
        return;
    }
    window.propagate();
    cx.emit(press);
}

} // namespace

// Registers more actions than it binds: MoveToStart, DeleteToEndOfLine and ShowCharacterPalette,
// among others, get no key here. A new action needs a place in this list and, if a key should run
// it, a row in the table, as well as a listener in register_text_input_handlers.
void bind_text_input_keys(gui::App& app)
{
    add_actions<ti::MoveLeft, ti::MoveRight, ti::MoveUp, ti::MoveDown, ti::MoveHome, ti::MoveEnd, ti::MoveToStart,
        ti::MoveToEnd, ti::MoveToPreviousWord, ti::MoveToNextWord, ti::SelectLeft, ti::SelectRight, ti::SelectUp,
        ti::SelectDown, ti::SelectAll, ti::SelectToStart, ti::SelectToEnd, ti::SelectToStartOfLine,
        ti::SelectToEndOfLine, ti::SelectToPreviousWordStart, ti::SelectToNextWordEnd, ti::Backspace, ti::Delete,
        ti::DeleteToPreviousWordStart, ti::DeleteToNextWordEnd, ti::DeleteToBeginningOfLine, ti::DeleteToEndOfLine,
        ti::Undo, ti::Redo, ti::Copy, ti::Cut, ti::Paste, ti::Enter, ti::Escape, ti::ShowCharacterPalette>(
        app.actions());
    // Several keystrokes may share one action, as backspace and shift-backspace do. The three
    // Enter rows differ only in their flags, which `enter` uses to choose between submitting and a
    // new line.
    std::vector<std::pair<std::string_view, gui::AnyAction>> const table {
        { "backspace", ti::Backspace {} },
        { "shift-backspace", ti::Backspace {} },
        { "delete", ti::Delete {} },
        { "shift-delete", ti::Delete {} },
        { "ctrl-backspace", ti::DeleteToPreviousWordStart {} },
        { "ctrl-delete", ti::DeleteToNextWordEnd {} },
        { "enter", ti::Enter { false, false } },
        { "shift-enter", ti::Enter { false, true } },
        { gui::platform_keystroke("secondary-enter"), ti::Enter { true, false } },
        { "escape", ti::Escape {} },
        { "up", ti::MoveUp {} },
        { "down", ti::MoveDown {} },
        { "left", ti::MoveLeft {} },
        { "right", ti::MoveRight {} },
        { "shift-left", ti::SelectLeft {} },
        { "shift-right", ti::SelectRight {} },
        { "shift-up", ti::SelectUp {} },
        { "shift-down", ti::SelectDown {} },
        { "home", ti::MoveHome {} },
        { "end", ti::MoveEnd {} },
        { "shift-home", ti::SelectToStartOfLine {} },
        { "shift-end", ti::SelectToEndOfLine {} },
        { "ctrl-shift-left", ti::SelectToPreviousWordStart {} },
        { "ctrl-shift-right", ti::SelectToNextWordEnd {} },
        { "ctrl-a", ti::SelectAll {} },
        { "ctrl-c", ti::Copy {} },
        { "ctrl-x", ti::Cut {} },
        { "ctrl-v", ti::Paste {} },
        { "ctrl-left", ti::MoveToPreviousWord {} },
        { "ctrl-right", ti::MoveToNextWord {} },
        { "ctrl-z", ti::Undo {} },
        { "ctrl-y", ti::Redo {} },
    };
    std::vector<gui::KeyBinding> bindings;
    bindings.reserve(table.size());
    // std::get throws if `make` returned an error, so a mistyped keystroke added to the table
    // shows up as soon as this runs instead of being dropped.
    for (auto const& [keys, action] : table) {
        // The texts are fixed and valid.
        bindings.push_back(std::get<gui::KeyBinding>(gui::KeyBinding::make(keys, action, "TextInput")));
    }
    app.bind_keys(std::move(bindings));
}

// Attaches the listeners in two groups: those that leave the text as it is, then those that edit
// it. A disabled field gets only the first, so its text can still be selected and copied.
void register_text_input_handlers(gui::Div& element, gui::Entity<InputState> const& state, bool enabled)
{
    move<ti::MoveLeft>(element, state, CaretTarget::Left);
    move<ti::MoveRight>(element, state, CaretTarget::Right);
    // Up and Down are limited to multi-line fields. Home and End need no such limit, because
    // target_offset treats a single-line field as one line.
    move<ti::MoveUp>(element, state, CaretTarget::Up, true);
    move<ti::MoveDown>(element, state, CaretTarget::Down, true);
    move<ti::MoveHome>(element, state, CaretTarget::LineStart);
    move<ti::MoveEnd>(element, state, CaretTarget::LineEnd);
    move<ti::MoveToStart>(element, state, CaretTarget::Start);
    move<ti::MoveToEnd>(element, state, CaretTarget::End);
    move<ti::MoveToPreviousWord>(element, state, CaretTarget::PreviousWord);
    move<ti::MoveToNextWord>(element, state, CaretTarget::NextWord);
    select<ti::SelectLeft>(element, state, CaretTarget::Left);
    select<ti::SelectRight>(element, state, CaretTarget::Right);
    select<ti::SelectUp>(element, state, CaretTarget::Up, true);
    select<ti::SelectDown>(element, state, CaretTarget::Down, true);
    select<ti::SelectToStart>(element, state, CaretTarget::Start);
    select<ti::SelectToEnd>(element, state, CaretTarget::End);
    select<ti::SelectToStartOfLine>(element, state, CaretTarget::LineStart);
    select<ti::SelectToEndOfLine>(element, state, CaretTarget::LineEnd);
    select<ti::SelectToPreviousWordStart>(element, state, CaretTarget::PreviousWord);
    select<ti::SelectToNextWordEnd>(element, state, CaretTarget::NextWord);
    handle<ti::SelectAll>(element, state,
        [](ti::SelectAll const&, InputState& input, gui::Window&, auto& cx) { select_all_input(input, cx); });
    // Available in a disabled field too; copy_selection itself refuses a field whose text is
    // private.
    handle<ti::Copy>(element, state,
        [](ti::Copy const&, InputState& input, gui::Window&, auto& cx) { copy_selection(input, cx.app()); });
    // Ends a composition in progress and then passes the key on, so that handlers further out can
    // still act on Escape.
    handle<ti::Escape>(element, state, [](ti::Escape const&, InputState& input, gui::Window& window, auto& cx) {
        unmark_text(input, cx);
        window.propagate();
    });
    handle<ti::ShowCharacterPalette>(
        element, state, [](ti::ShowCharacterPalette const&, InputState&, gui::Window& window, auto&) {
            window.show_character_palette();
        });
    // Listeners that change the text belong below this line.
    if (!enabled)
        return;
    // The erase actions use the same caret targets as the moves, so Ctrl-Backspace deletes exactly
    // the stretch that Ctrl-Left would cross.
    erase<ti::Backspace>(element, state, CaretTarget::Left);
    erase<ti::Delete>(element, state, CaretTarget::Right);
    erase<ti::DeleteToPreviousWordStart>(element, state, CaretTarget::PreviousWord);
    erase<ti::DeleteToNextWordEnd>(element, state, CaretTarget::NextWord);
    erase<ti::DeleteToBeginningOfLine>(element, state, CaretTarget::LineStart);
    erase<ti::DeleteToEndOfLine>(element, state, CaretTarget::LineEnd);
    handle<ti::Enter>(element, state, enter);
    handle<ti::Paste>(element, state,
        [](ti::Paste const&, InputState& input, gui::Window& window, auto& cx) { paste_clipboard(input, window, cx); });
    handle<ti::Cut>(element, state,
        [](ti::Cut const&, InputState& input, gui::Window& window, auto& cx) { cut_selection(input, window, cx); });
    // undo_input and redo_input do not test `disabled` as edit_range does, so it is the early
    // return above that keeps these keys from changing a disabled field.
    handle<ti::Undo>(element, state,
        [](ti::Undo const&, InputState& input, gui::Window& window, auto& cx) { undo_input(input, window, cx); });
    handle<ti::Redo>(element, state,
        [](ti::Redo const&, InputState& input, gui::Window& window, auto& cx) { redo_input(input, window, cx); });
}

} // namespace kovex::kit
