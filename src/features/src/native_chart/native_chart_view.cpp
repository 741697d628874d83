// The native chart widget's view and its wiring to the program's stores and network.
#include <kovex/features/native_chart/native_chart_view.h>

#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/native_chart/chart_cells.h>
#include <kovex/features/native_chart/chart_quote_line.h>
#include <kovex/kit/theme/theme_palette.h>

#include <kovex/chart/number_format.h>
#include <kovex/core/option_symbol.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace kovex::features::native_chart {

namespace {

// A chart's delayed task (the gap fill): it waits on the UI thread's clock and runs inside an
// update of the view, which is redrawn; nothing runs once the view is gone.
gui::Task<> run_chart_task_after(
    gui::WeakEntity<NativeChartView> view, gui::App& app, std::int64_t delay_ms, std::function<void()> task)
{
    co_await gui::timer(std::chrono::milliseconds(delay_ms));
    // The task runs inside the update because it captures a chart owned by the view; the redraw
    // follows in the same step.
    view.update(app, [&](NativeChartView&, gui::Context<NativeChartView>& cx) {
        task();
        cx.notify();
    });
}

gui::Task<> redraw_every_second(gui::WeakEntity<NativeChartView> view, gui::App& app)
{
    for (;;) {
        co_await gui::timer(std::chrono::seconds(1));
        bool const alive = view.update(app, [](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            // An inactive chart skips the redraw but keeps the loop going, so ticking resumes
            // without a restart.
            if (v.chart->active())
                cx.notify();
        });
        // A failed update means the view is gone, which is the loop's one way out.
        if (!alive)
            co_return;
    }
}

} // namespace

// Inactive charts and empty symbols ask for nothing. The second field is 1 for a symbol that
// parses as an OCC option symbol, and the last is 1 while the chart holds a flow symbol.
std::optional<net::SubscriptionEntry> chart_subscription_entry(NativeChart const& chart)
{
    if (!chart.active() || chart.symbol().empty())
        return std::nullopt;
    return net::SubscriptionEntry { chart.symbol(),
        static_cast<std::uint8_t>(core::parse_occ_symbol(chart.symbol()) ? 1 : 0), 1, 0,
        static_cast<std::uint8_t>(chart.flow_symbol() ? 1 : 0) };
}

// The primary view holds the one subscription for itself and its cells, so a cell passes the call
// to its host.
void renew_market_data(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (view.is_cell()) {
        // Later in this update cycle, never while the primary chart is being updated.
        cx.app().defer([host = view.host](gui::App& app) {
            host.update(app,
                [](NativeChartView& primary, gui::Context<NativeChartView>& pcx) { renew_market_data(primary, pcx); });
        });
        return;
    }
    std::vector<net::SubscriptionEntry> wanted;
    if (auto entry = chart_subscription_entry(*view.chart))
        wanted.push_back(std::move(*entry));
    for (auto const& cell : view.cells)
        if (auto entry = chart_subscription_entry(*cell.read(cx.app()).chart))
            wanted.push_back(std::move(*entry));
    // Callers may run this after any event, since an unchanged list stops here without reaching
    // the network side.
    if (wanted == view.wanted)
        return;
    // Keeps a copy for the next comparison before the list is moved away.
    view.wanted = wanted;
    app::want_market_data(view.subscription, std::move(wanted));
}

