// The watchlist widget's state: what one widget keeps apart from the lists every widget shares
// (those live in the watchlist store): the sort and the cached display order, the streamed rows
// and the background quote sweep, the selection, the three editors, the menus, the notice and
// the column widths; and its construction with the observers and tasks that keep it current.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/symbol_map.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/core/market/quote.h>
#include <kovex/core/market/watchlist_columns.h>
#include <kovex/core/orders/order_vocabulary.h>
#include <kovex/kit/column_picker/column_picker_event.h>
#include <kovex/kit/prim/input/input_state.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/executor.h>
#include <gui/focus.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::watchlist {

using core::SortKey;
using core::WatchlistColumn;

// The symbol editor: closed, typing a new symbol in the list's empty last row, or retyping the
// symbol of a row.
namespace symbol_edit {
struct Closed {
    bool operator==(Closed const&) const = default;
};
struct AddRow {
    bool operator==(AddRow const&) const = default;
};
struct Replace {
    std::string symbol;
    bool operator==(Replace const&) const = default;
};
} // namespace symbol_edit
using SymbolEdit = std::variant<symbol_edit::Closed, symbol_edit::AddRow, symbol_edit::Replace>;

enum class NameEditorMode : std::uint8_t { New = 0, Rename = 1, Closed = 2 };

// Which list a rows render serves: the compact list, or the symbol or the cell pane of the
// columns table.
enum class RowsPane : std::uint8_t { Rail = 0, Symbol = 1, Cells = 2 };

// A half-open range of row indexes.
struct RowRange {
    std::size_t first { 0 };
    std::size_t end { 0 };
    bool operator==(RowRange const&) const = default;
};

// The list a display order was made of: the selected list at the store's revision of its lists.
struct OrderSource {
    std::optional<std::int64_t> list_id;
    std::uint64_t lists_revision { 0 };
    bool operator==(OrderSource const&) const = default;
};

// Names a display order: equal stamps name equal orders (unequal ones may too). The list's own
// order is its source alone; a sorted order is also the revision of the cache that made it.
struct OrderStamp {
    OrderSource source;
    std::uint64_t sorted_revision { 0 }; // 0 for the list's own order
    bool operator==(OrderStamp const&) const = default;
};

// A display order (valid until the store's lists or the view's cache change) and its stamp.
struct DisplayOrder {
    std::span<std::string const> symbols;
    OrderStamp stamp;
};

// The last display order and what it was computed from; no `source` means no valid cache.
struct OrderCache {
    std::vector<std::string> order;
    std::optional<OrderSource> source;
    std::uint64_t revision { 0 }; // counts the orders computed
    SortKey key { SortKey::Manual };
    bool descending { false };
    std::optional<gui::Instant> computed_at;
};

struct RowMenu {
    std::string symbol;
    gui::Point<gui::Pixels> position; // the pointer's, in the window
};

struct HoveredRow {
    std::string symbol;
    RowsPane pane { RowsPane::Rail };
};

// What the column widths were fitted for: the display order and the cell padding.
struct FitKey {
    std::vector<std::string> symbols;
    float padding { 0 };
    // How many symbols the server had refused: each refusal may widen the symbol pane by its mark.
    std::size_t refused { 0 };
    // The order `symbols` was last found equal to: while it stands the symbols are not compared.
    std::optional<OrderStamp> stamp;
    bool operator==(FitKey const&) const = default;
};

// What the fitted widths were last measured against: a column is measured again over every row
// only when it becomes visible or the list, the padding, a copy or a removal could have changed
// its texts; otherwise only the rows whose quotes moved since are measured.
struct FitCache {
    std::optional<std::uint64_t> market_seq;
    std::uint64_t market_removals { 0 };
    std::uint64_t snapshot_revision { 0 };
    std::vector<WatchlistColumn> measured;
    // The fitted symbols (views into `FitKey::symbols`), for telling listed quotes apart.
    std::unordered_set<std::string_view> listed;
    std::uint64_t cells_measured { 0 }; // cell texts measured so far, for the tests and benchmarks
};

