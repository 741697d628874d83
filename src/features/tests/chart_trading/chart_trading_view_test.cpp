// Chart trading on a native chart widget drawn through the kit's harness: the trade menu and the
// review card, the keys and shortcuts that reach them, keyboard moves, the pointer over and off
// the trading lines, the overlay's paint, and a close that waits for its exits before it sends
// the market order; the Shift, Alt and Ctrl presses that reach the order ticket, the busy note,
// and the wheel, a pan and a press under an open menu or review.
#include <kovex/features/chart_trading/busy_labels.h>
#include <kovex/features/chart_trading/chart_trade_actions.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/features/native_chart/chart_layout_menu.h>
#include <kovex/features/native_chart/chart_quote_line.h>
#include <kovex/features/native_chart/chart_shortcuts.h>
#include <kovex/features/native_chart/native_chart.h>
#include <kovex/features/order_ticket/draft_lines_store.h>
#include <kovex/features/order_ticket/order_ticket.h>
#include <kovex/kit/prim/root.h>
#include <kovex/kit/theme/theme_presets.h>

#include "../main_view/layout_check.h"
#include "../native_chart/chart_widget_fixture.h"
#include "chart_orders.h"
#include "kit_harness.h"

#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <gui/snapshot.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace kovex::features::chart_trading {
namespace {

using native_chart::NativeChartView;
using native_chart::chart_testing::Widget;
using namespace std::chrono_literals;

core::OrderRecord aapl_order(
    std::string id, core::OrderSide side, std::string type, double qty, std::optional<double> limit)
{
    auto record = testing::order(std::move(id), side, std::move(type), qty, limit);
    record.symbol = "AAPL";
    return record;
}

// A working buy entry "e" with a held take profit "ctp" and a held stop loss "csl" in its list.
std::vector<core::OrderRecord> held_bracket(double entry_price, double take_profit_price, double stop_price)
{
    auto entry = aapl_order("e", core::OrderSide::Buy, "LIMIT", 100, entry_price);
    auto take_profit = aapl_order("ctp", core::OrderSide::Sell, "LIMIT", 100, take_profit_price);
    auto stop = aapl_order("csl", core::OrderSide::Sell, "STOP", 100, std::nullopt);
    stop.stop_price = stop_price;
    entry.list_id = take_profit.list_id = stop.list_id = "bracket";
    entry.advanced_order_role = core::AdvancedOrderRole::Entry;
    take_profit.advanced_order_role = core::AdvancedOrderRole::ProfitTarget;
    stop.advanced_order_role = core::AdvancedOrderRole::StopLoss;
    take_profit.status = stop.status = core::OrderStatus::Held;
    return { entry, take_profit, stop };
}

// The widget with its stores: the bars close from 100 to 139, so the current price is 139.
struct Trading {
    Widget w;
    gui::Entity<app::OrdersStore> orders;
    gui::Entity<app::PositionsStore> positions;

    explicit Trading(std::optional<double> position_quantity, std::vector<core::OrderRecord> working = {})
    {
        w.open();
        auto& app = w.t.app();
        orders = app.new_entity<app::OrdersStore>([&](auto&) {
            auto store = app::new_orders_store();
            store.orders = std::move(working);
            store.snapshot_received = true;
            return store;
        });
        positions = app.new_entity<app::PositionsStore>([&](auto&) {
            auto store = app::new_positions_store(w.clock);
            if (position_quantity) {
                core::PositionRecord position;
                position.symbol = "AAPL";
                position.quantity = *position_quantity;
                position.average_price = 120.0;
                store.positions["AAPL"] = position;
            }
            store.snapshot_received = true;
            return store;
        });
        attach_chart_trading(w.view, { orders, positions, app::NetworkPort(w.handle), nullptr }, app);
        w.view.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.focus.focus(*w.window); });
        draw();
    }

    ChartTradingState const& state() { return *w.primary().trading; }
    void draw()
    {
        w.window->refresh();
        w.answer();
    }
    void press(std::string_view keys)
    {
        w.t.press(*w.window, keys);
        draw();
    }
    bool shortcut(std::string_view id)
    {
        bool const handled = w.view.update(w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            return native_chart::handle_native_chart_shortcut(v, id, *w.window, cx);
        });
        draw();
        return handled;
    }
    std::vector<std::string> menu_labels()
    {
        std::vector<std::string> labels;
        if (state().menu)
            for (auto const& item : state().menu->items)
                labels.push_back(item.label);
        return labels;
    }
    void set_order_status(std::string_view id, core::OrderStatus status)
    {
        orders.update(w.t.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
            for (auto& order : store.orders)
                if (order.id == id)
                    order.status = status;
            cx.notify();
        });
        draw();
    }
    // The request id of the last single order sent (0 before any).
    std::uint64_t last_placed_id()
    {
        std::uint64_t id = 0;
        for (auto const& command : w.sent)
            if (auto const* place = std::get_if<net::command::PlaceOrder>(&command))
                id = place->request_id;
        return id;
    }
    std::vector<core::PlaceOrdRequest> placed()
    {
        std::vector<core::PlaceOrdRequest> out;
        for (auto const& command : w.sent)
            if (auto const* place = std::get_if<net::command::PlaceOrder>(&command))
                out.push_back(place->order);
        return out;
    }
    std::vector<std::string> cancelled()
    {
        std::vector<std::string> out;
        for (auto const& command : w.sent)
            if (auto const* cancel = std::get_if<net::command::CancelOrder>(&command))
                out.push_back(cancel->order.id);
        return out;
    }
    // The widget split in two charts: the second one, a cell of the primary chart.
    gui::Entity<NativeChartView> second_cell()
    {
        w.view.update(w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { native_chart::select_cell_layout(v, 1, cx); });
        draw();
        EXPECT_EQ(w.primary().cells.size(), 1u);
        return w.primary().cells.at(0);
    }
    // Past the review's guard time, a click on one of its buttons.
    void click_review_button(char const* id)
    {
        w.t.advance_clock(350ms);
        w.t.click(*w.window, gui::ElementId(id));
        draw();
    }
    // The bar spacing the chart's zoom heads for.
    double spacing()
    {
        auto const& engine = w.primary().chart->engine();
        return engine.motion.running ? engine.motion.target_spacing : engine.bar_spacing;
    }
    // The window position of chart point (x, y of `price`) on the main pane.
    gui::Point<gui::Pixels> point(double price, double x)
    {
        auto const pane = chart_pane(w.primary().chart->engine());
        auto const y = price_to_y(pane, price);
        auto const body = w.t.bounds(*w.window, gui::ElementId("native-chart-body"));
        float const zoom = native_chart::effective_canvas_zoom(w.primary().canvas->zoom);
        return { body->origin.x + static_cast<float>(x) * zoom, body->origin.y + static_cast<float>(*y) * zoom };
    }
    void click(gui::Point<gui::Pixels> at, gui::MouseButton button)
    {
        w.t.mouse_down(*w.window, at, button);
        w.t.mouse_up(*w.window, at, button);
        draw();
    }
    // Runs an action and leaves its notes unshown (the next frame turns them into notifications).
    void act_before_drawing(ChartTradeAction const& action)
    {
        w.view.update(w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { handle_chart_trade_action(v, action, cx); });
    }
    void act(ChartTradeAction const& action)
    {
        act_before_drawing(action);
        draw();
    }
    std::vector<std::string> line_labels()
    {
        std::vector<std::string> out;
        for (auto const& line : state().lines)
            out.push_back(line.line.label.value_or(""));
        return out;
    }
    std::vector<net::command::PlaceAdvancedOrder> advanced()
    {
        std::vector<net::command::PlaceAdvancedOrder> out;
        for (auto const& command : w.sent)
            if (auto const* place = std::get_if<net::command::PlaceAdvancedOrder>(&command))
                out.push_back(*place);
        return out;
    }
    std::vector<core::ReplaceOrdRequest> replaced()
    {
        std::vector<core::ReplaceOrdRequest> out;
        for (auto const& command : w.sent)
            if (auto const* replace = std::get_if<net::command::ReplaceOrder>(&command))
                out.push_back(replace->request);
        return out;
    }
};

