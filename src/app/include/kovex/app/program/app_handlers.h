// The application-level action handlers: they take the actions no element of the focused window
// took, so that menus and the keys pressed in a pop-out window reach the program. Those of the
// set-up act on the program as a whole; those of the main window carry the action into it or to
// the main view.
#pragma once

#include <gui/app.h>
#include <gui/focus.h>

#include <functional>
#include <vector>

namespace kovex::app {

// kovex::Quit: marks the program as quitting, then quits the App (its on-quit callbacks run).
gui::Subscription register_quit_handler(gui::App& app);
// kovex::HideApp, kovex::HideOthers and kovex::ShowAll: this desktop has no such service, so
// they are taken and do nothing.
std::vector<gui::Subscription> register_hide_and_show_handlers(gui::App& app);
// kovex::About: the log line "Kovex v" and the version, nothing shown.
gui::Subscription register_about_handler(gui::App& app);
// kovex::CheckForUpdates: the updater's check the user asked for, through the hook.
gui::Subscription register_check_for_updates_handler(gui::App& app, std::function<void(gui::App&)> check);
// kovex::Documentation: the documentation's address in the desktop's browser.
gui::Subscription register_documentation_handler(gui::App& app);

class MainViewPort;

// Shows the order ticket, or hides it when it shows; only while the user is signed in.
void toggle_order_ticket(MainViewPort& main_view, gui::App& app);

// Those of the main window, in their order: kovex::ToggleOrderTicket and
// kovex::ToggleTicketFloating through the main view, the forwarding handlers that deliver their
// action at `target` inside the main window (some bringing it to the front first), then
// kovex::CloseWindow.
std::vector<gui::Subscription> register_main_window_handlers(
    gui::App& app, gui::WindowId main_window, gui::FocusHandle const& target);

} // namespace kovex::app
