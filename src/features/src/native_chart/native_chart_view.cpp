// The native chart widget's view and its wiring to the program's stores and network.
#include <kovex/features/native_chart/native_chart_view.h>

#include <kovex/features/native_chart/chart_body.h>
#include <kovex/features/native_chart/chart_toolbar.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <kovex/chart/number_format.h>
#include <kovex/core/option_symbol.h>

#include <chrono>

namespace kovex::features::native_chart {

namespace {

// The chart wants the symbol's quotes, and its trades while a tick study is shown.
void renew_market_data(NativeChartView& view)
{
    std::vector<net::SubscriptionEntry> wanted;
    if (view.chart->active() && !view.chart->symbol().empty())
        wanted.push_back(
            { view.chart->symbol(), static_cast<std::uint8_t>(core::parse_occ_symbol(view.chart->symbol()) ? 1 : 0), 1,
                0, static_cast<std::uint8_t>(view.chart->flow_symbol() ? 1 : 0) });
    if (wanted == view.wanted)
        return;
    view.wanted = wanted;
    app::want_market_data(view.subscription, std::move(wanted));
}

} // namespace

std::shared_ptr<flow::FlowStore> flow_store_global(gui::App& app)
{
    if (auto* global = app.try_global<app::FlowStoreGlobal>(); global && global->store)
        if (auto store = std::dynamic_pointer_cast<flow::FlowStore>(global->store))
            return store;
    auto store = std::make_shared<flow::FlowStore>();
    app.set_global(app::FlowStoreGlobal { store });
    return store;
}

gui::Entity<NativeChartView> new_native_chart_view(NativeChartSetup setup, gui::App& app)
{
    auto flows = flow_store_global(app);
    auto entity = app.new_entity<NativeChartView>([&](gui::Context<NativeChartView>& cx) {
        NativeChartView view;
        auto net = setup.net;
        view.canvas->created = cx.app().clock().now();
        view.chart = std::make_shared<NativeChart>(std::move(setup.symbol),
            NativeChartHost {
                .send = [net](net::command::ChartHttpRequest request) { net.send(std::move(request)); },
                .now_ms = wall_clock_unix_ms,
                .after = {},
                .flow_store = flows,
                .chart_state = setup.chart_state,
            },
            static_cast<std::uint8_t>(kit::active_theme_preset(cx.app())));
        view.chart->set_save_target(setup.save_target);
        view.prefs = setup.prefs;
        view.market = setup.market;
        view.subscription = std::move(setup.subscription);
        view.observers.push_back(
            cx.observe(view.market, [](NativeChartView& v, auto, gui::Context<NativeChartView>& vcx) {
                if (!v.chart->active())
                    return;
                auto const quote = app::market_store_quote(v.market.read(vcx.app()), v.chart->symbol());
                if (quote && v.chart->apply_quote(quote->quote))
                    vcx.notify();
            }));
        return view;
    });
    // The store's observers live as long as the store: each holds the view weakly.
    flows->observe([weak = entity.downgrade(), &app] {
        weak.update(app, [](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            if (v.chart->feed_flow() > 0)
                cx.notify();
        });
    });
    return entity;
}

void activate_native_chart_view(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (view.chart->active())
        return;
    view.chart->activate();
    renew_market_data(view);
    cx.notify();
}

bool route_native_chart_response(
    NativeChartView& view, net::event::ChartHttpResponse const& answer, gui::Context<NativeChartView>& cx)
{
    if (!view.chart->handle_response(answer))
        return false;
    renew_market_data(view);
    cx.notify();
    return true;
}

void set_native_chart_view_symbol(NativeChartView& view, std::string symbol, gui::Context<NativeChartView>& cx)
{
    view.chart->set_symbol(std::move(symbol));
    renew_market_data(view);
    cx.notify();
}

std::string native_chart_summary(NativeChart const& chart)
{
    if (chart.status_text())
        return *chart.status_text();
    auto const& bars = chart.engine().bars;
    std::string text = core::display_symbol(chart.symbol()) + " " + format_chart_interval(chart.interval()) + " \u00b7 "
        + std::to_string(bars.size()) + " bars";
    if (!bars.empty())
        text += " \u00b7 " + chart::number_to_fixed(bars.back().close, 2).value_or("");
    return text;
}

gui::AnyElement NativeChartView::render(gui::Window& window, gui::Context<NativeChartView>& cx)
{
    activate_native_chart_view(*this, cx);
    auto root = kit::column_box();
    root.id("native-chart")
        .size_full()
        .bg(kit::theme_color(&kit::ThemePalette::surface, cx.app()))
        .child(render_chart_toolbar(*this, window, cx))
        .child(render_chart_body(*this, window, cx));
    return gui::AnyElement(std::move(root));
}

} // namespace kovex::features::native_chart
