// The application state against the sandbox back end over real sockets: signed in, an account
// chosen, three symbols subscribed, the stores fill from the pump, and a marketable order's fill
// is notified.
#include "sandbox_app.h"

#include <kovex/app/stores/market_store.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/app/stores/positions_store.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace kovex::app {
namespace {

using testing::live_account;
using testing::SandboxApp;

TEST(AppSandbox, SignsInStreamsTheAccountAndNotifiesAFill)
{
    SandboxApp run;
    ASSERT_TRUE(run.sign_in());

    // Away to the simulated account and back: the live account's data must end up in the stores.
    auto const sim = std::find_if(run.read().accounts.begin(), run.read().accounts.end(),
        [](core::AccountListEntry const& entry) { return entry.is_sim; });
    ASSERT_NE(sim, run.read().accounts.end());
    run.choose_account(sim->id);
    ASSERT_TRUE(run.run_until([&] { return run.read(run.read().positions_store).snapshot_received; }));
    run.choose_account(live_account);
    EXPECT_EQ(run.read().selected_account, live_account);

    auto const handle = net::subscription_handle_new(run.read().subscriptions);
    net::subscription_replace(handle, { { "KVXA", 0, 1, 0, 0 }, { "BRKT", 0, 1, 0, 0 }, { "QQQN", 0, 1, 0, 0 } });
    ASSERT_TRUE(run.run_until([&] {
        auto const& market = run.read(run.read().market_store);
        auto const& positions = run.read(run.read().positions_store);
        return market_store_quote(market, "KVXA") && market_store_quote(market, "BRKT")
            && market_store_quote(market, "QQQN") && positions.positions.contains("KVXA")
            && run.read(run.read().orders_store).snapshot_received;
    })) << "quotes, the live account's positions and its orders";

    core::PlaceOrdRequest order;
    order.account_id = live_account;
    order.symbol = "KVXA";
    order.side = "BUY";
    order.type = "MARKET";
    order.qty = "1";
    order.time_in_force = "DAY";
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    auto filled = [&] {
        for (auto const& pending : run.read().pending_notifications)
            if (pending.notification.message.value_or("").starts_with("BUY 1 KVXA filled @ $"))
                return true;
        return false;
    };
    ASSERT_TRUE(run.run_until(filled));
    EXPECT_TRUE(run.run_until([&] {
        auto const position = position_for_symbol(run.read(run.read().positions_store), "KVXA");
        return position && position->quantity == 101;
    })) << "the fill moved the position";
}

} // namespace
} // namespace kovex::app
