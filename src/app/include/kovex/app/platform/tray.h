// The main window's background running: closing it hides the program's windows to the
// notification area (or, with no notification area to come back from, minimises it), the icon
// and its menu bring them back or quit, and a later copy's show message brings them back too.
// Everything here runs on the UI thread.
#pragma once

#include <gui/app.h>
#include <gui/window.h>

#include <string_view>

namespace kovex::storage {
class PrefsStore;
}

namespace kovex::app {

class SingleInstance;

inline constexpr std::string_view tray_tooltip = "Kovex";
inline constexpr std::string_view tray_picture_asset = "logo/mark.svg";
inline constexpr int tray_menu_open_id = 1;
inline constexpr int tray_menu_quit_id = 2;
// An empty file in the per-user configuration folder: once there, the notice never comes again.
inline constexpr std::string_view tray_notice_marker_name = "tray-notice-shown";
inline constexpr std::string_view tray_notice_title = "Kovex is still running";
inline constexpr std::string_view tray_notice_text
    = "Kovex keeps running in the background. Click its icon here to open it, or right-click it to quit.";

// The main window's close handler: whether it may close. It may while the program quits or
// when the preferences say closing quits (`prefs` null reads as the defaults: keep running).
// Otherwise the close is refused and the windows go to the notification area when its icon is
// shown; without one the main window is minimised instead, so that it can still be reached.
bool main_window_close_handler(gui::Window& window, gui::App& app, storage::PrefsStore* prefs);

// Hides every visible window and, the first time ever for this user and only while the icon
// exists, shows the notice from the icon.
void hide_to_tray(gui::App& app);

// Shows the hidden windows again, in the order they were hidden, and restores the main window
// and brings it to the front.
void show_from_tray(gui::App& app);

// Shows the icon with the program's mark and the tooltip; a failure is logged and the program
// runs on without it.
void add_tray_icon(gui::App& app);

// For the quit cleanup: hides the icon when it is present.
void remove_tray_icon(gui::App& app);

// While the main window is built: installs the close handler, records the main window, wires
// the icon's menu and clicks, and adds the icon. `prefs` must outlive the window (or be null).
void install_tray_icon(gui::Window& window, gui::App& app, storage::PrefsStore* prefs);

// While the main window is built: from now on a later copy's show message (which arrives on the
// guard's listener thread) shows the windows from the notification area on the UI thread. A
// null guard listens for nothing.
void mark_main_window(gui::Window& window, gui::App& app, SingleInstance* guard);

} // namespace kovex::app
