// The order entry against the sandbox back end over real sockets: three staged rows sent as
// Blast all are previewed, confirmed and placed there as three orders, each once; a review's
// resulting buying power moves by the sandbox's effect.
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_sending.h>
#include <kovex/features/order_entry/entry_view.h>

#include "../shared/order_answer_routing.h"
#include "../shared/resulting_power_rows.h"
#include "kit_harness.h"
#include "sandbox_app.h"

#include <kovex/app/stores/orders_store.h>
#include <kovex/kit/prim/root.h>
#include <kovex/net/subscriptions.h>

#include <gui/elements/div.h>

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

// The signed-in application state with an order entry in `window` whose answers the main view
// routes to it.
struct EntryRun {
    std::shared_ptr<RoutingMainView> main_view = std::make_shared<RoutingMainView>();
    SandboxApp run { [this](SandboxApp&, app::AppStateOptions& options) {
        options.views.main_view = [view = main_view](app::AppState const&, gui::App&) { return view; };
    } };
    gui::Entity<OrderEntryView> view;

    // A window of `width` × 1400 px with the interface's faces that draws the entry once started.
    gui::Window& draw_panel(float width)
    {
        kit::testing::load_fonts_and_icons(run.test);
        auto& panel = run.test.draw({ width, 1400 }, [this] {
            auto root = gui::div().size_full().font_family("Inter");
            if (view)
                root.child(gui::AnyView(view));
            return gui::AnyElement(std::move(root));
        });
        panel.set_rem_size(kit::root_rem_size(1));
        return panel;
    }

    ::testing::AssertionResult start(gui::Window& window)
    {
        if (auto signed_in = run.sign_in(); !signed_in)
            return signed_in;
        run.choose_account(live_account);
        auto const& state = run.read();
        if (!run.run_until([&] {
                return run.read(state.positions_store).snapshot_received
                    && run.read(state.orders_store).snapshot_received;
            }))
            return ::testing::AssertionFailure() << "no positions or orders";
        view = new_order_entry_view(
            EntryServices { app::NetworkPort(state.net), net::subscription_handle_new(state.subscriptions),
                { state.market_store, state.positions_store, state.balance_store }, nullptr,
                app::entry_panel::Dock { 7 } },
            window, run.test.app());
        main_view->route = [this](gui::App& a, net::NetEvent const& answer) {
            view.update(a,
                [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { handle_entry_send_event(v, answer, cx); });
        };
        return ::testing::AssertionSuccess();
    }

    template<typename F>
    void act(F fn)
    {
        view.update(run.test.app(), [&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { fn(v, cx); });
        run.test.run_until_parked();
    }
};

TEST(EntrySandbox, ABlastAllOfThreeRowsPlacesThreeOrdersOnceEach)
{
    EntryRun entry;
    ASSERT_TRUE(entry.start(entry.run.window));
    auto& run = entry.run;
    auto const& state = run.read();
    auto& app = run.test.app();
    auto& view = entry.view;
    auto const act = [&](auto fn) { entry.act(fn); };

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

// Each order reviewed against each quantity held: the summary's resulting stock and options
// buying power differ from the account's by exactly the effect the sandbox gave, up for what a
// sale of held shares brings, down for what a buy or a short sale uses.
TEST(EntrySandbox, TheReviewsResultingBuyingPowerMovesByTheSandboxsEffect)
{
    EntryRun entry;
    auto& panel = entry.draw_panel(800);
    ASSERT_TRUE(entry.start(panel));
    auto& run = entry.run;
    auto const& balances = run.read().balance_store;
    ASSERT_TRUE(run.run_until([&] { return run.read(balances).balance.has_value(); })) << "no balance";
    auto const quote = run.sandbox.get(std::string("/__sandbox/quote/") + symbol).json();
    double const limit = std::round(quote["bid"].get<double>() * 100) / 100;
    auto& app = run.test.app();
    entry.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        set_entry_account(v, std::string(live_account), cx);
    });
    for (auto const& row : features::testing::power_rows()) {
        features::testing::hold_in_sandbox(run.sandbox, live_account, row.held);
        entry.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
            leave_entry_review(v, cx);
            while (!v.rows.empty())
                delete_entry_row(v, v.rows.front().id, cx);
            EntryHandover handover;
            handover.symbol = symbol;
            handover.side = row.side;
            handover.quantity = row.quantity;
            handover.price = limit;
            handover.order_type = core::OrderType::Limit;
            ASSERT_FALSE(add_entry_order(v, handover, cx)) << row.what();
        });
        entry.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { open_entry_review(v, cx); });
        ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Review>(entry.view.read(app).stage); }))
            << row.what() << ": no review";
        panel.refresh();
        run.test.run_until_parked();
        auto const& review = std::get<stage::Review>(entry.view.read(app).stage);
        ASSERT_EQ(review.entries.size(), 1u) << row.what();
        auto const* costs = std::get_if<core::PreviewCosts>(&review.entries.front().outcome);
        ASSERT_TRUE(costs) << row.what() << ": " << std::get<std::string>(review.entries.front().outcome);
        EXPECT_TRUE(features::testing::moves_by_the_effect(row, *costs, *run.read(balances).balance, panel, app));
    }
}

