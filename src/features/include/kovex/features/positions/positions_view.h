// The positions widget: the selected account's open positions in the kit's data table, grouped
// by underlying, with live prices, profit and loss, exits and totals. The view follows the
// positions, orders and market stores: a change of the positions rebuilds the rows, a change of
// the orders only when it changes a position's exits, and a quote only re-prices the rows that
// show it. Its trading actions emit ticket intents; it never places an order.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/symbol_map.h>
#include <kovex/core/clock.h>
#include <kovex/features/positions/positions_intents.h>
#include <kovex/features/positions/positions_rows.h>
#include <kovex/features/positions/positions_table.h>
#include <kovex/kit/column_picker/column_picker_event.h>
#include <kovex/kit/table/data_table.h>
#include <kovex/kit/table/table_model.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovex::features::positions {

struct PositionsStores {
    gui::Entity<app::PositionsStore> positions;
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::MarketStore> market;
    // Where the column list is kept; none shows the default list.
    storage::PrefsStore* prefs { nullptr };
};

// The row menu: the row it was opened on and the pointer's place in the window.
struct PositionsRowMenu {
    PositionRowKey key;
    gui::Point<gui::Pixels> at;
};

// How often the rows were derived, for the benchmarks and the tests.
struct PositionsRefreshCounts {
    std::uint64_t rebuilds { 0 }; // full rebuilds from the stores
    std::uint64_t reprices { 0 }; // quote ticks applied to the rows that show them
    std::uint64_t rows_built { 0 }; // rows built by either
    std::uint64_t quote_lookups { 0 }; // quotes the ticks looked up in the market by their symbol's text
};

using PositionColumnEdit = kit::ColumnPickerEvent<PositionColumn>;

struct PositionsView {
    using Event = PositionsTicketIntent;

    std::optional<PositionsRowMenu> row_menu;
    std::vector<std::string> symbols; // whose quotes the rows read
    std::uint64_t seen_seq { 0 }; // the market's update count when the rows last followed it
    std::uint64_t seen_removals { 0 }; // and its removal count
    std::vector<gui::Subscription> observers;
    app::MarketDataSubscription subscription;
    PositionsStores stores;
    gui::Entity<kit::TableState> table_state; // holds a PositionsTable
    gui::Entity<kit::DataTable> table;
    app::SymbolMap<double> last_quantities;
    bool flash_timer_pending { false };
    bool columns_menu_open { false };
    PositionsBook book;
    PositionsRefreshCounts counts;
    core::Clock const* clock { nullptr }; // gives today's market date
    gui::FocusHandle focus_handle;
    // The focus and blur listeners of the window the view was last drawn in.
    std::optional<gui::WindowId> focus_window;
    std::vector<gui::Subscription> focus_observers;

    gui::AnyElement render(gui::Window& window, gui::Context<PositionsView>& cx);

    // The column chooser's owner.
    void handle_column_event(PositionColumnEdit const& edit, gui::Context<PositionsView>& cx);
    void close_column_picker(gui::Context<PositionsView>& cx);
};

// Follows the three stores and subscribes the quotes the rows read; `clock` (the program's)
// must outlive the view.
gui::Entity<PositionsView> new_positions_view(
    gui::App& app, app::MarketDataSubscription subscription, PositionsStores stores, core::Clock const& clock);

PositionsTable const& positions_table(PositionsView const& view, gui::App& app);

// Everything derived from the stores again, pushed into the table state in one update.
void rebuild_positions_rows(PositionsView& view, gui::Context<PositionsView>& cx);
// The market store changed: the rows that show a quote whose stamp moved are re-priced.
void positions_on_quotes(PositionsView& view, gui::Context<PositionsView>& cx);
// The orders store changed: the rows are rebuilt when a position's exits changed.
void positions_on_orders(PositionsView& view, gui::Context<PositionsView>& cx);

} // namespace kovex::features::positions
