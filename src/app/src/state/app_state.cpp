// Building the application state, and its handling of the views' events.
#include <kovex/app/events/event_pump.h>
#include <kovex/app/probe/ui_stall_probe.h>
#include <kovex/app/program/app_handlers.h>
#include <kovex/app/state/account_operations.h>
#include <kovex/app/state/app_state.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/news_store.h>
#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/app/update/updater_app_state.h>
#include <kovex/net/net_service.h>
#include <kovex/net/stall_probe.h>
#include <kovex/storage/config/build_config.h>
#include <kovex/storage/stores.h>

#include <fmt/format.h>

namespace kovex::app {

namespace {

// The real network service, with the build's configuration and the stored session.
net::NetHandle start_network_service(AppStateOptions const& options)
{
    // A configuration passed in the options wins over the embedded one, which is then not loaded
    // at all.
    net::NetOptions net_options;
    net_options.config = options.config
        ? *options.config
        : storage::load_embedded_config(storage::embedded_config_masked(), storage::embedded_config_mask());
    net_options.clock = options.clock;
    net_options.session_file = net::default_session_file(*options.clock);
    // Without stores the service starts with neither a sync channel nor a saved account to ask
    // for.
    if (auto* stores = options.stores) {
        net_options.sync = &stores->sync_channel();
        // The lambda keeps the bare stores pointer, as sync above keeps an address inside the
        // stores, so they must outlive the network service's use of both.
        net_options.saved_account = [stores] { return storage::saved_chart_account(stores->chart_state_store()); };
    }
    return net::spawn_net_thread(std::move(net_options));
}

template<typename Port>
std::shared_ptr<Port> make_view(ViewFactory<Port> const& factory, AppState const& state, gui::App& app)
{
    // A missing factory and a factory that returns null both end in a plain Port object. The view
    // pointers are therefore never null, and the rest of the state's code calls through them
    // without checking.
    auto view = factory ? factory(state, app) : nullptr;
    return view ? std::move(view) : std::make_shared<Port>();
}

// Runs `handle` in an update of the state while it lives.
template<typename Event, typename Handle>
auto in_state(gui::WeakEntity<AppState> state, Handle handle)
{
    // Only a weak handle is captured, so a subscription held by the state does not keep the state
    // itself alive.
    return [state = std::move(state), handle = std::move(handle)](gui::App& app, Event const& event) {
        state.update(app, [&](AppState& s, gui::Context<AppState>& cx) { handle(s, event, cx); });
    };
}

} // namespace

// Builds the state in one closure, in an order that matters: network, stores, views, event
// subscriptions, pump. Each view factory receives the half-built state and can use only what was
// set before its turn.
gui::Entity<AppState> build_app_state(gui::Window& window, gui::App& app, AppStateOptions options)
{
    // Checked before anything is built, because the clock is dereferenced further down.
    core::expect_clock(options.clock, "AppStateOptions");
    return app.new_entity<AppState>([&](gui::Context<AppState>& cx) -> AppState {
        // The state is still a local value inside this closure, so handlers that run later must
        // reach it through the entity's weak handle and not by capturing the local.
        auto const self = cx.weak_entity();
        // The network first: nothing else exists before it.
        AppState state(options.start_network ? options.start_network() : start_network_service(options));
        state.stores = options.stores;
        state.clock = options.clock;
        // Copied and not moved: the factories are used again below, and the state's own copy
        // serves a later rebuild of the main view.
        state.view_factories = options.views;
        state.apply_cloud_restore = std::move(options.apply_cloud_restore);
        state.note_event_batch = options.note_event_batch ? std::move(options.note_event_batch)
                                                          : EventBatchProbe(net::note_ui_event_batch);

        // The stores.
        state.market_store = app.new_entity(new_market_store());
        state.dom_store = app.new_entity(new_dom_store());
        // The stores of the account's data ask for it again through the state, after the
        // update that asked: a click's listener may run inside another one.
        AccountReload const reload = [self, &app] {
            // The upgrade fails once the state is gone, and the request is then dropped. The outer
            // closure holds the application by reference, so it must not be called after the
            // application ends.
            app.defer([self](gui::App& a) {
                if (auto const entity = self.upgrade())
                    reload_account(entity->read(a));
            });
        };
        // The reload callback is set on the plain store before it is moved into its entity; the
        // orders and the watchlists are handled the same way.
        auto positions = new_positions_store(*options.clock);
        positions.reload = reload;
        state.positions_store = app.new_entity(std::move(positions));
        auto orders = new_orders_store();
        orders.reload = reload;
        state.orders_store = app.new_entity(std::move(orders));
        state.order_history_store = app.new_entity(new_order_history_store());
        state.balance_store = app.new_entity(new_balance_store());
        state.pnl_store = app.new_entity(new_pnl_store());
        // Without stores the watchlists get a null preferences store.
        auto watchlists = new_watchlist_store(options.stores ? &options.stores->prefs_store() : nullptr);
        watchlists.reload = reload;
        state.watchlist_store = app.new_entity(std::move(watchlists));
        // The callback owns a copy of the network handle, so the news store can send commands
        // without going through the state.
        state.news_store = new_news_store(
            app, [net = state.net](net::NetCommand command) { net::send_net_command(net, std::move(command)); });

        // The login view, the subscription registry and the main view.
        state.views.login_view = make_view(options.views.login_view, state, app);
        // Made before the main view, whose factory is handed the state and can find the registry
        // there.
        state.subscriptions = net::subscription_registry_new(state.net);
        state.views.main_view = make_view(options.views.main_view, state, app);
        // The global shares ownership of the same main view. Whoever replaces the view must set
        // the global again, as rebuild_main_view_if_asked does.
        app.set_global(MainViewGlobal { state.views.main_view });

        // The application-level handlers that reach the main view or deliver their action in
        // this window.
        state.action_subscriptions = register_main_window_handlers(app, window.id(), state.root_focus);

        // The title bar's views; a symbol chosen in the search goes to the primary views.
        state.views.symbol_search = make_view(options.views.symbol_search, state, app);
        state.views.connection_indicator = make_view(options.views.connection_indicator, state, app);
        state.views.market_status_pill = make_view(options.views.market_status_pill, state, app);
        state.view_subscriptions.push_back(state.views.symbol_search->subscribe_chosen(
            app, in_state<std::string>(self, [](AppState& s, std::string const& symbol, gui::Context<AppState>& scx) {
                // The main view is looked up when the symbol is chosen, so a view rebuilt in the
                // meantime is the one that receives it.
                s.views.main_view->feed_primary_views(scx.app(), symbol);
            })));

        // The settings page.
        state.views.settings_view = make_view(options.views.settings_view, state, app);
        state.view_subscriptions.push_back(
            state.views.settings_view->subscribe_events(app, in_state<SettingsEvent>(self, handle_settings_event)));

        // The account picker, then the main view's events.
        kit::bind_select_keys(app);
        // Starts without items; refill_account_picker fills it during a render once
        // account_picker_dirty is set.
        state.account_picker = app.new_entity<kit::SelectState>(
            [&](gui::Context<kit::SelectState>& scx) { return kit::new_select_state({}, std::nullopt, window, scx); });
        // The value of a choice is the account's label, and select_account ignores a label that is
        // unknown or already selected.
        state.view_subscriptions.push_back(cx.subscribe(state.account_picker,
            [](AppState& s, gui::Entity<kit::SelectState>, kit::SelectChanged const& chosen,
                gui::Context<AppState>& scx) { select_account(s, chosen.value, scx); }));
        // Held apart from view_subscriptions so that a rebuild of the main view can replace these
        // alone.
        state.main_view_subscriptions = subscribe_main_view_events(*state.views.main_view, cx);

        // Leaving the main window closes the searches.
        state.view_subscriptions.push_back(window.observe_window_activation([self](gui::Window& w, gui::App& a) {
            // The observer hears of both directions, and only the loss of activation matters here.
            if (w.is_window_active())
                return;
            self.update(a, [](AppState& s, gui::Context<AppState>& scx) {
                s.views.symbol_search->reset_symbol_search(scx.app());
                s.views.main_view->dismiss_widget_searches(scx.app());
            });
        }));

        // The updater, when the program has one: a change redraws the state, its events are
        // notices.
        attach_updater(state, cx);

        // The pump, after every store, view and observer; last the UI stall probe.
        auto start_pump
            = options.start_event_pump ? std::move(options.start_event_pump) : StartEventPump(run_event_pump);
        // The pump gets the weak handle, so it does not keep the state alive, and its task is
        // stored in the state.
        state.event_pump = app.foreground().spawn(start_pump(self, state.net, app));
        start_ui_stall_probe(app);

        // The intro runs from now; every flag starts off.
        state.intro_created_at = app.clock().now();
        return state;
    });
}

// Used for the first main view and again for each rebuilt one. The caller assigns the result over
// its old list, which drops the subscriptions to the previous view.
std::vector<gui::Subscription> subscribe_main_view_events(MainViewPort& main_view, gui::Context<AppState>& cx)
{
    std::vector<gui::Subscription> subscriptions;
    subscriptions.push_back(
        main_view.subscribe_events(cx.app(), in_state<MainViewEvent>(cx.weak_entity(), handle_main_view_event)));
    return subscriptions;
}

// Runs inside an update of the state, one branch for each kind of event the settings page sends.
void handle_settings_event(AppState& state, SettingsEvent const& event, gui::Context<AppState>& cx)
{
    auto& app = cx.app();
    std::visit(
        [&]<typename E>(E const& e) {
            if constexpr (std::is_same_v<E, settings_event::Close>) {
                // A page already closed needs no redraw.
                if (!state.settings_open)
                    return;
                state.settings_open = false;
                cx.notify();
            } else if constexpr (std::is_same_v<E, settings_event::SignOut>) {
                state.settings_open = false;
                sign_out(state, cx);
            } else if constexpr (std::is_same_v<E, settings_event::SelectAccount>) {
                select_account(state, e.label, cx);
                // Set even if select_account changed nothing, because the title bar's picker did
                // not take part in this choice and must be brought back in line at the next
                // render.
                state.account_picker_dirty = true;
                cx.notify();
            } else if constexpr (std::is_same_v<E, settings_event::OrderDefaultsChanged>) {
                state.views.main_view->apply_order_defaults(app, e.flags);
            } else if constexpr (std::is_same_v<E, settings_event::ChartRendererChanged>) {
                state.views.main_view->recreate_chart_widgets(app);
            } else {
                // The last branch names its type, so a new kind of settings event fails to compile
                // here instead of being treated as a redraw.
                static_assert(std::is_same_v<E, settings_event::RedrawRequest>);
                state.views.main_view->redraw(app);
            }
        },
        event);
}

// A loaded Dock preset asks for a new main view; every other event of the main view only closes an
// open symbol search.
void handle_main_view_event(AppState& state, MainViewEvent const& event, gui::Context<AppState>& cx)
{
    if (auto const* loaded = std::get_if<main_view_event::DockPresetLoaded>(&event)) {
        // Only a flag is set: the view that raised this event is replaced at the next render, not
        // while its own event is still being handled. The symbol waits in pending_primary_symbol
        // for the new view.
        state.rebuild_main_view = true;
        state.pending_primary_symbol = loaded->primary_symbol;
        queue_notification(state,
            pending_notification(kit::NotificationKind::Info,
                fmt::format("Loaded the \u201c{}\u201d Dock preset.", loaded->name), NotificationSound::Silent));
        cx.notify();
        // Loading a preset leaves the symbol search as it is.
        return;
    }
    // A closed search is left alone.
    if (state.views.symbol_search->symbol_search_open(cx.app()))
        state.views.symbol_search->reset_symbol_search(cx.app());
}

} // namespace kovex::app
