// The native chart widget's view: one chart's data (NativeChart) fed by the chart proxy's
// answers, the symbol's quotes and the order-flow store, drawn by the chart engine on the
// chart body's canvas.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/core/linked_orders/exit_orders.h>
#include <kovex/features/native_chart/chart_canvas.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/features/native_chart/timeframe_entry.h>
#include <kovex/features/order_ticket/ticket_intent.h>
#include <kovex/features/shared/widget_search.h>
#include <kovex/kit/prim/color_picker/color_picker_state.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/focus.h>
#include <gui/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::chart_trading {
struct ChartTradingState;
}

namespace kovex::features::native_chart {

struct IndicatorEditor;

// The primary chart's symbol, chosen in the widget's search: the widget's link group follows it.
struct NativeChartSymbolChosen {
    std::string symbol;
    bool operator==(NativeChartSymbolChosen const&) const = default;
};
// A Shift or Alt press on the main pane while the ticket is open: its stop loss or take profit
// at the price under the pointer.
struct NativeChartExitClick {
    std::string symbol;
    double price { 0 };
    core::ExitKind kind { core::ExitKind::TakeProfit };
    bool operator==(NativeChartExitClick const&) const = default;
};
// A Ctrl press stages an order of the chart's symbol (order_ticket::TicketIntent).
using NativeChartEvent = std::variant<NativeChartSymbolChosen, NativeChartExitClick, order_ticket::TicketIntent>;

// The price and the change a chart's quote line shows of its symbol's quote.
struct QuoteLineValues {
    std::optional<double> price;
    std::optional<double> change;

    bool operator==(QuoteLineValues const&) const = default;
};

// One colour picker of the settings panel and the appearance key it writes.
struct ChartColorPicker {
    gui::Entity<kit::ColorPickerState> picker;
    std::string_view key;
};

struct NativeChartView {
    using Event = NativeChartEvent;

    // Shared with the canvas's paint closure, which draws it.
    std::shared_ptr<NativeChart> chart;
    std::shared_ptr<ChartCanvasState> canvas { std::make_shared<ChartCanvasState>() };
    gui::FocusHandle focus;
    // The engine's last cursor code (0 crosshair, 1 up-down, 2 left-right, 3 arrow).
    std::uint8_t cursor_code { 0 };
    // A Ctrl press staged an order: the second press of its double click stages nothing.
    bool click_staged { false };
    // The timeframe being typed on the chart.
    TimeframeEntryState entry;
    // The custom timeframe button under the pointer.
    std::optional<ChartInterval> hovered_timeframe;
    // Where the custom timeframes are kept; none shows the standard ones only.
    storage::PrefsStore* prefs { nullptr };

    // A widget of several charts: the primary chart (cell 0) owns the views of cells 1 to 3 and
    // is the only one the workspace knows; a cell reaches the program through it.
    std::uint8_t layout { 0 }; // the cell layout index; the primary chart's only
    std::vector<gui::Entity<NativeChartView>> cells; // entry n - 1 is cell n
    std::size_t cell_number { 0 };
    gui::WeakEntity<NativeChartView> host; // a cell's primary chart
    std::size_t focused_cell { 0 };
    bool linked { true }; // the same symbol in every chart
    bool layout_menu_open { false };
    bool indicator_menu_open { false };
    // The indicator being edited from its legend row; none while the editor is closed.
    std::shared_ptr<IndicatorEditor> indicator_editor;
    // Short notes for the user (chart trading's outcomes), shown as warnings at the next render.
    std::vector<std::string> pending_notices;
    bool settings_open { false };
    // The settings panel's pickers, made at its first opening and kept for the view's life, with
    // the subscriptions to their changes.
    std::vector<ChartColorPicker> color_pickers;
    std::vector<gui::Subscription> color_picker_subscriptions;
    // The window the panel was last opened in: a pick gives the keyboard back to the chart there.
    gui::WindowId settings_window {};
    // The widget's symbol search (the primary chart's only), made when first drawn.
    std::optional<gui::Entity<WidgetSearch>> search;
    bool search_open { false };
    // The crosshair this chart last handed its siblings: none while hidden, else its bar time.
    std::optional<std::int64_t> last_shared_crosshair;
    // What new cells are made with.
    std::optional<app::NetworkPort> net;
    storage::ChartStateStore* chart_state { nullptr };
    std::optional<ChartCellRef> save_target;
    std::function<std::int64_t()> now_ms;
    gui::Entity<app::MarketStore> market;
    // The market store's update count when the chart last looked at its symbol's quote, and what
    // its quote line showed then.
    std::uint64_t seen_quote_seq { 0 };
    QuoteLineValues quote_line;
    app::MarketDataSubscription subscription;
    std::vector<gui::Subscription> observers;
    // The market data the chart last asked for; nothing goes out while it is the same.
    std::vector<net::SubscriptionEntry> wanted;
    // Redraws an active chart once a second (its countdown and live bar); dropped with the view.
    gui::Task<> tick;
    // Order lines and trading on the chart; none until the widget attaches the stores.
    std::shared_ptr<chart_trading::ChartTradingState> trading;

    bool is_cell() const { return cell_number != 0; }

    gui::AnyElement render(gui::Window& window, gui::Context<NativeChartView>& cx);
};

struct NativeChartSetup {
    app::NetworkPort net;
    app::MarketDataSubscription subscription;
    gui::Entity<app::MarketStore> market;
    storage::ChartStateStore* chart_state { nullptr };
    std::optional<ChartCellRef> save_target;
    std::string symbol;
    storage::PrefsStore* prefs { nullptr };
    // The wall clock, Unix ms; unset is the system's.
    std::function<std::int64_t()> now_ms {};
};

gui::Entity<NativeChartView> new_native_chart_view(NativeChartSetup setup, gui::App& app);

// The first showing: loads the history and asks for the symbol's quotes (every cell's too).
void activate_native_chart_view(NativeChartView& view, gui::Context<NativeChartView>& cx);
// The market data the chart wants: its symbol's quotes, and its trades while a tick study shows.
std::optional<net::SubscriptionEntry> chart_subscription_entry(NativeChart const& chart);
// A cell asks its primary chart; the primary chart wants its own entry and every cell's.
void renew_market_data(NativeChartView& view, gui::Context<NativeChartView>& cx);
// An answer of the chart proxy; whether it was this chart's or one of its cells'.
bool route_native_chart_response(
    NativeChartView& view, net::event::ChartHttpResponse const& answer, gui::Context<NativeChartView>& cx);
// The zoom the chart is laid out at (the canvas zoom; 1 in a pop-out), passed on to every cell:
// one that is not a finite number above 0 counts as 1, and only a change redraws.
void set_native_chart_zoom(NativeChartView& view, float zoom, gui::Context<NativeChartView>& cx);
// A linked widget's primary chart passes the symbol to every cell.
void set_native_chart_view_symbol(NativeChartView& view, std::string symbol, gui::Context<NativeChartView>& cx);
// One line of what the chart holds: the status text, else the symbol, interval, bar count and
// the last bar's close.
std::string native_chart_summary(NativeChart const& chart);

} // namespace kovex::features::native_chart
