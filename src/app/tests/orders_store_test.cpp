// The orders store: the snapshot's fold, updates before and after it, the sorted list and the log lines.
#include "observed_store.h"

#include <kovex/app/ports/network_port.h>
#include <kovex/app/stores/orders_store.h>
#include <kovex/core/json.h>
#include <kovex/testing/captured_log.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {
namespace {

using Observed = testing::ObservedStore<OrdersStore>;

// Builds an event record from JSON text. A text that does not parse or read marks the test as
// failed but does not stop it: the function goes on with an empty object or a default record,
// since gtest's fatal checks cannot be used in a function that returns a value.
core::OrderEventRecord update_of(std::string_view json)
{
    auto value = core::json_parse(json);
    EXPECT_TRUE(value) << json;
    auto update = core::read_order_event(value.value_or(Json::object()));
    EXPECT_TRUE(update) << json;
    return update.value_or(core::OrderEventRecord {});
}

// gtest builds a new fixture for each test, so every test here begins with a store that has had no
// snapshot.
class OrdersStoreTest : public ::testing::Test {
protected:
    // The whole list goes in as one update of the store, so three records still make one
    // notification.
    void snapshot(std::vector<core::OrderEventRecord> const& updates)
    {
        store.update([&](OrdersStore& s, gui::Context<OrdersStore>& cx) { apply_orders_snapshot(s, updates, cx); });
    }
    // Gives back the order as the store holds it after the update, or nothing when the update was
    // dropped. The value comes from the lambda through ObservedStore::update.
    std::optional<core::OrderRecord> apply(std::string_view json)
    {
        auto const update = update_of(json);
        return store.update(
            [&](OrdersStore& s, gui::Context<OrdersStore>& cx) { return apply_order_update(s, update, cx); });
    }

