// What chart trading draws over the chart body: the trade menu of a line and the card that
// reviews an order change before it is sent.
#pragma once

#include <kovex/features/native_chart/native_chart_view.h>

#include <gui/element.h>
#include <gui/window.h>

#include <optional>

namespace kovex::features::chart_trading {

// "native-chart-trade-menu": a row per item ("native-chart-trade-item" with the item's index),
// the keyboard's selection filled; a click runs the item.
std::optional<gui::AnyElement> render_chart_trade_menu(
    native_chart::NativeChartView& view, gui::Window& window, gui::Context<native_chart::NativeChartView>& cx);

// "native-chart-trade-review", centred over the body: title, detail, the keys' hint, and the
// "native-chart-review-cancel" and "native-chart-review-confirm" buttons.
std::optional<gui::AnyElement> render_chart_trade_review(
    native_chart::NativeChartView& view, gui::Window& window, gui::Context<native_chart::NativeChartView>& cx);

} // namespace kovex::features::chart_trading
