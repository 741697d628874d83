/*
 * Runs a chart view against a network made of in-memory queues. The view sends its commands into
 * one queue; the answer step drains it, sets the other commands aside and hands each chart
 * request's reply back to the view. Opening comes first, since answering needs the view. Requests
 * wait until the answer step runs, so a test that makes the chart ask for data must run it before
 * looking at the result.
 */
#include "chart_widget_fixture.h"

#include <kovex/features/native_chart/native_chart.h>
#include <kovex/net/async_queue.h>
#include <kovex/net/event_queue.h>
#include <kovex/net/net_service.h>

#include <boost/asio/io_context.hpp>

namespace kovex::features::native_chart::chart_testing {

// Forty bars a day apart ending at 2026-03-01.
std::string history_answer()
{
    std::string t, c;
    for (int i = 0; i < 40; ++i) {
        auto const sep = i ? "," : "";
        // Stamps are in seconds: i = 0 lies 39 days before the last bar and closes at 100, i = 39
        // is the last bar and closes at 139.
        t += sep + std::to_string((1'772'323'200'000 - (39 - i) * day_ms) / 1000);
        c += sep + std::to_string(100 + i);
    }
    return R"({"s":"ok","t":[)" + t + "],\"c\":[" + c + "]}";
}

struct Widget::Queues {
    boost::asio::io_context io;
    net::AsyncQueue<net::NetCommand> commands = net::make_async_queue<net::NetCommand>(io.get_executor());
    net::EventQueue events = net::make_event_queue();
};

// The class declares m_queues ahead of handle, so the queues exist when handle takes their ends.
Widget::Widget()
    : m_queues(std::make_unique<Queues>())
    , handle(m_queues->commands.sender, std::make_shared<net::EventReceiver>(std::move(m_queues->events.receiver)),
          std::make_shared<net::SocketHealthRecord>(), nullptr)
{
    kit::testing::load_fonts_and_icons(t);
    market = t.app().new_entity<app::MarketStore>([](auto&) { return app::new_market_store(); });
}

void Widget::open()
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

void Widget::answer()
{
    // Lets started tasks send their requests before the queue is drained; the run after the loop
    // lets the answers take effect.
    t.run_until_parked();
    while (auto command = m_queues->commands.receiver.try_receive()) {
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

// Defined here because the unique_ptr needs Queues to be a complete type to destroy it.
Widget::~Widget() = default;

void Widget::pick_layout(char const* code)
{
    if (!primary().layout_menu_open)
        t.click(*window, gui::ElementId("native-chart-layout"));
    ASSERT_TRUE(t.bounds(*window, gui::ElementId("native-chart-layout-menu")));
    t.click(*window, gui::ElementId(std::string("native-chart-layout-") + code));
    answer();
}

} // namespace kovex::features::native_chart::chart_testing
