// The main window's options and the task that opens it and builds what lives in it.
#include <kovex/app/platform/single_instance.h>
#include <kovex/app/platform/tray.h>
#include <kovex/app/program/main_window.h>

#include <kovex/app/program/start_program.h>
#include <kovex/app/sync/cloud_restore.h>
#include <kovex/core/log.h>
#include <kovex/kit/prim/root.h>
#include <kovex/storage/stores.h>

#include <gui/platform.h>
#include <gui/window.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

namespace kovex::app {

namespace {

// Tells once, at debug level, how long the program took to put its first frame on the screen.
void note_first_frame(gui::Window& window, gui::App& app)
{
    auto* platform = app.platform();
    if (!platform)
        return;
    // The platform may call a copy of the callback: the flag is shared.
    platform->on_window_presented(window, [told = std::make_shared<bool>(false)](gui::Window&) {
        if (std::exchange(*told, true))
            return;
        auto const took
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - program_start());
        core::logger("kovex")->debug("first frame presented {} ms after start", took.count());
    });
}

} // namespace

gui::WindowOptions main_window_options()
{
    gui::WindowOptions options;
    options.title = "";
    options.size = { 1600, 900 };
    options.origin = std::nullopt;
    options.display = std::nullopt;
    options.min_size = gui::Size<gui::Pixels> { 1280, 720 };
    options.frameless = true;
    options.app_id = "kovex-terminal";
    return options;
}

gui::Task<void> open_main_window(
    gui::App& app, gui::WindowOptions options, storage::Config config, MainWindowCell cell, MainWindowBuild build)
{
    auto* window = app.open_window(options, [&](gui::Window& w, gui::App& a) -> gui::AnyView {
        mark_main_window(w, a, build.single_instance);
        install_tray_icon(w, a, build.stores ? &build.stores->prefs_store() : nullptr);
        auto state_options = std::move(build.app_state);
        state_options.config = std::move(config);
        if (!state_options.stores)
            state_options.stores = build.stores;
        if (!state_options.apply_cloud_restore && state_options.stores)
            state_options.apply_cloud_restore = cloud_restore_into(*state_options.stores);
        auto state = build_app_state(w, a, std::move(state_options));
        return gui::AnyView(kit::window_root(gui::AnyView(std::move(state)), w, a));
    });
    if (!window) {
        // The main window is essential: there is nothing to run without it.
        auto const log = core::logger("kovex");
        log->error("failed to open window{}", app.is_quitting() ? ": app is quitting" : "");
        log->flush();
        std::_Exit(1);
    }
    *cell = window->id();
    note_first_frame(*window, app);
    co_return;
}

} // namespace kovex::app
