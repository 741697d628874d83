// Modifier presses on a chart's main pane that reach the order ticket.
#include <kovex/features/chart_trading/chart_ticket_clicks.h>

#include <kovex/features/level2/chart_price_staging.h>
#include <kovex/features/order_ticket/order_ticket.h>

#include <utility>

namespace kovex::features::chart_trading {

namespace {

using native_chart::NativeChartEvent;
using native_chart::NativeChartView;

bool on_pane(PaneGeometry const& pane, chart::Point at)
{
    return at.x >= pane.left && at.x < pane.left + pane.width && at.y >= pane.top && at.y < pane.top + pane.height;
}

// The workspace hears a chart through its primary chart: a cell hands its event there.
void emit_from_widget(NativeChartView& view, NativeChartEvent event, gui::Context<NativeChartView>& cx)
{
    if (!view.is_cell()) {
        cx.emit(std::move(event));
        return;
    }
    cx.app().defer([host = view.host, event = std::move(event)](gui::App& app) {
        host.update(app, [&](NativeChartView&, gui::Context<NativeChartView>& pcx) { pcx.emit(event); });
    });
}

} // namespace

bool ticket_click_down(NativeChartView& view, chart::Point at, gui::MouseDownEvent const& event, bool staged_before,
    gui::Context<NativeChartView>& cx)
{
    auto const& held = event.modifiers;
    if (event.button != gui::MouseButton::Left || held.platform || held.function)
        return false;
    if (view.chart->status_text() || view.chart->engine().bars.empty())
        return false;
    auto const pane = chart_pane(view.chart->engine());
    if (!on_pane(pane, at))
        return false;
    double const price = overlay_price_at_y(pane, at.y);
    if (!held.control && held.shift != held.alt) {
        if (!order_ticket::ticket_docked_and_shown(cx.app()))
            return false;
        auto const kind = held.shift ? core::ExitKind::StopLoss : core::ExitKind::TakeProfit;
        emit_from_widget(view, native_chart::NativeChartExitClick { view.chart->symbol(), price, kind }, cx);
        return true;
    }
    // The second press of a double click whose first press staged goes on to the chart.
    if (!held.control || held.alt || held.shift || (event.click_count > 1 && staged_before))
        return false;
    auto const reference = chart_current_price(view, cx.app());
    auto intent = chart_price_stage_intent(view.chart->symbol(), price, true, reference.value_or(0));
    if (!intent)
        return false;
    emit_from_widget(view, std::move(*intent), cx);
    view.click_staged = true;
    return true;
}

} // namespace kovex::features::chart_trading