// The widget's symbol for its link group: a row chosen by click, by keyboard or by the editor.
struct WatchlistSymbolChosen {
    std::string symbol;
    bool operator==(WatchlistSymbolChosen const&) const = default;
};
// An order to stage in the ticket; the fields it leaves out take the order defaults.
struct WatchlistStageOrder {
    std::string symbol;
    core::OrderSide side { core::OrderSide::Buy };
    std::optional<double> price;
    bool operator==(WatchlistStageOrder const&) const = default;
};
using WatchlistEvent = std::variant<WatchlistSymbolChosen, WatchlistStageOrder>;

// Raised (an App global) after a change of the shared column list or of the view mode; every
// watchlist widget observes it and redraws.
struct WatchlistPrefsChanged {
    std::uint64_t revision { 0 };
};

struct WatchlistStores {
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::WatchlistStore> watchlists;
    // Where the sort, the columns, the sets and the flash switch are kept; none keeps the
    // defaults in memory.
    storage::PrefsStore* prefs { nullptr };
};

struct WatchlistView {
    using Event = WatchlistEvent;

    explicit WatchlistView(app::NetworkPort port)
        : net(std::move(port))
    {
    }

    // Collaborators, fixed at construction.
    app::NetworkPort net;
    app::MarketDataSubscription subscription;
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::WatchlistStore> store;
    storage::PrefsStore* prefs { nullptr };
    gui::FocusHandle focus_handle;
    gui::Entity<kit::InputState> symbol_input;
    gui::Entity<kit::InputState> name_input;
    gui::Entity<kit::InputState> set_name_input;
    gui::UniformListScrollHandle list_scroll;
    gui::ScrollHandle table_hscroll;
    gui::ScrollHandle manage_scroll;
    std::vector<gui::Subscription> observers;
    gui::Task<> stream_task;
    // The ticks rest while they have nothing to do (and before the view's first start); the wake
    // starts them at the next sweep pass.
    bool stream_resting { true };
    gui::Task<> stream_wake_task;
    // The focus listeners of the window the widget was last drawn in.
    std::optional<gui::WindowId> focus_window;
    std::vector<gui::Subscription> focus_observers;

    // Sort and display order.
    SortKey sort_key { SortKey::Manual };
    bool descending { false };
    OrderCache order_cache;

    // Streaming.
    RowRange visible_rows { 0, 20 };
    RowRange stream_window { 0, 0 };
    std::vector<std::string> streamed_symbols;
    // The market store's update count of each streamed symbol at the last redraw.
    std::vector<std::optional<std::uint64_t>> quote_versions;
    app::SymbolMap<core::Quote> quote_snapshots;
    std::uint64_t snapshot_revision { 0 }; // raised by every change of the copies
    std::deque<std::string> sweep_queue;
    std::vector<std::string> sweep_batch;
    std::optional<gui::Instant> sweep_started;
    gui::Instant next_sweep {};

    // Selection and editing.
    std::optional<std::string> selected_symbol;
    SymbolEdit symbol_edit;
    std::optional<RowMenu> row_menu;
    std::optional<HoveredRow> hovered_symbol;
    NameEditorMode name_editor { NameEditorMode::Closed };
    std::optional<std::string> name_error;
    // The list whose Delete waits to be confirmed.
    std::optional<std::int64_t> delete_asked;
    bool set_editor_open { false };
    std::optional<std::string> set_error;
    std::optional<gui::Task<>> link_task;
    std::optional<std::string> notice;
    std::optional<gui::Task<>> notice_task;

    // Display names the rows asked for in a frame, claimed in the update after it.
    std::vector<std::string> names_to_claim;
    bool names_claim_queued { false };

    // Menu and layout flags.
    bool list_menu_open { false };
    bool manage_open { false };
    bool auto_wide { false };
    bool columns_menu_open { false };
    bool sort_menu_open { false };
    bool flash_timer_pending { false };

