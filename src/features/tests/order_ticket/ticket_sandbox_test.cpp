// The ticket against the sandbox back end over real sockets: a limit order placed through the
// ticket reaches the broker once, works in the orders store and fills through the account
// socket; with its answer lost and the account link cut while it is out, it is still sent once;
// a preview's resulting buying power moves by the sandbox's effect; an order beyond the buying
// power is refused and the ticket says why; an option spread staged from the chain fills and its
// multi-leg close from the positions goes out.
#include <kovex/features/order_ticket/order_ticket.h>

#include "../shared/order_answer_routing.h"
#include "../shared/resulting_power_rows.h"
#include "cutting_proxy.h"
#include "kit_harness.h"
#include "option_quotes.h"
#include "sandbox_app.h"

#include <kovex/app/stores/positions_store.h>
#include <kovex/core/format.h>
#include <kovex/features/main_view/widget_ticket_intents.h>
#include <kovex/features/order_ticket/ticket_pricing.h>
#include <kovex/features/order_ticket/ticket_staging.h>
#include <kovex/features/order_ticket/ticket_submit.h>
#include <kovex/features/positions/positions_closing.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/elements/div.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::features::order_ticket {
namespace {

using app::testing::live_account;
using app::testing::SandboxApp;

// The demo account does not hold it, so its orders are the test's alone.
constexpr char const* symbol = "QQQN";

using features::testing::orders_posted;
using features::testing::RoutingMainView;

std::vector<core::OrderRecord> orders_of(app::OrdersStore const& store)
{
    std::vector<core::OrderRecord> found;
    for (auto const& order : store.orders)
        if (order.symbol == symbol)
            found.push_back(order);
    return found;
}

// The signed-in application state with a ticket whose answers the main view routes to it.
struct TicketRun {
    std::shared_ptr<RoutingMainView> main_view = std::make_shared<RoutingMainView>();
    std::unique_ptr<net::testing::CuttingProxy> proxy;
    std::atomic<bool> cut_orders { false };
    std::unique_ptr<SandboxApp> run;
    gui::Entity<OrderTicket> ticket;

    explicit TicketRun(bool through_proxy)
    {
        run = std::make_unique<SandboxApp>([&](SandboxApp& app, app::AppStateOptions& options) {
            options.views.main_view = [view = main_view](app::AppState const&, gui::App&) { return view; };
            if (!through_proxy)
                return;
            proxy = std::make_unique<net::testing::CuttingProxy>(
                app.sandbox.port(), [this](std::string_view method, std::string_view target) {
                    return cut_orders.load() && method == "POST" && target == "/v1/orders";
                });
            options.start_network = [&app, port = proxy->port()] {
                return app::testing::start_sandbox_service(
                    app.sandbox.port(), app.folder.path(), core::system_clock(), port);
            };
        });
    }

    ::testing::AssertionResult start()
    {
        if (auto signed_in = run->sign_in(); !signed_in)
            return signed_in;
        run->choose_account(live_account);
        auto const& state = run->read();
        if (!run->run_until([&] {
                return run->read(state.positions_store).snapshot_received
                    && run->read(state.orders_store).snapshot_received;
            }))
            return ::testing::AssertionFailure() << "no positions or orders";
        auto& app = run->test.app();
        ticket = new_order_ticket(
            TicketServices { app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
                { state.market_store, state.balance_store, state.positions_store, state.orders_store }, nullptr },
            run->window, app);
        main_view->route = [this](gui::App& a, net::NetEvent const& answer) {
            ticket.update(a,
                [&](OrderTicket& t, gui::Context<OrderTicket>& cx) { apply_order_result(t, answer, run->window, cx); });
        };
        return ::testing::AssertionSuccess();
    }

    OrderTicket const& read() { return ticket.read(run->test.app()); }
    app::OrdersStore const& orders() { return run->read(run->read().orders_store); }

    // A day limit buy of 10 one tick under the ask, sent without a review.
    double place_resting_buy()
    {
        auto const quote = run->sandbox.get(std::string("/__sandbox/quote/") + symbol).json();
        double const limit = std::round((quote["ask"].get<double>() - 0.01) * 100) / 100;
        auto& app = run->test.app();
        ticket.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
            stage_order(t, { .symbol = symbol, .price = limit, .quantity = 10 }, run->window, cx);
        });
        run->test.run_until_parked();
        ticket.update(
            app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) { submit_ticket(t, true, run->window, cx); });
        run->test.run_until_parked();
        return limit;
    }
};

