// The main routine: logging, the single-instance check, the UI application with the Qt platform
// and the program's assets, and the event loop with the set-up as its launch step.
#pragma once

#include <kovex/app/platform/single_instance.h>
#include <kovex/app/program/app_setup.h>
#include <kovex/core/clock.h>

#include <gui/app.h>
#include <gui/platform.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace kovex::app {

// When the main routine began, for the start-up's own timing.
std::chrono::steady_clock::time_point program_start();

struct ProgramOptions {
    // The program's one clock, of the stores, the set-up, the App's timers and everything after;
    // none is the real clock. It must outlive the program's run.
    core::Clock const* clock { nullptr };
    // The single-instance guard, taken right after logging; none takes the per-user one. A
    // guard that says another copy runs ends the program at once.
    std::function<SingleInstance()> acquire_single_instance;
    // The platform of the App; none makes the Qt one.
    std::function<std::unique_ptr<gui::Platform>(gui::App&)> make_platform;
    // None makes the program's own stores, on the program's clock.
    storage::Stores* stores { nullptr };
    // Given the program's clock, whatever clock it held.
    SetupOptions setup;
    // Hears "logging" and "single instance" as the main routine's first steps begin, then
    // the set-up's steps.
    std::function<void(std::string_view)> trace;
};

// Runs the program until it quits; returns its exit code (0 also when a copy already runs).
int run_program(ProgramOptions options);

// `run_program` with everything the real program uses, and the views the program shows.
// The widgets' own actions and key bindings, which the program registers with its own.
struct WidgetKeys {
    std::function<void(gui::ActionRegistry&)> register_actions;
    std::function<std::vector<gui::KeyBinding>()> order_entry_bindings;
};

// `new_updater`, when given, makes the updater in place of the program's own build of it (a
// test's program brings its own release key and update server).
int start_program(AppViewFactories views = {}, WidgetKeys keys = {},
    std::function<void(storage::Config const&, gui::App&)> new_updater = {});

} // namespace kovex::app
