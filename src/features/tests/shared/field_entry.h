// A field filled as the trader fills it: its text replaced by one typed key by key at the end of
// the field, or pasted over everything, through the field's own editing.
#pragma once

#include <kovex/kit/prim/input/input_editing.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/window.h>

#include <string>

namespace kovex::features::testing {

enum class FieldEntry { Typed, Pasted };

inline char const* field_entry_name(FieldEntry entry)
{
    return entry == FieldEntry::Typed ? "typed " : "pasted ";
}

inline void enter_field_text(gui::App& app, gui::Window& window, gui::Entity<kit::InputState> const& field,
    std::string const& text, FieldEntry entry)
{
    field.update(app, [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
        kit::select_all_input(state, icx);
        if (entry == FieldEntry::Pasted) {
            app.write_to_clipboard(text);
            kit::paste_clipboard(state, window, icx);
            return;
        }
        kit::edit_range(state, 0, state.text.size(), "", kit::EditKind::Delete, window, icx);
        for (char const c : text)
            kit::edit_range(
                state, state.text.size(), state.text.size(), std::string(1, c), kit::EditKind::Typing, window, icx);
    });
}

} // namespace kovex::features::testing