TEST(TicketSandbox, ALimitOrderGoesOnceWorksAndFillsThroughTheAccountSocket)
{
    TicketRun ticket_run(false);
    ASSERT_TRUE(ticket_run.start());
    auto& run = *ticket_run.run;
    auto const before = orders_posted(run.sandbox);
    ticket_run.place_resting_buy();
    // Sent at once (its answer may already be in): not refused.
    ASSERT_FALSE(ticket_run.read().show_field_errors);
    ASSERT_TRUE(std::holds_alternative<stage::Sending>(ticket_run.read().stage)
        || std::holds_alternative<stage::Form>(ticket_run.read().stage));
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Form>(ticket_run.read().stage); }))
        << "the order is placed";
    EXPECT_FALSE(ticket_run.read().pending_request_id);
    EXPECT_EQ(orders_posted(run.sandbox), before + 1) << "the order reached the sandbox once";
    ASSERT_TRUE(run.run_until([&] {
        auto const mine = orders_of(ticket_run.orders());
        return mine.size() == 1 && mine[0].status == core::OrderStatus::New;
    })) << "the order works in the orders store";
    auto const id = orders_of(ticket_run.orders())[0].id;

    // The feed moves until the ask comes down to the limit; the fill comes over the account socket.
    bool filled = false;
    for (int step = 0; step < 2000 && !filled; ++step) {
        run.sandbox.post("/__sandbox/feed/step", Json { { "steps", 1 } });
        for (auto const& order : run.sandbox.get("/__sandbox/orders").json())
            filled = filled || (order.value("ordId", "") == id && order.value("ordStatus", "") == "FILLED");
    }
    ASSERT_TRUE(filled) << "the feed reached the limit";
    auto const seen = [&] {
        std::string text;
        for (auto const& order : orders_of(ticket_run.orders()))
            text += order.id + " " + std::string(core::order_status_label(order.status)) + "; ";
        return text;
    };
    ASSERT_TRUE(run.run_until([&] {
        auto const mine = orders_of(ticket_run.orders());
        return mine.size() == 1 && mine[0].status == core::OrderStatus::Filled;
    })) << "the fill arrives through the account socket: "
        << seen();
    EXPECT_EQ(orders_posted(run.sandbox), before + 1);
}

TEST(TicketSandbox, WithTheLinkCutWhileTheOrderIsOutItIsStillSentOnce)
{
    TicketRun ticket_run(true);
    ASSERT_TRUE(ticket_run.start());
    auto& run = *ticket_run.run;
    auto const before = orders_posted(run.sandbox);
    ticket_run.cut_orders = true;
    run.sandbox.post("/__sandbox/delay", Json { { "ms", 500 } });
    ticket_run.place_resting_buy();
    ASSERT_TRUE(run.run_until([&] { return orders_posted(run.sandbox) == before + 1; })) << "the order is out";
    // The account link goes while the order's answer is still to come, and the answer is lost.
    run.sandbox.post("/__sandbox/account-socket", Json { { "action", "drop" } });
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Result>(ticket_run.read().stage); }));
    run.sandbox.post("/__sandbox/delay", Json { { "ms", 0 } });
    auto const text = std::get<stage::Result>(ticket_run.read().stage).text;
    EXPECT_NE(text.find("may have gone in"), std::string::npos) << text;
    EXPECT_EQ(ticket_run.proxy->cuts(), 1u);

    // The order stands at the broker once; the account socket comes back and shows it.
    ASSERT_TRUE(run.run_until([&] { return orders_of(ticket_run.orders()).size() == 1; }));
    EXPECT_EQ(orders_posted(run.sandbox), before + 1) << "nothing sent it again";
    EXPECT_FALSE(ticket_run.read().pending_request_id);
    EXPECT_TRUE(stage_is_editable(ticket_run.read().stage));
}