TEST(ChartTradingView, ThePositionsMenuOpensFromTheKeyboardAndItsCloseIsReviewed)
{
    Trading t(100.0);
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.state().selected);
    EXPECT_TRUE(std::holds_alternative<PositionLineRef>(*t.state().selected));

    t.press("enter");
    EXPECT_EQ(t.menu_labels(),
        (std::vector<std::string> { "Add take profit", "Add stop loss", "Close position", "Close half",
            "Reverse position", "Move stop to break-even" }));
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-menu")));
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-item", 5)));

    // Up from the first wraps to the last; Down from the last to the first; then down to "Close position".
    t.press("up");
    EXPECT_EQ(t.state().menu->selected, 5u);
    t.press("down");
    t.press("down");
    t.press("down");
    EXPECT_EQ(t.state().menu->selected, 2u);
    t.press("enter");
    EXPECT_FALSE(t.state().menu);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Close position");
    EXPECT_EQ(t.state().review->detail, "Close: SELL 100 AAPL at market.");
    EXPECT_EQ(t.state().review->confirm_label, "Close");
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-review")));
    ASSERT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-review-cancel")));

    // The shortcuts wait while the review shows, which takes their keys; an Enter at 0.2 s does nothing.
    EXPECT_FALSE(t.shortcut("add_take_profit"));
    t.press("shift-t");
    EXPECT_FALSE(t.state().keyboard_move);
    EXPECT_TRUE(t.state().review);
    t.w.t.advance_clock(200ms);
    t.press("enter");
    EXPECT_TRUE(t.state().review);
    EXPECT_TRUE(t.placed().empty());

    // At 0.35 s the confirm button sends the market order.
    t.w.t.advance_clock(150ms);
    t.w.t.click(*t.w.window, gui::ElementId("native-chart-review-confirm"));
    t.draw();
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    EXPECT_EQ(t.placed()[0].type, "MARKET");
    EXPECT_EQ(t.placed()[0].qty, "100");
    EXPECT_EQ(t.placed()[0].time_in_force, "DAY");
    EXPECT_FALSE(symbol_busy_label("AAPL")) << "a close without exits frees the symbol at once";
}

TEST(ChartTradingView, AReverseCancelsTheExitsFirstAndHoldsTheSymbolMeanwhile)
{
    Trading t(100.0, { aapl_order("tp", core::OrderSide::Sell, "LIMIT", 100, 150.0) });
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::ReversePosition {}, cx);
    });
    t.draw();
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail,
        "Reverse: SELL 200 AAPL at market, closing the long and opening a short of 100. The position's 1 exit is "
        "cancelled first.");
    t.w.t.advance_clock(350ms);
    t.press("enter");
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "tp" });
    EXPECT_TRUE(t.placed().empty());
    EXPECT_EQ(symbol_busy_label("aapl"), "the position to close");

    // Another request on the symbol waits for it.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        run_chart_trade_request(v, BreakEvenRequest {}, cx);
    });
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "Wait for the position to close to finish.");

    t.set_order_status("tp", core::OrderStatus::Canceled);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    EXPECT_EQ(t.placed()[0].type, "MARKET");
    EXPECT_EQ(t.placed()[0].qty, "200");
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    EXPECT_TRUE(t.state().ops.empty());
}

TEST(ChartTradingView, AnOrderLineMovesWithTheArrowKeysAndItsMoveIsReviewed)
{
    Trading t(100.0, { aapl_order("buy", core::OrderSide::Buy, "LIMIT", 100, 110.0) });
    // By price, highest first: the position at 120, then the order at 110.
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_EQ(t.state().selected, (ChartLineRef { OrderLineRef { "buy", true } }));
    t.press("enter");
    ASSERT_TRUE(t.state().keyboard_move);
    t.press("shift-up");
    t.press("down");
    EXPECT_DOUBLE_EQ(t.state().keyboard_move->price, 110.09);
    auto const& engine_lines = t.w.primary().chart->engine().order_lines;
    EXPECT_TRUE(std::ranges::any_of(engine_lines, [](chart::OrderLine const& line) {
        return line.label == "Move order" && std::abs(line.price - 110.09) < 1e-9;
    })) << "the moved line shows where it goes";

    t.press("enter");
    EXPECT_FALSE(t.state().keyboard_move);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Move order");
    EXPECT_EQ(t.state().review->detail, "Move BUY 100 AAPL Lmt to 110.09");
    t.press("escape");
    EXPECT_FALSE(t.state().review);
    EXPECT_TRUE(t.replaced().empty());

    // Escape with the line still selected clears the selection.
    t.press("escape");
    EXPECT_FALSE(t.state().selected);
}

TEST(ChartTradingView, AHeldEntersRepeatsNeitherEndAKeyboardMoveNorConfirmItsReview)
{
    Trading t(100.0, { aapl_order("buy", core::OrderSide::Buy, "LIMIT", 100, 110.0) });
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.shortcut("select_next_line"));
    t.press("enter");
    ASSERT_TRUE(t.state().keyboard_move);
    t.press("up");
    auto const repeat_enter = [&] {
        t.w.window->dispatch_key_down(gui::KeyDownEvent { gui::Keystroke { {}, "enter", std::nullopt }, "", true });
        t.draw();
    };
    repeat_enter();
    EXPECT_TRUE(t.state().keyboard_move) << "the move goes on";
    EXPECT_FALSE(t.state().review);

    t.press("enter");
    ASSERT_TRUE(t.state().review);
    t.w.t.advance_clock(350ms);
    repeat_enter();
    EXPECT_TRUE(t.state().review) << "past its guard time, a repeat still confirms nothing";
    EXPECT_TRUE(t.replaced().empty());
    t.press("enter");
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.replaced().size(), 1u);
    EXPECT_EQ(t.replaced()[0].price, "110.01");
}

TEST(ChartTradingView, TheOrdersMenuCancelsItAndALetterClosesTheMenu)
{
    Trading t(std::nullopt, { aapl_order("buy", core::OrderSide::Buy, "LIMIT", 100, 110.0) });
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, OrderLineRef { "buy", true }, 400, 200, cx);
    });
    t.draw();
    EXPECT_EQ(t.menu_labels(), (std::vector<std::string> { "Move with arrow keys", "Cancel order" }));
    t.press("x");
    EXPECT_FALSE(t.state().menu);
    EXPECT_TRUE(t.w.primary().entry.text.empty()) << "the letter went to the menu, not to the timeframe entry";

    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, OrderLineRef { "buy", true }, 400, 200, cx);
    });
    t.draw();
    t.w.t.click(*t.w.window, gui::ElementId("native-chart-trade-item", 1));
    t.draw();
    EXPECT_FALSE(t.state().menu);
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "buy" });
}

TEST(ChartTradingView, TheMenuIsPlacedAtItsAnchorTimesTheZoom)
{
    Trading t(100.0);
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        v.canvas->zoom = 0.5f;
        open_chart_trade_menu(v, PositionLineRef {}, 400, 200, cx);
    });
    t.draw();
    auto const body = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-body"));
    auto const menu = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-menu"));
    ASSERT_TRUE(body && menu);
    EXPECT_FLOAT_EQ(static_cast<float>(menu->origin.x - body->origin.x), 200);
    EXPECT_FLOAT_EQ(static_cast<float>(menu->origin.y - body->origin.y), 100);
}

TEST(ChartTradingView, ThePositionLinesLabelLiesWhollyInsideThePlot)
{
    for (float const zoom : { 1.0f, 0.5f })
        for (double const average : { 120.0, 139.9, 100.2 }) {
            Trading t(100.0);
            t.positions.update(t.w.t.app(), [&](app::PositionsStore& s, gui::Context<app::PositionsStore>& cx) {
                s.positions["AAPL"].average_price = average;
                cx.notify();
            });
            t.w.view.update(
                t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.canvas->zoom = zoom; });
            t.draw();
            auto const body = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-body"));
            ASSERT_TRUE(body);
            features::testing::GlyphReader const reader(t.w.t.app());
            bool found = false;
            for (auto const& text : features::testing::drawn_texts(*t.w.window, t.w.t.app(), reader)) {
                if (!text.text.starts_with("LONG"))
                    continue;
                found = true;
                EXPECT_GE(text.box.left(), body->left()) << text.text;
                if (text.clip) {
                    auto const out = features::testing::overhang(text.box, *text.clip);
                    EXPECT_LE(out.x, features::testing::layout_slack) << text.text << " is cut at the plot's edge";
                    EXPECT_LE(out.y, features::testing::layout_slack) << text.text << " is cut at the pane's edge";
                }
            }
            EXPECT_TRUE(found) << "the position line's label is drawn";
        }
}

TEST(ChartTradingView, AddingAnExitProposesItAndNeedsAPosition)
{
    Trading none(std::nullopt);
    // The note is read before the next render shows it.
    EXPECT_TRUE(none.w.view.update(none.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        return native_chart::handle_native_chart_shortcut(v, "add_stop_loss", *none.w.window, cx);
    }));
    ASSERT_FALSE(none.state().notes.empty());
    EXPECT_EQ(none.state().notes.back(), "No position in AAPL or chart draft to add a stop loss to.");
    EXPECT_FALSE(none.shortcut("select_next_line")) << "no trading line: the key goes on";

    Trading t(100.0);
    EXPECT_TRUE(t.shortcut("add_stop_loss"));
    ASSERT_TRUE(t.state().keyboard_move);
    EXPECT_DOUBLE_EQ(t.state().keyboard_move->price, 137.61) << "1 % under the last close of 139";
    t.press("enter");
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Add stop loss");
    EXPECT_EQ(t.state().review->confirm_label, "Place");
}