    Observed store { new_orders_store() };
};

TEST_F(OrdersStoreTest, SnapshotFoldsUpdatesOfOneOrderByTheirUpdatedTime)
{
    testing::CapturedLog log("kovex::app::store");
    // O1 comes first as FILLED at 14:31 and last as PARTIALLY_FILLED at 14:30. Folding in order of
    // arrival would leave 4 filled; folding by updated time leaves 10.
    snapshot({
        update_of(R"({"ordId":"O1","clOrdId":"C1","symbol":"AAPL","ordStatus":"FILLED","qty":10,"cumQty":10,)"
                  R"("updatedAt":"2024-03-15T14:31:00Z"})"),
        update_of(R"({"ordId":"O2","clOrdId":"C2","symbol":"MSFT","ordStatus":"NEW","qty":1,)"
                  R"("updatedAt":"2024-03-15T14:20:00Z"})"),
        update_of(R"({"ordId":"O1","clOrdId":"C1","symbol":"AAPL","ordStatus":"PARTIALLY_FILLED","qty":10,)"
                  R"("cumQty":4,"updatedAt":"2024-03-15T14:30:00Z"})"),
    });
    auto const& s = store.read();
    EXPECT_TRUE(s.snapshot_received);
    ASSERT_EQ(s.orders.size(), 2u);
    EXPECT_EQ(s.orders[0].id, "O2"); // the oldest update came first
    EXPECT_EQ(s.orders[1].status, core::OrderStatus::Filled);
    EXPECT_EQ(s.orders[1].filled_quantity, 10);
    EXPECT_EQ(s.orders[1].updated_at, "2024-03-15T14:31:00Z");
    EXPECT_EQ(store.notifications(), 1);
    // The line counts the folded orders, 2, and not the 3 records passed in.
    EXPECT_EQ(log.at(spdlog::level::info), std::vector<std::string> { "orders snapshot: 2 order(s)" });
}

TEST_F(OrdersStoreTest, AnUpdateBeforeTheSnapshotIsDroppedWithAWarning)
{
    testing::CapturedLog log("kovex::app::store");
    EXPECT_FALSE(apply(R"({"ordId":"O1","clOrdId":"C1","symbol":"AAPL","ordStatus":"NEW"})"));
    EXPECT_TRUE(store.read().orders.empty());
    // A drop before the snapshot is silent for observers, unlike the unmatched leg update further
    // down, which does notify.
    EXPECT_EQ(store.notifications(), 0);
    EXPECT_EQ(log.warnings(), std::vector<std::string> { "order update before snapshot, dropped" });
}

TEST_F(OrdersStoreTest, UpdatesChangeKnownOrdersAndAddUnknownOnes)
{
    snapshot({ update_of(R"({"ordId":"O1","clOrdId":"C1","symbol":"AAPL","ordStatus":"NEW","qty":10})") });
    // Captured from here on, so the snapshot's own line is not among the lines expected below.
    testing::CapturedLog log("kovex::app::store");

    // This update names neither symbol nor quantity. AAPL and 10 must come from the order already
    // held, while the status and the filled quantity are replaced.
    auto const partial = apply(R"({"ordId":"O1","clOrdId":"C1","ordStatus":"PARTIALLY_FILLED","cumQty":4})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->status, core::OrderStatus::PartiallyFilled);
    EXPECT_EQ(partial->quantity, 10);
    EXPECT_EQ(partial->filled_quantity, 4);
    EXPECT_EQ(partial->symbol, "AAPL");

    auto const added = apply(R"({"ordId":"O7","clOrdId":"C7","symbol":"NVDA","ordStatus":"PENDING_NEW"})");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id, "O7");

    auto const& s = store.read();
    ASSERT_EQ(s.orders.size(), 2u);
    // The changed order keeps its place at index 0, and the returned copy equals the stored
    // record.
    EXPECT_EQ(s.orders[0], *partial);
    // One for the snapshot and one for each of the two updates.
    EXPECT_EQ(store.notifications(), 3);
    // The first line says AAPL although that update had no symbol, so it is written from the
    // merged order.
    EXPECT_EQ(log.at(spdlog::level::info),
        (std::vector<std::string> { "order update O1 AAPL PartiallyFilled", "order update O7 NVDA PendingNew" }));
}

TEST_F(OrdersStoreTest, AnUnmatchedLegUpdateThatNamesItsExpiryIsDroppedButNotifies)
{
    snapshot({ update_of(R"({"ordId":"O1","clOrdId":"C1","symbol":"AAPL","ordStatus":"NEW"})") });
    testing::CapturedLog log("kovex::app::store");
    // None of L1, C9 and C8 matches O1 or C1. The unknown O7 in the test above was added, but this
    // update also names a maturity, a side and a strike, and such an update must not become an
    // order of its own.
    EXPECT_FALSE(apply(R"({"ordId":"L1","clOrdId":"C9","origClOrdId":"C8","symbol":"AAPL","ordStatus":"NEW",)"
                       R"("maturity":"2024-06-21","putCall":"CALL","strikePrice":190})"));
    EXPECT_EQ(store.read().orders.size(), 1u);
    // The snapshot and the dropped update each notify, although the list did not change.
    EXPECT_EQ(store.notifications(), 2);
    EXPECT_EQ(log.warnings(), std::vector<std::string> { "order update matched no known order; dropped" });
}

TEST_F(OrdersStoreTest, SortedNewestFirstByUpdatedElseCreatedTime)
{
    // The sort times are A 10:00, B 12:00, C 11:00 and D 10:00. B leads because its updated time
    // outranks its created time of 09:00, which alone would put it last.
    snapshot({
        update_of(R"({"ordId":"A","clOrdId":"A","createdAt":"2024-03-15T10:00:00Z"})"),
        update_of(
            R"({"ordId":"B","clOrdId":"B","createdAt":"2024-03-15T09:00:00Z","updatedAt":"2024-03-15T12:00:00Z"})"),
        update_of(R"({"ordId":"C","clOrdId":"C","createdAt":"2024-03-15T11:00:00Z"})"),
        update_of(R"({"ordId":"D","clOrdId":"D","createdAt":"2024-03-15T10:00:00Z"})"),
    });
    std::vector<std::string> ids;
    for (auto const* order : orders_sorted(store.read()))
        ids.push_back(order->id);
    // Equal times keep the order of arrival.
    EXPECT_EQ(ids, (std::vector<std::string> { "B", "C", "A", "D" }));
}

TEST_F(OrdersStoreTest, ResetEmptiesAndDropsLaterUpdates)
{
    snapshot({ update_of(R"({"ordId":"O1","clOrdId":"C1","symbol":"AAPL"})") });
    store.update([](OrdersStore& s, gui::Context<OrdersStore>& cx) { reset_orders_store(s, cx); });
    EXPECT_TRUE(store.read().orders.empty());
    EXPECT_FALSE(store.read().snapshot_received);
    EXPECT_EQ(store.notifications(), 2);
    // The reset took back snapshot_received, so even an order known earlier is dropped without a
    // notification until a new snapshot arrives.
    EXPECT_FALSE(apply(R"({"ordId":"O1","clOrdId":"C1","symbol":"AAPL","ordStatus":"FILLED"})"));
    EXPECT_EQ(store.notifications(), 2);
}

TEST(OrdersStoreWait, NoSnapshotWithinTheTimeLimitEndsTheWaitAndARetryAsksAgain)
{
    gui::TestApp t;
    int reloads = 0;
    int notices = 0;
    auto start = new_orders_store();
    // Set before the store moves into its entity. It only counts the calls, so no answer comes
    // unless a step below applies a snapshot.
    start.reload = [&] { ++reloads; };
    auto store = t.app().new_entity(std::move(start));
    auto counting = t.app().observe(store, [&](auto, gui::App&) { ++notices; });
    auto step
        = [&](auto fn) { store.update(t.app(), [&](OrdersStore& s, gui::Context<OrdersStore>& cx) { fn(s, cx); }); };
    auto const unanswered = [&] { return store.read(t.app()).snapshot_unanswered; };

    // Twice the limit passes without effect: the time runs from the first await, not from the
    // creation of the store.
    t.advance_clock(rest_time_limit() * 2);
    EXPECT_FALSE(unanswered()) << "nobody waited yet";
    step([](OrdersStore& s, auto& cx) { await_orders_snapshot(s, cx); });
    // The two halves around the second await add up to one limit. Had that await restarted the
    // time, only half would have run and the flag would still be false.
    t.advance_clock(rest_time_limit() / 2);
    step([](OrdersStore& s, auto& cx) { await_orders_snapshot(s, cx); });
    t.advance_clock(rest_time_limit() / 2);
    EXPECT_TRUE(unanswered()) << "the wait runs from the first view that waited";
    // Only the end of the wait notified; the two awaits did not.
    EXPECT_EQ(notices, 1);
    step([](OrdersStore& s, auto& cx) { await_orders_snapshot(s, cx); });
    EXPECT_TRUE(unanswered()) << "an ended wait is not started again by showing it";

    // The retry calls reload, clears the flag and starts a new wait by itself, as no await follows
    // it here.
    step([](OrdersStore& s, auto& cx) { retry_orders_snapshot(s, cx); });
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(unanswered());
    // Stopping one millisecond short and then adding it shows that the wait ends at the limit and
    // not before.
    t.advance_clock(rest_time_limit() - std::chrono::milliseconds(1));
    EXPECT_FALSE(unanswered());
    t.advance_clock(std::chrono::milliseconds(1));
    EXPECT_TRUE(unanswered()) << "the retry waits its own limit";

    // An empty snapshot is still an answer: it marks the store as received and clears the flag.
    step([](OrdersStore& s, auto& cx) { apply_orders_snapshot(s, {}, cx); });
    EXPECT_TRUE(store.read(t.app()).snapshot_received) << "a late snapshot still shows";
    EXPECT_FALSE(unanswered());

    // After a reset the next view's wait starts afresh; a snapshot in time cancels it.
    step([](OrdersStore& s, auto& cx) { reset_orders_store(s, cx); });
    step([](OrdersStore& s, auto& cx) { await_orders_snapshot(s, cx); });
    step([](OrdersStore& s, auto& cx) { apply_orders_snapshot(s, {}, cx); });
    // Counted after the snapshot, so an equal count below means that the cancelled wait did not
    // notify when its time came.
    auto const before = notices;
    t.advance_clock(rest_time_limit());
    EXPECT_FALSE(unanswered());
    EXPECT_EQ(notices, before);
}

TEST(OrderStatusNames, EveryStatusHasItsVariantName)
{
    using core::OrderStatus;
    // Written out by hand so that a changed name in the table is noticed. The loop checks only the
    // statuses listed here, so a new one must be added to this list as well.
    std::vector<std::pair<OrderStatus, std::string_view>> const expected {
        { OrderStatus::Sent, "Sent" },
        { OrderStatus::PendingNew, "PendingNew" },
        { OrderStatus::Held, "Held" },
        { OrderStatus::Pending, "Pending" },
        { OrderStatus::New, "New" },
        { OrderStatus::PartiallyFilled, "PartiallyFilled" },
        { OrderStatus::Filled, "Filled" },
        { OrderStatus::Canceled, "Canceled" },
        { OrderStatus::Rejected, "Rejected" },
        { OrderStatus::Expired, "Expired" },
        { OrderStatus::PendingCancel, "PendingCancel" },
        { OrderStatus::PendingReplace, "PendingReplace" },
        { OrderStatus::Replaced, "Replaced" },
        { OrderStatus::Unknown, "Unknown" },
    };
    for (auto const& [status, name] : expected)
        EXPECT_EQ(core::enum_name(status, order_status_variant_names), name);
}

} // namespace
} // namespace kovex::app
