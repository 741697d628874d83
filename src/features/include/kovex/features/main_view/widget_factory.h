// Makes the view of an extra workspace widget (a dock instance, later a canvas window) with its
// market-data subscriber and the subscriptions that tie it to the main view.
#pragma once

#include <kovex/core/accounts/balances.h>
#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>
#include <gui/window.h>

#include <optional>
#include <vector>

namespace kovex::features {

struct CreatedWidget {
    CanvasWidget widget;
    // Dropping them ends the main view's hold on the widget's events.
    std::vector<gui::Subscription> observers;
    app::MarketDataSubscription subscriber;
};

CreatedWidget new_canvas_widget(
    core::PanelKind kind, WidgetRef const& ref, MainView& view, gui::Window& window, gui::Context<MainView>& cx);

// A positions widget over the main view's stores and preferences.
gui::Entity<positions::PositionsView> new_positions_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::App& app);

// The news widget's add-symbol search is the workspace's widget search.
void attach_workspace_news_search(
    gui::Entity<news::NewsView> const& news, app::NetworkPort const& net, gui::Window& window, gui::App& app);
// A watchlist widget over the main view's stores and preferences, drawn in `window`.
gui::Entity<watchlist::WatchlistView> new_watchlist_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app);

// The watchlist's chosen row becomes the widget's symbol for its link group.
gui::Subscription follow_watchlist_symbol(
    gui::Entity<watchlist::WatchlistView> const& list, WidgetRef const& ref, gui::Context<MainView>& cx);

// An order history widget over the main view's orders stores, drawn in `window`.
gui::Entity<order_history::OrderHistoryView> new_order_history_widget(
    MainView const& view, gui::Window& window, gui::App& app);
// A time and sales widget on the main view's symbol over its depth store, drawn in `window`,
// with a symbol search in its header.
gui::Entity<time_and_sales::TimeSalesView> new_time_sales_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app);
// The tape's own symbol choice becomes the widget's symbol for its link group.
gui::Subscription follow_time_sales_symbol(
    gui::Entity<time_and_sales::TimeSalesView> const& tape, WidgetRef const& ref, gui::Context<MainView>& cx);

// A native chart on the main view's symbol, restored from and saved into the widget's slot of
// the chart state.
gui::Entity<native_chart::NativeChartView> new_native_chart_widget(
    MainView const& view, app::MarketDataSubscription subscriber, WidgetRef const& ref, gui::App& app);
// A symbol chosen in the chart's own search becomes the widget's symbol for its link group; its
// exit clicks go to the open ticket and its staged orders to the ticket or its group's entry.
gui::Subscription follow_native_chart_symbol(
    gui::Entity<native_chart::NativeChartView> const& chart, WidgetRef const& ref, gui::Context<MainView>& cx);
// An order request's answer goes to every native chart, each acting only on its own requests.
void route_native_chart_order_result(MainView& view, net::NetEvent const& answer, gui::App& app);
// A cancel's answer goes to every active trader, each acting only on its own cancels.
void route_active_trader_order_result(MainView const& view, net::NetEvent const& answer, gui::App& app);
// Sign-out: every native chart forgets its drafts and open reviews.
void end_native_chart_trading_sessions(MainView& view, gui::App& app);
// A web chart on the main view's symbol over its stores, restored from and saved into the
// widget's slot of the chart state.
gui::Entity<web_chart::WebChartView> new_web_chart_widget(
    MainView const& view, app::MarketDataSubscription subscriber, WidgetRef const& ref, gui::App& app);
// Every held web chart outside a pop-out builds its page in the workspace's window, drawn or
// not (a chart on a tab behind another boots and loads its data all the same).
void build_web_chart_pages(MainView const& view, gui::Window& window, gui::App& app);
// What the web chart's page hands back: a symbol it moved to becomes the widget's symbol for its
// link group, its full-screen button maximizes it over the workspace or restores it, its
// gestures move the canvas, a press in it is a press on the workspace, and its exit clicks go
// to the order ticket.
gui::Subscription follow_web_chart(
    gui::Entity<web_chart::WebChartView> const& chart, WidgetRef const& ref, gui::Context<MainView>& cx);
// Hands a chart proxy answer to the native or web chart that asked for it.
void route_chart_answer(MainView& view, net::event::ChartHttpResponse const& answer, gui::App& app);
// A chart widget drawn by the renderer the preferences no longer name (a web chart while the
// native one is chosen, or the other way round).
bool chart_renderer_stale(CanvasWidget const& widget, bool web_chart);
// Follows the chart renderer preference: the chart windows of the live canvas tab that are out
// (or opening) come back, the main view's own chart is made again for it (unless popped out),
// and the extra charts are replaced as their dock or canvas frame is next drawn.
void apply_chart_renderer(MainView& view, gui::Context<MainView>& cx);
// The web charts trade for the selected account.
void set_web_charts_account(MainView const& view, std::optional<core::AccountSelection> const& account, gui::App& app);
// An active trader widget on the main view's symbol over its stores, drawn in `window`, with a
// symbol search in its title row; its own symbol choice goes to its link group and its orders to
// the ticket.
gui::Entity<active_trader::ActiveTraderView> new_active_trader_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app);
gui::Subscription follow_active_trader_symbol(
    gui::Entity<active_trader::ActiveTraderView> const& ladder, WidgetRef const& ref, gui::Context<MainView>& cx);
// A level 2 widget on the main view's symbol over its depth store, likewise.
gui::Entity<level2::Level2View> new_level2_widget(
    MainView const& view, app::MarketDataSubscription subscriber, gui::Window& window, gui::App& app);
gui::Subscription follow_level2_symbol(
    gui::Entity<level2::Level2View> const& book, WidgetRef const& ref, gui::Context<MainView>& cx);

// The news widget's own symbol choice becomes the widget's symbol for its link group.
gui::Subscription follow_news_symbol(
    gui::Entity<news::NewsView> const& news, WidgetRef const& ref, gui::Context<MainView>& cx);

} // namespace kovex::features