TEST(ChartTradingView, APairedExitWhoseOcoFailsPutsTheOldExitBackAndTheTimeLimitEndsAnUnconfirmedCancel)
{
    Trading t(100.0, { aapl_order("tp", core::OrderSide::Sell, "LIMIT", 100, 150.0) });
    auto const add_stop = [&] {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            run_chart_trade_request(v, NewExitRequest { 110.0, ChartExitKind::StopLoss }, cx);
        });
        t.w.t.advance_clock(350ms);
        t.press("enter");
    };
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
    };
    add_stop();
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "tp" });
    EXPECT_EQ(symbol_busy_label("AAPL"), "the exits being paired");

    // Cancelled 9.9 s after the start: the OCO goes in.
    t.w.t.advance_clock(9900ms);
    t.set_order_status("tp", core::OrderStatus::Canceled);
    std::optional<std::uint64_t> oco_id;
    for (auto const& command : t.w.sent)
        if (auto const* oco = std::get_if<net::command::PlaceAdvancedOrder>(&command))
            oco_id = oco->request_id;
    ASSERT_TRUE(oco_id);

    // Refused with nothing live: the take profit goes back as it was, and its answer ends the pairing.
    answer(net::event::OrderPlaced { *oco_id, false, std::nullopt, "Rejected.", {} });
    t.w.answer();
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    EXPECT_EQ(t.placed()[0].type, "LIMIT");
    EXPECT_EQ(t.placed()[0].qty, "100");
    EXPECT_EQ(t.placed()[0].price, "150.00");
    EXPECT_EQ(symbol_busy_label("AAPL"), "the exits being paired");
    auto const restore_id = t.last_placed_id();
    answer(net::event::OrderPlaced { restore_id, true, "tp2", std::nullopt, {} });
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "Rejected. Your take profit was placed again as it was.");
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    EXPECT_TRUE(t.state().ops.empty());

    // A second pairing whose cancel is confirmed only at 10.1 s places nothing.
    t.set_order_status("tp", core::OrderStatus::New);
    auto const sent_before = t.w.sent.size();
    add_stop();
    ASSERT_EQ(t.w.sent.size(), sent_before + 1) << "the cancel only";
    t.w.t.advance_clock(10100ms);
    // The time limit ended it (its note, shown at once, is the unconfirmed cancel's).
    EXPECT_TRUE(t.state().ops.empty());
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    t.set_order_status("tp", core::OrderStatus::Canceled);
    EXPECT_EQ(t.w.sent.size(), sent_before + 1) << "no OCO after the time limit";
    EXPECT_FALSE(symbol_busy_label("AAPL"));
}

TEST(ChartTradingView, ARightClickOnALineOpensItsMenuAndALeftPressSelectsIt)
{
    Trading t(100.0);
    auto const& engine = t.w.primary().chart->engine();
    auto const pane = chart_pane(engine);
    auto const y = price_to_y(pane, 120.0);
    ASSERT_TRUE(y) << "the position's line is on the chart";
    auto const body = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-body"));
    ASSERT_TRUE(body);
    float const zoom = native_chart::effective_canvas_zoom(t.w.primary().canvas->zoom);
    gui::Point<gui::Pixels> const at { body->origin.x + static_cast<float>(pane.left + pane.width / 3) * zoom,
        body->origin.y + static_cast<float>(*y + 2) * zoom };
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Right);
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Right);
    t.draw();
    ASSERT_TRUE(t.state().menu);
    EXPECT_EQ(t.menu_labels().front(), "Add take profit");
    t.press("escape");
    EXPECT_FALSE(t.state().menu);

    t.w.t.mouse_down(*t.w.window, at);
    t.w.t.mouse_up(*t.w.window, at);
    t.draw();
    EXPECT_EQ(t.state().selected, ChartLineRef { PositionLineRef {} });
    EXPECT_FALSE(t.state().drag) << "the position line is never dragged";
}

TEST(ChartTradingView, AfterARightClickAndItsMenuTheCrosshairFollowsThePointerAgain)
{
    Trading t(std::nullopt);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    struct Case {
        char const* closing;
        bool by_key;
    };
    for (auto const [closing, by_key] :
        std::array<Case, 2> { { { "escape", true }, { "a left press beside it", false } } }) {
        t.click(t.point(130, pane.left + pane.width / 3), gui::MouseButton::Right);
        ASSERT_TRUE(t.state().menu) << closing;
        if (by_key)
            t.press("escape");
        else
            t.click(t.point(125, pane.left + pane.width * 0.8), gui::MouseButton::Left);
        ASSERT_FALSE(t.state().menu) << closing;
        for (double const x : { pane.left + pane.width / 2, pane.left + pane.width / 4 }) {
            t.w.t.mouse_move(*t.w.window, t.point(120, x));
            t.draw();
            auto const& hover = t.w.primary().chart->engine().hover;
            ASSERT_TRUE(hover) << closing;
            EXPECT_NEAR(hover->x, x, 1) << closing;
        }
    }
}

TEST(ChartTradingView, CancellingOneOfAnOcoPairSaysItsPartnerGoesWithIt)
{
    auto take_profit = aapl_order("tp", core::OrderSide::Sell, "LIMIT", 100, 150.0);
    auto stop = aapl_order("sl", core::OrderSide::Sell, "STOP", 100, std::nullopt);
    stop.stop_price = 110.0;
    take_profit.list_id = stop.list_id = "oco";
    take_profit.advanced_order_role = stop.advanced_order_role = core::AdvancedOrderRole::Sibling;
    Trading t(100.0, { take_profit, stop });
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::CancelWorkingOrder { "sl" }, cx);
    });
    EXPECT_EQ(t.state().notes,
        std::vector<std::string> { "Your take profit goes with it: the two are paired. Add a new "
                                   "one from the position line if you still want it." });
    t.w.answer();
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "sl" });
}

TEST(ChartTradingView, ADraftStartsOnEmptySpaceTakesAnExitAndGoesOutAsAnOto)
{
    Trading t(std::nullopt);
    // Nothing selected and no draft: the keyboard menu offers a draft at the current price.
    EXPECT_TRUE(t.shortcut("line_actions"));
    EXPECT_EQ(t.menu_labels(), (std::vector<std::string> { "Draft buy at 139.00", "Draft sell at 139.00" }));
    t.press("escape");

    // A right click on empty space, at 130 (under the last price of 139): a buy there is a limit.
    auto const pane = chart_pane(t.w.primary().chart->engine());
    t.click(t.point(130, pane.left + pane.width / 3), gui::MouseButton::Right);
    ASSERT_EQ(t.menu_labels().size(), 2u);
    EXPECT_EQ(t.menu_labels()[0].substr(0, 13), "Draft buy at ");
    t.press("enter");
    ASSERT_TRUE(t.state().draft);
    auto const entry = t.state().draft->entry_price;
    EXPECT_NEAR(entry, 130, 0.5);
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Limit);
    EXPECT_EQ(t.state().selected, ChartLineRef { DraftEntryRef {} });
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "Chart draft BUY 1 Lmt" });

    // With a draft, empty space opens the draft's menu; its take profit is proposed 2 % above.
    t.click(t.point(110, pane.left + pane.width / 3), gui::MouseButton::Right);
    EXPECT_EQ(t.menu_labels(),
        (std::vector<std::string> { "Place order\u2026", "Move with arrow keys", "Add take profit", "Add stop loss",
            "Flip to sell", "Discard draft" }));
    t.press("down");
    t.press("down");
    t.press("enter");
    ASSERT_TRUE(t.state().keyboard_move);
    EXPECT_DOUBLE_EQ(t.state().keyboard_move->price, round_to_tick(entry * 1.02));
    ASSERT_TRUE(t.state().overlay->moving);
    EXPECT_EQ(t.state().overlay->moving->text, "Draft TP");
    t.press("enter");
    EXPECT_EQ(t.state().draft->take_profit, round_to_tick(entry * 1.02));
    EXPECT_EQ(t.line_labels(), (std::vector<std::string> { "Chart draft BUY 1 Lmt", "Chart draft TP SELL 1 LMT" }));
    EXPECT_TRUE(t.w.sent.empty()) << "nothing goes out while the draft is built";

    // Placing it is reviewed (preview is not skipped) and sends one one-triggers-other group.
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->title, "Place order");
    EXPECT_EQ(t.state().review->detail,
        "BUY 1 AAPL Lmt at " + format_line_price(entry) + ", take profit "
            + format_line_price(*t.state().draft->take_profit) + " (OTO: the exits wait for the entry to fill)");
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.advanced().size(), 1u);
    EXPECT_TRUE(t.state().draft) << "the draft stays until the answer";

    // Refused with nothing live: the draft stays. Sent again and accepted: it leaves the chart.
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    answer(net::event::OrderPlaced { t.advanced()[0].request_id, false, std::nullopt, "Rejected.", {} });
    EXPECT_TRUE(t.state().draft);
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.advanced().size(), 2u);
    answer(net::event::OrderPlaced { t.advanced()[1].request_id, true, "o1", std::nullopt, {} });
    EXPECT_FALSE(t.state().draft);
    EXPECT_FALSE(t.state().selected);
    EXPECT_TRUE(t.state().lines.empty());
    EXPECT_TRUE(t.state().ops.empty());
}

