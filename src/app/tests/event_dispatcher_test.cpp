// The event dispatcher and the order events: the notices of fills, partial fills, rejections and
// answers, what reaches the orders store, the main view and the stash.
#include "app_state_harness.h"
#include "dispatched_events.h"

#include <kovex/app/stash/entry_stash.h>
#include <kovex/app/stores/orders_store.h>

#include <gtest/gtest.h>

namespace kovex::app {
namespace {

using testing::AppHarness;
using testing::called;
using testing::order;
using testing::order_update;
using testing::orders_snapshot;
using testing::Shown;
using testing::shown;
namespace event = net::event;

// Every case gets its own app, receives an empty orders snapshot and then one update, and is
// judged on two things: the store holds the order, and the notices match exactly. The second half
// of the table's point is silence, since New and Canceled orders enter the store without telling
// the user anything.
TEST(EventDispatcher, NotifiesFillsPartialFillsAndRejectionsOfOrderUpdates)
{
    using core::OrderSide;
    using core::OrderStatus;
    using kit::NotificationKind;
    // No reject reason is set on this one, so its notice has to fall back to "unknown"; the next
    // record carries a reason, which takes that place in the text.
    auto rejected = order("o5", OrderStatus::Rejected, OrderSide::Buy, "AAPL", 100);
    auto rejected_why = order("o6", OrderStatus::Rejected, OrderSide::Sell, "TSLA", 5);
    rejected_why.reject_reason = "Insufficient buying power";
    struct Case {
        core::OrderRecord update;
        // An empty value means that no notice may appear at all, not that the notice is left
        // unchecked.
        std::optional<Shown> expected;
    };
    // A complete fill names the price, with a dash where the order has none. A partial fill leads
    // with the filled quantity and repeats it against the whole: 40 of 100 gives "SELL 40 MSFT
    // partially filled (40/100)". Fractions keep their digits, as in 1.5/2.5, while whole
    // quantities show no decimals.
    for (auto const& [update, expected] :
        std::vector<Case> {
            { order("o1", OrderStatus::Filled, OrderSide::Buy, "AAPL", 100, 100),
                Shown { "BUY 100 AAPL filled @ \u2014", NotificationKind::Success, NotificationSound::Alert } },
            { order("o2", OrderStatus::Filled, OrderSide::Buy, "AAPL", 100, 100, 187.5),
                Shown { "BUY 100 AAPL filled @ $187.50", NotificationKind::Success, NotificationSound::Alert } },
            { order("o3", OrderStatus::PartiallyFilled, OrderSide::Sell, "MSFT", 100, 40),
                Shown { "SELL 40 MSFT partially filled (40/100)", NotificationKind::Info, NotificationSound::Silent } },
            { order("o4", OrderStatus::PartiallyFilled, OrderSide::Buy, "SPY", 2.5, 1.5),
                Shown { "BUY 1.5 SPY partially filled (1.5/2.5)", NotificationKind::Info, NotificationSound::Silent } },
            { rejected, Shown { "BUY AAPL rejected: unknown", NotificationKind::Error, NotificationSound::Beep } },
            { rejected_why,
                Shown { "SELL TSLA rejected: Insufficient buying power", NotificationKind::Error,
                    NotificationSound::Beep } },
            { order("o7", OrderStatus::New, OrderSide::Buy, "AAPL", 100), std::nullopt },
            { order("o8", OrderStatus::Canceled, OrderSide::Buy, "AAPL", 100), std::nullopt },
        }) {
        // A fresh harness per case keeps the notices of earlier rows out of the comparison below.
        AppHarness harness;
        // The snapshot has to come first, even though it is empty: the store drops updates that
        // arrive before one, and a dropped update gives no notice.
        harness.deliver(orders_snapshot({}));
        harness.deliver(order_update(update));
        // Checked for the silent cases too, so that a missing notice can't be explained by an
        // update that never reached the store.
        EXPECT_EQ(harness.read(harness.read().orders_store).orders.size(), 1u) << update.id;
        EXPECT_EQ(shown(harness), expected ? std::vector<Shown> { *expected } : std::vector<Shown> {}) << update.id;
    }
}

// The order is the one that gives "BUY 100 AAPL filled" in the table above; the only difference is
// that no snapshot came before it. The notice therefore depends on the store taking the update,
// not on the status alone.
TEST(EventDispatcher, AnOrderUpdateTheStoreDropsNotifiesNothing)
{
    AppHarness harness;
    harness.deliver(order_update(order("o1", core::OrderStatus::Filled, core::OrderSide::Buy, "AAPL", 100, 100)));
    EXPECT_TRUE(harness.read(harness.read().orders_store).orders.empty());
    EXPECT_TRUE(shown(harness).empty()) << "before the snapshot";
}

TEST(EventDispatcher, AnOrderUpdateWithoutOrdStatusChangesTheStoreButNotifiesNothing)
{
    AppHarness harness;
    harness.deliver(orders_snapshot({}));
    // "status" without "ordStatus": the status is read, but the key the notification asks for is
    // absent. A new order is appended whole, so the store holds it as filled.
    core::OrderEventRecord update;
    // These are the same values that produce "BUY 100 AAPL filled @ $187.50" when sent through
    // order_update. The record is put together by hand here because what matters is which keys the
    // update says it carried, not what the record holds.
    update.record = order("o2", core::OrderStatus::Filled, core::OrderSide::Buy, "AAPL", 100, 100, 187.5);
    update.has_filled_quantity = true;
    harness.deliver(event::OrderUpdate { update, {} });
    auto const& orders = harness.read(harness.read().orders_store).orders;
    // Stops the test if the store is empty, since the next line reads the first order.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.at(0).status, core::OrderStatus::Filled);
    EXPECT_TRUE(shown(harness).empty());
}

// The harness gets no orders, so the texts here are the bare ones without an order label. Each
// answer is checked for its notice and for whether the main view was handed it; the two are
// independent, as a cancel with a request id is forwarded without a notice and one without an id
// is the reverse.
TEST(EventDispatcher, NotifiesOrderAnswersAndForwardsAllButCancelsSentWithoutARequestId)
{
    using kit::NotificationKind;
    using net::OrderOperation;
    struct Case {
        net::NetEvent answer;
        std::optional<Shown> expected;
        // False for just the three cancel answers without a request id: the two results that leave
        // it out and the failure whose id is 0.
        bool forwarded;
    };
    // Texts are built differently by kind. A message sent with a refused placement replaces "Order
    // rejected" entirely, so the user reads "Market closed". A refused replace keeps its "Update
    // rejected: " prefix and fills in a default reason. A failed request takes its prefix from the
    // operation, so Place gives "Order failed: timeout" and Replace gives "Update failed: gone".
    for (auto const& [answer, expected, forwarded] : std::vector<Case> {
             { event::OrderPlaced { 1, true, "X1", std::nullopt, {} },
                 Shown { "Order placed", NotificationKind::Success, NotificationSound::Alert }, true },
             { event::OrderPlaced { 2, true, std::nullopt, std::nullopt, {} },
                 Shown { "Order placed", NotificationKind::Success, NotificationSound::Alert }, true },
             { event::OrderPlaced { 3, false, std::nullopt, std::nullopt, {} },
                 Shown { "Order rejected", NotificationKind::Error, NotificationSound::Beep }, true },
             { event::OrderPlaced { 4, false, std::nullopt, "Market closed", {} },
                 Shown { "Market closed", NotificationKind::Error, NotificationSound::Beep }, true },
             { event::OrderReplaced { 5, true, "R1", std::nullopt, std::nullopt },
                 Shown { "Order update sent", NotificationKind::Success, NotificationSound::Alert }, true },
             { event::OrderReplaced { 6, false, std::nullopt, std::nullopt, std::nullopt },
                 Shown {
                     "Update rejected: Order could not be updated", NotificationKind::Error, NotificationSound::Beep },
                 true },
             { event::OrderCancelResult { true, "C1", std::nullopt },
                 Shown { "Cancel requested", NotificationKind::Success, NotificationSound::Silent }, false },
             { event::OrderCancelResult { false, std::nullopt, std::nullopt },
                 Shown { "Cancel rejected", NotificationKind::Error, NotificationSound::Beep }, false },
             { event::OrderRequestFailed { 0, OrderOperation::Cancel, "msg", false },
                 Shown { "Cancel failed: msg", NotificationKind::Error, NotificationSound::Beep }, false },
             // A cancel sent with a request id is its sender's to tell of.
             { event::OrderCancelResult { true, "C1", std::nullopt, 12 }, std::nullopt, true },
             { event::OrderCancelResult { false, std::nullopt, "Order not cancellable", 13 }, std::nullopt, true },
             { event::OrderRequestFailed { 7, OrderOperation::Cancel, "msg", false }, std::nullopt, true },
             { event::OrderRequestFailed { 8, OrderOperation::Preview, "boom", false },
                 Shown { "Preview failed: boom", NotificationKind::Error, NotificationSound::Beep }, true },
             { event::OrderRequestFailed { 9, OrderOperation::Place, "timeout", true },
                 Shown { "Order failed: timeout", NotificationKind::Error, NotificationSound::Beep }, true },
             { event::OrderRequestFailed { 10, OrderOperation::Replace, "gone", false },
                 Shown { "Update failed: gone", NotificationKind::Error, NotificationSound::Beep }, true },
             { event::OrderPreviewResult { 11, {} }, std::nullopt, true },
         }) {
        AppHarness harness;
        // The event's name serves twice: it is the last part of the entry looked for in the call
        // log, and it labels a failing case.
        auto const name = std::string(net::event_name(answer));
        harness.deliver(answer);
        EXPECT_EQ(shown(harness), expected ? std::vector<Shown> { *expected } : std::vector<Shown> {}) << name;
        // Compared with the expected flag rather than just asserted, so an answer forwarded by
        // mistake fails the test as well.
        EXPECT_EQ(called(harness, "main:route_order_result:" + name), forwarded) << name;
    }
}

// What a replace asks of an AAPL buy.
core::OrderTermsWire replace_terms(std::string type, std::string quantity, std::optional<std::string> price)
{
    // Quantity and price travel as text, so "186.5" has to be turned into "$186.50" by whatever
    // builds the notice. Passing no price, as the market case does, leaves the "@" part out of the
    // label.
    return { "AAPL", "BUY", std::move(type), std::move(quantity), std::move(price), std::nullopt, "DAY" };
}

// A label is made of side, quantity, symbol and, where there is one, the price. Ids serve only to
// find the order, and an id that finds nothing yields the plain text instead of showing the id to
// the user.
TEST(EventDispatcher, OrderAnswersNameAKnownOrderByItsLabelAndNeverByItsIds)
{
    using core::OrderSide;
    using core::OrderStatus;
    using kit::NotificationKind;
    // This order has two ids, and the cases use both: "kx-c80210a4" for the placement and the
    // first replace of it, "9001" for the second. Either must lead to the same order.
    auto limit = order("9001", OrderStatus::New, OrderSide::Buy, "AAPL", 100);
    limit.cl_ord_id = "kx-c80210a4";
    limit.limit_price = 187.25;
    // With a stop price and no limit price, the label shows the stop price: "SELL 5 TSLA @
    // $240.00".
    auto stop = order("9002", OrderStatus::New, OrderSide::Sell, "TSLA", 5);
    stop.stop_price = 240;
    // Neither price is set, so the label ends after the symbol.
    auto const market = order("9003", OrderStatus::New, OrderSide::Buy, "SPY", 2.5);
    struct Case {
        net::NetEvent answer;
        Shown expected;
    };
    // When a replace brings its terms along, they win over the stored order. The limit order is
    // held as 100 at 187.25, yet asking for 2 at 186.5 must read "BUY 2 AAPL @ $186.50". The TSLA
    // replace brings no terms and falls back on the store.
    for (auto const& [answer, expected] : std::vector<Case> {
             { event::OrderPlaced { 1, true, "kx-c80210a4", std::nullopt, {} },
                 Shown {
                     "Order placed (BUY 100 AAPL @ $187.25)", NotificationKind::Success, NotificationSound::Alert } },
             { event::OrderReplaced { 2, true, "9002", std::nullopt, std::nullopt },
                 Shown { "Order update sent (SELL 5 TSLA @ $240.00)", NotificationKind::Success,
                     NotificationSound::Alert } },
             // The store still holds the old terms: the notice names the ones the replace asked for.
             { event::OrderReplaced { 3, true, "kx-c80210a4", std::nullopt, replace_terms("LIMIT", "2", "186.5") },
                 Shown { "Order update sent (BUY 2 AAPL @ $186.50)", NotificationKind::Success,
                     NotificationSound::Alert } },
             { event::OrderReplaced { 4, true, "9001", std::nullopt, replace_terms("MARKET", "100", std::nullopt) },
                 Shown { "Order update sent (BUY 100 AAPL)", NotificationKind::Success, NotificationSound::Alert } },
             { event::OrderCancelResult { true, "9003", std::nullopt },
                 Shown { "Cancel requested (BUY 2.5 SPY)", NotificationKind::Success, NotificationSound::Silent } },
             { event::OrderCancelResult { true, "kx-unknown", std::nullopt },
                 Shown { "Cancel requested", NotificationKind::Success, NotificationSound::Silent } },
         }) {
        AppHarness harness;
        // The orders must be in the store before the answer arrives, because an answer carries
        // only an id and the label is looked up from it.
        harness.deliver(orders_snapshot({ limit, stop, market }));
        harness.deliver(answer);
        EXPECT_EQ(shown(harness), std::vector<Shown> { expected }) << net::event_name(answer);
    }
}

// The request id ties an answer to the row that was sent. A failed placement moves its row from
// the sent rows to the returned ones, a successful one just drops it, and answers to other
// operations leave the stash alone.
TEST(EventDispatcher, PlaceAnswersReachTheStashAfterTheMainView)
{
    AppHarness harness;
    auto& stash = entry_stash(harness.app());
    core::EntryRow row;
    row.id = 1;
    row.symbol = "AAPL";
    row.quantity = "10";
    // The same row goes out three times under different ids, so each answer below can settle one
    // of them without touching the others.
    stash_sent_row(stash, entry_panel::Primary {}, 501, row, core::Grouping::Single, {});
    stash_sent_row(stash, entry_panel::Primary {}, 502, row, core::Grouping::Single, {});
    stash_sent_row(stash, entry_panel::Primary {}, 503, row, core::Grouping::Single, {});

    harness.deliver(event::OrderRequestFailed { 501, net::OrderOperation::Place, "timeout", false });
    EXPECT_EQ(stash.returned.size(), 1u) << "the failed row comes back";
    harness.deliver(event::OrderPlaced { 502, true, "X1", std::nullopt, {} });
    EXPECT_EQ(stash.returned.size(), 1u) << "a placed order brings nothing back";
    harness.deliver(event::OrderRequestFailed { 503, net::OrderOperation::Preview, "boom", false });
    // Of 501, 502 and 503 only the last is left. Its answer was for a preview, so it doesn't
    // settle the row even though the id matches.
    EXPECT_EQ(stash.sent.size(), 1u) << "only place answers are the stash's";
    EXPECT_FALSE(stash.sent.contains(501));
    EXPECT_FALSE(stash.sent.contains(502));

    // A panel still waiting takes its answer first, so nothing of it comes back to the stash.
    harness.main_view->on_order_result = [](gui::App& app, net::NetEvent const& answer) {
        if (auto const* failed = std::get_if<event::OrderRequestFailed>(&answer))
            forget_sent_entry(entry_stash(app), failed->request_id);
    };
    stash_sent_row(stash, entry_panel::Primary {}, 504, row, core::Grouping::Single, {});
    harness.deliver(event::OrderRequestFailed { 504, net::OrderOperation::Place, "timeout", false });
    EXPECT_EQ(stash.returned.size(), 1u) << "the panel that sent it handled it";
    // Row 503 is still listed as sent at this point, so the stash is reset before the harness goes
    // away.
    reset_entry_stash(stash);
}

} // namespace
} // namespace kovex::app
