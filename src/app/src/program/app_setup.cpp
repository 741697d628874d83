// The set-up of the application, step by step in its order.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/inter_fonts.h>
#include <kovex/app/platform/tray.h>
#include <kovex/app/program/app_handlers.h>
#include <kovex/app/program/app_quitting.h>
#include <kovex/app/program/app_setup.h>
#include <kovex/app/program/process_values.h>
#include <kovex/app/program/program_clock.h>
#include <kovex/kit/kit_stores.h>
#include <kovex/kit/prim/focus_keys.h>
#include <kovex/kit/prim/input/input_actions.h>
#include <kovex/kit/prim/menu_dismiss.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/select/select_state.h>
#include <kovex/kit/rich_text/rich_text.h>
#include <kovex/kit/theme/theme_presets.h>
#include <kovex/storage/paths.h>
#include <kovex/storage/stores.h>

#include <gui/window.h>

#include <utility>

namespace kovex::app {

namespace {

// The handlers and the observer the set-up registers, kept for the App's life.
struct SetupSubscriptions {
    std::vector<gui::Subscription> subscriptions;
};

void keep(gui::App& app, gui::Subscription subscription)
{
    if (!app.has_global<SetupSubscriptions>())
        app.set_global(SetupSubscriptions {});
    app.global<SetupSubscriptions>().subscriptions.push_back(std::move(subscription));
}

void bind_and_refresh(gui::App& app, std::function<std::vector<gui::KeyBinding>()> const& bindings)
{
    if (!bindings)
        return;
    app.bind_keys(bindings());
    for (auto* window : app.windows())
        window->refresh();
}

} // namespace

std::string_view documentation_url()
{
    return KOVEX_DOCUMENTATION_URL;
}

void on_quit_cleanup(gui::App& app, storage::Stores* stores)
{
    set_app_quitting();
    if (stores)
        storage::flush_chart_state_writer(stores->chart_state_writer());
    remove_tray_icon(app);
}

void setup_application(gui::App& app, SetupOptions options)
{
    auto const step = [&](std::string_view name) {
        if (options.trace)
            options.trace(name);
    };
    // The program's clock before anything that reads the time.
    auto const& clock = core::expect_clock(options.clock, "SetupOptions");
    set_program_clock(app, clock);

    // The actions are known before any binding names one, and the kit reads the program's
    // stores (theme.txt's folder, the appearance preferences) from the start.
    step("actions");
    register_app_actions(app.actions());
    if (options.hooks.register_widget_actions)
        options.hooks.register_widget_actions(app.actions());
    if (auto* stores = options.stores)
        kit::set_kit_stores(app,
            kit::KitStores { &stores->prefs_store(), &stores->sync_channel(), [] { return storage::config_dir(); } });

    // 1. The kit: the window root's keys, the rich-text copy keys, the text-field and selection
    // keys, the motion switch, the menu dismissal registry.
    step("kit keys");
    kit::bind_root_keys(app);
    kit::bind_rich_text_keys(app);
    kit::bind_text_input_keys(app);
    kit::bind_select_keys(app);
    step("motion");
    kit::init_motion(app);
    step("menu dismissal");
    kit::install_menus(app);

    // 2.–5. The fonts, the configuration, the themes: the saved theme holds in the first frame.
    step("fonts");
    register_inter_fonts(app);
    step("config");
    auto config = options.load_config
        ? options.load_config()
        : storage::load_embedded_config(storage::embedded_config_masked(), storage::embedded_config_mask());
    step("classic themes");
    kit::set_classic_themes(config.classic_themes);
    step("theme");
    kit::set_theme_preset(kit::load_theme_preset(app), app);

    // 6.–7. Menus and key bindings.
    step("menus");
    if (options.hooks.build_app_menus)
        options.hooks.build_app_menus(app);
    step("default bindings");
    bind_and_refresh(app, options.hooks.default_bindings);
    step("order ticket bindings");
    bind_and_refresh(app, options.hooks.order_ticket_bindings);
    step("order entry bindings");
    bind_and_refresh(app, options.hooks.order_entry_bindings);

    // 8. The program-wide handlers, the quit cleanup second.
    step("handlers");
    keep(app, register_quit_handler(app));
    app.on_quit([stores = options.stores](gui::App& a) { on_quit_cleanup(a, stores); });
    for (auto& handler : register_hide_and_show_handlers(app))
        keep(app, std::move(handler));
    keep(app, register_about_handler(app));
    keep(app, register_check_for_updates_handler(app, options.hooks.check_for_updates));

    // 9. The updater, with its own on-quit callback after the cleanup.
    step("updater");
    if (options.hooks.new_updater)
        options.hooks.new_updater(config, app);

    // 10.–11. The two process-wide values.
    step("process values");
    set_tv_stream_url(config.tv_stream_url);
    set_assistant_available(storage::resolve_chat_api_url(config).has_value());

    // 12. The documentation.
    step("documentation");
    keep(app, register_documentation_handler(app));

    // 13. The main window goes, the program goes; otherwise the last window to go ends it.
    step("window observer");
    auto cell = std::make_shared<std::optional<gui::WindowId>>();
    keep(app, app.on_window_closed([cell](gui::WindowId closed, gui::App& a) {
        if ((*cell && **cell == closed) || a.windows().empty())
            a.quit();
    }));

    // 14.–15. The main window, opened by a task of its own.
    step("main window");
    MainWindowBuild build { options.stores, options.single_instance, std::move(options.app_state) };
    build.app_state.clock = &clock;
    app.foreground()
        .spawn(open_main_window(app, main_window_options(), std::move(config), std::move(cell), std::move(build)))
        .detach();
}

} // namespace kovex::app
