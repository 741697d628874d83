// The main routine and the real program's options: the one place the real clock is chosen.
#include <kovex/app/actions/app_menus.h>
#include <kovex/app/actions/default_bindings.h>
#include <kovex/app/actions/order_ticket_bindings.h>
#include <kovex/app/assets/app_asset_source.h>
#include <kovex/app/program/gpu_probe.h>
#include <kovex/app/program/heap_tuning.h>
#include <kovex/app/program/program_clock.h>
#include <kovex/app/program/program_log.h>
#include <kovex/app/program/quit_signals.h>
#include <kovex/app/program/start_program.h>
#include <kovex/app/update/updater.h>
#include <kovex/storage/stores.h>

#include <optional>

namespace kovex::app {

namespace {

std::chrono::steady_clock::time_point& start_instant()
{
    static std::chrono::steady_clock::time_point instant = std::chrono::steady_clock::now();
    return instant;
}

} // namespace

std::chrono::steady_clock::time_point program_start()
{
    return start_instant();
}

int run_program(ProgramOptions options)
{
    auto const step = [&](std::string_view name) {
        if (options.trace)
            options.trace(name);
    };
    start_instant();

    // 1. Logging, before anything can log: the framework's lines and Qt's go to its loggers.
    step("logging");
    start_logging();

    // 2. One copy per user: a later one hands over and ends here, before any window.
    step("single instance");
    auto guard = options.acquire_single_instance ? options.acquire_single_instance() : acquire_single_instance();
    if (!guard.should_start())
        return 0;

    // The program's one clock, chosen here alone and handed down to everything that reads the
    // time: the stores, the set-up and, through the App's framework clock, its timers.
    auto const& clock = options.clock ? *options.clock : core::system_clock();

    // The stores outlive the App, whose kit and views read them.
    std::optional<storage::Stores> own_stores;
    auto* stores = options.stores;
    if (!stores)
        stores = &own_stores.emplace(storage::StoresOptions { .clock = &clock });

    // 3.–4. The UI application on this thread, with its platform and the program's assets. (The
    // desktop here has no presentation switch to set before the platform starts.)
    int code = 0;
    {
        gui::App app(framework_clock_of(clock));
        app.set_asset_source(std::make_shared<AppAssetSource>());
        auto platform = options.make_platform ? options.make_platform(app)
                                              : gui::make_qt_platform(app, program_platform_options(clock));
        QuitSignals const signals(app);

        // 5. The loop, with the set-up as its launch step.
        auto setup = std::move(options.setup);
        setup.clock = &clock;
        setup.stores = stores;
        setup.single_instance = &guard;
        if (!setup.trace)
            setup.trace = options.trace;
        bool launched = false;
        code = platform->run([&](gui::App& a) {
            if (std::exchange(launched, true))
                return;
            setup_application(a, std::move(setup));
        });
        // 6. The loop has ended. However it ended, the on-quit steps have run before anything
        // goes (they also cut the way in of the listeners on other threads); the platform goes
        // before the App.
        if (!app.is_quitting())
            app.quit();
        platform.reset();
    }
    // 7. With the App gone, the Qt application goes, and the web engine with it, while the
    // display is still there.
    gui::end_qt_application();
    restart_if_requested();
    return code;
}

int start_program(
    AppViewFactories views, WidgetKeys keys, std::function<void(storage::Config const&, gui::App&)> new_updater)
{
    start_instant();
    tune_heap();
    ProgramOptions options;
    options.setup.app_state.views = std::move(views);
    options.setup.hooks.build_app_menus = set_app_menus;
    options.setup.hooks.default_bindings = default_key_bindings;
    options.setup.hooks.order_ticket_bindings = order_ticket_focus_bindings;
    options.setup.hooks.register_widget_actions = std::move(keys.register_actions);
    options.setup.hooks.order_entry_bindings = std::move(keys.order_entry_bindings);
    if (!new_updater)
        new_updater = [](storage::Config const& config, gui::App& app) {
            install_updater(config, app, program_updater_build());
        };
    options.setup.hooks.new_updater = std::move(new_updater);
    options.setup.hooks.check_for_updates = on_check_for_updates;
    return run_program(std::move(options));
}

} // namespace kovex::app