TEST(ChartTradingView, ANewDraftSaysHowToPlaceItAndItsMenuItemsClickedReviewAndSendIt)
{
    Trading t(std::nullopt);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    t.click(t.point(130, pane.left + pane.width / 3), gui::MouseButton::Right);
    ASSERT_EQ(t.menu_labels().size(), 2u);
    t.w.t.mouse_down(*t.w.window, t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-item", 0))->center(),
        gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-item", 0))->center(),
        gui::MouseButton::Left);
    ASSERT_TRUE(t.state().draft);
    t.draw();
    auto const list = kit::root_of(*t.w.window, t.w.t.app())->read(t.w.t.app()).notification_list;
    auto const& shown = list.read(t.w.t.app()).notifications;
    ASSERT_FALSE(shown.empty()) << "a new draft tells where its way out is";
    EXPECT_EQ(shown.back().read(t.w.t.app()).message, chart_draft_hint);

    // Its menu's first item, clicked, opens the review; its confirm button sends the order once.
    t.click(t.point(110, pane.left + pane.width / 3), gui::MouseButton::Right);
    ASSERT_EQ(t.menu_labels().at(0), "Place order\u2026");
    t.w.t.click(*t.w.window, gui::ElementId("native-chart-trade-item", 0));
    t.draw();
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->confirm_label, "Place");
    EXPECT_TRUE(t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-review-confirm")));
    EXPECT_TRUE(t.placed().empty());
    t.click_review_button("native-chart-review-confirm");
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].symbol, "AAPL");
    EXPECT_FALSE(t.state().review);
}

TEST(ChartTradingView, ADraftIsFlippedDraggedAndDiscardedAndAnUncertainSendDropsIt)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 140.5, core::OrderSide::Buy });
    ASSERT_TRUE(t.state().draft);
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Stop) << "a buy above the last price of 139";
    t.act(trade_action::FlipDraft {});
    EXPECT_EQ(t.state().draft->side, core::OrderSide::Sell);
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Limit);

    // Dragging its entry line moves it; the position-less chart has no other line.
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const x = pane.left + pane.width / 3;
    auto const from = t.point(140.5, x);
    auto to = t.point(130, x);
    t.w.t.mouse_down(*t.w.window, from);
    t.w.t.mouse_move(*t.w.window, to, gui::MouseButton::Left);
    t.draw();
    ASSERT_TRUE(t.state().overlay->moving);
    EXPECT_EQ(t.state().overlay->moving->text, "Draft entry");
    t.w.t.mouse_up(*t.w.window, to);
    t.draw();
    EXPECT_NEAR(t.state().draft->entry_price, 130, 0.5);
    EXPECT_EQ(t.state().draft->order_type, core::OrderType::Stop) << "a sell at or below the last price";

    t.act(trade_action::DiscardDraft {});
    EXPECT_FALSE(t.state().draft);
    EXPECT_TRUE(t.state().lines.empty());

    // A send whose answer was lost may have gone in: the draft leaves and the user is told.
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].type, "LIMIT");
    auto const id = t.last_placed_id();
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        apply_chart_order_outcome(
            v, net::event::OrderRequestFailed { id, net::OrderOperation::Place, "timed out", true }, cx);
    });
    EXPECT_FALSE(t.state().draft);
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "The order may have gone in. Check your orders before placing the draft again.");
}

TEST(ChartTradingView, ADraftIsSentOnceAtATimeAndNeverFromAnotherSymbolsChart)
{
    Trading t(std::nullopt);
    auto const place = [&] {
        t.act(trade_action::PlaceDraft {});
        if (!t.state().review)
            return;
        t.w.t.advance_clock(350ms);
        t.press("enter");
    };
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    place();
    ASSERT_EQ(t.placed().size(), 1u);

    // Placed again before its answer: refused, so the same order never goes in twice.
    t.act_before_drawing(trade_action::PlaceDraft {});
    EXPECT_EQ(t.placed().size(), 1u);
    EXPECT_FALSE(t.state().review);
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "The draft is still being placed. Wait for its answer.");
    t.draw();

    // Once refused it may be sent again.
    auto const id = t.last_placed_id();
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        apply_chart_order_outcome(v, net::event::OrderPlaced { id, false, std::nullopt, "Rejected.", {} }, cx);
    });
    t.draw();
    ASSERT_TRUE(t.state().draft);
    t.act(trade_action::PlaceDraft {});
    EXPECT_TRUE(t.state().review);
    t.press("escape");

    // On another symbol the draft is neither drawn nor offered, placed or changed.
    auto const show = [&](std::string symbol) {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            set_native_chart_view_symbol(v, symbol, cx);
        });
        t.draw();
    };
    show("MSFT");
    EXPECT_TRUE(t.state().lines.empty());
    EXPECT_TRUE(t.shortcut("line_actions"));
    for (auto const& label : t.menu_labels())
        EXPECT_EQ(label.substr(0, 6), "Draft ") << label;
    t.press("escape");
    t.act(trade_action::FlipDraft {});
    t.act(trade_action::AddDraftExit { ChartExitKind::StopLoss });
    EXPECT_FALSE(t.state().keyboard_move);
    place();
    EXPECT_EQ(t.placed().size(), 1u);
    EXPECT_FALSE(t.state().review);
    ASSERT_TRUE(t.state().draft);
    EXPECT_EQ(t.state().draft->side, core::OrderSide::Buy);

    show("AAPL");
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "Chart draft BUY 1 Lmt" });
}

TEST(ChartTradingView, ADraftChangedDuringItsReviewIsNotPlaced)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, "BUY 1 AAPL Lmt at " + format_line_price(120));
    // A drag that lands while the review is open moves the draft away from what it shows.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        commit_order_line_price(v, ChartLineRef { DraftEntryRef {} }, 110, cx);
    });
    t.draw();
    t.w.t.advance_clock(350ms);
    t.w.view.update(
        t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { commit_pending_line_drag(v, cx); });
    EXPECT_TRUE(t.placed().empty());
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(
        t.state().notes.back(), "The draft changed during its review and was not placed. Place it again to review it.");
    t.draw();
    ASSERT_TRUE(t.state().draft);
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 110);

    // Reviewed again as it now is, it goes in at its new price.
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(std::stod(t.placed()[0].price.value_or("0")), 110);
}

TEST(ChartTradingView, SigningOutDropsTheDraftItsReviewAndItsWaitForAnAnswer)
{
    Trading t(std::nullopt);
    auto const sign_out = [&] {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { end_chart_trading_session(v, cx.app()); });
        t.draw();
    };
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    sign_out();
    EXPECT_FALSE(t.state().draft);
    EXPECT_FALSE(t.state().review);
    EXPECT_FALSE(t.state().selected);
    EXPECT_TRUE(t.state().lines.empty());
    t.w.t.advance_clock(350ms);
    t.press("enter");
    EXPECT_TRUE(t.placed().empty()) << "the old session's review sends nothing";

    // A placement whose answer the old session never got does not hold back the next draft.
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    sign_out();
    EXPECT_TRUE(t.state().ops.empty());
    t.act(trade_action::StartDraft { 121, core::OrderSide::Buy });
    t.act(trade_action::PlaceDraft {});
    t.w.t.advance_clock(350ms);
    t.press("enter");
    EXPECT_EQ(t.placed().size(), 2u);
}

TEST(ChartTradingView, APositionsChipIsDrawnAndDraggedIntoANewExit)
{
    Trading t(100.0);
    // The position at 120 has no exits: a take-profit and a stop-loss chip at its average.
    ASSERT_EQ(t.state().overlay->chips.size(), 2u);
    EXPECT_EQ(t.state().overlay->chips[0].kind, ChartExitKind::TakeProfit);
    EXPECT_DOUBLE_EQ(t.state().overlay->chips[0].price, 120);

    auto const pane = chart_pane(t.w.primary().chart->engine());
    // The stop-loss chip (the take profit's is 30 further left), dragged down to 115.
    auto const chip_x = pane.left + pane.width - 34 + 13;
    t.w.t.mouse_down(*t.w.window, t.point(120, chip_x));
    auto const to = t.point(115, chip_x);
    t.w.t.mouse_move(*t.w.window, to, gui::MouseButton::Left);
    t.draw();
    ASSERT_TRUE(t.state().overlay->moving);
    EXPECT_EQ(t.state().overlay->moving->text, "Add SL");
    t.w.t.mouse_up(*t.w.window, to);
    t.draw();
    ASSERT_TRUE(t.state().review) << (t.state().notes.empty() ? "" : t.state().notes.back());
    EXPECT_EQ(t.state().review->title, "Add stop loss");
    EXPECT_EQ(t.state().review->detail.substr(0, 30), "Stop loss: SELL 100 AAPL STP a");

    // Selecting the position line marks it on the overlay.
    t.press("escape");
    ASSERT_TRUE(t.shortcut("select_next_line"));
    EXPECT_EQ(t.state().overlay->selection, 120);
}

