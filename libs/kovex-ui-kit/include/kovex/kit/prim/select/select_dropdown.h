// The kit's dropdown: a trigger showing the current choice of a `SelectState` with a chevron,
// and while the state is open a floating list of the choices under it. A view builds one in
// every render from its state handle and consumes it at once; what lasts is in the state.
#pragma once

#include <kovex/kit/control_size.h>
#include <kovex/kit/prim/select/select_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/setter.h>
#include <gui/style.h>
#include <gui/window.h>

#include <cstddef>
#include <optional>
#include <string>

namespace kovex::kit {

class Select : public gui::Styled<Select> {
public:
    explicit Select(gui::Entity<SelectState> state);

    // Over the trigger's own style (select_size writes here).
    gui::StyleRefinement& style() { return config.style; }
    gui::StyleRefinement const& style() const { return config.style; }

    gui::Entity<SelectState> state;
    SelectConfig config;

    GUI_SETTER(Select, with_menu_width(gui::Length width), config.menu_width = width);
    GUI_SETTER(Select, with_menu_max_height(gui::Length height), config.menu_max_height = height);
    GUI_SETTER(Select, with_placeholder(std::string text), config.placeholder = std::move(text));
    GUI_SETTER(Select, with_search_placeholder(std::string text), config.search_placeholder = std::move(text));
    GUI_SETTER(Select, with_disabled(bool value), config.disabled = value);
    GUI_SETTER(Select, with_bordered(bool value), config.bordered = value);

    // Hands the settings to the state (closing its list when the select became disabled) and
    // returns the root with the select's keys and focus around the state's view.
    gui::AnyElement into_element(gui::Window& window, gui::App& app) &&;
};

// A bordered Md select of the state: a list up to 20 rem high, no placeholders, enabled.
Select new_select(gui::Entity<SelectState> state);

// Writes a control size into the trigger's style (height 24, 32, 36 or 40 px and side padding 8,
// 12, 16 or 24 px, in rems of 14 px; no top and bottom padding; a 6 px radius) and takes Sm's
// text for Xs, Md's for the others.
Select select_size(Select select, ControlSize size);

// One row of the open list: the item's text, and a check mark kept in place on every row but
// shown on the chosen one only; a click commits the item.
gui::Div select_item_row(
    std::size_t index, SelectState const& select, gui::WeakEntity<SelectState> handle, ControlSize size, gui::App& app);

} // namespace kovex::kit
