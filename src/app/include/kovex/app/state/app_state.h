// The application state of the main window: the network handle, every store, the subscription
// registry, the views, the sign-in facts, the notifications waiting for the next render, and the
// subscriptions and the event pump that connect it to the rest of the program.
#pragma once

#include <kovex/app/events/pending_notification.h>
#include <kovex/app/state/app_views.h>
#include <kovex/core/accounts/balances.h>
#include <kovex/core/clock.h>
#include <kovex/kit/prim/motion.h>
#include <kovex/kit/prim/select/select_state.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/net/events_fwd.h>
#include <kovex/net/net_handle.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/config/build_config.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/executor.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::storage {
class Stores;
}

namespace kovex::app {

struct MarketStore;
struct DomStore;
struct PositionsStore;
struct OrdersStore;
struct OrderHistoryStore;
struct AccountBalanceStore;
struct PnlStore;
struct WatchlistStore;
struct NewsStore;
struct AppState;

// What writing the restored settings gave: whether anything was applied, and the stored theme
// preset when the restore carried one.
struct CloudRestoreOutcome {
    bool applied { false };
    std::optional<kit::ThemePreset> theme;
};
using ApplyCloudRestore = std::function<CloudRestoreOutcome(net::event::CloudRestoreApplied const&, gui::App&)>;

// Hears every event batch of the pump: how long it took, how many events it dispatched and how
// many were still waiting.
using EventBatchProbe = std::function<void(gui::Duration took, std::size_t dispatched, std::size_t still_waiting)>;

using StartEventPump = std::function<gui::Task<void>(gui::WeakEntity<AppState>, net::NetHandle, gui::App&)>;

// Each view is made from the state built so far; an empty factory makes one that does nothing.
template<typename Port>
using ViewFactory = std::function<std::shared_ptr<Port>(AppState const&, gui::App&)>;

struct AppViewFactories {
    ViewFactory<LoginViewPort> login_view;
    ViewFactory<MainViewPort> main_view;
    ViewFactory<SymbolSearchPort> symbol_search;
    ViewFactory<ConnectionIndicatorPort> connection_indicator;
    ViewFactory<MarketStatusPillPort> market_status_pill;
    ViewFactory<SettingsViewPort> settings_view;
};

struct AppStateOptions {
    // Starts the network service; none starts the real one with `config`.
    std::function<net::NetHandle()> start_network;
    // The build's configuration; none reads the embedded one.
    std::optional<storage::Config> config;
    // The preferences and the chart state; none keeps both out of play.
    storage::Stores* stores { nullptr };
    // Required: the program's clock, of the network service and of the stores that stamp
    // records. It must outlive the state.
    core::Clock const* clock { nullptr };
    AppViewFactories views;
    // Writes restored settings into the stores; none applies nothing.
    ApplyCloudRestore apply_cloud_restore;
    // None gives the stall probe's note_ui_event_batch.
    EventBatchProbe note_event_batch;
    // None starts run_event_pump.
    StartEventPump start_event_pump;
};

enum class IntroPhase : std::uint8_t { Shown = 0, Fading = 1, Gone = 2 };

struct AppState {
    net::NetHandle net;
    gui::Entity<MarketStore> market_store;
    gui::Entity<DomStore> dom_store;
    gui::Entity<PositionsStore> positions_store;
    gui::Entity<OrdersStore> orders_store;
    gui::Entity<OrderHistoryStore> order_history_store;
    gui::Entity<AccountBalanceStore> balance_store;
    gui::Entity<PnlStore> pnl_store;
    gui::Entity<WatchlistStore> watchlist_store;
    // Registered in NewsGlobal too, where the dispatcher reaches it.
    gui::Entity<NewsStore> news_store;
    std::shared_ptr<net::SubscriptionRegistry> subscriptions;
    AppViews views;
    gui::Entity<kit::SelectState> account_picker;

    std::vector<core::AccountListEntry> accounts;
    std::optional<std::string> selected_account;
    std::vector<PendingNotification> pending_notifications;
    std::optional<std::uint64_t> market_data_age;
    std::optional<std::string> pending_primary_symbol;

    gui::Instant intro_created_at {};
    std::optional<gui::Instant> intro_fade_started;
    IntroPhase intro_phase { IntroPhase::Shown };
    bool intro_dismiss_scheduled { false };

    bool settings_open { false };
    bool signed_in { false };
    // A quote reached the market store since the last sign-in (the first one is logged).
    bool session_quote_applied { false };
    bool account_picker_dirty { false };
    bool rebuild_main_view { false };

    storage::Stores* stores { nullptr };
    // The options' clock, the program's.
    core::Clock const* clock { nullptr };
    ApplyCloudRestore apply_cloud_restore;
    EventBatchProbe note_event_batch;

    // The content of the main window takes the focus here; the application-level handlers
    // deliver the actions they forward at it.
    gui::FocusHandle root_focus;
    // What only the render reads and writes: the settings page's presence (in the tree while
    // open and while its exit plays) and whether its spring starts again, whether the window
    // rendered before, the focus the last render saw, and the factories a rebuilt main view
    // comes from.
    kit::Presence settings_motion;
    bool settings_restart { false };
    // The application menus' panel is open (the title bar's menu button).
    bool app_menu_open { false };
    bool rendered_once { false };
    std::optional<gui::FocusId> last_focused;
    AppViewFactories view_factories;

    // Dropping it stops the pump.
    gui::Task<void> event_pump;
    std::vector<gui::Subscription> action_subscriptions;
    std::vector<gui::Subscription> main_view_subscriptions;
    std::vector<gui::Subscription> updater_subscriptions;
    // The symbol search's, the settings view's, the account picker's and the window's.
    std::vector<gui::Subscription> view_subscriptions;

    explicit AppState(net::NetHandle handle)
        : net(std::move(handle))
    {
    }

    gui::AnyElement render(gui::Window& window, gui::Context<AppState>& cx);
};

// Builds the state of the main window; the caller makes it the window's root. Sends nothing.
gui::Entity<AppState> build_app_state(gui::Window& window, gui::App& app, AppStateOptions options);

// The main view's events: a loaded dock preset, and a request to reset the symbol search.
std::vector<gui::Subscription> subscribe_main_view_events(MainViewPort& main_view, gui::Context<AppState>& cx);

// The settings view's events.
void handle_settings_event(AppState& state, SettingsEvent const& event, gui::Context<AppState>& cx);

// The main view's events.
void handle_main_view_event(AppState& state, MainViewEvent const& event, gui::Context<AppState>& cx);

} // namespace kovex::app
