// The order entry against the sandbox back end over real sockets: three staged rows sent as
// Blast all are previewed, confirmed and placed there as three orders, each once.
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_sending.h>
#include <kovex/features/order_entry/entry_view.h>

#include "../shared/order_answer_routing.h"
#include "sandbox_app.h"

#include <kovex/app/stores/orders_store.h>
#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace kovex::features::order_entry {
namespace {

using namespace std::chrono_literals;
using app::testing::live_account;
using app::testing::SandboxApp;

// The demo account does not hold it, so its orders are the test's alone.
constexpr char const* symbol = "QQQN";

using features::testing::orders_posted;
using features::testing::RoutingMainView;

TEST(EntrySandbox, ABlastAllOfThreeRowsPlacesThreeOrdersOnceEach)
{
    auto main_view = std::make_shared<RoutingMainView>();
    SandboxApp run([&](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view = [view = main_view](app::AppState const&, gui::App&) { return view; };
    });
    ASSERT_TRUE(run.sign_in());
    run.choose_account(live_account);
    auto const& state = run.read();
    ASSERT_TRUE(run.run_until([&] {
        return run.read(state.positions_store).snapshot_received && run.read(state.orders_store).snapshot_received;
    })) << "no positions or orders";

    auto& app = run.test.app();
    auto view = new_order_entry_view(
        EntryServices { app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
            { state.market_store, state.positions_store, state.balance_store }, nullptr, app::entry_panel::Dock { 7 } },
        run.window, app);
    main_view->route = [&view](gui::App& a, net::NetEvent const& answer) {
        view.update(
            a, [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { handle_entry_send_event(v, answer, cx); });
    };
    auto const act = [&](auto fn) {
        view.update(app, [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { fn(v, cx); });
        run.test.run_until_parked();
    };

    // Three day limit buys resting under the ask.
    auto const quote = run.sandbox.get(std::string("/__sandbox/quote/") + symbol).json();
    double const ask = quote["ask"].get<double>();
    act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        set_entry_account(v, std::string(live_account), cx);
        for (int cents : { 5, 10, 15 }) {
            EntryHandover handover;
            handover.symbol = symbol;
            handover.quantity = 1;
            handover.price = std::round((ask - cents / 100.0) * 100) / 100;
            handover.order_type = core::OrderType::Limit;
            ASSERT_FALSE(add_entry_order(v, handover, cx));
        }
    });
    ASSERT_EQ(view.read(app).grouping, core::Grouping::BlastAll);
    auto const before = orders_posted(run.sandbox);

    act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { open_entry_review(v, cx); });
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Review>(view.read(app).stage); }))
        << "the three previews come back";
    run.test.advance_clock(300ms);
    act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { confirm_entry_send(v, cx); });
    ASSERT_TRUE(std::holds_alternative<stage::SendingBatch>(view.read(app).stage)
        || std::holds_alternative<stage::Editing>(view.read(app).stage));
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Editing>(view.read(app).stage); }))
        << "the three answers come back";

    EXPECT_TRUE(view.read(app).rows.empty()) << "every row went in";
    EXPECT_FALSE(view.read(app).notice);
    EXPECT_EQ(orders_posted(run.sandbox), before + 3);
    ASSERT_TRUE(run.run_until([&] {
        std::size_t working = 0;
        for (auto const& order : run.read(state.orders_store).orders)
            if (order.symbol == symbol)
                ++working;
        return working == 3;
    })) << "the three orders work at the broker";
}

} // namespace
} // namespace kovex::features::order_entry
