// The time-and-sales widget: the tape of one symbol's prints, newest at the top, tinted by tick
// direction, with pause, a keyboard cursor that stays on its print, copy and order staging. The
// rows are rebuilt only when the symbol's tape revision moves.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/features/time_and_sales/time_sales_table.h>
#include <kovex/kit/table/data_table.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::time_and_sales {

// The widget's own symbol choice, for its link group.
struct TimeSalesSymbolChosen {
    std::string symbol;
    bool operator==(TimeSalesSymbolChosen const&) const = default;
};

using TimeSalesEvent = std::variant<TimeSalesSymbolChosen, order_ticket::TicketIntent>;

struct TimeSalesView {
    using Event = TimeSalesEvent;

    TapeCursor cursor;
    std::string shown_symbol;
    std::optional<std::uint64_t> shown_revision;
    std::string symbol;
    std::vector<gui::Subscription> subscriptions;
    app::MarketDataSubscription subscription;
    gui::Entity<app::DomStore> dom_store;
    std::optional<gui::Entity<WidgetSearch>> search;
    gui::Entity<kit::TableState> table_state; // holds a TimeSalesTable
    gui::Entity<kit::DataTable> table;
    storage::PrefsStore* prefs { nullptr };
    std::uint64_t refreshes { 0 };
    bool canvas_mode { false };
    bool search_open { false };
    bool keyboard_locked { false };
    bool paused { false };

    gui::AnyElement render(gui::Window& window, gui::Context<TimeSalesView>& cx);
};

struct TimeSalesSetup {
    std::string symbol;
    app::MarketDataSubscription subscriber;
    gui::Entity<app::DomStore> dom_store;
    storage::PrefsStore* prefs { nullptr }; // none: the default columns
    std::optional<app::NetworkPort> net; // none: no symbol search of its own
};

gui::Entity<TimeSalesView> new_time_sales_view(TimeSalesSetup setup, gui::Window& window, gui::App& app);

TimeSalesTable const& time_sales_table(TimeSalesView const& view, gui::App& app);

void set_time_sales_symbol(TimeSalesView& view, std::string_view symbol, gui::Context<TimeSalesView>& cx);
void apply_time_sales_symbol_choice(TimeSalesView& view, std::string symbol, gui::Context<TimeSalesView>& cx);
void refresh_time_sales_rows(TimeSalesView& view, gui::Context<TimeSalesView>& cx);
void set_time_sales_keyboard_lock(TimeSalesView& view, bool locked, gui::Context<TimeSalesView>& cx);
void enter_time_sales_canvas_mode(TimeSalesView& view, gui::Context<TimeSalesView>& cx);
void toggle_time_sales_search(TimeSalesView& view, gui::Window& window, gui::Context<TimeSalesView>& cx);
// Moves a stored column from one visible position onto another and saves the list.
void move_tape_column(TimeSalesView& view, std::size_t from, std::size_t to, gui::Context<TimeSalesView>& cx);
bool run_time_sales_shortcut(
    TimeSalesView& view, std::string_view action, gui::Window& window, gui::Context<TimeSalesView>& cx);

} // namespace kovex::features::time_and_sales