// Each order previewed against each quantity held: the preview screen's resulting stock and
// options buying power differ from the account's by exactly the effect the sandbox gave, up for
// what a sale of held shares brings, down for what a buy or a short sale uses.
TEST(TicketSandbox, ThePreviewsResultingBuyingPowerMovesByTheSandboxsEffect)
{
    TicketRun ticket_run(false);
    ASSERT_TRUE(ticket_run.start());
    auto& run = *ticket_run.run;
    kit::testing::load_fonts_and_icons(run.test);
    auto& panel = run.test.draw({ 360, 1400 }, [&] {
        return gui::AnyElement(gui::div().size_full().font_family("Inter").child(gui::AnyView(ticket_run.ticket)));
    });
    panel.set_rem_size(kit::root_rem_size(1));
    auto const& balances = run.read().balance_store;
    ASSERT_TRUE(run.run_until([&] { return run.read(balances).balance.has_value(); })) << "no balance";
    auto const quote = run.sandbox.get(std::string("/__sandbox/quote/") + symbol).json();
    double const limit = std::round(quote["bid"].get<double>() * 100) / 100;
    auto& app = run.test.app();
    for (auto const& row : features::testing::power_rows()) {
        features::testing::hold_in_sandbox(run.sandbox, live_account, row.held);
        ticket_run.ticket.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
            back_to_form(t, cx);
            stage_order(t, { .symbol = symbol, .side = row.side, .price = limit, .quantity = row.quantity }, panel, cx);
        });
        run.test.run_until_parked();
        ticket_run.ticket.update(
            app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) { submit_ticket(t, false, panel, cx); });
        ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Preview>(ticket_run.read().stage); }))
            << row.what() << ": no preview";
        panel.refresh();
        run.test.run_until_parked();
        EXPECT_TRUE(features::testing::moves_by_the_effect(
            row, std::get<stage::Preview>(ticket_run.read().stage).costs, *run.read(balances).balance, panel, app));
    }
}

// An order beyond the account's buying power is refused by the sandbox, nothing is booked, and
// the ticket's form says why in the broker's words (drawn wide enough for them on one line).
TEST(TicketSandbox, AnOrderBeyondTheBuyingPowerIsRefusedAndTheTicketSaysWhy)
{
    TicketRun ticket_run(false);
    ASSERT_TRUE(ticket_run.start());
    auto& run = *ticket_run.run;
    kit::testing::load_fonts_and_icons(run.test);
    auto& panel = run.test.draw({ 1000, 1400 }, [&] {
        return gui::AnyElement(gui::div().size_full().font_family("Inter").child(gui::AnyView(ticket_run.ticket)));
    });
    panel.set_rem_size(kit::root_rem_size(1));
    auto const booked = run.sandbox.get("/__sandbox/orders").json().size();
    auto const quote = run.sandbox.get(std::string("/__sandbox/quote/") + symbol).json();
    auto& app = run.test.app();
    ticket_run.ticket.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
        stage_order(t,
            { .symbol = symbol, .price = std::round(quote["ask"].get<double>() * 100) / 100, .quantity = 900'000 },
            panel, cx);
    });
    run.test.run_until_parked();
    ticket_run.ticket.update(
        app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) { submit_ticket(t, true, panel, cx); });
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Result>(ticket_run.read().stage); }))
        << "the place is answered";
    auto const& message = std::get<stage::Result>(ticket_run.read().stage).text;
    EXPECT_TRUE(message.starts_with("Insufficient buying power: the order needs $")) << message;
    EXPECT_EQ(run.sandbox.get("/__sandbox/orders").json().size(), booked) << "nothing was booked";
    panel.refresh();
    run.test.run_until_parked();
    EXPECT_TRUE(features::testing::drew_text(panel, app, message)) << message;
}

