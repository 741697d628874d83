// The positions widget over the application state's stores, filled by the sandbox back end over
// real sockets: a market order filled there becomes a row of the table, whose profit and loss
// follows the price feed.
#include <kovex/features/positions/positions_view.h>

#include "../shared/drawn_text.h"
#include "kit_harness.h"
#include "sandbox_app.h"

#include <kovex/core/format.h>
#include <kovex/features/positions/positions_table.h>
#include <kovex/net/subscriptions.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>

namespace kovex::features::positions {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;

// The demo account holds KVXA and BRKT; this one it does not.
constexpr char const* bought = "QQQN";

std::optional<PositionRow> row_of(PositionsTable const& table, std::string const& symbol)
{
    for (auto const& row : table.rows)
        if (row.position && row.position->symbol == symbol)
            return row;
    return std::nullopt;
}

TEST(PositionsSandbox, AFilledMarketOrderBecomesARowThatFollowsTheFeed)
{
    SandboxApp run;
    kit::testing::ThemeGuard theme;
    kit::testing::load_fonts_and_icons(run.test);
    ASSERT_TRUE(run.sign_in());
    run.choose_account(live_account);
    auto const& state = run.read();
    PositionsStores const stores { state.positions_store, state.orders_store, state.market_store, nullptr };
    ASSERT_TRUE(run.run_until(
        [&] { return run.read(stores.positions).snapshot_received && run.read(stores.orders).snapshot_received; }));

    auto& app = run.test.app();
    auto const view
        = new_positions_view(app, net::subscription_handle_new(run.read().subscriptions), stores, core::system_clock());
    auto& window = run.test.open_window({ 1000, 400 }, gui::AnyView(view));
    auto const table = [&]() -> PositionsTable const& { return positions_table(view.read(app), app); };
    ASSERT_TRUE(run.run_until([&] { return row_of(table(), "KVXA") && !table().loading; }));
    ASSERT_FALSE(row_of(table(), bought));

    core::PlaceOrdRequest order;
    order.account_id = live_account;
    order.symbol = bought;
    order.side = "BUY";
    order.type = "MARKET";
    order.qty = "10";
    order.time_in_force = "DAY";
    auto const sent = std::chrono::steady_clock::now();
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    ASSERT_TRUE(run.run_until([&] { return row_of(table(), bought).has_value(); })) << "the fill's position";
    auto const shown = std::chrono::steady_clock::now() - sent;
    std::cout << "positions sandbox: fill to row in " << std::chrono::duration<double, std::milli>(shown).count()
              << " ms\n";
    RecordProperty(
        "fill_to_row_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()));
    EXPECT_EQ(row_of(table(), bought)->quantity, 10);
    EXPECT_TRUE(run.run_until([&] { return row_of(table(), bought)->pnl_open.has_value(); }))
        << "the quote of the new symbol is subscribed and prices the row";

    // The feed moves a step at a time, each step's prints reaching the store, until the price,
    // and with it the P&L, has moved.
    auto const first = *row_of(table(), bought)->pnl_open;
    auto const stamp = [&] { return app::quote_stamps(run.read(stores.market), std::array { std::string(bought) }); };
    bool moved = false;
    for (int step = 0; step < 20 && !moved; ++step) {
        auto const before = stamp();
        run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        ASSERT_TRUE(run.run_until([&] { return stamp() != before; })) << "the step's quote";
        run.test.run_until_parked();
        moved = *row_of(table(), bought)->pnl_open != first;
    }
    ASSERT_TRUE(moved) << "the open P&L follows the feed";
    run.test.run_until_parked();
    auto const row = row_of(table(), bought);
    EXPECT_TRUE(features::testing::drew_text(window, app, core::format_opt_grouped_signed(row->pnl_open, 2)));

    app.close_window(window);
    run.test.run_until_parked();
}

} // namespace
} // namespace kovex::features::positions
