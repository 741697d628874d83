// A native chart widget in the dock slot over a chart state kept in memory, drawn through the
// kit's test harness, whose chart requests are answered with forty daily bars.
#pragma once

#include <kovex/features/native_chart/chart_cells.h>
#include <kovex/features/native_chart/chart_layout_menu.h>

#include "kit_harness.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/core/clock.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>
#include <kovex/net/subscriptions.h>
#include <kovex/storage/chart_state/chart_state_store.h>
#include <kovex/storage/prefs/prefs_store.h>

#include <gui/elements/div.h>
#include <gui/test.h>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kovex::features::native_chart::chart_testing {

inline constexpr std::int64_t day_ms = 86'400'000;

// Forty bars a day apart ending at 2026-03-01.
inline std::string history_answer()
{
    std::string t, c;
    for (int i = 0; i < 40; ++i) {
        auto const sep = i ? "," : "";
        t += sep + std::to_string((1'772'323'200'000 - (39 - i) * day_ms) / 1000);
        c += sep + std::to_string(100 + i);
    }
    return R"({"s":"ok","t":[)" + t + "],\"c\":[" + c + "]}";
}

// A widget in the dock slot over a chart state kept in memory, whose chart requests are
// answered with daily bars.
class Widget {
public:
    Widget()
        : m_commands(net::make_async_queue<net::NetCommand>(m_io.get_executor()))
        , m_events(net::make_event_queue())
        , handle(m_commands.sender, std::make_shared<net::EventReceiver>(std::move(m_events.receiver)),
              std::make_shared<net::SocketHealthRecord>(), nullptr)
    {
        kit::testing::load_fonts_and_icons(t);
        market = t.app().new_entity<app::MarketStore>([](auto&) { return app::new_market_store(); });
    }

    void open()
    {
        view = new_native_chart_view(
            NativeChartSetup { app::NetworkPort(handle), net::subscription_handle_new(registry), market, &charts,
                ChartCellRef { storage::dock_chart_slot(), 0 }, "AAPL", &prefs, now_ms },
            t.app());
        view.update(t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>&) {
            v.chart->apply_cell_state(charts.chart_prefs(storage::dock_chart_slot()));
        });
        // Inside the kit's root, which shows the chart's notices.
        window = &kit::testing::open_rooted_window(
            t, { 1200, 700 }, [this](gui::Window&, gui::App&) { return gui::AnyElement(gui::AnyView(view)); });
        answer();
    }

    // Answers every chart request sent so far; the widget routes each to its chart.
    void answer()
    {
        t.run_until_parked();
        while (auto command = m_commands.receiver.try_receive()) {
            auto const* request = std::get_if<net::command::ChartHttpRequest>(&*command);
            if (!request) {
                sent.push_back(std::move(*command));
                continue;
            }
            requests.push_back(*request);
            view.update(t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
                route_native_chart_response(v,
                    { request->view_id, request->request_id, true,
                        request->path.starts_with("/v1/chart/history?") ? history(*request) : "{}" },
                    cx);
            });
        }
        t.run_until_parked();
    }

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

    void pick_layout(char const* code)
    {
        if (!primary().layout_menu_open)
            t.click(*window, gui::ElementId("native-chart-layout"));
        ASSERT_TRUE(t.bounds(*window, gui::ElementId("native-chart-layout-menu")));
        t.click(*window, gui::ElementId(std::string("native-chart-layout-") + code));
        answer();
    }

private:
    boost::asio::io_context m_io;
    net::AsyncQueue<net::NetCommand> m_commands;
    net::EventQueue m_events;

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
