// The order history and the time and sales over the application state's stores, filled by the
// sandbox back end over real sockets: an order placed there shows in the blotter, the History tab
// pages the account's past orders, and the feed's prints fill the tape.
#include <kovex/features/order_history/order_history_view.h>
#include <kovex/features/time_and_sales/time_sales_view.h>

#include "sandbox_app.h"

#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kovex::features {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;

// Only a row of kind Plain counts, so a row of another kind that carries the same symbol does not
// end the wait for the placed order.
bool shows_order(order_history::OrdersTable const& table, std::string const& symbol)
{
    return std::any_of(table.rows.begin(), table.rows.end(),
        [&](auto const& row) { return row.symbol == symbol && row.kind == order_history::OrderRowKind::Plain; });
}

TEST(OrderHistorySandbox, APlacedOrderShowsAndTheHistoryTabPagesPastOrders)
{
    SandboxApp run;
    ASSERT_TRUE(run.sign_in());
    run.choose_account(live_account);
    auto const& state = run.read();
    order_history::OrderHistoryStores const stores { state.orders_store, state.order_history_store, nullptr };
    // The order goes out only after the account's first snapshot, so the blotter already has a
    // received list when the new order reaches it.
    ASSERT_TRUE(run.run_until([&] { return run.read(stores.orders).snapshot_received; }));

    auto& app = run.test.app();
    auto const view = order_history::new_order_history_view(
        app::NetworkPort(state.net), stores, core::system_clock(), run.window, app);
    auto& window = run.test.open_window({ 1000, 400 }, gui::AnyView(view));
    // The table is read from the view again at each call, because its rows change between one wait
    // and the next.
    auto const table = [&]() -> order_history::OrdersTable const& { return orders_table(view.read(app), app); };
    auto const draw = [&] {
        window.refresh();
        run.test.run_until_parked();
    };

    core::PlaceOrdRequest order;
    order.account_id = live_account;
    order.symbol = "QQQN";
    order.side = "BUY";
    order.type = "LIMIT";
    order.price = "1.00";
    order.qty = "5";
    order.time_in_force = "DAY";
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    // Each poll draws before it looks: changes in the store reach the rows with a frame, so
    // checking without drawing could miss an order that has already arrived.
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return shows_order(table(), "QQQN");
    })) << "the placed order in the Recent tab";

    view.update(app, [](auto& v, auto& cx) { set_order_history_tab(v, order_history::OrderHistoryTab::History, cx); });
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return run.read(stores.history).loaded;
    })) << "the first history page";
    // The wait ends on the loaded flag alone, so the error is checked apart from it.
    EXPECT_FALSE(run.read(stores.history).error);
    EXPECT_FALSE(table().rows.empty()) << "the account's past orders";
    // The window closes and its pending work runs while the view, the stores and the sandbox are
    // still in scope.
    app.close_window(window);
    run.test.run_until_parked();
}

TEST(OrderHistorySandbox, TheFeedsPrintsFillTheTape)
{
    SandboxApp run;
    ASSERT_TRUE(run.sign_in());
    auto& app = run.test.app();
    auto const tape = time_and_sales::new_time_sales_view(
        { "KVXA", net::subscription_handle_new(run.read().subscriptions), run.read().dom_store, nullptr, std::nullopt },
        run.window, app);
    auto const rows = [&] { return time_and_sales::time_sales_table(tape.read(app), app).rows.size(); };
    // At most 20 feed steps are posted, fewer once three rows are there. The inner wait's result
    // is ignored, so a step that brings no print is no failure; after the first row it returns at
    // once.
    for (int step = 0; step < 20 && rows() < 3; ++step) {
        run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        run.run_until([&] { return rows() > 0; });
    }
    // This must be an ASSERT: it leaves the test when the tape is empty, and front() below needs
    // at least one row.
    ASSERT_GE(rows(), 1U) << "prints of the subscribed symbol reach the tape";
    auto const& first = time_and_sales::time_sales_table(tape.read(app), app).rows.front();
    EXPECT_GT(first.price, 0);
    EXPECT_FALSE(first.time.empty());
}

} // namespace
} // namespace kovex::features