// The chain's clicks of a call bought and the next strike's call sold: the call spread they stage
// in the ticket fills at the sandbox and both contracts show among the positions; their multi-leg
// close, staged from the positions as the Positions widget stages it, goes out as one order of two
// legs and closes both.
TEST(TicketSandbox, AnOptionSpreadBoughtFromTheChainFillsAndItsMultiLegCloseGoesOut)
{
    TicketRun ticket_run(false);
    ASSERT_TRUE(ticket_run.start());
    auto& run = *ticket_run.run;
    auto& app = run.test.app();
    double const last = run.sandbox.get("/__sandbox/quote/KVXA").json()["last"].get<double>();
    double const step = sandbox::strike_step(last);
    auto const expiry = sandbox::option_expiries().front();
    char expiry_text[16];
    std::snprintf(expiry_text, sizeof expiry_text, "%04u-%02u-%02u", expiry / 10000, expiry / 100 % 100, expiry % 100);
    struct Contract {
        std::string symbol;
        double bid;
        double ask;
    };
    std::vector<Contract> contracts;
    // The chain's clicks gather legs into a ticket that shows.
    ticket_run.ticket.update(app, [](OrderTicket& t, gui::Context<OrderTicket>& cx) { set_ticket_shown(t, true, cx); });
    for (double const strike : { std::floor(last / step) * step, std::floor(last / step) * step + step }) {
        auto const symbol = sandbox::padded_contract_symbol({ "KVXA", expiry, 'C', strike });
        auto unpadded = symbol;
        std::erase(unpadded, ' ');
        auto const quote = run.sandbox.get("/__sandbox/quote/" + unpadded).json();
        contracts.push_back({ symbol, quote["bid"].get<double>(), quote["ask"].get<double>() });
        ticket_run.ticket.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
            bool const buy = contracts.size() == 1;
            add_option_leg(t,
                { .underlying = "KVXA",
                    .contract_symbol = symbol,
                    .label = "KVXA call",
                    .expiry = expiry_text,
                    .strike = strike,
                    .price = buy ? contracts.back().ask : contracts.back().bid,
                    .side = buy ? core::OrderSide::Buy : core::OrderSide::Sell,
                    .put_call = core::PutCall::Call },
                run.window, cx);
        });
    }
    auto const place_at = [&](double net) {
        ticket_run.ticket.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
            t.follow_live_price = false;
            set_quantity_text(t, "1", cx.app());
            set_price_text(t, core::format_price(net, core::SecurityKind::Option), cx.app());
            submit_ticket(t, true, run.window, cx);
        });
        run.test.run_until_parked();
        return run.run_until([&] { return std::holds_alternative<stage::Form>(ticket_run.read().stage); });
    };
    auto const& positions = run.read().positions_store;
    auto const held = [&](std::string const& symbol) {
        auto const position = app::position_for_symbol(run.read(positions), symbol);
        return position ? position->quantity : 0.0;
    };
    ASSERT_EQ(ticket_run.read().legs.size(), 2u);
    // Bought for a little more than the legs' net: it reaches them and fills.
    ASSERT_TRUE(place_at(contracts[0].ask - contracts[1].bid + 0.05)) << "the spread is placed";
    ASSERT_TRUE(run.run_until([&] { return held(contracts[0].symbol) == 1 && held(contracts[1].symbol) == -1; }))
        << "both contracts are held";

    std::vector<core::PositionRecord> spread;
    for (auto const& contract : contracts)
        spread.push_back(*app::position_for_symbol(run.read(positions), contract.symbol));
    auto const close = positions::build_closing_order(spread);
    ASSERT_TRUE(close);
    auto const before = orders_posted(run.sandbox);
    ticket_run.ticket.update(app, [&](OrderTicket& t, gui::Context<OrderTicket>& cx) {
        apply_ticket_intent(t, ticket_intent_of(*close), run.window, cx);
    });
    ASSERT_EQ(ticket_run.read().legs.size(), 2u);
    // Sold for a little less than the legs' net.
    ASSERT_TRUE(place_at(contracts[0].bid - contracts[1].ask - 0.05)) << "the close is placed";
    EXPECT_EQ(orders_posted(run.sandbox), before + 1) << "one order";
    auto const sent = run.sandbox.get("/__sandbox/orders").json().back();
    EXPECT_EQ(sent["legs"].size(), 2u) << sent.dump();
    EXPECT_EQ(sent["ordStatus"], "FILLED") << sent.dump();
    EXPECT_TRUE(run.run_until([&] { return held(contracts[0].symbol) == 0 && held(contracts[1].symbol) == 0; }))
        << "both contracts are closed";
}

} // namespace
} // namespace kovex::features::order_ticket
