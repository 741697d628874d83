// The application's menus inside the window: this desktop has no menu bar for them, so the
// title bar's menu button opens a panel listing the five menus, whose items dispatch their
// actions in the window as the keys bound to them would.
#pragma once

#include <kovex/app/state/app_state.h>

#include <gui/element.h>
#include <gui/window.h>

namespace kovex::app {

// The panel below the title bar while `AppState::app_menu_open` is set; none otherwise. Down,
// Up, Home and End move a highlight through its entries and Enter chooses it, wherever the
// pointer is; Escape, a press outside and a chosen item close it.
std::optional<gui::AnyElement> render_app_menu_panel(AppState& state, gui::Window& window, gui::Context<AppState>& cx);

// The menu button's click: opens the panel, or closes it (a click that just dismissed it by
// pressing outside does not reopen it).
void toggle_app_menu(AppState& state, gui::Context<AppState>& cx);

} // namespace kovex::app
