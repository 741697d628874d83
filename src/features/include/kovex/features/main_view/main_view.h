// The main view: the view entity of the signed-in main window's workspace. It owns the dock and
// canvas layouts, one primary widget of every kind, the extra dock instances, one symbol per link
// colour, the AI chat slot and the order-ticket slot, the two small inputs of the canvas tab
// rename and the layout import, and the short-lived state of drags and of the keyboard focus. It
// is built once, when the main window opens, and lives as long as that window.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/state/app_views.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/pnl_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/core/workspace/canvas_layout.h>
#include <kovex/core/workspace/dock_layout.h>
#include <kovex/features/main_view/canvas_state.h>
#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/dock_drop_target.h>
#include <kovex/features/main_view/dock_presets_state.h>
#include <kovex/features/main_view/popout_state.h>
#include <kovex/features/main_view/widget_picker_state.h>
#include <kovex/features/main_view/widget_ref.h>
#include <kovex/features/order_ticket/ticket_window_placement.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::storage {
class Stores;
}

namespace kovex::features::ai_chat {
struct ChatPanel;
}

namespace kovex::features::order_ticket {
struct OrderTicket;
}

namespace kovex::features {

struct MainViewStores {
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::DomStore> dom;
    gui::Entity<app::PositionsStore> positions;
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::OrderHistoryStore> order_history;
    gui::Entity<app::AccountBalanceStore> balance;
    gui::Entity<app::PnlStore> pnl;
    gui::Entity<app::WatchlistStore> watchlists;
};

// What the main view is built from.
struct MainViewSetup {
    app::NetworkPort net;
    std::shared_ptr<app::MarketDataRegistry> registry;
    MainViewStores stores;
    // The preferences and the sync channel the layout files report to; none keeps the layouts
    // and the chat panel's preferences in memory only.
    storage::Stores* files { nullptr };
    // The build names the assistant's service.
    bool assistant_configured { false };
    // The platform gives the order ticket a window of its own (else the sidebar is its only host).
    bool floating_ticket_windows { false };
};

// A slot that slides open and shut: the AI chat and the order-ticket sidebar.
struct SlotPresence {
    // Open/close changes so far: the end of a closing animation acts only while it is unchanged.
    std::uint64_t counter { 0 };
    // The state the slot moves to.
    bool open { false };
    // In the element tree: set when opening, cleared when a closing animation has ended.
    bool mounted { false };
    // 2: not started (the first render sets it up); 0: no change since; 1: changed at least once.
    std::uint8_t phase { 2 };
};

// A drag of the AI chat panel's edge: the pointer's x and the panel's width at the press.
struct ChatResize {
    float pointer_x { 0 };
    float width { 0 };
};

// A held split handle: the handle between children `handle` and `handle` + 1, the pointer at the
// press and the two children's shares then.
struct SplitHandleDrag {
    std::uint64_t split { 0 };
    std::size_t handle { 0 };
    gui::Point<float> pointer;
    float share_before { 0 };
    float share_after { 0 };
};

// Bounds the workspace's elements record as they are laid out, read by the handlers between
// frames (window pixels). The dock root empties the maps at the start of each dock frame.
struct WorkspaceBounds {
    std::map<std::uint64_t, gui::Bounds> islands;
    std::map<std::uint64_t, gui::Bounds> splits;
    TabBoundsMap tabs;
    std::optional<gui::Bounds> dock_area;
    std::optional<gui::Bounds> add_menu;
    // The open link menu and the chip that opened it.
    std::optional<gui::Bounds> link_menu;
    std::optional<gui::Bounds> link_chip;
    // Each island's pop-out button.
    std::map<std::uint64_t, gui::Bounds> popout_buttons;
};

// The painted bounds of the canvas's floating tools, last frame (window pixels): the web views
// keep clear of them. Rewritten at every paint of the canvas chrome.
struct CanvasChromeBounds {
    std::optional<gui::Bounds> zoom_toolbar;
    std::optional<gui::Bounds> hand_tool;
    std::optional<gui::Bounds> minimap;
    std::optional<gui::Bounds> help_button;
};

struct MainView {
    // A loaded dock preset, and a request to reset the symbol search, for the application state.
    using Event = app::MainViewEvent;

