// The keyboard side of the kit's text fields: the text_input actions, their default bindings in
// the key context "TextInput", and the handlers a field registers for them on its element.
#pragma once

#include <kovex/kit/prim/input/input_state.h>

#include <gui/action.h>
#include <gui/app.h>
#include <gui/elements/div.h>

#include <string_view>

namespace kovex::kit {

namespace text_input {

#define KOVEX_TEXT_INPUT_ACTION(Name)                                                                                  \
    struct Name {                                                                                                      \
        static constexpr std::string_view name = "text_input::" #Name;                                                 \
        bool operator==(Name const&) const = default;                                                                  \
    }

KOVEX_TEXT_INPUT_ACTION(MoveLeft);
KOVEX_TEXT_INPUT_ACTION(MoveRight);
KOVEX_TEXT_INPUT_ACTION(MoveUp);
KOVEX_TEXT_INPUT_ACTION(MoveDown);
KOVEX_TEXT_INPUT_ACTION(MoveHome);
KOVEX_TEXT_INPUT_ACTION(MoveEnd);
KOVEX_TEXT_INPUT_ACTION(MoveToStart);
KOVEX_TEXT_INPUT_ACTION(MoveToEnd);
KOVEX_TEXT_INPUT_ACTION(MoveToPreviousWord);
KOVEX_TEXT_INPUT_ACTION(MoveToNextWord);
KOVEX_TEXT_INPUT_ACTION(SelectLeft);
KOVEX_TEXT_INPUT_ACTION(SelectRight);
KOVEX_TEXT_INPUT_ACTION(SelectUp);
KOVEX_TEXT_INPUT_ACTION(SelectDown);
KOVEX_TEXT_INPUT_ACTION(SelectAll);
KOVEX_TEXT_INPUT_ACTION(SelectToStart);
KOVEX_TEXT_INPUT_ACTION(SelectToEnd);
KOVEX_TEXT_INPUT_ACTION(SelectToStartOfLine);
KOVEX_TEXT_INPUT_ACTION(SelectToEndOfLine);
KOVEX_TEXT_INPUT_ACTION(SelectToPreviousWordStart);
KOVEX_TEXT_INPUT_ACTION(SelectToNextWordEnd);
KOVEX_TEXT_INPUT_ACTION(Backspace);
KOVEX_TEXT_INPUT_ACTION(Delete);
KOVEX_TEXT_INPUT_ACTION(DeleteToPreviousWordStart);
KOVEX_TEXT_INPUT_ACTION(DeleteToNextWordEnd);
KOVEX_TEXT_INPUT_ACTION(DeleteToBeginningOfLine);
KOVEX_TEXT_INPUT_ACTION(DeleteToEndOfLine);
KOVEX_TEXT_INPUT_ACTION(Undo);
KOVEX_TEXT_INPUT_ACTION(Redo);
KOVEX_TEXT_INPUT_ACTION(Copy);
KOVEX_TEXT_INPUT_ACTION(Cut);
KOVEX_TEXT_INPUT_ACTION(Paste);
KOVEX_TEXT_INPUT_ACTION(Escape);
KOVEX_TEXT_INPUT_ACTION(ShowCharacterPalette);

#undef KOVEX_TEXT_INPUT_ACTION

// Enter, with the modifiers the field reports in PressEnter.
struct Enter {
    static constexpr std::string_view name = "text_input::Enter";
    static constexpr std::string_view description
        = "Enter, with the modifiers the field reports in [`InputEvent::PressEnter`].";
    bool secondary { false };
    bool shift { false };

    static gui::ActionBuild build(std::string_view json);
    bool operator==(Enter const&) const = default;
};

} // namespace text_input

// Registers the actions and the 32 default bindings of "TextInput", once at start-up.
void bind_text_input_keys(gui::App& app);

// The field's handlers of the text_input actions on its element, each running in one update of
// the state; the editing ones (deletions, Enter, Paste, Cut, Undo, Redo) only while enabled.
void register_text_input_handlers(gui::Div& element, gui::Entity<InputState> const& state, bool enabled);

} // namespace kovex::kit
