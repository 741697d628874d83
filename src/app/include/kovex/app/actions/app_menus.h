// The application's menus as plain data: five menus whose items dispatch the application's
// actions (and the text fields' editing actions). The program has no native menu bar; the
// title bar shows these from its menu button, reading them from the App global `AppMenus`.
#pragma once

#include <gui/action.h>
#include <gui/app.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::app {

// The operating system's standard edit command an item stands for.
enum class EditRole : std::uint8_t { Cut, Copy, Paste, SelectAll, Undo, Redo };

enum class SystemMenuKind : std::uint8_t { Services };

struct MenuActionItem {
    std::string label;
    gui::AnyAction action;
    std::optional<EditRole> edit_role;
};

struct MenuSeparator {
    bool operator==(MenuSeparator const&) const = default;
};

// A menu the operating system fills (the Services menu).
struct SystemMenu {
    std::string label;
    SystemMenuKind kind { SystemMenuKind::Services };
};

using MenuItem = std::variant<MenuActionItem, MenuSeparator, SystemMenu>;

struct Menu {
    std::string label;
    std::vector<MenuItem> items;
};

// "Kovex", "Edit", "View", "Window" and "Help", in that order, with their items in order. No
// side effects.
std::vector<Menu> build_app_menus();

// The application's menus, set once by the set-up.
struct AppMenus {
    std::vector<Menu> menus;
};

// The set-up's menus step: builds the menus and makes them the App's `AppMenus`.
void set_app_menus(gui::App& app);

// The App's menus; empty before the set-up set them.
std::vector<Menu> const& app_menus(gui::App& app);

} // namespace kovex::app
