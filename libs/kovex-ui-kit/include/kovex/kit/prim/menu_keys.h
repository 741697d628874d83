// The keys of a view's open menu: Down and Up move a highlight through its items, round from
// the last to the first and back, Home and End go to the first and the last, and Enter chooses
// the highlighted item as a click on it would (with none highlighted it closes the menu
// without a choice); the item reached is scrolled into view. The menu registry hears them
// before any element does, as it hears Escape, for the newest open menu of the window whose
// owner built its items with `MenuItems`, and none of them goes further. Only while a text
// field of the menu has the keyboard focus do Home and End, and Enter with nothing
// highlighted, go on to that field.
#pragma once

#include <gui/app.h>
#include <gui/elements/div.h>
#include <gui/entity_id.h>
#include <gui/focus.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::kit {

// Kept with the menu's registration while the menu is open.
struct MenuKeyState {
    // What a click on each item does, in order, as the owner's last render built them.
    std::vector<gui::ClickListener> items;
    std::optional<std::size_t> highlighted;
    // Marks the highlighted item, for the window to scroll into view.
    gui::RevealAnchor anchor;
    // A text field of the menu: while it has the keyboard focus, Home, End and an Enter with
    // nothing highlighted are its own.
    std::optional<gui::FocusHandle> field;
};

// A menu's items as the owner's render builds them, after it registered the menu: each row
// takes its click, and the highlighted one looks hovered and is kept in view. Before the menu
// is registered the rows take their clicks only.
class MenuItems {
public:
    MenuItems(gui::EntityId owner, std::string_view menu_id, gui::App& app,
        std::optional<gui::FocusHandle> field = std::nullopt);

    gui::Div item(gui::Div row, gui::ClickListener click);
    // The same for a row whose click the caller puts on a part of it (its other parts doing
    // something else): Enter on the highlighted row does what `click` does.
    gui::Div entry(gui::Div row, gui::ClickListener click);

private:
    std::shared_ptr<MenuKeyState> m_state;
    gui::App& m_app;
};

// Called by an owner as it opens its menu, anew or for another of its widgets (which all share
// the one registration): the keys start with no item highlighted, never on the item an earlier
// opening ended on, so that Enter chooses nothing before Down or Up.
void clear_menu_highlight(gui::EntityId owner, std::string_view menu_id, gui::App& app);

// Moves through or chooses from the window's newest open menu by the keystroke, when that menu
// has items; whether the keystroke was the menu's.
bool take_menu_key(gui::KeyDownEvent const& event, gui::Window& window, gui::App& app);

} // namespace kovex::kit
