// The trading a native chart runs: its trade menu and what each item does, the review of a
// request and its confirmation, the commands a plan sends, the operations that follow them up
// on the server's answers, the store's changes and their 10 s time limit, and the moves of
// lines with the arrow keys.
#pragma once

#include <kovex/features/chart_trading/chart_trading_view.h>

#include <kovex/app/ports/network_port.h>

#include <optional>
#include <string_view>

namespace kovex::features::chart_trading {

using ChartContext = gui::Context<native_chart::NativeChartView>;

// Opens the menu of `line` at (x, y) in the body's unscaled coordinates; a blocker's message
// instead, and nothing when the line offers no item.
void open_chart_trade_menu(
    native_chart::NativeChartView& view, ChartLineRef const& line, double x, double y, ChartContext& cx);
// The same on any target; `price` (the pointer's, or the current one from the keyboard) is where
// "Draft buy/sell at {price}" would start a draft on empty space.
void open_chart_trade_menu(native_chart::NativeChartView& view, ChartMenuTarget const& target, double x, double y,
    double price, ChartContext& cx);
void handle_chart_trade_action(native_chart::NativeChartView& view, ChartTradeAction const& action, ChartContext& cx);

// Plans the request and opens its review, or sends it at once when preview is skipped and the
// value stays below the review amount.
void run_chart_trade_request(native_chart::NativeChartView& view, ChartTradeRequest request, ChartContext& cx);
// The review's confirmation: ignored within 300 ms of its opening; the request is planned again
// from the current state and sent without a second review.
void commit_pending_line_drag(native_chart::NativeChartView& view, ChartContext& cx);
void cancel_chart_trade_review(native_chart::NativeChartView& view, ChartContext& cx);

// A price given to a line by a drag or the arrow keys, rounded to the tick: a working order is
// moved, a proposed exit placed; the position line does not move.
void commit_order_line_price(
    native_chart::NativeChartView& view, MoveTarget const& target, double price, ChartContext& cx);
void start_keyboard_line_move(native_chart::NativeChartView& view, ChartLineRef const& line, ChartContext& cx);
// "Add take profit" / "Add stop loss": a proposed exit at a default distance, moved with the
// arrow keys and placed with Enter.
void begin_exit_placement(native_chart::NativeChartView& view, ChartExitKind kind, ChartContext& cx);
// Where a menu opened from the keyboard is placed: the pane's middle, at the line's height.
chart::Point trade_menu_anchor(chart::ChartEngineState const& engine, std::optional<double> line_price);

// The five trading shortcuts (`select_next_line`, `select_prev_line`, `line_actions`,
// `add_take_profit`, `add_stop_loss`); whether the id was handled.
bool run_chart_trade_shortcut(native_chart::NativeChartView& view, std::string_view id, ChartContext& cx);

// An answer to an order request: the operation waiting for its id goes on (the chart's cells
// are handed it too).
void apply_chart_order_outcome(native_chart::NativeChartView& view, net::NetEvent const& event, ChartContext& cx);
// A look at the store for every operation that waits on it; with `sequence`, only that
// operation, at its time limit.
void run_exit_replace(
    native_chart::NativeChartView& view, bool timed_out, std::optional<std::uint64_t> sequence, ChartContext& cx);

} // namespace kovex::features::chart_trading
