// The order entry's view: its staged rows, send mode, multi-leg settings and send stage, how a
// view is made from the panel's stash, and the common refresh after every change of its rows.
#pragma once

#include <kovex/features/order_entry/entry_plan.h>
#include <kovex/features/shared/widget_search.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stash/entry_stash.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/market/option_expiries.h>
#include <kovex/core/order_entry/order_entry_multileg.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/orders/order_defaults.h>
#include <kovex/core/orders/order_reply.h>
#include <kovex/core/workspace/workspace_vocabulary.h>

#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>
#include <gui/elements/div.h>
#include <gui/executor.h>
#include <gui/window.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::storage {
class PrefsStore;
}

namespace kovex::features::order_entry {

// Which drop-down of a row (or of the send-mode selector, row 0) is open.
enum class EntryMenuKind : std::uint8_t {
    SendMode = 0,
    Kind = 1,
    PriceSource = 2,
    AuxPriceSource = 3,
    OrderType = 4,
    TimeInForce = 5,
    RowMenu = 6,
    ExpiryPicker = 7,
    StrikePicker = 8,
};

// One preview answer of the review: the broker's figures, or why the preview failed.
struct PreviewEntry {
    RowId row_id { 0 };
    std::variant<core::PreviewCosts, std::string> outcome;
};

using RequestRows = std::map<std::uint64_t, RowId>; // request id -> row id

namespace stage {
struct Editing { };
struct Previewing {
    SendPlan plan;
    RequestRows awaited;
    std::vector<PreviewEntry> entries;
    bool changed { false };
};
struct Review {
    SendPlan plan;
    std::vector<PreviewEntry> entries;
    gui::Instant opened_at {};
    bool changed { false };
};
struct SendingBatch {
    std::uint64_t first_request_id { 0 };
    RequestRows awaited; // the requests still without an answer
    std::size_t sent { 0 };
    std::vector<core::RowResult> results; // in the order the answers came
};
struct SendingGroup {
    SendPlan plan;
    std::uint64_t request_id { 0 };
};
struct Notice {
    std::string text;
};
} // namespace stage

using EntryStage = std::variant<stage::Editing, stage::Previewing, stage::Review, stage::SendingBatch,
    stage::SendingGroup, stage::Notice>;

struct EntryStores {
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::PositionsStore> positions;
    gui::Entity<app::AccountBalanceStore> balance;
};

// What a view is made with; `prefs` may be none (the built-in order defaults then hold).
struct EntryServices {
    app::NetworkPort net;
    app::MarketDataSubscription subscription;
    EntryStores stores;
    storage::PrefsStore* prefs { nullptr };
    app::EntryPanelKey panel_key;
};

using CellKey = std::pair<RowId, core::EntryCell>;

// The key of the multi-leg order's net price editor: row id 0 never names a row.
inline constexpr CellKey net_price_editor_key { 0, core::EntryCell::OrderPrice };

// A text editor of one cell and the view's hold on its events.
struct CellEditor {
    gui::Entity<kit::InputState> input;
    gui::Subscription events;
};

// The problems the grid shows, kept from one build of the send plan until the rows, the send
// mode, the multi-leg settings, the option data or a quote of the rows change.
struct ProblemsCache {
    std::vector<core::EntryRow> rows;
    core::Grouping grouping { core::Grouping::Single };
    core::MultiLegOrder leg_order {};
    std::vector<std::optional<std::uint64_t>> quote_stamps;
    std::uint64_t option_data_revision { 0 };
    std::vector<RowProblem> problems;
    std::uint64_t builds { 0 }; // how many times the plan was built for the grid
};

// A symbol the user chose in the widget's own search, for the widget's link group.
struct EntrySymbolChosen {
    std::string symbol;
    bool operator==(EntrySymbolChosen const&) const = default;
};

// A colour the user chose in the widget's own link menu (none: out of every group), for the
// main view, which keeps the widget's colour.
struct EntryLinkChosen {
    std::optional<core::LinkColor> color;
    bool operator==(EntryLinkChosen const&) const = default;
};

using EntryEvent = std::variant<EntrySymbolChosen, EntryLinkChosen>;

struct OrderEntryView {
    using Event = EntryEvent;

    app::NetworkPort net;
    app::MarketDataSubscription subscription;
    EntryStores stores;
    storage::PrefsStore* prefs { nullptr };
    app::EntryPanelKey panel_key {};
    gui::WindowId window {}; // the window the view was made in
    gui::WindowId editor_window {}; // the window the cell editors belong to
    std::optional<gui::WindowId> rebuild_window {}; // the window a rebuild of the editors waits for

    std::vector<core::EntryRow> rows {}; // in grid order, at most 12
    core::Grouping grouping { core::Grouping::Single };
    bool send_mode_chosen { false }; // cleared whenever the view changes the mode itself
    core::MultiLegOrder leg_order { core::default_multileg_order() };
    std::optional<core::LegPlan> leg_plan {};
    RowId next_row_id { 1 };
    EntryStage stage { stage::Editing {} };
    std::optional<std::string> notice {}; // the status line under the grid

