// The kit's text field: the frame a view places wherever the user types, bound to one
// `InputState` that owns the text. The field adds the focusable root with its keys and tab stop,
// the mouse, the size metrics, the border with its focus fade, a leading element, and a trailing
// area with the show/hide toggle of a password, the clear button and a trailing element. A view
// builds one in every render and consumes it at once.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/setter.h>
#include <gui/style.h>

#include <optional>

namespace kovex::kit {

class Input : public gui::Styled<Input> {
public:
    explicit Input(gui::Entity<InputState> state);

    // The caller's own styling, applied after the field's.
    gui::StyleRefinement& style() { return m_style; }
    gui::StyleRefinement const& style() const { return m_style; }

    gui::Entity<InputState> state;
    std::optional<gui::AnyElement> prefix;
    std::optional<gui::AnyElement> suffix;
    int tab_index { 0 };
    // Background, border, radius, card shadow and the focus fade; off for a bare field.
    bool bordered { true };
    // Offered while the field is enabled, single-line and holds text.
    bool clear_button { false };
    bool mask_toggle { false };
    bool disabled { false };
    // Chooses the font size and the gap; the height and paddings too unless the style sets them.
    ControlSize size { ControlSize::Md };

    GUI_SETTER(Input, with_prefix(gui::AnyElement element), prefix = std::move(element));
    GUI_SETTER(Input, with_suffix(gui::AnyElement element), suffix = std::move(element));
    GUI_SETTER(Input, with_tab_index(int index), tab_index = index);
    GUI_SETTER(Input, with_bordered(bool value), bordered = value);
    GUI_SETTER(Input, with_clear_button(bool value), clear_button = value);
    GUI_SETTER(Input, with_mask_toggle(bool value), mask_toggle = value);
    GUI_SETTER(Input, with_disabled(bool value), disabled = value);

    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;

private:
    gui::StyleRefinement m_style;
};

// A bordered Md field bound to the state, every other field at its default.
Input new_input(gui::Entity<InputState> state);

// Writes a control size into the field's style (height 24, 32, 36 or 40 px and side padding 8,
// 12, 16 or 24 px, in rems of 14 px; no top and bottom padding; a 6 px radius) and takes Sm's
// font and gap for Xs, Md's for the others.
Input input_size(Input input, ControlSize size);

} // namespace kovex::kit