    // What the debug log last told of the drawn list, prices and add row (kept only while debug
    // logging is on; the end-to-end tests follow the widget through it).
    std::optional<std::vector<std::string>> logged_symbols;
    app::SymbolMap<double> logged_prices;
    std::shared_ptr<std::optional<gui::Point<gui::Pixels>>> logged_add_cell {
        std::make_shared<std::optional<gui::Point<gui::Pixels>>>()
    };

    // Columns.
    std::map<WatchlistColumn, float> column_widths;
    // The widest text each quote column has drawn, in px at 14 px a rem: written by the rows as
    // they are laid out, read by the next frame's fitting, which widens a column to it.
    std::shared_ptr<std::map<WatchlistColumn, float>> drawn_text_widths {
        std::make_shared<std::map<WatchlistColumn, float>>()
    };
    FitKey fit_key;
    FitCache fit_cache;
    float symbol_column_width { 168.0f };
    // The quote pane's width at its last layout: the columns wider than it scroll sideways.
    std::optional<float> table_fit_width;
    // The window's rem size over 14 px at the last render (the font size times the canvas zoom):
    // the widths above are estimated at 14 px and drawn times this.
    float table_scale { 1.0f };

    gui::AnyElement render(gui::Window& window, gui::Context<WatchlistView>& cx);
    // The column chooser's edits and its outside press.
    void handle_column_event(kit::ColumnPickerEvent<WatchlistColumn> const& edit, gui::Context<WatchlistView>& cx);
    void close_column_picker(gui::Context<WatchlistView>& cx);
};

inline constexpr auto watchlist_stream_period = std::chrono::milliseconds(250);
inline constexpr auto watchlist_notice_duration = std::chrono::seconds(4);
inline constexpr auto watchlist_link_delay = std::chrono::milliseconds(180);
inline constexpr auto watchlist_flash_expiry = std::chrono::milliseconds(640);

// A new widget over the shared stores with its own market-data subscriber. Starts the 250 ms
// streaming task.
gui::Entity<WatchlistView> watchlist_view_new(app::NetworkPort net, app::MarketDataSubscription subscription,
    WatchlistStores stores, gui::Window& window, gui::App& app);

// A linked widget or a search sent the symbol: selects its row (ignoring ASCII case and the
// white space around it) and brings it into view; clears the selection when the list has no
// such symbol. Never adds.
void watchlist_select_symbol(WatchlistView& view, std::string_view text, gui::Context<WatchlistView>& cx);

// Notifies when it changed; whether it did.
bool set_selected_symbol(WatchlistView& view, std::string symbol, gui::Context<WatchlistView>& cx);

// Focus gained with nothing selected and the management panel closed: the first row.
void select_first_on_focus(WatchlistView& view, bool focused, gui::Context<WatchlistView>& cx);

// Shows the text in the status bar for 4 s from now; a newer notice replaces it.
void show_watchlist_notice(WatchlistView& view, std::string text, gui::Context<WatchlistView>& cx);

// An order for the symbol at its bid (sell) or ask (buy), else its last, else no price.
void stage_watchlist_order(WatchlistView& view, std::string symbol, bool sell, gui::Context<WatchlistView>& cx);

void emit_symbol_chosen(std::string symbol, gui::Context<WatchlistView>& cx);

// Cancels a pending keyboard link.
void drop_link_task(WatchlistView& view);

// A redraw once the 600 ms price flashes have ended: at most one waits per view.
void expire_watchlist_flashes(WatchlistView& view, gui::Context<WatchlistView>& cx);

// Tells every watchlist widget that the shared column list or the view mode changed.
void raise_watchlist_prefs_changed(gui::App& app);

bool is_symbol_edit_closed(SymbolEdit const& edit);

// Puts the text in one of the editors' fields (when it differs), selects it all when asked, and
// focuses the field.
enum class SelectText : std::uint8_t { No, Yes };
void fill_field(gui::Entity<kit::InputState> const& field, std::string_view text, SelectText select,
    gui::Window& window, gui::App& app);

} // namespace kovex::features::watchlist
