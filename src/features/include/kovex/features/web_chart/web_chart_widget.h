// A web chart as a workspace widget: its page fed from the program's stores (quotes, book and
// tape, order flow, orders, draft lines, positions, balances, watchlists, the market status),
// its proxied requests sent through the network service and answered back by view id, its
// settings restored from and saved into the widget's slot of the chart state.
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/dom_store.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/app/stores/watchlist_store.h>
#include <kovex/core/accounts/balances.h>
#include <kovex/features/web_chart/web_chart_view.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/app.h>
#include <gui/window.h>

#include <memory>
#include <optional>
#include <string>

namespace kovex::features::web_chart {

struct WebChartStores {
    gui::Entity<app::MarketStore> market;
    gui::Entity<app::DomStore> dom;
    gui::Entity<app::PositionsStore> positions;
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::AccountBalanceStore> balance;
    gui::Entity<app::WatchlistStore> watchlists;
};

struct WebChartSetup {
    app::NetworkPort net;
    app::MarketDataSubscription subscription;
    WebChartStores stores;
    std::string symbol;
    // The chart state and the widget's slot in it; without both nothing is restored or saved.
    storage::ChartStateStore* chart_state { nullptr };
    std::optional<storage::ChartSlot> slot;
    std::optional<core::AccountSelection> account;
    // The page's files; none: the program's own.
    std::shared_ptr<AssetServer const> assets;
    // The custom timeframes the page offers; none offers none.
    storage::PrefsStore* prefs { nullptr };
};

// The view, restored from its slot and ready for the page's first "boot".
gui::Entity<WebChartView> new_web_chart_view(WebChartSetup setup, gui::App& app);

// Builds the page's web view in `window` the first time it is called (the render calls it, and
// a host whose widget is not drawn yet may call it sooner so that the page boots).
void build_web_chart_page(WebChartView& view, gui::Window& window, gui::App& app);

// A symbol from the program (a feed, a link group, a drop): saved and sent to the page.
void set_web_chart_symbol(WebChartView& view, std::string symbol, gui::Context<WebChartView>& cx);
// A symbol chosen in the view's own search: the search closes; a symbol (not an empty one)
// becomes the chart's and the link group follows it (`WebChartSymbolChosen`).
void apply_fed_symbol_to_chart(WebChartView& view, std::string symbol, gui::Context<WebChartView>& cx);
// The view lives in a canvas window, whose title bar holds its search.
void enter_web_chart_canvas_mode(WebChartView& view, gui::Context<WebChartView>& cx);
void set_web_chart_account(
    WebChartView& view, std::optional<core::AccountSelection> const& account, gui::Context<WebChartView>& cx);
// The free canvas's zoom and hand tool, given every frame (zoom 1 and no hand tool outside it
// and in a pop-out window): the page lays itself out at the zoom, its native zoom follows the
// part at or above 1 (set only when it moves by more than 0.0001), and the hand tool is pushed
// to the page when it changes.
void place_web_chart_on_canvas(WebChartView& view, double zoom, bool pan_tool, gui::Context<WebChartView>& cx);
// What covers the chart this frame (Covering: the floating interface over the workspace, the
// workspace's own reason to cover it, whether it is laid out): the cover snapshot's decision,
// which may start a capture of the page; the view draws again when it changed.
void sync_chart_webview_bounds(
    WebChartView& view, Covering const& covering, gui::Window& window, gui::Context<WebChartView>& cx);
// Ends any capture in flight and lets the picture go.
void drop_chart_snapshot(WebChartView& view);
// The canvas is in a wheel pan: while it lasts the page hands plain wheels back.
void set_web_chart_canvas_pan(WebChartView& view, bool on);
// Hands a proxied request's answer to the page when the answer names it; whether it did.
bool route_web_chart_response(WebChartView& view, net::event::ChartHttpResponse const& answer);

// The chart settings of a slot record as the page's session keeps them (the record's symbol
// only when it has one), and back: the session's settings written over the fields the web
// chart owns (symbol, interval, style, layout, linking, appearance, scripts, the kit's state
// and each cell's symbol, interval, style and scripts), every other field kept.
void restore_chart_settings(ChartInitState& settings, storage::ChartPrefs const& saved);
void store_chart_settings(storage::ChartPrefs& saved, ChartInitState const& settings);

} // namespace kovex::features::web_chart
