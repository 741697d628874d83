// A native chart widget in the dock slot over a chart state kept in memory, drawn through the
// kit's test harness, whose chart requests are answered with forty daily bars.
#pragma once

#include <kovex/features/native_chart/chart_cells.h>
#include <kovex/features/native_chart/chart_layout_menu.h>

#include "kit_harness.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/core/clock.h>
#include <kovex/net/net_handle.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::native_chart::chart_testing {

inline constexpr std::int64_t day_ms = 86'400'000;

// Forty bars a day apart ending at 2026-03-01.
std::string history_answer();

// A widget in the dock slot over a chart state kept in memory, whose chart requests are
// answered with daily bars.
class Widget {
public:
    Widget();
    ~Widget();
    Widget(Widget const&) = delete;
    Widget& operator=(Widget const&) = delete;

    void open();
    // Answers every chart request sent so far; the widget routes each to its chart.
    void answer();

    NativeChartView const& primary() { return view.read(t.app()); }
    NativeChartView const& cell(std::size_t n) { return primary().cells.at(n - 1).read(t.app()); }
    std::vector<ChartInterval> cell_intervals()
    {
        std::vector<ChartInterval> out;
        for (auto const& c : primary().cells)
            out.push_back(c.read(t.app()).chart->interval());
        return out;
    }
    storage::ChartPrefs saved() { return charts.chart_prefs(storage::dock_chart_slot()); }

    void pick_layout(char const* code);

private:
    // The fake network's command and event queues, on an executor of their own.
    struct Queues;
    std::unique_ptr<Queues> m_queues;

public:
    net::NetHandle handle;
    // Every other command the widget sent, in order.
    std::vector<net::NetCommand> sent;
    core::SystemClock clock;
    // Set before open: the charts' wall clock and their history answers.
    std::function<std::int64_t()> now_ms;
    std::function<std::string(net::command::ChartHttpRequest const&)> history
        = [](net::command::ChartHttpRequest const&) { return history_answer(); };
    // Every chart request answered so far.
    std::vector<net::command::ChartHttpRequest> requests;
    int saves { 0 };
    storage::ChartStateStore charts { storage::ChartStateStoreOptions {
        [] { return std::optional<std::filesystem::path>(); }, [this] { ++saves; }, {}, &clock } };
    // The saved custom timeframes.
    storage::PrefsStore prefs { storage::PrefsStoreOptions {
        [] { return std::optional<std::filesystem::path>(); }, {}, &clock } };
    std::shared_ptr<net::SubscriptionRegistry> registry = net::subscription_registry_new([](net::NetCommand) {});
    kit::testing::ThemeGuard theme;
    gui::TestApp t;
    gui::Entity<app::MarketStore> market;
    gui::Entity<NativeChartView> view;
    gui::Window* window { nullptr };
};

} // namespace kovex::features::native_chart::chart_testing
