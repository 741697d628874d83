// Modifier presses on a native chart's main pane that reach the order ticket: Shift sets the open
// ticket's stop loss and Alt its take profit at the price under the pointer; Ctrl stages an order
// of the chart's symbol at that price.
#pragma once

#include <kovex/features/chart_trading/chart_trading_view.h>

#include <gui/input.h>

namespace kovex::features::chart_trading {

// Whether the press was taken. `staged_before`: the previous press staged an order, so the second
// press of its double click stages nothing.
bool ticket_click_down(native_chart::NativeChartView& view, chart::Point at, gui::MouseDownEvent const& event,
    bool staged_before, gui::Context<native_chart::NativeChartView>& cx);

} // namespace kovex::features::chart_trading