TEST(ChartTradingView, TheTicketsDraftLinesOfTheSymbolAreDrawnAndOthersRebuildNothing)
{
    Trading t(std::nullopt);
    auto& app = t.w.t.app();
    auto const store = order_ticket::draft_lines_store_global(app);
    core::DraftLine entry;
    entry.id = "entry";
    entry.symbol = " aapl ";
    entry.order_type = "LMT";
    entry.price = 125;
    entry.quantity = 10;
    order_ticket::store_draft_lines(store, { entry }, app);
    t.draw();
    ASSERT_EQ(t.state().lines.size(), 1u);
    EXPECT_EQ(t.state().lines[0].id, "draft:entry");
    EXPECT_FALSE(t.shortcut("select_next_line")) << "the ticket's lines take no part in chart trading";

    auto other = entry;
    other.symbol = "MSFT";
    order_ticket::store_draft_lines(store, { entry, other }, app);
    t.draw();
    EXPECT_EQ(t.state().lines.size(), 1u);
    order_ticket::store_draft_lines(store, {}, app);
    t.draw();
    EXPECT_TRUE(t.state().lines.empty());
}

TEST(ChartTradingView, TheWidgetsOtherCellsTradeToo)
{
    Trading t(100.0);
    auto& app = t.w.t.app();
    auto const cell = t.second_cell();
    ASSERT_TRUE(cell.read(app).trading);
    EXPECT_EQ(cell.read(app).trading->lines.size(), 1u) << "the position's line";
    cell.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::StartDraft { 100, core::OrderSide::Buy }, cx);
    });
    EXPECT_TRUE(cell.read(app).trading->draft);
    EXPECT_FALSE(t.state().draft) << "each cell has a draft of its own";
}

TEST(ChartTradingView, AnOpenReviewTakesThePointerSoNothingOnTheChartMovesUnderIt)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    auto const& engine = t.w.primary().chart->engine();
    auto const pane = chart_pane(engine);
    auto const x = pane.left + pane.width / 3;
    t.w.t.mouse_move(*t.w.window, t.point(120, x));
    t.draw();
    ASSERT_TRUE(t.state().hover_line);
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    auto const detail = t.state().review->detail;

    // A press on the draft's line and a drag to 110: no drag starts, the draft stays at 120.
    t.w.t.mouse_down(*t.w.window, t.point(120, x));
    EXPECT_FALSE(t.state().drag);
    t.w.t.mouse_move(*t.w.window, t.point(110, x), gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 120);
    EXPECT_FALSE(t.state().overlay->moving);

    // A press and drag on empty chart space pans nothing; a right click opens no menu.
    auto const offset = engine.right_offset;
    t.w.t.mouse_down(*t.w.window, t.point(130, x));
    EXPECT_FALSE(engine.pointer.pressed) << "the press never reached the chart";
    t.w.t.mouse_move(*t.w.window, t.point(130, x + 120), gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.point(130, x + 120));
    t.draw();
    EXPECT_DOUBLE_EQ(engine.right_offset, offset);
    t.click(t.point(130, x), gui::MouseButton::Right);
    EXPECT_FALSE(t.state().menu);

    // Over the line the pointer shows no move cursor, as no line can be taken.
    t.w.t.mouse_move(*t.w.window, t.point(120, x + 1));
    t.draw();
    EXPECT_FALSE(t.state().hover_line);

    // The review is the one that opened, and its own button still answers.
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, detail);
    t.click_review_button("native-chart-review-confirm");
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(std::stod(t.placed()[0].price.value_or("0")), 120);
}

TEST(ChartTradingView, ADragUnderWayWhenAReviewOpensEndsWithoutMovingItsLine)
{
    Trading t(std::nullopt);
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const x = pane.left + pane.width / 3;
    t.w.t.mouse_down(*t.w.window, t.point(120, x));
    t.w.t.mouse_move(*t.w.window, t.point(115, x), gui::MouseButton::Left);
    t.draw();
    ASSERT_TRUE(t.state().drag && t.state().drag->moving);

    // The review opens from the keys while the button is still held.
    t.act(trade_action::PlaceDraft {});
    ASSERT_TRUE(t.state().review);
    auto const detail = t.state().review->detail;
    t.w.t.mouse_move(*t.w.window, t.point(110, x), gui::MouseButton::Left);
    t.draw();
    EXPECT_FALSE(t.state().drag);
    EXPECT_FALSE(t.state().overlay->moving);
    t.w.t.mouse_up(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 120);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, detail);

    // Without a review, a drag whose button was let go elsewhere ends on the next move, unmoved.
    t.press("escape");
    t.w.t.mouse_down(*t.w.window, t.point(120, x));
    t.w.t.mouse_move(*t.w.window, t.point(115, x), gui::MouseButton::Left);
    t.w.t.mouse_move(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_FALSE(t.state().drag);
    t.w.t.mouse_up(*t.w.window, t.point(110, x));
    t.draw();
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 120);
}

TEST(ChartTradingView, AnAnswerToAPlacementRemovesOnlyTheDraftItPlaced)
{
    Trading t(std::nullopt);
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    auto const place = [&] {
        t.act(trade_action::PlaceDraft {});
        t.w.t.advance_clock(350ms);
        t.press("enter");
    };
    t.act(trade_action::StartDraft { 120, core::OrderSide::Buy });
    place();
    ASSERT_EQ(t.placed().size(), 1u);
    auto const first = t.last_placed_id();

    // Discarded and started anew while the first waits: the first's answer leaves the new one.
    t.act(trade_action::DiscardDraft {});
    t.act(trade_action::StartDraft { 145, core::OrderSide::Sell });
    answer(net::event::OrderPlaced { first, true, "o1", std::nullopt, {} });
    ASSERT_TRUE(t.state().draft);
    EXPECT_DOUBLE_EQ(t.state().draft->entry_price, 145);
    EXPECT_EQ(t.state().selected, ChartLineRef { DraftEntryRef {} });
    EXPECT_EQ(t.line_labels(), std::vector<std::string> { "Chart draft SELL 1 Lmt" });
    EXPECT_TRUE(t.state().ops.empty());

    // The new draft goes out in its turn and its own answer removes it, also when uncertain.
    place();
    ASSERT_EQ(t.placed().size(), 2u);
    EXPECT_EQ(t.placed()[1].side, "SELL");
    auto const second = t.last_placed_id();
    answer(net::event::OrderRequestFailed { second, net::OrderOperation::Place, "timed out", true });
    EXPECT_FALSE(t.state().draft);
    EXPECT_TRUE(t.state().lines.empty());
}

TEST(ChartTradingView, ALineUnderThePointerShowsTheMoveCursorButAChipOrAHeldButtonDoesNot)
{
    Trading t(100.0);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const x = pane.left + pane.width / 3;
    auto const move = [&](gui::Point<gui::Pixels> at, std::optional<gui::MouseButton> held = std::nullopt) {
        t.w.t.mouse_move(*t.w.window, at, held);
        t.draw();
    };
    // The position's line at 120, then empty space.
    move(t.point(120, x));
    EXPECT_TRUE(t.state().hover_line);
    EXPECT_EQ(t.w.window->cursor_style(), gui::CursorStyle::ResizeUpDown);
    move(t.point(130, x));
    EXPECT_FALSE(t.state().hover_line);
    EXPECT_EQ(t.w.window->cursor_style(), gui::CursorStyle::Crosshair);

    // On the line with the left button held (a pan under way), the flag stays as it was.
    move(t.point(120, x), gui::MouseButton::Left);
    EXPECT_FALSE(t.state().hover_line);

    // The stop-loss chip at the pane's right edge is no line; dragging it shows the move cursor.
    auto const chip = t.point(120, pane.left + pane.width - 34 + 13);
    move(chip);
    EXPECT_FALSE(t.state().hover_line);
    t.w.t.mouse_down(*t.w.window, chip);
    t.draw();
    ASSERT_TRUE(t.state().drag);
    move(t.point(110, pane.left + pane.width - 34 + 13), gui::MouseButton::Left);
    EXPECT_EQ(t.w.window->cursor_style(), gui::CursorStyle::ResizeUpDown);
}

TEST(ChartTradingView, OffTheMainPaneAPressGoesToTheChartAndTradesNothing)
{
    Trading t(100.0);
    auto const& engine = t.w.primary().chart->engine();
    auto const pane = chart_pane(engine);
    // The price axis right of the pane, level with the position's line at 120.
    auto const axis = t.point(120, pane.left + pane.width + 10);
    t.click(axis, gui::MouseButton::Right);
    EXPECT_FALSE(t.state().menu);
    t.click(t.point(120, pane.left + pane.width - 80), gui::MouseButton::Right);
    EXPECT_TRUE(t.state().menu) << "the same click inside the pane opens the line's menu";
    t.press("escape");

    // A left press there reaches the chart and, hitting no line, ends a keyboard move.
    ASSERT_TRUE(t.shortcut("add_stop_loss"));
    ASSERT_TRUE(t.state().keyboard_move);
    t.w.t.mouse_down(*t.w.window, axis);
    t.draw();
    EXPECT_TRUE(engine.pointer.pressed);
    EXPECT_FALSE(t.state().keyboard_move);
    EXPECT_FALSE(t.state().drag);
    t.w.t.mouse_up(*t.w.window, axis);
    t.draw();
    EXPECT_FALSE(t.state().review);
}

