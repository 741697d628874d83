// The active trader over the application state's stores, filled by the sandbox back end over
// real sockets: the ladder shows the sandbox's book with a working order at its level, and
// dragging that order's chip to another row replaces it there once. Cancel all over a working
// bracket and a working OCO cancels each group once and says so in one notice.
#include <kovex/features/active_trader/active_trader_view.h>

#include "kit_harness.h"
#include "sandbox_app.h"

#include "../shared/order_answer_routing.h"

#include <kovex/core/format.h>
#include <kovex/core/linked_orders/advanced_order.h>
#include <kovex/kit/prim/notification.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/test.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kovex::features::active_trader {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;

// Signed in to the live account, its orders and positions loaded: the stores a ladder reads.
std::optional<ActiveTraderStores> loaded_stores(SandboxApp& run)
{
    // Failures come back as nullopt because gtest's ASSERT macros cannot be used in a function
    // that returns a value; the caller asserts on the result instead.
    if (!run.sign_in())
        return std::nullopt;
    run.choose_account(live_account);
    auto const& state = run.read();
    ActiveTraderStores const stores { state.market_store, state.dom_store, state.orders_store, state.positions_store };
    // Both snapshots are awaited, since orders and positions can arrive in either order and a
    // ladder built on these stores reads both.
    if (!run.run_until(
            [&] { return run.read(stores.orders).snapshot_received && run.read(stores.positions).snapshot_received; }))
        return std::nullopt;
    return stores;
}

// Places a buy order through the back end, waits for its chip, drags the chip four cents down with
// real mouse events and checks that the quantity moved exactly once.
TEST(LadderSandbox, ShowsTheBookAndItsOrderAndADragReplacesTheOrderOnce)
{
    SandboxApp run;
    auto const loaded = loaded_stores(run);
    ASSERT_TRUE(loaded) << "signed in, orders and positions loaded";
    auto const& stores = *loaded;
    auto const& state = run.read();
    auto& app = run.test.app();
    auto const ladder = new_active_trader_view(ActiveTraderSetup { "KVXA", app::NetworkPort(state.net),
                                                   net::subscription_handle_new(state.subscriptions), stores, false },
        run.window, app);
    // The ladder is drawn in a tall window of its own, because bounds are found only for rows that
    // are drawn and the drag needs the one nine cents under the bid.
    auto& window = run.test.open_window({ 520, 1400 }, gui::AnyView(ladder));
    auto const draw = [&] {
        window.refresh();
        run.test.run_until_parked();
    };
    // Each poll draws first, so the view has taken in what the sockets brought. The anchored top
    // and the book are separate conditions because a last trade and book levels may arrive at
    // different times.
    ASSERT_TRUE(run.run_until([&] {
        draw();
        auto const* book = app::find_symbol(run.read(stores.dom).ladders, "KVXA");
        return ladder.read(app).ladder_top && book && !book->levels.empty();
    })) << "a last trade and the sandbox's book";
    auto const quote = ladder_quote(ladder.read(app), app);
    ASSERT_TRUE(quote && quote->quote.bid);
    // Book levels and element ids are keyed by whole cents, so the bid is rounded to them once:
    // 100.00 becomes 10000.
    auto const bid = price_cents(*quote->quote.bid);
    auto const& levels = app::find_symbol(run.read(stores.dom).ladders, "KVXA")->levels;
    ASSERT_TRUE(levels.contains(bid));
    EXPECT_TRUE(run.test.bounds(window, gui::ElementId("at-bid", static_cast<std::uint64_t>(bid))))
        << "the best bid's row is drawn";

    // Both prices lie under the best bid, so the buy order rests instead of trading, before and
    // after the move. With a bid of 10000 it goes from 9995 to 9991, that is from $99.95 to
    // $99.91.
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
    // Sent past the view, so the chip can appear only once the order has come back from the
    // sandbox through the orders store.
    run.send(net::command::PlaceOrder { order, net::next_request_id() });
    std::string const from_chip = "at-ord-BUY-" + std::to_string(from);
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return run.test.bounds(window, gui::ElementId(from_chip)).has_value();
    })) << "the working order's chip at its level";

    // With following off a new trade does not recentre the rows, which would move the target away
    // from the point measured below. With auto_send on, the test expects the drop itself to
    // replace the order, with no step in between.
    ladder.update(app, [](ActiveTraderView& v, gui::Context<ActiveTraderView>& cx) {
        v.auto_send = true;
        v.following = false;
        cx.notify();
    });
    draw();
    // Measured after the draw above, so the points belong to the layout the mouse events will hit.
    auto const chip = run.test.bounds(window, gui::ElementId(from_chip));
    auto const target = run.test.bounds(window, gui::ElementId("at-row-" + std::to_string(to)));
    ASSERT_TRUE(chip && target);
    gui::Point<gui::Pixels> const start { chip->origin.x + chip->size.width / 2,
        chip->origin.y + chip->size.height / 2 };
    gui::Point<gui::Pixels> const end { start.x, target->origin.y + target->size.height / 2 };
    run.test.mouse_down(window, start);
    // The pointer first moves 6 pixels with the button held and only then jumps to the target row,
    // so the drag can begin near the chip it was pressed on.
    run.test.mouse_move(window, { start.x, start.y + 6 }, gui::MouseButton::Left);
    run.test.mouse_move(window, end, gui::MouseButton::Left);
    run.test.mouse_up(window, end);

    // Sums what remains of the buy orders at a price, as the ladder itself counts them. A level
    // without orders is missing from the map and reads as 0.
    auto const working_at = [&](std::int64_t cents) {
        auto const levels = working_order_levels(working_orders(ladder.read(app), app));
        auto const found = levels.buy.find(cents);
        return found == levels.buy.end() ? 0.0 : found->second;
    };
    // Waits for both halves of the replace: quantity at the new row and none left at the old one.
    // Checking only the new row would accept a state where both orders still work.
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return working_at(to) > 0 && working_at(from) == 0;
    })) << "the order rests at the row it was dropped on"
        << [&] {
               // Built only when the assertion fails. The cl_ord_id/orig_cl_ord_id pair of each
               // order shows which one replaced which.
               std::string seen = std::to_string(from) + "->" + std::to_string(to) + " ";
               for (auto const& o : run.read(stores.orders).orders)
                   seen += o.id + ":" + std::to_string(static_cast<int>(o.status)) + "@"
                       + std::to_string(o.limit_price.value_or(0)) + " " + o.cl_ord_id.value_or("") + "/"
                       + o.orig_cl_ord_id.value_or("") + " q" + std::to_string(o.quantity) + " ";
               return seen;
           }();
    // Keeps handling events for at least 200 ms more, so a second replace or a duplicate order has
    // time to arrive. Without this the check below could pass too early; two orders of 5 at the
    // row would read 10.
    for (int i = 0; i < 20; ++i) {
        run.test.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    draw();
    EXPECT_EQ(working_at(to), 5) << "replaced once, not doubled";
    EXPECT_TRUE(run.test.bounds(window, gui::ElementId("at-ord-BUY-" + std::to_string(to))));
    // The window is closed and the pending work run while the ladder and the application still
    // exist.
    app.close_window(window);
    run.test.run_until_parked();
}

