// The main window: its options, and the task that opens it, builds everything that lives in it
// and records which window is the main one.
#pragma once

#include <kovex/app/state/app_state.h>
#include <kovex/storage/config/build_config.h>

#include <gui/app.h>
#include <gui/executor.h>
#include <gui/window_options.h>

#include <memory>
#include <optional>

namespace kovex::storage {
class Stores;
}

namespace kovex::app {

class SingleInstance;

// Which window is the main one: empty until the main window has opened. Shared by the
// window-closed observer and the task that opens the window; the UI thread only.
using MainWindowCell = std::shared_ptr<std::optional<gui::WindowId>>;

// 1600 by 900 logical pixels centred on the primary display, never smaller than 1280 by 720,
// no title text, and no desktop title bar: the content reaches the top edge and draws its own.
gui::WindowOptions main_window_options();

// What the window's build step needs beside the window and the configuration.
struct MainWindowBuild {
    storage::Stores* stores { nullptr };
    SingleInstance* single_instance { nullptr };
    AppStateOptions app_state {};
};

// Opens the main window; its build step marks it for a later copy of the program, installs the
// close handler and the notification-area icon, builds the application state and makes it the
// content of the window's root. The cell is filled once the window is open. A window that
// cannot be opened stops the program ("failed to open window").
gui::Task<void> open_main_window(
    gui::App& app, gui::WindowOptions options, storage::Config config, MainWindowCell cell, MainWindowBuild build);

} // namespace kovex::app