TEST(ChartTradingView, TheChipsTheMovingTagAndTheSelectionMarkArePaintedOnTheChart)
{
    Trading t(100.0);
    // The position at 120 is selected and a stop loss is being keyed in below the last price.
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_TRUE(t.shortcut("add_stop_loss"));
    ASSERT_TRUE(t.state().keyboard_move);
    auto const overlay = *t.state().overlay;
    ASSERT_EQ(overlay.chips.size(), 2u);
    ASSERT_TRUE(overlay.selection && overlay.moving);
    auto const [up, down] = native_chart::preset_candle_colors(t.state().built_preset);

    auto const image = gui::snapshot(*t.w.window);
    float const scale = t.w.window->scale_factor();
    auto const pixel = [&](gui::Point<gui::Pixels> at, double dx, double dy) {
        float const zoom = native_chart::effective_canvas_zoom(t.w.primary().canvas->zoom);
        return gui::pixel_at(image, static_cast<int>((at.x + static_cast<float>(dx) * zoom) * scale),
            static_cast<int>((at.y + static_cast<float>(dy) * zoom) * scale));
    };
    auto const near = [](gui::Rgba got, chart::Rgba want) {
        return std::abs(got.r - want.r) < 0.02f && std::abs(got.g - want.g) < 0.02f && std::abs(got.b - want.b) < 0.02f;
    };
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const right = pane.left + pane.width;
    struct Case {
        char const* what;
        double price;
        double x;
        double dy;
        chart::Rgba colour;
    };
    Case const cases[] = {
        // Clear of the chips' letters, the tag's text and the lines under them.
        { "stop-loss chip", 120, right - 34 + 4, -4, down },
        { "take-profit chip", 120, right - 64 + 4, -4, up },
        { "selection mark", 120, pane.left + 3, -3, overlay.selection_colour },
        { "moving tag", overlay.moving->price, pane.left + 8 + 3, -5, overlay.moving->colour },
    };
    for (auto const& c : cases) {
        auto const got = pixel(t.point(c.price, 0), c.x, c.dy);
        EXPECT_TRUE(near(got, c.colour)) << c.what << ": " << got.r << " " << got.g << " " << got.b;
    }
    // Next to the chips (between the pane's edge and the stop-loss chip) the chart shows through.
    EXPECT_FALSE(near(pixel(t.point(120, 0), right - 4, -4), down));
}

TEST(ChartTradingView, AnOpenReviewOrMenuTakesTheKeysOfTheChartsOtherShortcuts)
{
    Trading t(100.0);
    auto const before = t.spacing();
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    // No shortcut runs under the review: each key goes on to the chart's key handling, which
    // the review takes whole.
    for (auto const* id : { "zoom_in", "toggle_settings", "symbol_search", "select_next_line", "add_take_profit" })
        EXPECT_FALSE(t.shortcut(id)) << id;
    t.press("+");
    EXPECT_EQ(t.spacing(), before);
    EXPECT_FALSE(t.w.primary().settings_open);
    EXPECT_FALSE(t.w.primary().search_open);
    EXPECT_FALSE(t.state().selected);
    EXPECT_TRUE(t.state().review);
    t.press("escape");
    EXPECT_FALSE(t.state().review);

    // Under the menu the zoom key closes it, and zooms only once the menu is gone.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, PositionLineRef {}, 400, 200, cx);
    });
    t.draw();
    EXPECT_FALSE(t.shortcut("zoom_in"));
    ASSERT_TRUE(t.state().menu);
    t.press("+");
    EXPECT_FALSE(t.state().menu);
    EXPECT_EQ(t.spacing(), before);
    EXPECT_TRUE(t.shortcut("zoom_in"));
    EXPECT_GT(t.spacing(), before);
}

TEST(ChartTradingView, CloseHalfAndItsConfirmReadThePositionAsItIsThen)
{
    Trading t(3.0);
    t.act(trade_action::CloseHalf {});
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, "Close: SELL 1.5 AAPL at market.");

    // The position shrank to 1 share before the confirm: the close sends what is still held.
    t.positions.update(t.w.t.app(), [&](app::PositionsStore& store, gui::Context<app::PositionsStore>& cx) {
        store.positions["AAPL"].quantity = 1.0;
        cx.notify();
    });
    t.draw();
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].side, "SELL");
    EXPECT_EQ(t.placed()[0].qty, "1");

    // Gone altogether: the confirm sends nothing and says why.
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    t.positions.update(t.w.t.app(), [&](app::PositionsStore& store, gui::Context<app::PositionsStore>& cx) {
        store.positions.clear();
        cx.notify();
    });
    t.draw();
    t.w.t.advance_clock(350ms);
    t.w.view.update(
        t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { commit_pending_line_drag(v, cx); });
    EXPECT_FALSE(t.state().review);
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "No open position in AAPL.");
    t.draw();
    EXPECT_EQ(t.placed().size(), 1u);
}

TEST(ChartTradingView, AnOperationOfAnotherChartHoldsTheSymbolUntilThatChartCloses)
{
    Trading t(100.0);
    auto const close = [&] {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            run_chart_trade_request(v, CloseRequest {}, cx);
        });
    };
    {
        ChartTradingState other;
        set_symbol_busy_label("aapl", other.owner, "the exits being paired");
        close();
        EXPECT_FALSE(t.state().review);
        ASSERT_FALSE(t.state().notes.empty());
        EXPECT_EQ(t.state().notes.back(), "Wait for the exits being paired to finish.");
    }
    // The other chart closed with its operation in flight: the symbol is free again.
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    close();
    EXPECT_TRUE(t.state().review);
}

TEST(ChartTradingView, ASelectionOrAKeyboardMoveEndsWhenItsOrderStopsWorking)
{
    Trading t(std::nullopt,
        { aapl_order("high", core::OrderSide::Buy, "LIMIT", 100, 110.0),
            aapl_order("low", core::OrderSide::Buy, "LIMIT", 50, 105.0) });
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_EQ(t.state().selected, (ChartLineRef { OrderLineRef { "high", true } }));
    t.press("enter");
    ASSERT_TRUE(t.state().keyboard_move);
    t.press("up");
    ASSERT_TRUE(t.state().overlay->moving);

    // Cancelled elsewhere: its keyboard move, its moving tag and its selection end with its line.
    t.set_order_status("high", core::OrderStatus::Canceled);
    EXPECT_FALSE(t.state().keyboard_move);
    EXPECT_FALSE(t.state().overlay->moving);
    EXPECT_FALSE(t.state().selected);
    t.press("enter");
    EXPECT_FALSE(t.state().review) << "nothing is left to commit";

    // A selected order that fills leaves no selection behind.
    ASSERT_TRUE(t.shortcut("select_next_line"));
    ASSERT_EQ(t.state().selected, (ChartLineRef { OrderLineRef { "low", true } }));
    t.set_order_status("low", core::OrderStatus::Filled);
    EXPECT_FALSE(t.state().selected);
    EXPECT_FALSE(t.state().overlay->selection);
}

TEST(ChartTradingView, AMovedOrdersTagNamesItsExitKindAndASellTakesTheStopLossColour)
{
    auto stop_loss = aapl_order("sl", core::OrderSide::Sell, "STOP", 100, std::nullopt);
    stop_loss.stop_price = 110.0;
    // Larger than the position: no exit of it.
    auto big_stop = aapl_order("big", core::OrderSide::Sell, "STOP", 300, std::nullopt);
    big_stop.stop_price = 105.0;
    auto buy = aapl_order("buy", core::OrderSide::Buy, "LIMIT", 10, 100.0);
    Trading t(100.0, { stop_loss, big_stop, buy });
    auto const [up, down] = native_chart::preset_candle_colors(t.state().built_preset);
    auto const same = [](chart::Rgba a, chart::Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    struct Case {
        char const* id;
        bool limit;
        char const* text;
        chart::Rgba colour;
    };
    Case const cases[] = {
        { "sl", false, "Move SL order", down },
        { "big", false, "Move order", down },
        { "buy", true, "Move order", up },
    };
    for (auto const& c : cases) {
        t.act(trade_action::MoveWithArrowKeys { OrderLineRef { c.id, c.limit } });
        ASSERT_TRUE(t.state().overlay->moving) << c.id;
        EXPECT_EQ(t.state().overlay->moving->text, c.text) << c.id;
        EXPECT_TRUE(same(t.state().overlay->moving->colour, c.colour)) << c.id;
        t.press("escape");
    }
    // The position's stop loss is there: its line offers only the take-profit chip.
    ASSERT_EQ(t.state().overlay->chips.size(), 1u);
    EXPECT_EQ(t.state().overlay->chips[0].kind, ChartExitKind::TakeProfit);

    // An option position offers no chips.
    t.positions.update(t.w.t.app(), [&](app::PositionsStore& store, gui::Context<app::PositionsStore>& cx) {
        store.positions["AAPL"].is_option = true;
        cx.notify();
    });
    t.draw();
    EXPECT_TRUE(t.state().overlay->chips.empty());
}

TEST(ChartTradingView, CancellingAHeldExitOrItsEntrySaysNothingOfPartnersAndTheEntryTakesItsExits)
{
    Trading t(std::nullopt, held_bracket(100.0, 150.0, 90.0));

    // A held exit of the entry has a partner in its group, but no note: it goes alone.
    t.act_before_drawing(trade_action::CancelWorkingOrder { "csl" });
    EXPECT_TRUE(t.state().notes.empty());
    t.draw();
    EXPECT_EQ(t.cancelled(), std::vector<std::string> { "csl" });
    t.set_order_status("csl", core::OrderStatus::Canceled);

    // The entry's menu names its exits; once it is cancelled without a fill they are cancelled too.
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        open_chart_trade_menu(v, OrderLineRef { "e", true }, 400, 200, cx);
    });
    t.draw();
    EXPECT_EQ(t.menu_labels(), (std::vector<std::string> { "Move with arrow keys", "Cancel order and its exits" }));
    t.press("down");
    t.press("enter");
    EXPECT_EQ(t.cancelled(), (std::vector<std::string> { "csl", "e" }));
    t.set_order_status("e", core::OrderStatus::Canceled);
    EXPECT_EQ(t.cancelled(), (std::vector<std::string> { "csl", "e", "ctp" }));
    EXPECT_TRUE(t.state().ops.empty());
}

