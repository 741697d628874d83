// Chart trading on a native chart view: the order lines kept in step with the orders and
// positions of the chart's symbol, and the drag of a working order's line that replaces the
// order at the new price (after a review unless preview is skipped and the value is small).
#pragma once

#include <kovex/features/chart_trading/chart_ops.h>
#include <kovex/features/chart_trading/line_hit.h>
#include <kovex/features/chart_trading/order_lines.h>
#include <kovex/features/chart_trading/trade_menu.h>
#include <kovex/features/chart_trading/trade_overlay.h>
#include <kovex/features/chart_trading/trade_request.h>
#include <kovex/features/native_chart/native_chart_view.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/core/orders/order_request.h>

#include <gui/app.h>
#include <gui/input.h>
#include <gui/window.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::chart_trading {

// A trade request waiting for the user's confirmation; confirming plans it again from the
// stores as they are then.
struct ChartTradeReview {
    ChartTradeRequest request;
    Instant opened {};
    std::string title;
    std::string detail;
    std::string confirm_label;
};

// A line (or a proposed exit) being moved with the arrow keys; the price is kept on the tick.
struct KeyboardMove {
    MoveTarget target;
    double price { 0 };
};

struct ChartTradingState {
    ChartTradingState();
    ~ChartTradingState(); // a closed chart leaves no symbol busy
    ChartTradingState(ChartTradingState const&) = delete;
    ChartTradingState& operator=(ChartTradingState const&) = delete;

    std::uint64_t owner { 0 };
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::PositionsStore> positions;
    std::optional<app::NetworkPort> net;
    storage::PrefsStore* prefs { nullptr };

    std::vector<ChartOrderLine> lines; // as handed to the engine, with their ids
    // What the lines were last built from: a notice that leaves these alone rebuilds nothing.
    bool built { false };
    std::string built_symbol;
    std::uint8_t built_preset { 0 };
    std::vector<core::OrderRecord> built_orders;
    std::optional<core::PositionRecord> built_position;
    std::optional<ChartDraft> built_draft;
    std::optional<double> built_price; // the symbol's price the position's label was built at

    std::optional<ChartDraft> draft; // the chart's own draft order, never stored
    // Counts the drafts started here: a placement's answer removes only the draft it placed.
    std::uint64_t draft_number { 0 };
    std::vector<core::DraftLine> draft_lines; // the ticket's lines of the symbol at the last build
    std::optional<LineDrag> drag;
    bool hover_line { false }; // a trading line lies under the pointer: the body shows a move cursor
    std::optional<ChartTradeReview> review;
    std::optional<ChartTradeMenu> menu;
    std::optional<ChartLineRef> selected;
    std::optional<KeyboardMove> keyboard_move;
    // The operations that wait for the server, in the order they began.
    std::vector<PendingChartOp> ops;
    std::uint64_t sequence { 0 };
    std::vector<std::string> notes; // shown as notifications on the next render
    // Shared with the canvas's paint step, which only reads it; replaced whole by each rebuild.
    std::shared_ptr<ChartTradeOverlay> overlay { std::make_shared<ChartTradeOverlay>() };
};

struct ChartTradingSetup {
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::PositionsStore> positions;
    app::NetworkPort net;
    storage::PrefsStore* prefs { nullptr };
};

// Gives the chart its trading state and observes the stores; the lines are built at once.
void attach_chart_trading(
    gui::Entity<native_chart::NativeChartView> const& view, ChartTradingSetup setup, gui::App& app);

// Rebuilds the lines when the chart symbol's orders, position or theme changed since the last
// build (or `force`); whether the engine's lines changed.
bool sync_order_lines(native_chart::NativeChartView& view, gui::App& app, bool force = false);

// A quote of the chart's symbol whose price moved while the chart shows a position: the lines
// are built again so that the position's label follows it; whether the engine's lines changed.
bool follow_position_price(native_chart::NativeChartView& view, gui::App& app);

// At sign-out: the chart and its cells drop their drafts, reviews, menus and moves, and stop
// waiting for draft placements, so nothing of the old session can be sent in the next one.
void end_chart_trading_session(native_chart::NativeChartView& view, gui::App& app);

// The pointer hooks: each returns whether chart trading took the event (`left_held`: the move
// comes with the left button down).
bool trading_mouse_down(native_chart::NativeChartView& view, chart::Point at, gui::MouseDownEvent const& event,
    gui::Context<native_chart::NativeChartView>& cx);
bool trading_mouse_move(native_chart::NativeChartView& view, gui::Point<float> position, bool left_held,
    gui::Context<native_chart::NativeChartView>& cx);
bool trading_mouse_up(native_chart::NativeChartView& view, gui::Context<native_chart::NativeChartView>& cx);
// An open trade review or trade menu takes every key until it closes.
bool trade_popup_open(native_chart::NativeChartView const& view);
// An open trade review also takes the wheel: the chart under it neither zooms nor scrolls.
bool trade_review_open(native_chart::NativeChartView const& view);
// Enter confirms an open review (not within 300 ms of its opening, not on a key repeat), Escape
// drops it; while a review is open every key is taken.
bool trading_key(native_chart::NativeChartView& view, gui::Keystroke const& keystroke, bool repeat,
    gui::Context<native_chart::NativeChartView>& cx);

// What every trading decision reads: the chart symbol's position and orders, the price now, and
// why the chart cannot trade at the moment.
PositionExitContext chart_trade_context(native_chart::NativeChartView const& view);
std::optional<double> chart_current_price(native_chart::NativeChartView const& view, gui::App& app);
std::optional<std::string> chart_trading_blocker(native_chart::NativeChartView const& view, gui::App& app);
PaneGeometry chart_pane(chart::ChartEngineState const& engine);
// The chips the position and the chart draft offer now.
std::vector<ExitChip> chart_exit_chips(native_chart::NativeChartView const& view);
void push_chart_order_note(ChartTradingState& trading, std::string text);

// The note a new chart draft shows: how it reaches its review.
inline constexpr std::string_view chart_draft_hint
    = "Draft ready: right-click it and choose Place order\u2026 to review and send it.";
Instant chart_now(gui::App& app);
// The engine's lines as the stores give them (after a drag showed one elsewhere).
void restore_engine_lines(native_chart::NativeChartView& view);
// Hands the engine the lines with the one being moved where it goes, labelled with what it does,
// and the selected line wider; drops a selection or keyboard move whose line is gone.
void refresh_trade_overlay(native_chart::NativeChartView& view, gui::App& app);
// Before the chart draws: the lines take a new theme's colours, and the queued notes go to the
// window as notifications.
void chart_trading_on_render(native_chart::NativeChartView& view, gui::Window& window, gui::App& app);

} // namespace kovex::features::chart_trading