    // Owned services and widgets.
    app::NetworkPort net;
    MainViewStores stores;
    storage::Stores* files { nullptr };
    // The primary widget of every kind; the live TV's only while the dock shows its tab or it is
    // popped out.
    std::map<core::PanelKind, CanvasWidget> primaries;
    gui::Entity<ai_chat::ChatPanel> chat;
    // The starting symbol of the primary widgets, and the one last fed to them.
    std::string symbol;
    std::string primary_symbol;
    core::DockLayout dock;
    core::CanvasLayout canvas;
    // The symbol each link group last showed, in LinkColor order; never saved.
    std::array<std::optional<std::string>, core::link_color_count> link_symbols;
    std::shared_ptr<app::MarketDataRegistry> registry;
    std::map<core::PanelKind, app::MarketDataSubscription> primary_subscribers;
    std::map<std::uint64_t, CanvasWidget> canvas_widgets;
    std::map<std::uint64_t, app::MarketDataSubscription> canvas_widget_subscribers;
    std::map<core::TabId, CanvasWidget> dock_instances;
    // The account the order entry views send for; none while signed out.
    std::optional<std::string> active_account;
    bool active_account_sim { false };
    std::map<core::TabId, std::vector<gui::Subscription>> dock_instance_observers;
    std::map<core::TabId, app::MarketDataSubscription> dock_instance_subscribers;
    // Widgets shown in pop-out windows; those whose window is being opened, with the token of
    // that opening (a bring-back meanwhile removes it, and the late window is closed); the next
    // token.
    std::map<WidgetRef, PopoutEntry> popouts;
    std::map<WidgetRef, std::uint64_t> pending_popouts;
    std::uint64_t next_popout_token { 0 };
    // The chart shown maximized over the workspace.
    std::optional<WidgetRef> maximized_chart;
    gui::FocusHandle focus_handle;
    // Locks taken away where no window was at hand; the next frame tells their views.
    std::vector<WidgetRef> released_locks;
    gui::Entity<kit::InputState> tab_name_input;
    gui::Entity<kit::InputState> share_code_input;
    // The chart-sync warning waiting to be shown.
    std::optional<std::string> sync_warning;
    std::vector<gui::Subscription> subscriptions;
    // The main window's activations, so that the click that only brings it to the front trades
    // nothing.
    order_ticket::ClickWatchEntry click_watch {};
    // The main view's hold on its own TV's events, ended when that TV is released.
    std::optional<gui::Subscription> primary_tv_subscription;

    // Plain state.
    core::WorkspaceMode mode { core::WorkspaceMode::Dock };
    std::optional<WidgetRef> focused;
    std::optional<WidgetRef> locked;
    // The focus ring shows: the workspace is in keyboard-navigation mode.
    bool focus_display { false };
    // A lock was released: keyboard focus must return to the main view.
    bool focus_dirty { false };
    bool lock_just_set { false };
    bool ticket_open { false };
    // The order ticket, its floating window (while open or being opened, or closed for docking),
    // where that window last was, and whether the platform gives the ticket a window of its own.
    std::optional<gui::Entity<order_ticket::OrderTicket>> ticket;
    std::optional<gui::WindowId> ticket_window;
    bool ticket_window_opening { false };
    bool ticket_window_docking { false };
    bool floating_ticket_windows { false };
    order_ticket::PlacementCell ticket_placement { std::make_shared<std::optional<order_ticket::TicketPlacement>>() };
    std::vector<gui::Subscription> ticket_subscriptions;
    // The ticket's shown flag as the main view last saw it.
    bool ticket_shown_copy { false };
    // A user is signed in; and the activation without which no extra dock instance is made.
    bool workspace_active { false };
    bool activated { false };
    bool chat_open { false };
    float chat_width { 400 };
    std::optional<ChatResize> chat_resize;
    std::optional<SplitHandleDrag> split_drag;
    std::optional<StripInsertion> strip_insertion;
    std::optional<std::uint64_t> add_menu_island;
    DockDropTarget dock_drop_target;
    bool import_in_flight { false };
    std::optional<std::size_t> renaming_tab;
    // The dock presets popover while it is open.
    std::optional<gui::Entity<DockPresetsPanel>> presets_popover;
    gui::WindowId window;
    bool web_chart_at_start { false };
    // The dock was drawn once (its first drawing is logged).
    bool dock_shown { false };

