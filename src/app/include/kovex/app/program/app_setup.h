// The launch step of the program: everything process-wide is prepared once, on the UI thread,
// before any window exists, and its last act starts the task that opens the main window.
#pragma once

#include <kovex/app/program/main_window.h>
#include <kovex/app/state/app_state.h>
#include <kovex/core/clock.h>
#include <kovex/storage/config/build_config.h>

#include <gui/app.h>
#include <gui/keymap.h>

#include <functional>
#include <string_view>
#include <vector>

namespace kovex::storage {
class Stores;
}

namespace kovex::app {

class SingleInstance;

// What later parts of the program hand the set-up; an empty one does nothing (no bindings).
struct SetupHooks {
    // Hands the application menus to the framework.
    std::function<void(gui::App&)> build_app_menus;
    // Registers the widgets' own actions beside the program's, before any binding names one.
    std::function<void(gui::ActionRegistry&)> register_widget_actions;
    std::function<std::vector<gui::KeyBinding>()> default_bindings;
    std::function<std::vector<gui::KeyBinding>()> order_ticket_bindings;
    std::function<std::vector<gui::KeyBinding>()> order_entry_bindings;
    // Makes the updater, registers it and its on-quit callback, and starts its worker when the
    // build has an update server.
    std::function<void(storage::Config const&, gui::App&)> new_updater;
    // Asks the registered updater for a check the user asked for; does nothing without one.
    std::function<void(gui::App&)> check_for_updates;
};

struct SetupOptions {
    // Required: the program's one clock, made the App's program clock and handed to the main
    // window's application state. It must outlive the App.
    core::Clock const* clock { nullptr };
    // The program's stores; they must outlive the App. None keeps preferences at their defaults.
    storage::Stores* stores { nullptr };
    // The guard this copy holds; none runs without the hand-over to a later copy.
    SingleInstance* single_instance { nullptr };
    SetupHooks hooks;
    // None reads the configuration embedded in the program.
    std::function<storage::Config()> load_config;
    // Handed to the main window's application state, with the set-up's clock.
    AppStateOptions app_state;
    // Hears each step's name as it starts (the order is observable).
    std::function<void(std::string_view)> trace;
};

// The documentation's web address, a build setting.
std::string_view documentation_url();

void setup_application(gui::App& app, SetupOptions options);

// The application's on-quit callback: marks the program as quitting, has the chart-state writer
// write what is pending (waiting at most its flush wait), and removes the notification-area icon.
void on_quit_cleanup(gui::App& app, storage::Stores* stores);

} // namespace kovex::app