// A row beyond the account's buying power is reviewed with the broker's refusal among its
// preview's errors, drawn on its card, and the review does not send it.
TEST(EntrySandbox, ARowBeyondTheBuyingPowerIsReviewedWithTheBrokersRefusal)
{
    EntryRun entry;
    auto& panel = entry.draw_panel(1200);
    ASSERT_TRUE(entry.start(panel));
    auto& run = entry.run;
    auto& app = run.test.app();
    auto const quote = run.sandbox.get(std::string("/__sandbox/quote/") + symbol).json();
    entry.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        set_entry_account(v, std::string(live_account), cx);
        EntryHandover handover;
        handover.symbol = symbol;
        handover.quantity = 900'000;
        handover.price = std::round(quote["ask"].get<double>() * 100) / 100;
        handover.order_type = core::OrderType::Limit;
        ASSERT_FALSE(add_entry_order(v, handover, cx));
    });
    auto const before = orders_posted(run.sandbox);
    entry.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { open_entry_review(v, cx); });
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Review>(entry.view.read(app).stage); }));
    panel.refresh();
    run.test.run_until_parked();
    auto const& review = std::get<stage::Review>(entry.view.read(app).stage);
    ASSERT_EQ(review.entries.size(), 1u);
    auto const* costs = std::get_if<core::PreviewCosts>(&review.entries.front().outcome);
    ASSERT_TRUE(costs && costs->errors.size() == 1u);
    EXPECT_TRUE(costs->errors.front().starts_with("Insufficient buying power: the order needs $"))
        << costs->errors.front();
    EXPECT_TRUE(features::testing::drew_text(panel, app, costs->errors.front())) << costs->errors.front();
    run.test.advance_clock(300ms);
    entry.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { confirm_entry_send(v, cx); });
    run.test.run_until_parked();
    EXPECT_EQ(orders_posted(run.sandbox), before) << "a preview with errors is not sent";
}

// A parent beyond the buying power and its child sent as 1st triggers 2nd, which is not
// previewed, are refused by the sandbox as it takes the group; each row stays with the broker's
// refusal as its notice.
TEST(EntrySandbox, ALinkedSendBeyondTheBuyingPowerLeavesTheRefusalOnItsRows)
{
    EntryRun entry;
    ASSERT_TRUE(entry.start(entry.run.window));
    auto& run = entry.run;
    auto& app = run.test.app();
    double const ask = run.sandbox.get(std::string("/__sandbox/quote/") + symbol).json()["ask"].get<double>();
    entry.act([&](OrderEntryView& v, gui::Context<OrderEntryView>& cx) {
        set_entry_account(v, std::string(live_account), cx);
        // A buy under the ask, then the sale of what it buys above it.
        for (auto const side : { core::OrderSide::Buy, core::OrderSide::Sell }) {
            EntryHandover handover;
            handover.symbol = symbol;
            handover.side = side;
            handover.quantity = 900'000;
            handover.price = std::round((side == core::OrderSide::Buy ? ask - 0.05 : ask + 1) * 100) / 100;
            handover.order_type = core::OrderType::Limit;
            ASSERT_FALSE(add_entry_order(v, handover, cx));
        }
        choose_send_mode(v, core::Grouping::FirstTriggersSecond, cx);
    });
    auto const booked = run.sandbox.get("/__sandbox/orders").json().size();
    entry.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { open_entry_review(v, cx); });
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Review>(entry.view.read(app).stage); }))
        << "the review opens";
    run.test.advance_clock(300ms);
    entry.act([](OrderEntryView& v, gui::Context<OrderEntryView>& cx) { confirm_entry_send(v, cx); });
    ASSERT_TRUE(run.run_until([&] { return std::holds_alternative<stage::Editing>(entry.view.read(app).stage); }))
        << "the answer comes back";
    auto const& rows = entry.view.read(app).rows;
    ASSERT_EQ(rows.size(), 2u) << "neither went in";
    for (auto const& row : rows) {
        ASSERT_TRUE(row.notice);
        EXPECT_NE(row.notice->find("Insufficient buying power: the order needs $"), std::string::npos) << *row.notice;
    }
    EXPECT_EQ(run.sandbox.get("/__sandbox/orders").json().size(), booked) << "nothing was booked";
}

} // namespace
} // namespace kovex::features::order_entry
