/*
 * Sets up a chart widget with its own orders and positions stores and turns user gestures into
 * single calls for the tests. Gesture helpers such as press(), click() and act() end in draw(),
 * which refreshes the window and then has the widget answer, so the state read next is that of a
 * drawn frame. The helpers that read back orders filter w.sent by command type without clearing
 * it, so their results build up over a test in sending order. point() and spacing() translate
 * between chart units and what the window or the zoom shows.
 */
#include "chart_trading_fixture.h"

#include "chart_orders.h"

#include <kovex/features/native_chart/chart_layout_menu.h>
#include <kovex/features/native_chart/chart_shortcuts.h>

#include <gtest/gtest.h>

#include <chrono>

namespace kovex::features::chart_trading::testing {

using namespace std::chrono_literals;

// Takes no stop price: a STOP order is built with no limit, and its stop_price is set on the
// returned record.
core::OrderRecord aapl_order(
    std::string id, core::OrderSide side, std::string type, double qty, std::optional<double> limit)
{
    auto record = testing::order(std::move(id), side, std::move(type), qty, limit);
    record.symbol = "AAPL";
    return record;
}

// Every order is for 100 shares. With (110, 130, 100) the entry buys at 110, the profit target
// sells at 130 and the stop loss at 100.
std::vector<core::OrderRecord> held_bracket(double entry_price, double take_profit_price, double stop_price)
{
    auto entry = aapl_order("e", core::OrderSide::Buy, "LIMIT", 100, entry_price);
    auto take_profit = aapl_order("ctp", core::OrderSide::Sell, "LIMIT", 100, take_profit_price);
    auto stop = aapl_order("csl", core::OrderSide::Sell, "STOP", 100, std::nullopt);
    stop.stop_price = stop_price;
    // The shared list id and the roles tie the three orders together as one bracket.
    entry.list_id = take_profit.list_id = stop.list_id = "bracket";
    entry.advanced_order_role = core::AdvancedOrderRole::Entry;
    take_profit.advanced_order_role = core::AdvancedOrderRole::ProfitTarget;
    stop.advanced_order_role = core::AdvancedOrderRole::StopLoss;
    // The entry keeps the default status New; only the exits are held.
    take_profit.status = stop.status = core::OrderStatus::Held;
    return { entry, take_profit, stop };
}

// Without a position quantity the positions store stays empty. With one, the position is held at
// an average price of 120, which is where the tests look for its line.
Trading::Trading(std::optional<double> position_quantity, std::vector<core::OrderRecord> working)
{
    // Comes first, because the focus call below dereferences the window.
    w.open();
    auto& app = w.t.app();
    orders = app.new_entity<app::OrdersStore>([&](auto&) {
        auto store = app::new_orders_store();
        store.orders = std::move(working);
        // Both stores are marked as having their snapshot, so an empty one means no orders or no
        // position, not data still to come.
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
    // Focus goes to the chart so that keys sent by press() have a target.
    w.view.update(app, [&](NativeChartView& v, gui::Context<NativeChartView>&) { v.focus.focus(*w.window); });
    draw();
}

// A reference to the live state: what a test wants to compare later has to be copied before the
// next action.
ChartTradingState const& Trading::state()
{
    return *w.primary().trading;
}

void Trading::draw()
{
    w.window->refresh();
    w.answer();
}

void Trading::press(std::string_view keys)
{
    w.t.press(*w.window, keys);
    draw();
}

// Calls the shortcut handler by id, past the key bindings. The result tells whether the handler
// took it; false leaves the key to others.
bool Trading::shortcut(std::string_view id)
{
    bool const handled = w.view.update(w.t.app(), [&](NativeChartView& v, gui::Context<NativeChartView>& cx) {
        return native_chart::handle_native_chart_shortcut(v, id, *w.window, cx);
    });
    draw();
    return handled;
}

std::vector<std::string> Trading::menu_labels()
{
    std::vector<std::string> labels;
    if (state().menu)
        for (auto const& item : state().menu->items)
            labels.push_back(item.label);
    return labels;
}

// Edits the store directly, as a change from outside the chart would. An unknown id changes no
// order but still notifies.
void Trading::set_order_status(std::string_view id, core::OrderStatus status)
{
    orders.update(w.t.app(), [&](app::OrdersStore& store, gui::Context<app::OrdersStore>& cx) {
        for (auto& order : store.orders)
            if (order.id == id)
                order.status = status;
        cx.notify();
    });
    draw();
}

// Runs through the whole list, so a later order replaces the id of an earlier one. Advanced orders
// are another command type and don't count.
std::uint64_t Trading::last_placed_id()
{
    std::uint64_t id = 0;
    for (auto const& command : w.sent)
        if (auto const* place = std::get_if<net::command::PlaceOrder>(&command))
            id = place->request_id;
    return id;
}

std::vector<core::PlaceOrdRequest> Trading::placed()
{
    std::vector<core::PlaceOrdRequest> out;
    for (auto const& command : w.sent)
        if (auto const* place = std::get_if<net::command::PlaceOrder>(&command))
            out.push_back(place->order);
    return out;
}

std::vector<std::string> Trading::cancelled()
{
    std::vector<std::string> out;
    for (auto const& command : w.sent)
        if (auto const* cancel = std::get_if<net::command::CancelOrder>(&command))
            out.push_back(cancel->order.id);
    return out;
}

gui::Entity<NativeChartView> Trading::second_cell()
{
    w.view.update(w.t.app(),
        [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { native_chart::select_cell_layout(v, 1, cx); });
    draw();
    EXPECT_EQ(w.primary().cells.size(), 1u);
    // The expectation above doesn't stop the test, so at() throws here if the split made no cell.
    return w.primary().cells.at(0);
}

void Trading::click_review_button(char const* id)
{
    w.t.advance_clock(350ms);
    w.t.click(*w.window, gui::ElementId(id));
    draw();
}

double Trading::spacing()
{
    auto const& engine = w.primary().chart->engine();
    // During a zoom's motion bar_spacing is still on its way, so the target is read; tests can
    // compare at once without waiting for the motion.
    return engine.motion.running ? engine.motion.target_spacing : engine.bar_spacing;
}

// Needs a drawn chart body and a price the pane can place, since both results are dereferenced.
// With the body at x 10 and a zoom of 2, chart x 100 becomes window x 210.
gui::Point<gui::Pixels> Trading::point(double price, double x)
{
    auto const pane = chart_pane(w.primary().chart->engine());
    auto const y = price_to_y(pane, price);
    auto const body = w.t.bounds(*w.window, gui::ElementId("native-chart-body"));
    float const zoom = native_chart::effective_canvas_zoom(w.primary().canvas->zoom);
    return { body->origin.x + static_cast<float>(x) * zoom, body->origin.y + static_cast<float>(*y) * zoom };
}

void Trading::click(gui::Point<gui::Pixels> at, gui::MouseButton button)
{
    w.t.mouse_down(*w.window, at, button);
    w.t.mouse_up(*w.window, at, button);
    draw();
}

void Trading::act_before_drawing(ChartTradeAction const& action)
{
    w.view.update(w.t.app(),
        [&](NativeChartView& v, gui::Context<NativeChartView>& cx) { handle_chart_trade_action(v, action, cx); });
}

void Trading::act(ChartTradeAction const& action)
{
    act_before_drawing(action);
    draw();
}

// A line without a label gives an empty string, so the indexes match those of state().lines.
std::vector<std::string> Trading::line_labels()
{
    std::vector<std::string> out;
    for (auto const& line : state().lines)
        out.push_back(line.line.label.value_or(""));
    return out;
}

std::vector<net::command::PlaceAdvancedOrder> Trading::advanced()
{
    std::vector<net::command::PlaceAdvancedOrder> out;
    for (auto const& command : w.sent)
        if (auto const* place = std::get_if<net::command::PlaceAdvancedOrder>(&command))
            out.push_back(*place);
    return out;
}

std::vector<core::ReplaceOrdRequest> Trading::replaced()
{
    std::vector<core::ReplaceOrdRequest> out;
    for (auto const& command : w.sent)
        if (auto const* replace = std::get_if<net::command::ReplaceOrder>(&command))
            out.push_back(replace->request);
    return out;
}

} // namespace kovex::features::chart_trading::testing
