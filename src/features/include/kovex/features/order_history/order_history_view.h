// The order blotter widget: the live orders (Recent) and the paged past orders of a date range
// (History) in one kit table, with grouped linked and multi-leg orders, edit and cancel from the
// row actions, and keyboard actions. Store notices mark the rows stale; when the view next draws,
// the rows of the orders that changed are built again (every row when the list was replaced).
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/core/clock.h>
#include <kovex/features/order_history/order_entries.h>
#include <kovex/features/order_history/orders_table.h>
#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/kit/prim/calendar/date_picker.h>
#include <kovex/kit/table/data_table.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::features::order_history {

enum class OrderHistoryTab : std::uint8_t { Recent = 0, History = 1 };

struct OrderHistoryStores {
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::OrderHistoryStore> history;
    storage::PrefsStore* prefs { nullptr }; // none: the default columns, kept in memory
};

struct OrderHistoryView {
    using Event = order_ticket::TicketIntent;

    std::vector<gui::Subscription> subscriptions {};
    app::NetworkPort net;
    OrderHistoryStores stores;
    gui::Entity<kit::TableState> table_state {}; // holds an OrdersTable
    gui::Entity<kit::DataTable> table {};
    gui::Entity<kit::DatePickerState> date_picker {};
    std::chrono::year_month_day from_date {};
    std::chrono::year_month_day to_date {};
    OrderHistoryTab tab { OrderHistoryTab::Recent };
    core::Clock const* clock { nullptr };
    // The shown tab's orders as the rows hold them, and the stores' changes they last followed.
    OrderEntries filed {};
    std::uint64_t seen_replacements { 0 };
    std::uint64_t seen_changes { 0 };
    std::uint64_t seen_history_rows { 0 };
    bool rows_stale { false };
    std::uint64_t rebuilds { 0 }; // of every row
    std::uint64_t rows_built { 0 };

    gui::AnyElement render(gui::Window& window, gui::Context<OrderHistoryView>& cx);
};

// `clock` (the program's) gives today and must outlive the view.
gui::Entity<OrderHistoryView> new_order_history_view(
    app::NetworkPort net, OrderHistoryStores stores, core::Clock const& clock, gui::Window& window, gui::App& app);

OrdersTable const& orders_table(OrderHistoryView const& view, gui::App& app);

void set_order_history_tab(OrderHistoryView& view, OrderHistoryTab tab, gui::Context<OrderHistoryView>& cx);
void load_order_history_if_idle(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx);
void request_order_history_page(OrderHistoryView& view, std::uint32_t cursor, gui::Context<OrderHistoryView>& cx);
void load_more_order_history(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx);
void retry_order_history(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx);
void reload_order_history(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx);
// A chosen range with both days: stored earlier day first; a new one resets and reloads.
void apply_history_date_range(
    OrderHistoryView& view, kit::DateSelection const& selection, gui::Context<OrderHistoryView>& cx);
void open_order_history_date_range(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx);

// Rebuilds every row of the shown tab now.
void refresh_order_history_rows(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx);
// When a store notice marked the rows stale: rebuilds those of the orders that changed, or every
// row when the shown list was replaced or too many orders changed.
void flush_order_history_rows(OrderHistoryView& view, gui::Context<OrderHistoryView>& cx);

void select_order_row(OrderHistoryView& view, std::optional<std::size_t> row, gui::Context<OrderHistoryView>& cx);
void toggle_order_row_group(OrderHistoryView& view, std::size_t row, gui::Context<OrderHistoryView>& cx);
void move_order_column(OrderHistoryView& view, std::size_t from, std::size_t to, gui::Context<OrderHistoryView>& cx);
void set_order_history_focus(OrderHistoryView& view, bool focused, gui::Context<OrderHistoryView>& cx);

void edit_order_row(OrderHistoryView& view, std::size_t row, gui::Window& window, gui::Context<OrderHistoryView>& cx);
void cancel_order_row(OrderHistoryView& view, std::size_t row, gui::Window& window, gui::Context<OrderHistoryView>& cx);
void cancel_order_group_row(OrderHistoryView& view, std::size_t row, gui::Context<OrderHistoryView>& cx);

// One of the widget's shortcut actions; whether it did something.
bool run_order_history_shortcut(
    OrderHistoryView& view, std::string_view action, gui::Window& window, gui::Context<OrderHistoryView>& cx);

} // namespace kovex::features::order_history
