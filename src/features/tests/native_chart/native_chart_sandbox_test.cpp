// The native chart against the sandbox back end over real sockets: a sandbox symbol's chart
// loads its history through the chart proxy, draws it with its crosshair under the pointer, and
// its last bar follows the live feed.
#include <kovex/features/native_chart/native_chart_view.h>

#include "../shared/drawn_text.h"
#include "kit_harness.h"
#include "sandbox_app.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/core/option_symbol.h>
#include <kovex/net/subscriptions.h>

#include <gui/snapshot.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kovex::features::native_chart {
namespace {

using app::testing::SandboxApp;

constexpr char const* symbol = "QQQN";

// A main view whose one duty is to hand the chart proxy's answers to the chart.
class ChartRoutingMainView final : public app::MainViewPort {
public:
    std::optional<gui::Entity<NativeChartView>> chart;
    void route_chart_http_response(gui::App& app, net::event::ChartHttpResponse const& answer) override
    {
        if (chart)
            chart->update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
                route_native_chart_response(v, answer, cx);
            });
    }
};

std::optional<double> current_price(app::MarketStore const& market)
{
    auto const quote = app::market_store_quote(market, symbol);
    if (!quote)
        return std::nullopt;
    return quote->quote.last ? quote->quote.last : quote->quote.last_trade;
}

TEST(NativeChartSandbox, TheChartLoadsItsHistoryAndItsLastBarFollowsTheFeed)
{
    auto main_view = std::make_shared<ChartRoutingMainView>();
    SandboxApp run([&](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view = [view = main_view](app::AppState const&, gui::App&) { return view; };
    });
    kit::testing::ThemeGuard theme;
    kit::testing::load_fonts_and_icons(run.test);
    ASSERT_TRUE(run.sign_in());
    run.choose_account(app::testing::live_account);
    auto const& state = run.read();
    auto& app = run.test.app();

    auto const view = new_native_chart_view(
        NativeChartSetup { app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
            state.market_store, nullptr, std::nullopt, symbol },
        app);
    // A volume profile makes the chart take the symbol's trade prints, with which the sandbox
    // moves the last price.
    view.update(app, [](NativeChartView& v, gui::Context<NativeChartView>&) {
        v.chart->set_interval({ 5, IntervalUnit::Minutes });
        v.chart->add_indicator("svp");
    });
    ASSERT_EQ(view.read(app).chart->flow_symbol(), symbol);
    main_view->chart = view;
    auto& window = run.test.open_window({ 900, 500 }, gui::AnyView(view));
    auto const chart = [&]() -> NativeChart const& { return *view.read(app).chart; };

    ASSERT_TRUE(run.run_until([&] { return !chart().status_text() && !chart().engine().bars.empty(); }))
        << "the history: " << chart().status_text().value_or("bars");
    EXPECT_EQ(chart().engine().bars.size(), newest_page_bars);
    EXPECT_TRUE(chart().engine().price_increment.has_value()) << "the symbol's facts came too";
    run.test.run_until_parked();
    // The chart tab draws the candles, the volume and the study, and its crosshair follows the
    // pointer; the frame is kept as a picture.
    std::size_t quads = 0;
    for (auto const& primitive : window.scene().primitives)
        quads += std::holds_alternative<gui::Quad>(primitive.kind);
    EXPECT_GT(quads, 300u) << "candle bodies, wicks and volume bars";
    EXPECT_TRUE(features::testing::drew_text(window, app, core::display_symbol(symbol)));
    auto const body = *run.test.bounds(window, gui::ElementId("native-chart-body"));
    for (float const x : { 200.0f, 500.0f }) {
        run.test.mouse_move(window, { x, body.center().y });
        auto const hovered = chart::hovered_bar_index(chart().engine());
        ASSERT_TRUE(hovered) << x;
        auto const bar_x = body.origin.x
            + chart::bar_index_to_x(chart::chart_time_scale(chart().engine()), static_cast<double>(*hovered));
        EXPECT_NEAR(bar_x, x, chart().engine().bar_spacing) << "the crosshair's bar is under the pointer";
    }
    auto const pictures = std::filesystem::current_path() / "test-artefacts";
    std::filesystem::create_directories(pictures);
    EXPECT_TRUE(gui::write_png(gui::snapshot(window), (pictures / "native_chart_sandbox.png").string()));

    // The feed moves a step at a time; the chart's last bar closes at each new price.
    auto const stamp
        = [&] { return app::quote_stamps(run.read(state.market_store), std::array { std::string(symbol) }); };
    ASSERT_TRUE(run.run_until([&] { return current_price(run.read(state.market_store)).has_value(); }))
        << "the chart subscribed the symbol's quotes";
    auto const first = current_price(run.read(state.market_store));
    bool followed = false;
    for (int step = 0; step < 30 && !followed; ++step) {
        auto const before = stamp();
        run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        ASSERT_TRUE(run.run_until([&] { return stamp() != before; })) << "the step's quote";
        run.test.run_until_parked();
        auto const price = current_price(run.read(state.market_store));
        followed = price && *price != *first && chart().engine().bars.back().close == *price;
    }
    EXPECT_TRUE(followed) << "the last bar follows the live price: close " << chart().engine().bars.back().close
                          << " at " << chart().engine().bars.back().time << ", price "
                          << current_price(run.read(state.market_store)).value_or(0) << " first " << first.value_or(0);
    EXPECT_GE(chart().engine().bars.size(), newest_page_bars);
    EXPECT_EQ(chart().flow_symbol(), symbol);
    EXPECT_TRUE(view.read(app).wanted.size() == 1 && view.read(app).wanted[0].trades == 1);
    auto const* flow = flow::program_flow_store(app)->flow(symbol);
    EXPECT_TRUE(flow && flow->size() > 0) << "the store kept prints";
    EXPECT_GT(chart().prints_fed(), 0u) << "the prints reached the chart through the order-flow store";

    app.close_window(window);
    run.test.run_until_parked();
}

} // namespace
} // namespace kovex::features::native_chart