// Places two linked groups, presses the cancel button once, then compares three views of the
// outcome: the notices in the window, the requests the sandbox received and the final state of its
// orders.
TEST(LadderSandbox, CancelAllOverABracketAndAnOcoCancelsEachGroupOnceWithOneNotice)
{
    // Created before the application because the options callback hands it over during start-up;
    // its route is filled in later, once there is a ladder to pass answers to.
    auto main_view = std::make_shared<features::testing::RoutingMainView>();
    SandboxApp run([&](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view = [view = main_view](app::AppState const&, gui::App&) { return view; };
    });
    auto const loaded = loaded_stores(run);
    ASSERT_TRUE(loaded) << "signed in, orders and positions loaded";
    auto const& stores = *loaded;
    auto const& state = run.read();
    auto& app = run.test.app();
    // Empty until the window exists, since the view is built with that window; the callback draws
    // a div meanwhile. The window is rooted so that notices have a list to land in.
    std::optional<gui::Entity<ActiveTraderView>> ladder;
    auto& window = kit::testing::open_rooted_window(run.test, { 520, 1000 }, [&](gui::Window&, gui::App&) {
        return ladder ? gui::AnyView(*ladder).into_element() : gui::AnyElement(gui::div());
    });
    ladder = new_active_trader_view(ActiveTraderSetup { "KVXA", app::NetworkPort(state.net),
                                        net::subscription_handle_new(state.subscriptions), stores, false },
        window, app);
    // Cancel answers reach the ladder only through this route, and the ladder needs them to put up
    // its notice.
    main_view->route = [&](gui::App& a, net::NetEvent const& answer) {
        ladder->update(a, [&](ActiveTraderView& v, auto& cx) { apply_ladder_cancel_answer(v, answer, cx); });
    };
    auto const draw = [&] {
        window.refresh();
        run.test.run_until_parked();
    };
    ASSERT_TRUE(run.run_until([&] {
        draw();
        auto const quote = ladder_quote(ladder->read(app), app);
        return quote && quote->quote.bid;
    })) << "a quote of KVXA";
    auto const bid = price_cents(*ladder_quote(ladder->read(app), app)->quote.bid);

    // Resting well away from the market: a bracket whose exits wait on its entry, and an OCO.
    auto const staged = [&](core::OrderSide side, core::OrderType type, std::int64_t cents) {
        core::StagedOrder order;
        order.symbol = "KVXA";
        order.quantity = 1;
        order.side = side;
        // A stop order gets the price as its stop price and a limit order as its limit price; the
        // other one stays unset.
        order.order_type = type;
        (type == core::OrderType::Stop ? order.stop_price : order.limit_price) = cents_price(cents);
        return order;
    };
    using core::OrderSide;
    using core::OrderType;
    // With a bid of 10000 the bracket is a buy at $97.00 with sells at $103.00 and, as a stop,
    // $94.00; the OCO sells at $104.00 or, as a stop, at $96.00.
    for (auto const& group : { core::LinkedGroup { core::Bracket { staged(OrderSide::Buy, OrderType::Limit, bid - 300),
                                   staged(OrderSide::Sell, OrderType::Limit, bid + 300),
                                   staged(OrderSide::Sell, OrderType::Stop, bid - 600) } },
             core::LinkedGroup { core::Oco { staged(OrderSide::Sell, OrderType::Limit, bid + 400),
                 staged(OrderSide::Sell, OrderType::Stop, bid - 400) } } })
        run.send(net::command::PlaceAdvancedOrder {
            core::build_advanced_order_wire(group, live_account, std::nullopt), net::next_request_id() });
    // Three bracket members and two of the OCO make five. The click has to wait for them, or the
    // cancel would cover fewer orders and the notice would give another count.
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return working_orders(ladder->read(app), app).size() == 5;
    })) << "the five members work";

    run.test.click(window, gui::ElementId("at-cancel-all"));
    auto const notices = [&] {
        std::vector<std::pair<std::string, std::optional<kit::NotificationKind>>> found;
        auto const root = kit::expect_root(window, app);
        for (auto const& card : root.read(app).notification_list.read(app).notifications)
            found.emplace_back(card.read(app).message.value_or(""), card.read(app).kind);
        return found;
    };
    // The notice follows the cancel answers while the orders end through the orders store, so
    // either can come first and both are awaited.
    ASSERT_TRUE(run.run_until([&] {
        draw();
        return !notices().empty() && working_orders(ladder->read(app), app).empty();
    })) << "the answers and the orders' ends";
    // Leaves at least 200 ms for a late second notice or a repeated cancel to show up before the
    // exact counts are checked.
    for (int i = 0; i < 20; ++i) {
        run.test.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    using Shown = std::pair<std::string, std::optional<kit::NotificationKind>>;
    // Comparing the whole list also fails on an extra card, such as one per group with 3 and 2
    // orders. The kind tells a success from a failure with similar words.
    EXPECT_EQ(notices(), (std::vector<Shown> { { "Canceled 5 orders", kit::NotificationKind::Success } }));
    std::size_t cancels = 0;
    // Counts the requests the sandbox really received; a cancel for each member would give 5
    // instead of 2.
    for (auto const& request : run.sandbox.get("/__sandbox/received").json())
        if (request["method"] == "POST" && request["path"] == "/v1/orders/cancel")
            ++cancels;
    EXPECT_EQ(cancels, 2U) << "one cancel per group";
    std::size_t canceled = 0;
    // Only orders carrying a listId count, so an order outside the two groups cannot raise the
    // sum. Missing fields read as empty text and do not match.
    for (auto const& order : run.sandbox.get("/__sandbox/orders").json())
        if (order.value("symbol", "") == "KVXA" && order.contains("listId"))
            canceled += order.value("ordStatus", "") == "CANCELED" ? 1 : 0;
    EXPECT_EQ(canceled, 5U) << "every member canceled";
    // The window's callback refers to the local ladder, so the window has to close before that
    // variable goes out of scope; the application outlives it.
    app.close_window(window);
    run.test.run_until_parked();
}

} // namespace
} // namespace kovex::features::active_trader