TEST(ChartTradingView, AnAnswerReachesTheCellsAndOneNobodyWaitsForChangesNothing)
{
    Trading t(std::nullopt);
    auto& app = t.w.t.app();
    auto const cell = t.second_cell();
    cell.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        handle_chart_trade_action(v, trade_action::StartDraft { 120, core::OrderSide::Buy }, cx);
        handle_chart_trade_action(v, trade_action::PlaceDraft {}, cx);
    });
    t.draw();
    ASSERT_TRUE(cell.read(app).trading->review);
    t.w.t.advance_clock(350ms);
    cell.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { commit_pending_line_drag(v, cx); });
    t.draw();
    ASSERT_EQ(t.placed().size(), 1u);
    auto const id = t.last_placed_id();

    // The main view hands every answer to the primary chart, which passes it on to its cells.
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(app,
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    answer(net::event::OrderPlaced { id + 1000, true, "x", std::nullopt, {} });
    EXPECT_TRUE(cell.read(app).trading->draft);
    EXPECT_EQ(cell.read(app).trading->ops.size(), 1u);
    answer(net::event::OrderPlaced { id, true, "o1", std::nullopt, {} });
    EXPECT_FALSE(cell.read(app).trading->draft);
    EXPECT_TRUE(cell.read(app).trading->ops.empty());
}

TEST(ChartTradingView, ANewSymbolClosesTheTradeMenuAndTheReview)
{
    Trading t(100.0);
    auto const show = [&](std::string symbol) {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            set_native_chart_view_symbol(v, std::move(symbol), cx);
        });
        t.draw();
    };
    ASSERT_TRUE(t.shortcut("select_next_line"));
    t.press("enter");
    ASSERT_TRUE(t.state().menu);
    show("MSFT");
    EXPECT_FALSE(t.state().menu);
    EXPECT_FALSE(t.state().selected);

    show("AAPL");
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    show("MSFT");
    EXPECT_FALSE(t.state().review);
    t.w.t.advance_clock(350ms);
    t.press("enter");
    EXPECT_TRUE(t.placed().empty()) << "the old symbol's close is gone with its review";
}

TEST(ChartTradingView, TheWheelStillZoomsTheChartBesideAnOpenReviewWhichStaysAsItWas)
{
    Trading t(100.0);
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    auto const detail = t.state().review->detail;
    auto const before = t.spacing();
    auto const pane = chart_pane(t.w.primary().chart->engine());
    t.w.t.scroll_wheel(*t.w.window, t.point(130, pane.left + 20), gui::ScrollDelta::pixels({ 0, -120 }));
    t.draw();
    EXPECT_NE(t.spacing(), before);
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, detail);

    // Its Cancel button closes it and sends nothing.
    t.click_review_button("native-chart-review-cancel");
    EXPECT_FALSE(t.state().review);
    EXPECT_TRUE(t.w.sent.empty());
}

TEST(ChartTradingView, TheLinesTakeANewThemesColoursAtTheNextDraw)
{
    Trading t(100.0, { aapl_order("sell", core::OrderSide::Sell, "LIMIT", 10, 150.0) });
    auto const colours_of = [&](kit::ThemePreset preset) {
        return native_chart::preset_candle_colors(static_cast<std::uint8_t>(preset));
    };
    // A classic preset whose up colour differs from the one in use.
    kit::testing::ThemeGuard guard;
    kit::set_classic_themes(true);
    auto const now = kit::active_theme_preset(t.w.t.app());
    auto const next = kit::ThemePreset::Dracula;
    ASSERT_NE(colours_of(now).first, colours_of(next).first) << "the two presets must differ to tell";
    kit::set_theme_preset(next, t.w.t.app());
    t.draw();
    auto const [up, down] = colours_of(next);
    ASSERT_EQ(t.state().lines.size(), 2u);
    EXPECT_EQ(t.state().lines[0].line.color, down) << "the sell order";
    EXPECT_EQ(t.state().lines[1].line.color, up) << "the position";
    EXPECT_EQ(t.state().built_preset, static_cast<std::uint8_t>(next));
}

TEST(ChartTradingView, WithPreviewSkippedExitsAndSmallTradesGoAtOnceAndALargeOneIsStillReviewed)
{
    Trading t(100.0);
    auto defaults = storage::prefs_order_defaults(t.w.prefs);
    defaults.skip_preview = true;
    defaults.review_above = 20000;
    storage::set_order_defaults_unsaved(defaults, t.w.prefs);
    t.w.view.update(
        t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.trading->prefs = &t.w.prefs; });

    // The position's take-profit chip dragged up above the last price: an exit is never reviewed.
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const chip_x = pane.left + pane.width - 64 + 13;
    t.w.t.mouse_down(*t.w.window, t.point(120, chip_x));
    t.w.t.mouse_move(*t.w.window, t.point(139.5, chip_x), gui::MouseButton::Left);
    t.w.t.mouse_up(*t.w.window, t.point(139.5, chip_x));
    EXPECT_TRUE(t.state().notes.empty()) << t.state().notes.front();
    t.draw();
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 1u);
    EXPECT_EQ(t.placed()[0].type, "LIMIT");
    EXPECT_EQ(t.placed()[0].time_in_force, "GTC");

    // Reversing at the last price of 139 trades 27,800: reviewed. Closing trades 13,900: sent.
    t.act(trade_action::ReversePosition {});
    EXPECT_TRUE(t.state().review);
    t.press("escape");
    t.act(trade_action::ClosePosition {});
    EXPECT_FALSE(t.state().review);
    ASSERT_EQ(t.placed().size(), 2u);
    EXPECT_EQ(t.placed()[1].type, "MARKET");
    EXPECT_EQ(t.placed()[1].qty, "100");
}

TEST(ChartTradingView, AnEntryMovedWithItsHeldExitsHoldsTheSymbolUntilItsReplaceIsAnswered)
{
    Trading t(std::nullopt, held_bracket(110.0, 130.0, 100.0));
    auto const answer = [&](net::NetEvent const& event) {
        t.w.view.update(t.w.t.app(),
            [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { apply_chart_order_outcome(v, event, cx); });
        t.draw();
    };
    auto const move_up = [&] {
        t.act(trade_action::MoveWithArrowKeys { OrderLineRef { "e", true } });
        t.press("shift-up");
        t.press("enter");
    };
    auto const replace_id = [&] {
        std::uint64_t id = 0;
        for (auto const& command : t.w.sent)
            if (auto const* replace = std::get_if<net::command::ReplaceOrder>(&command))
                id = replace->request_id;
        return id;
    };
    move_up();
    ASSERT_TRUE(t.state().review);
    EXPECT_EQ(t.state().review->detail, "Move BUY 100 AAPL Lmt to 110.10. Its 2 held exits move with it.");
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.replaced().size(), 1u) << "the exits wait for the entry's replace";
    EXPECT_EQ(t.replaced()[0].price, "110.10");
    EXPECT_EQ(symbol_busy_label("AAPL"), "the order and its exits being moved");

    // Accepted: both exits follow by the same distance, and the symbol is free again.
    answer(net::event::OrderReplaced { replace_id(), true, "e", std::nullopt });
    ASSERT_EQ(t.replaced().size(), 3u);
    EXPECT_EQ(t.replaced()[1].price, "130.10");
    EXPECT_EQ(t.replaced()[2].stop_price, "100.10");
    EXPECT_FALSE(symbol_busy_label("AAPL"));
    EXPECT_TRUE(t.state().ops.empty());

    // Refused: the exits stay and the user is told.
    move_up();
    t.w.t.advance_clock(350ms);
    t.press("enter");
    ASSERT_EQ(t.replaced().size(), 4u);
    t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        apply_chart_order_outcome(v, net::event::OrderReplaced { replace_id(), false, std::nullopt, "Too late" }, cx);
    });
    ASSERT_FALSE(t.state().notes.empty());
    EXPECT_EQ(t.state().notes.back(), "The order didn't move, so its exits stayed where they were.");
    t.draw();
    EXPECT_EQ(t.replaced().size(), 4u);
    EXPECT_FALSE(symbol_busy_label("AAPL"));
}

