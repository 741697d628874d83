// The program's views and its widgets' keys, gathered for the application state and the set-up.
#include <kovex/features/feature_views.h>
#include <kovex/features/login/login_view_port.h>
#include <kovex/features/main_view/connection_indicator.h>
#include <kovex/features/main_view/main_view_port.h>
#include <kovex/features/main_view/market_status_pill.h>
#include <kovex/features/main_view/symbol_search_view.h>
#include <kovex/features/order_entry/entry_keys.h>
#include <kovex/features/settings/settings_view_port.h>

#include <kovex/app/program/process_values.h>

namespace kovex::features {

app::AppViewFactories feature_view_factories()
{
    app::AppViewFactories views;
    // The state is built while its window opens, so the newest window is the one the sign-in
    // fields take the focus in.
    views.login_view = [](app::AppState const& state, gui::App& app) -> std::shared_ptr<app::LoginViewPort> {
        auto const windows = app.windows();
        if (windows.empty())
            return nullptr;
        return std::make_shared<LoginViewHolder>(new_login_view(*windows.back(), state.net, app));
    };
    // The workspace of the same window, once the stores and the subscription registry exist; a
    // main view made again (a loaded dock preset, restored settings) is made while that window
    // draws.
    views.main_view = [](app::AppState const& state, gui::App& app) -> std::shared_ptr<app::MainViewPort> {
        auto const windows = app.windows();
        if (windows.empty())
            return nullptr;
        auto& window = app.drawing_window() ? *app.drawing_window() : *windows.back();
        MainViewSetup setup { state.net, state.subscriptions,
            MainViewStores { state.market_store, state.dom_store, state.positions_store, state.orders_store,
                state.order_history_store, state.balance_store, state.pnl_store, state.watchlist_store },
            state.stores, app::assistant_available() };
        // A platform gives every window a native one, so the ticket's own window is seen; an
        // App without one has only headless windows, and the sidebar stays the ticket's host.
        setup.floating_ticket_windows = app.platform() != nullptr;
        return std::make_shared<MainViewHolder>(new_main_view(std::move(setup), window, app));
    };
    // The title bar's symbol search of the same window.
    views.symbol_search = [](app::AppState const& state, gui::App& app) -> std::shared_ptr<app::SymbolSearchPort> {
        auto const windows = app.windows();
        if (windows.empty())
            return nullptr;
        return new_symbol_search_view(state.net, *windows.back(), app);
    };
    // The title bar's connection light and market pill, on the state's clock.
    views.connection_indicator
        = [](app::AppState const& state, gui::App& app) -> std::shared_ptr<app::ConnectionIndicatorPort> {
        auto const* clock = state.clock;
        ConnectionServices services { app::ConnectionHealthPort(state.net), app::NetworkPort(state.net),
            [clock] { return clock->monotonic(); } };
        return std::make_shared<ConnectionIndicatorHolder>(connection_indicator_new(std::move(services), app));
    };
    views.market_status_pill
        = [](app::AppState const& state, gui::App& app) -> std::shared_ptr<app::MarketStatusPillPort> {
        auto const* clock = state.clock;
        return std::make_shared<MarketStatusPillHolder>(market_status_pill_new(
            state.market_store, [clock] { return clock->now(); }, app));
    };
    // The settings page of the same window, over the program's preferences and balances.
    views.settings_view = [](app::AppState const& state, gui::App& app) -> std::shared_ptr<app::SettingsViewPort> {
        auto const windows = app.windows();
        if (windows.empty() || !state.stores)
            return nullptr;
        settings::SettingsServices services { &state.stores->prefs_store(), &state.stores->sync_channel(),
            state.balance_store };
        return std::make_shared<settings::SettingsViewHolder>(
            settings::new_settings_view(std::move(services), *windows.back(), app));
    };
    return views;
}

app::WidgetKeys feature_widget_keys()
{
    return { order_entry::register_order_entry_actions, order_entry::register_order_entry_key_bindings };
}

} // namespace kovex::features
