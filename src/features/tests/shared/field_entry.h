// A field filled as the trader fills it: its text replaced by one typed key by key at the end of
// the field (each key an update of its own), or pasted over everything, through the field's own
// editing and so through its typing filter.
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
    });
    if (entry == FieldEntry::Pasted)
        return;
    // Each key is an event of its own, as the trader's keys are.
    for (char const c : text)
        field.update(app, [&](kit::InputState& state, gui::Context<kit::InputState>& icx) {
            kit::edit_range(
                state, state.text.size(), state.text.size(), std::string(1, c), kit::EditKind::Typing, window, icx);
        });
}

} // namespace kovex::features::testing