// What the chart told the workspace: its exit clicks and its staged orders.
struct ChartEvents {
    explicit ChartEvents(Widget& w)
        : subscription(w.t.app().subscribe(
            w.view, [this](gui::Entity<NativeChartView>, native_chart::NativeChartEvent const& event, gui::App&) {
                if (auto const* exit = std::get_if<native_chart::NativeChartExitClick>(&event))
                    exits.push_back(*exit);
                else if (auto const* intent = std::get_if<order_ticket::TicketIntent>(&event))
                    staged.push_back(std::get<order_ticket::intent::StageOrder>(*intent));
            }))
    {
    }
    std::vector<native_chart::NativeChartExitClick> exits;
    std::vector<order_ticket::intent::StageOrder> staged;
    gui::Subscription subscription;
};

// An order ticket shown docked: the state in which charts take Shift and Alt clicks as exits.
gui::Entity<order_ticket::OrderTicket> open_docked_ticket(Trading& t)
{
    auto& app = t.w.t.app();
    auto ticket = order_ticket::new_order_ticket(
        order_ticket::TicketServices { app::NetworkPort(t.w.handle), net::subscription_handle_new(t.w.registry),
            { t.w.market, app.new_entity(app::new_balance_store()), t.positions, t.orders }, &t.w.prefs },
        *t.w.window, app);
    ticket.update(app, [](order_ticket::OrderTicket& ticket, gui::Context<order_ticket::OrderTicket>& cx) {
        order_ticket::set_ticket_shown(ticket, true, cx);
    });
    t.draw();
    return ticket;
}

TEST(ChartTicketClicks, ShiftSetsTheOpenTicketsStopLossAndAltItsTakeProfitAtThePriceUnderThePointer)
{
    Trading t(std::nullopt);
    ChartEvents events(t.w);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const at = t.point(125, pane.left + pane.width / 3);
    auto const held = [](bool shift, bool alt) {
        gui::Modifiers modifiers;
        modifiers.shift = shift;
        modifiers.alt = alt;
        return modifiers;
    };
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, held(true, false));
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, held(true, false));
    t.draw();
    EXPECT_TRUE(events.exits.empty()) << "no ticket open: the press goes to the chart";

    auto const ticket = open_docked_ticket(t);
    struct Case {
        bool shift;
        bool alt;
        std::optional<core::ExitKind> kind;
    };
    for (auto const& c : std::vector<Case> { { true, false, core::ExitKind::StopLoss },
             { false, true, core::ExitKind::TakeProfit }, { true, true, std::nullopt } }) {
        events.exits.clear();
        t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, held(c.shift, c.alt));
        t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, held(c.shift, c.alt));
        t.draw();
        ASSERT_EQ(events.exits.size(), c.kind ? 1u : 0u) << c.shift << c.alt;
        if (!c.kind)
            continue;
        EXPECT_EQ(events.exits[0].symbol, "AAPL");
        EXPECT_EQ(events.exits[0].kind, *c.kind);
        EXPECT_NEAR(events.exits[0].price, 125, 0.5);
    }
    EXPECT_FALSE(t.state().drag);
}

TEST(ChartTicketClicks, CtrlStagesALimitOrderAtTheClickedPriceOnItsSideOfTheLastPriceOnce)
{
    Trading t(std::nullopt);
    ChartEvents events(t.w);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    double const x = pane.left + pane.width / 3;
    gui::Modifiers ctrl;
    ctrl.control = true;
    struct Case {
        double price;
        core::OrderSide side;
    };
    // The last bar closes at 139.
    for (auto const& c : std::vector<Case> { { 125, core::OrderSide::Buy }, { 139.5, core::OrderSide::Sell } }) {
        events.staged.clear();
        t.w.t.click(*t.w.window, t.point(c.price, x), ctrl);
        t.draw();
        ASSERT_EQ(events.staged.size(), 1u) << c.price;
        auto const& order = events.staged[0];
        EXPECT_EQ(order.symbol, "AAPL");
        EXPECT_EQ(order.side, c.side);
        EXPECT_EQ(order.order_type, core::OrderType::Limit);
        ASSERT_TRUE(order.price);
        EXPECT_NEAR(*order.price, c.price, 0.5);
        EXPECT_DOUBLE_EQ(*order.price, std::round(*order.price * 100) / 100) << "on the tick";
        EXPECT_TRUE(order.may_route_to_entry);
    }
    // A double click stages once: its second press goes on to the chart.
    events.staged.clear();
    auto const at = t.point(125, x);
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.w.t.mouse_down(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.w.t.mouse_up(*t.w.window, at, gui::MouseButton::Left, ctrl);
    t.draw();
    EXPECT_EQ(events.staged.size(), 1u);
}

TEST(ChartTicketClicks, TheBusyNoteShowsWhatChartTradingWorksOnUntilItEnds)
{
    Trading t(std::nullopt, { aapl_order("w", core::OrderSide::Buy, "LIMIT", 10, 120) });
    auto const busy = [&] { return t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-busy-note")).has_value(); };
    EXPECT_FALSE(native_chart::chart_busy_note_text(t.w.primary()));
    EXPECT_FALSE(busy());
    set_symbol_busy_label("AAPL", t.state().owner, "the exits being paired");
    t.draw();
    EXPECT_EQ(native_chart::chart_busy_note_text(t.w.primary()), "Working on the exits being paired\u2026");
    EXPECT_TRUE(busy());
    take_symbol_busy_label("AAPL");
    t.draw();
    EXPECT_FALSE(native_chart::chart_busy_note_text(t.w.primary()));
    EXPECT_FALSE(busy());
    // Without a live order of the symbol on the chart, no note.
    set_symbol_busy_label("AAPL", t.state().owner, "the position to close");
    t.set_order_status("w", core::OrderStatus::Filled);
    EXPECT_FALSE(native_chart::chart_busy_note_text(t.w.primary()));
    take_symbol_busy_label("AAPL");
}

TEST(ChartTicketClicks, TheWheelOverAnOpenReviewDoesNotZoomAndAPanBegunBeforeItStops)
{
    Trading t(100.0);
    auto const pane = chart_pane(t.w.primary().chart->engine());
    auto const from = t.point(110, pane.left + pane.width / 3);
    t.w.t.mouse_down(*t.w.window, from);
    ASSERT_TRUE(t.w.primary().chart->engine().pointer.pressed) << "a pan begins";
    t.act(trade_action::ClosePosition {});
    ASSERT_TRUE(t.state().review);
    t.w.t.mouse_move(*t.w.window, { from.x + 60, from.y }, gui::MouseButton::Left);
    t.draw();
    EXPECT_FALSE(t.w.primary().chart->engine().pointer.pressed) << "the pan ends under the review";

    // Over the card the wheel is the card's; beside it the chart still zooms.
    auto const before = t.spacing();
    auto const card = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-trade-review"));
    ASSERT_TRUE(card);
    t.w.t.scroll_wheel(*t.w.window, card->center(), gui::ScrollDelta::pixels({ 0, -120 }));
    t.draw();
    EXPECT_EQ(t.spacing(), before);
    ASSERT_TRUE(t.state().review);
    t.w.t.scroll_wheel(*t.w.window, t.point(130, pane.left + 20), gui::ScrollDelta::pixels({ 0, -120 }));
    t.draw();
    EXPECT_NE(t.spacing(), before);
}

TEST(ChartTicketClicks, APressOutsideTheTradeMenuClosesIt)
{
    Trading t(100.0);
    auto const open_menu = [&] {
        t.w.view.update(t.w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
            open_chart_trade_menu(v, PositionLineRef {}, 400, 200, cx);
        });
        t.draw();
        ASSERT_TRUE(t.state().menu);
    };
    open_menu();
    auto const pane = chart_pane(t.w.primary().chart->engine());
    t.click(t.point(110, pane.left + 20), gui::MouseButton::Left);
    EXPECT_FALSE(t.state().menu) << "a press on the chart";
    EXPECT_FALSE(t.state().selected);

    open_menu();
    auto const toolbar = t.w.t.bounds(*t.w.window, gui::ElementId("native-chart-toolbar"));
    ASSERT_TRUE(toolbar);
    t.w.t.mouse_down(*t.w.window, toolbar->center());
    t.draw();
    EXPECT_FALSE(t.state().menu) << "a press off the chart";
}

} // namespace
} // namespace kovex::features::chart_trading