    // The shell's.
    float viewport_height { 0 };
    float font_scale_seen { 1 };
    std::optional<gui::Subscription> notification_observer;
    std::optional<gui::Bounds> notification_rect;
    std::vector<gui::Bounds> open_menu_rects;
    // The settings page covers the workspace; and a dialog, popup or popover has the focus.
    bool web_views_hidden { false };
    bool dialog_open { false };
    std::optional<WidgetRef> link_menu_for;
    SlotPresence chat_slot_presence;
    SlotPresence ticket_slot_presence;
    // A slot just came into the tree: its first frame starts its spring from closed.
    bool chat_slot_entering { false };
    bool ticket_slot_entering { false };

    // The focus upkeep's.
    std::set<WidgetRef> rendered_widgets;
    std::set<WidgetRef> rendered_widgets_prev;
    std::map<WidgetRef, gui::FocusHandle> widget_focus_handles;

    // The widget picker's: the picker over the canvas while it is open (closed when absent).
    std::optional<WidgetPicker> widget_picker;
    // The canvas workspace's: the subscriptions of its windows' views, the gesture under way
    // and where its window will land, the pointer and the window under it, the kind waiting to
    // be placed, the hand tool, the routing of plain wheel events, the reveal's pan animation,
    // the pending write of canvas.json and the bounds the canvas recorded in the last frame.
    std::map<std::uint64_t, std::vector<gui::Subscription>> canvas_widget_observers;
    // The title-bar search of each canvas window whose view has none of its own (the chart).
    std::map<std::uint64_t, std::shared_ptr<PendingSearch>> canvas_held_searches;
    std::optional<CanvasGesture> canvas_drag;
    std::optional<core::CanvasRect> pending_geometry;
    std::optional<gui::Point<float>> canvas_pointer;
    // The last pointer move of the gesture, applied when the next frame starts, so that the
    // moves between two frames make one change.
    std::optional<gui::Point<float>> canvas_drag_pointer;
    std::optional<std::uint64_t> drop_window;
    bool pan_tool { false };
    // Plain wheel events pan the canvas (until 400 ms after the last one); the generation
    // retires older timers.
    bool wheel_panning { false };
    std::uint64_t wheel_pan_generation { 0 };
    std::optional<gui::Instant> wheel_decided_at;
    bool wheel_to_canvas { false };
    std::optional<CanvasPanAnimation> pan_animation;
    std::uint64_t pan_animation_generation { 0 };
    CanvasSaveState canvas_save;
    std::shared_ptr<CanvasBounds> canvas_bounds { std::make_shared<CanvasBounds>() };
    // The canvas was drawn once (its first drawing is logged).
    bool canvas_shown { false };

    std::shared_ptr<WorkspaceBounds> bounds { std::make_shared<WorkspaceBounds>() };

    // The canvas chrome's: the widget kind armed on the tool rail, waiting to be placed with the
    // mouse; the floating tools' bounds; the tab strip's share-code box is shown.
    std::optional<core::PanelKind> placement;
    std::shared_ptr<CanvasChromeBounds> chrome_bounds { std::make_shared<CanvasChromeBounds>() };
    bool layout_import_open { false };

    // Out of line, so that a file reading the view does not build the members' destructors
    // (every widget kind's variant and map) again.
    explicit MainView(app::NetworkPort handle);
    MainView(MainView&&);
    MainView& operator=(MainView&&);
    ~MainView();

    gui::AnyElement render(gui::Window& window, gui::Context<MainView>& cx);
};

// Makes the main view of the main window: its widgets, subscriptions and layouts.
gui::Entity<MainView> new_main_view(MainViewSetup setup, gui::Window& window, gui::App& app);

// The stored AI chat width as the slot takes it: 400 without one, else within 320 to 760.
float chat_width_from_prefs(std::optional<float> stored);

inline constexpr float min_chat_width = 320;
inline constexpr float max_chat_width = 760;
inline constexpr float default_chat_width = 400;

// The inputs' rules: a tab name holds at most 32 characters, a share code at most 8 ASCII letters
// and digits.
bool tab_name_acceptable(std::string_view text);
bool share_code_acceptable(std::string_view text);

// Writes layout.json (telling cloud sync of the edit); nothing without the files.
void save_dock(MainView const& view);
// The UI font scale of the preferences; 1 without the files.
float main_view_font_scale(MainView const& view);

} // namespace kovex::features