gui::Entity<NativeChartView> new_native_chart_view(NativeChartSetup setup, gui::App& app)
{
    auto flows = flow::program_flow_store(app);
    auto entity = app.new_entity<NativeChartView>([&](gui::Context<NativeChartView>& cx) {
        NativeChartView view;
        auto net = setup.net;
        view.canvas->created = cx.app().clock().now();
        view.chart = std::make_shared<NativeChart>(std::move(setup.symbol),
            NativeChartHost {
                .send = [net](net::command::ChartHttpRequest request) { net.send(std::move(request)); },
                .now_ms = setup.now_ms ? setup.now_ms : std::function<std::int64_t()>(wall_clock_unix_ms),
                .after =
                    [weak = cx.weak_entity(), &app = cx.app()](std::int64_t delay_ms, std::function<void()> task) {
                        app.spawn([&](gui::App& a) { return run_chart_task_after(weak, a, delay_ms, std::move(task)); })
                            .detach();
                    },
                .flow_store = flows,
                .chart_state = setup.chart_state,
            },
            static_cast<std::uint8_t>(kit::active_theme_preset(cx.app())));
        // Set after construction, so building the chart with its starting symbol saves nothing.
        view.chart->set_save_target(setup.save_target);
        view.prefs = setup.prefs;
        view.net = setup.net;
        view.chart_state = setup.chart_state;
        view.save_target = setup.save_target;
        view.now_ms = setup.now_ms;
        // A restored widget brings back its cell layout and linking.
        if (setup.chart_state && setup.save_target && setup.save_target->cell == 0) {
            auto const saved = setup.chart_state->chart_prefs(setup.save_target->slot);
            view.layout = static_cast<std::uint8_t>(parse_chart_cell_layout(saved.layout));
            view.linked = !saved.unlinked;
        }
        // The handle is kept in the view, and the coroutine gets a weak reference, so the timer
        // does not keep the view alive.
        view.tick = cx.spawn(
            [](gui::WeakEntity<NativeChartView> self, gui::App& a) { return redraw_every_second(std::move(self), a); });
        view.market = setup.market;
        view.subscription = std::move(setup.subscription);
        view.observers.push_back(
            cx.observe(view.market, [](NativeChartView& v, auto, gui::Context<NativeChartView>& vcx) {
                auto const& store = v.market.read(vcx.app());
                // The sequence moves on before the early returns, so updates skipped here are not
                // looked at again.
                auto const seen = std::exchange(v.seen_quote_seq, store.seq);
                // Only a quote of the chart's own symbol changes its bars or its quote line.
                if (!v.chart->active() || !app::quoted_since(store, v.chart->symbol(), seen))
                    return;
                auto const quote = app::market_store_quote(store, v.chart->symbol());
                if (!quote)
                    return;
                // The fold, the quote line and the position label are all updated before the test
                // below; calling them inside its condition would skip the later ones once one had
                // changed.
                bool const folded = v.chart->apply_quote(quote->quote);
                auto const line = quote_line_values(quote->quote);
                bool const line_moved = std::exchange(v.quote_line, line) != line;
                // The position's label follows the price as well.
                bool const label_moved = chart_trading::follow_position_price(v, vcx.app());
                if (folded || line_moved || label_moved)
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

// Runs at each render and returns at once when already active. Cells are activated before the
// market data is renewed, so their symbols are in the list.
void activate_native_chart_view(NativeChartView& view, gui::Context<NativeChartView>& cx)
{
    if (view.chart->active())
        return;
    view.chart->activate();
    for (auto const& cell : view.cells)
        cell.update(cx.app(),
            [](NativeChartView& c, gui::Context<NativeChartView>& ccx) { activate_native_chart_view(c, ccx); });
    renew_market_data(view, cx);
    cx.notify();
}

// Offers the answer to this chart first, then to its cells, and stops at the first that claims it.
// False means no chart here sent the request.
bool route_native_chart_response(
    NativeChartView& view, net::event::ChartHttpResponse const& answer, gui::Context<NativeChartView>& cx)
{
    if (!view.chart->handle_response(answer)) {
        for (auto const& cell : view.cells)
            if (cell.update(cx.app(), [&](NativeChartView& c, gui::Context<NativeChartView>& ccx) {
                    return route_native_chart_response(c, answer, ccx);
                }))
                return true;
        return false;
    }
    renew_market_data(view, cx);
    cx.notify();
    return true;
}

// A zoom that is zero, negative or not finite becomes 1. Cells are updated before the early return
// below, so they get the value even when this view already has it.
void set_native_chart_zoom(NativeChartView& view, float zoom, gui::Context<NativeChartView>& cx)
{
    if (!std::isfinite(zoom) || !(zoom > 0))
        zoom = 1;
    for (auto const& cell : view.cells)
        cell.update(cx.app(),
            [zoom](NativeChartView& c, gui::Context<NativeChartView>& ccx) { set_native_chart_zoom(c, zoom, ccx); });
    if (std::abs(view.canvas->zoom - zoom) <= std::numeric_limits<float>::epsilon())
        return;
    view.canvas->zoom = zoom;
    cx.notify();
}

// When linked, cells take the symbol first, ahead of the early return, so they follow even if this
// chart already shows it. Each cell receives a copy, since the text is moved into this chart
// afterwards.
void set_native_chart_view_symbol(NativeChartView& view, std::string symbol, gui::Context<NativeChartView>& cx)
{
    if (view.linked)
        for (auto const& cell : view.cells)
            cell.update(cx.app(), [&](NativeChartView& c, gui::Context<NativeChartView>& ccx) {
                set_native_chart_view_symbol(c, symbol, ccx);
            });
    if (symbol == view.chart->symbol())
        return;
    view.chart->set_symbol(std::move(symbol));
    // Runs after the chart has its new symbol, so the order lines are matched to that symbol and
    // not the old one.
    chart_trading::sync_order_lines(view, cx.app());
    renew_market_data(view, cx);
    cx.notify();
}

// Gives the status text while one is set; otherwise the symbol, interval and bar count, as in "5 ·
// 300 bars" for five minutes, plus the last close to two decimals.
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
    // Loading starts with the first render, so a view that is never shown sends no chart requests
    // through this path.
    activate_native_chart_view(*this, cx);
    chart_trading::chart_trading_on_render(*this, window, cx.app());
    return render_native_chart(*this, window, cx);
}

} // namespace kovex::features::native_chart
