// Chart trading's view tests' fixture: a native chart widget drawn through the kit's harness with
// the orders and positions stores chart trading reads, and what it sent read back.
#pragma once

#include "../native_chart/chart_widget_fixture.h"

#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/native_chart/native_chart.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::chart_trading::testing {

using native_chart::NativeChartView;
using native_chart::chart_testing::Widget;

// An order of AAPL.
core::OrderRecord aapl_order(
    std::string id, core::OrderSide side, std::string type, double qty, std::optional<double> limit);

// A working buy entry "e" with a held take profit "ctp" and a held stop loss "csl" in its list.
std::vector<core::OrderRecord> held_bracket(double entry_price, double take_profit_price, double stop_price);

// The widget with its stores: the bars close from 100 to 139, so the current price is 139.
struct Trading {
    Widget w;
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::PositionsStore> positions;

    explicit Trading(std::optional<double> position_quantity, std::vector<core::OrderRecord> working = {});

    ChartTradingState const& state();
    void draw();
    void press(std::string_view keys);
    bool shortcut(std::string_view id);
    std::vector<std::string> menu_labels();
    void set_order_status(std::string_view id, core::OrderStatus status);
    // The request id of the last single order sent (0 before any).
    std::uint64_t last_placed_id();
    std::vector<core::PlaceOrdRequest> placed();
    std::vector<std::string> cancelled();
    // The widget split in two charts: the second one, a cell of the primary chart.
    gui::Entity<NativeChartView> second_cell();
    // Past the review's guard time, a click on one of its buttons.
    void click_review_button(char const* id);
    // The bar spacing the chart's zoom heads for.
    double spacing();
    // The window position of chart point (x, y of `price`) on the main pane.
    gui::Point<gui::Pixels> point(double price, double x);
    void click(gui::Point<gui::Pixels> at, gui::MouseButton button);
    // Runs an action and leaves its notes unshown (the next frame turns them into notifications).
    void act_before_drawing(ChartTradeAction const& action);
    void act(ChartTradeAction const& action);
    std::vector<std::string> line_labels();
    std::vector<net::command::PlaceAdvancedOrder> advanced();
    std::vector<core::ReplaceOrdRequest> replaced();
};

} // namespace kovex::features::chart_trading::testing
