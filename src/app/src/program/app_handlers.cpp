// The application-level handlers of the actions no element took.
#include <kovex/app/actions/app_actions.h>
#include <kovex/app/program/app_handlers.h>
#include <kovex/app/program/app_quitting.h>
#include <kovex/app/program/app_setup.h>
#include <kovex/app/state/app_views.h>
#include <kovex/core/log.h>
#include <kovex/core/program_version.h>

#include <gui/window.h>

#include <memory>

namespace kovex::app {

namespace {

std::shared_ptr<MainViewPort> main_view_of(gui::App& app)
{
    auto* global = app.try_global<MainViewGlobal>();
    return global ? global->main_view.lock() : nullptr;
}

gui::Window* active_window(gui::App& app)
{
    for (auto* window : app.windows()) {
        if (window->is_window_active())
            return window;
    }
    return nullptr;
}

template<typename A>
gui::Subscription forward_to_main_window(
    gui::App& app, gui::WindowId main_window, gui::FocusId target, bool activate_first)
{
    return app.on_action<A>([main_window, target, activate_first](A const& action, gui::App& a) {
        // The main window may be gone already; then nothing happens.
        auto* window = a.window(main_window);
        if (!window)
            return;
        if (activate_first)
            window->activate();
        window->dispatch_action_at(target, gui::AnyAction(action));
    });
}

} // namespace

void toggle_order_ticket(MainViewPort& main_view, gui::App& app)
{
    // Signed out, the ticket stays as it is.
    if (!main_view.is_signed_in(app))
        return;
    if (main_view.order_ticket_shown(app))
        main_view.hide_order_ticket(app);
    else
        main_view.show_order_ticket(app);
}

gui::Subscription register_quit_handler(gui::App& app)
{
    return app.on_action<actions::Quit>([](actions::Quit const&, gui::App& a) {
        set_app_quitting();
        a.quit();
    });
}

std::vector<gui::Subscription> register_hide_and_show_handlers(gui::App& app)
{
    std::vector<gui::Subscription> handlers;
    handlers.push_back(app.on_action<actions::HideApp>([](actions::HideApp const&, gui::App&) {}));
    handlers.push_back(app.on_action<actions::HideOthers>([](actions::HideOthers const&, gui::App&) {}));
    handlers.push_back(app.on_action<actions::ShowAll>([](actions::ShowAll const&, gui::App&) {}));
    return handlers;
}

gui::Subscription register_about_handler(gui::App& app)
{
    return app.on_action<actions::About>(
        [](actions::About const&, gui::App&) { core::logger("kovex")->info("Kovex v{}", core::program_version()); });
}

gui::Subscription register_check_for_updates_handler(gui::App& app, std::function<void(gui::App&)> check)
{
    return app.on_action<actions::CheckForUpdates>(
        [check = std::move(check)](actions::CheckForUpdates const&, gui::App& a) {
            if (check)
                check(a);
        });
}

gui::Subscription register_documentation_handler(gui::App& app)
{
    return app.on_action<actions::Documentation>(
        [](actions::Documentation const&, gui::App& a) { a.open_url(std::string(documentation_url())); });
}

std::vector<gui::Subscription> register_main_window_handlers(
    gui::App& app, gui::WindowId main_window, gui::FocusHandle const& target)
{
    using namespace actions;
    std::vector<gui::Subscription> handlers;
    handlers.push_back(app.on_action<ToggleOrderTicket>([](ToggleOrderTicket const&, gui::App& a) {
        if (auto main_view = main_view_of(a))
            toggle_order_ticket(*main_view, a);
    }));
    handlers.push_back(app.on_action<ToggleTicketFloating>([](ToggleTicketFloating const&, gui::App& a) {
        if (auto main_view = main_view_of(a))
            main_view->toggle_ticket_floating(a);
    }));

    auto const focus = target.id();
    handlers.push_back(forward_to_main_window<ResetLayout>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<SaveDockPreset>(app, main_window, focus, true));
    handlers.push_back(forward_to_main_window<ShowDockPresets>(app, main_window, focus, true));
    handlers.push_back(forward_to_main_window<ToggleAiChat>(app, main_window, focus, true));
    handlers.push_back(forward_to_main_window<ShowWatchlist>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ShowOptionChain>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ShowChart>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ShowPositions>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ShowOrderHistory>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ShowActiveTrader>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ShowTimeSales>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ZoomIn>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ZoomOut>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<TogglePanTool>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<ToggleFullScreen>(app, main_window, focus, false));
    handlers.push_back(forward_to_main_window<FocusSymbolSearch>(app, main_window, focus, true));
    handlers.push_back(forward_to_main_window<ShowSettings>(app, main_window, focus, true));
    handlers.push_back(forward_to_main_window<AddWidget>(app, main_window, focus, true));

    handlers.push_back(app.on_action<CloseWindow>([main_window](CloseWindow const&, gui::App& a) {
        if (auto* active = active_window(a)) {
            // The main window closes only through its close button.
            if (active->id() != main_window)
                active->request_close();
            return;
        }
        auto main_view = main_view_of(a);
        if (main_view && main_view->has_order_ticket_window(a) && !active_window(a))
            main_view->hide_order_ticket(a);
    }));
    return handlers;
}

} // namespace kovex::app
