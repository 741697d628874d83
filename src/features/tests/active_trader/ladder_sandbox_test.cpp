// The active trader over the application state's stores, filled by the sandbox back end over
// real sockets: the ladder shows the sandbox's book with a working order at its level, and
// dragging that order's chip to another row replaces it there once.
#include <kovex/features/active_trader/active_trader_view.h>

#include "sandbox_app.h"

#include <kovex/core/format.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace kovex::features::active_trader {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;

TEST(LadderSandbox, ShowsTheBookAndItsOrderAndADragReplacesTheOrderOnce)
{
    SandboxApp run;
    ASSERT_TRUE(run.sign_in());
    run.choose_account(live_account);
    auto const& state = run.read();
    ActiveTraderStores const stores { state.market_store, state.dom_store, state.orders_store, state.positions_store };
    ASSERT_TRUE(run.run_until(
        [&] { return run.read(stores.orders).snapshot_received && run.read(stores.positions).snapshot_received; }));
    auto& app = run.test.app();
    auto const ladder = new_active_trader_view(ActiveTraderSetup { "KVXA", app::NetworkPort(state.net),
                                                   net::subscription_handle_new(state.subscriptions), stores, false },
        run.window, app);
    auto& window = run.test.open_window({ 520, 1400 }, gui::AnyView(ladder));
    auto const draw = [&] {
        window.refresh();
        run.test.run_until_parked();
    };
    ASSERT_TRUE(run.run_until([&] {
        draw();
        auto const* book = app::find_symbol(run.read(stores.dom).ladders, "KVXA");
        return ladder.read(app).ladder_top && book && !book->levels.empty();
    })) << "a last trade and the sandbox's book";
    auto const quote = ladder_quote(ladder.read(app), app);
    ASSERT_TRUE(quote && quote->quote.bid);
    auto const bid = price_cents(*quote->quote.bid);
    auto const& levels = app::find_symbol(run.read(stores.dom).ladders, "KVXA")->levels;
    ASSERT_TRUE(levels.contains(bid));
    EXPECT_TRUE(run.test.bounds(window, gui::ElementId("at-bid", static_cast<std::uint64_t>(bid))))
        << "the best bid's row is drawn";

    auto const from = bid - 5;
    auto const to = bid - 9;
    core::PlaceOrdRequest order;
    order.account_id = live_account;
    order.symbol = "KVXA";
    order.side = "BUY";
    order.type = "LIMIT";
    order.price = core::format_opt_fixed(cents_price(from), 2);
    order.qty = "5";
    order.time_in_force = "DAY";
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    std::string const from_chip = "at-ord-BUY-" + std::to_string(from);
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return run.test.bounds(window, gui::ElementId(from_chip)).has_value();
    })) << "the working order's chip at its level";

    ladder.update(app, [](ActiveTraderView& v, gui::Context<ActiveTraderView>& cx) {
        v.auto_send = true;
        v.following = false;
        cx.notify();
    });
    draw();
    auto const chip = run.test.bounds(window, gui::ElementId(from_chip));
    auto const target = run.test.bounds(window, gui::ElementId("at-row-" + std::to_string(to)));
    ASSERT_TRUE(chip && target);
    gui::Point<gui::Pixels> const start { chip->origin.x + chip->size.width / 2,
        chip->origin.y + chip->size.height / 2 };
    gui::Point<gui::Pixels> const end { start.x, target->origin.y + target->size.height / 2 };
    run.test.mouse_down(window, start);
    run.test.mouse_move(window, { start.x, start.y + 6 }, gui::MouseButton::Left);
    run.test.mouse_move(window, end, gui::MouseButton::Left);
    run.test.mouse_up(window, end);

    auto const working_at = [&](std::int64_t cents) {
        auto const levels = working_order_levels(working_orders(ladder.read(app), app));
        auto const found = levels.buy.find(cents);
        return found == levels.buy.end() ? 0.0 : found->second;
    };
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return working_at(to) > 0 && working_at(from) == 0;
    })) << "the order rests at the row it was dropped on"
        << [&] {
               std::string seen = std::to_string(from) + "->" + std::to_string(to) + " ";
               for (auto const& o : run.read(stores.orders).orders)
                   seen += o.id + ":" + std::to_string(static_cast<int>(o.status)) + "@"
                       + std::to_string(o.limit_price.value_or(0)) + " " + o.cl_ord_id.value_or("") + "/"
                       + o.orig_cl_ord_id.value_or("") + " q" + std::to_string(o.quantity) + " ";
               return seen;
           }();
    for (int i = 0; i < 20; ++i) {
        run.test.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    draw();
    EXPECT_EQ(working_at(to), 5) << "replaced once, not doubled";
    EXPECT_TRUE(run.test.bounds(window, gui::ElementId("at-ord-BUY-" + std::to_string(to))));
    app.close_window(window);
    run.test.run_until_parked();
}

} // namespace
} // namespace kovex::features::active_trader
