// The native chart widget's view: one chart's data (NativeChart) fed by the chart proxy's
// answers, the symbol's quotes and the order-flow store, drawn for now as the state it has
// loaded (the status text, or the bar count and the last bar).
#pragma once

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/market_store.h>
#include <kovex/features/native_chart/native_chart.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <memory>
#include <string>
#include <vector>

namespace kovex::features::native_chart {

struct NativeChartView {
    std::unique_ptr<NativeChart> chart;
    gui::Entity<app::MarketStore> market;
    app::MarketDataSubscription subscription;
    std::vector<gui::Subscription> observers;
    // The market data the chart last asked for; nothing goes out while it is the same.
    std::vector<net::SubscriptionEntry> wanted;

    gui::AnyElement render(gui::Window& window, gui::Context<NativeChartView>& cx);
};

struct NativeChartSetup {
    app::NetworkPort net;
    app::MarketDataSubscription subscription;
    gui::Entity<app::MarketStore> market;
    storage::ChartStateStore* chart_state { nullptr };
    std::optional<ChartCellRef> save_target;
    std::string symbol;
};

// The application's order-flow store, made and registered on first use.
std::shared_ptr<flow::FlowStore> flow_store_global(gui::App& app);

gui::Entity<NativeChartView> new_native_chart_view(NativeChartSetup setup, gui::App& app);

// The first showing: loads the history and asks for the symbol's quotes.
void activate_native_chart_view(NativeChartView& view, gui::Context<NativeChartView>& cx);
// An answer of the chart proxy; whether it was this chart's.
bool route_native_chart_response(
    NativeChartView& view, net::event::ChartHttpResponse const& answer, gui::Context<NativeChartView>& cx);
void set_native_chart_view_symbol(NativeChartView& view, std::string symbol, gui::Context<NativeChartView>& cx);
// One line of what the chart holds: the status text, else the symbol, interval, bar count and
// the last bar's close.
std::string native_chart_summary(NativeChart const& chart);

} // namespace kovex::features::native_chart