    std::optional<RowId> selected_row {};
    std::optional<RowId> auto_selected_row {}; // selected by the widget's activation
    std::optional<std::pair<RowId, EntryMenuKind>> open_picker {};
    std::optional<std::pair<std::pair<RowId, EntryMenuKind>, gui::Instant>> last_closed_picker {};
    std::optional<CellKey> pending_focus {};
    // The cell whose editor holds the keyboard focus, and whether the view's own focus holds it.
    std::optional<CellKey> focused_cell {};
    bool view_focused { false };
    // The focus reached the cell by a key (Tab, Shift+Tab, Enter): its editor selects its text,
    // so that typing replaces it. A click keeps its caret where it pressed.
    bool select_on_focus { false };
    std::vector<CellKey> pending_editor_refresh {}; // cells whose text the program changed
    std::map<CellKey, float> wheel_remainders {};

    std::string widget_symbol {};
    std::optional<std::string> account_id {};
    std::vector<std::string> subscribed_symbols {};
    // The quote stamps of the rows' symbols, in row order, as the view last drew them.
    std::vector<std::optional<std::uint64_t>> shown_quote_stamps {};
    core::OptionDataCache option_data {};

    bool widget_locked { false }; // the widget is active: its shortcuts take the single-key row keys
    bool show_problems { false };
    bool focus_on_render { false };
    bool quick_send { false };
    bool search_open { false };
    // The symbol search its card shows; made with the view.
    std::optional<gui::Entity<WidgetSearch>> widget_search {};
    // The widget's link colour as the main view keeps it; the toolbar shows it on a chip of its
    // own while the widget is drawn outside the window it was made in (a pop-out).
    std::optional<core::LinkColor> link_color {};
    bool link_menu_open { false };
    // The chip's painted bounds, last frame: a press on the chip is not outside its menu.
    std::shared_ptr<std::optional<gui::Bounds>> link_chip_bounds { std::make_shared<std::optional<gui::Bounds>>() };

    std::vector<gui::Subscription> store_subscriptions {};

    // The cells' text editors: quantity, symbol, price and aux price of every row, and the
    // multi-leg order's net price under `net_price_editor_key`.
    std::map<CellKey, CellEditor> cell_editors {};
    bool editor_sync_scheduled { false };
    std::optional<std::size_t> picker_highlight {}; // the item an opening picker marks
    gui::ScrollHandle picker_scroll {}; // the open menu's list
    bool picker_scroll_pending { false }; // the list scrolls to `picker_highlight` once laid out
    std::optional<CellKey> focus_applied {}; // the cell whose editor was last given the focus
    std::uint64_t option_data_revision { 0 }; // counts the option answers taken
    std::optional<ProblemsCache> problems_cache {};
    gui::FocusHandle focus_handle {};
    gui::ScrollHandle grid_scroll {}; // both axes of the grid

    gui::AnyElement render(gui::Window& window, gui::Context<OrderEntryView>& cx);
};

// The view of the panel `services.panel_key`, with the rows its stash entry holds.
gui::Entity<OrderEntryView> new_order_entry_view(EntryServices services, gui::Window& window, gui::App& app);

core::OrderDefaults entry_order_defaults(OrderEntryView const& view);

// The market and positions as the builders read them, from the view's stores.
MarketReads entry_market_reads(OrderEntryView const& view, gui::App& app);

bool rows_editable(EntryStage const& stage);
// In Editing or Notice (a Notice is dropped back to Editing): true; in any other stage false.
bool begin_row_change(OrderEntryView& view);

PriceContext resolve_entry_row_prices(OrderEntryView const& view, gui::App& app);

// The common tail of every change of the rows: the send mode worked out again, the multi-leg
// settings kept in step, dependent prices refreshed, the stash written, the subscription kept
// in step, a redraw.
void refresh_after_row_change(
    OrderEntryView& view, bool rows_were_empty, PriceContext const& before, gui::Context<OrderEntryView>& cx);

void revalidate_entry_rows(OrderEntryView& view, bool rows_were_empty, gui::App& app);
void store_entry_panel_state(OrderEntryView const& view, gui::App& app);
// The stash entry with `rows` in place of the view's own.
void store_entry_panel_rows(OrderEntryView const& view, std::vector<core::EntryRow> rows, gui::App& app);
void sync_entry_subscriptions(OrderEntryView& view);
void request_missing_option_data(OrderEntryView& view, gui::App& app);
// Asks again for a root's expiries (and, with an expiry, its contract lists) when the cache
// has none yet or they are `max_age` old or older; 0 always asks.
void request_option_data(OrderEntryView& view, std::string_view root, std::optional<std::string_view> expiry,
    std::chrono::steady_clock::duration max_age, gui::App& app);

// The plan of the rows as they are, for the view's account.
PlanResult build_send_plan(
    OrderEntryView const& view, gui::App& app, std::optional<PinnedEstimate> pinned = std::nullopt);

void set_entry_symbol(OrderEntryView& view, std::string_view symbol, gui::Context<OrderEntryView>& cx);
void set_entry_account(OrderEntryView& view, std::optional<std::string> account, gui::Context<OrderEntryView>& cx);

// Starts the view over: no rows, Single, the multi-leg settings from the preferences; the row
// id counter goes on.
void clear_order_entry(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
void reset_leg_order(OrderEntryView& view);

core::EntryRow* find_row(OrderEntryView& view, RowId id);
core::EntryRow const* find_row(OrderEntryView const& view, RowId id);

} // namespace kovex::features::order_entry
