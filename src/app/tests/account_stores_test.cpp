// The order history, balances and profit-and-loss stores: pages by generation, partial balance
// updates, and points merged into the series of their interval.
#include <kovex/app/stores/balance_store.h>
#include <kovex/app/stores/order_history_store.h>
#include <kovex/app/stores/pnl_store.h>

#include <kovex/testing/captured_log.h>

#include "observed_store.h"

#include <gui/app.h>
#include <gui/test.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using ::testing::ElementsAre;

// Checks the three account stores through ObservedStore, which applies a change and counts the
// notifications that follow. Each test feeds a store pages, snapshots or partial updates, then
// compares both the content and the count, so a dropped input must leave both unchanged. The order
// tests build records with order() and compare only the ids, in row order.
core::OrderRecord order(std::string id, std::string updated_at, std::string created_at = "2024-01-01T00:00:00Z")
{
    core::OrderRecord record;
    record.id = std::move(id);
    record.updated_at = std::move(updated_at);
    record.created_at = std::move(created_at);
    return record;
}

std::vector<std::string> row_ids(OrderHistoryStore const& store)
{
    std::vector<std::string> ids;
    for (auto const& row : store.rows)
        ids.push_back(row.id);
    return ids;
}

// Wraps a fresh order history store, so each fixture starts with no rows and a count of zero.
struct HistoryFixture : testing::ObservedStore<OrderHistoryStore> {
    HistoryFixture()
        : ObservedStore(new_order_history_store())
    {
    }
    // Applies a page as if it had been fetched at cursor. Without a generation it takes the
    // store's current one and is accepted; passing an older one plays a reply that arrives after a
    // reset.
    void page(std::uint32_t cursor, std::vector<core::OrderRecord> orders, std::uint32_t next,
        std::optional<std::uint64_t> generation = std::nullopt)
    {
        update([&](OrderHistoryStore& state, auto& cx) {
            apply_order_history_page(
                state, { std::move(orders), generation.value_or(state.generation), cursor, next }, cx);
        });
    }
};

TEST(OrderHistoryStore, AFirstPageReplacesEveryRowAndFurtherPagesAddOnlyNewIds)
{
    HistoryFixture f;
    f.page(0, { order("a", "2024-03-01T10:00:00Z"), order("b", "2024-03-01T09:00:00Z") }, 2);
    // Row b comes again and must not be doubled. Row c has no updated_at, so its created_at of
    // 11:00 is used for sorting and puts it ahead of a at 10:00 and b at 09:00.
    f.page(2, { order("b", "2024-03-01T09:00:00Z"), order("c", "", "2024-03-01T11:00:00Z") }, 4);
    EXPECT_THAT(row_ids(f.read()), ElementsAre("c", "a", "b")) << "newest first, created_at without updated_at";
    f.page(4, { order("d", "2024-02-01T00:00:00Z") }, 5);
    EXPECT_THAT(row_ids(f.read()), ElementsAre("c", "a", "b", "d"));

    // Cursor 0 means a first page: b, c and d go, and a survives only because the new page holds
    // it too. The ids seen must be replaced as well, or a later page could not bring b back.
    f.page(0, { order("x", "2024-01-05T00:00:00Z"), order("a", "2024-03-01T10:00:00Z") }, 2);
    auto const& store = f.read();
    EXPECT_THAT(row_ids(store), ElementsAre("a", "x"));
    EXPECT_EQ(store.seen_ids, (std::unordered_set<std::string> { "a", "x" }));
    EXPECT_EQ(store.next, 2u);
    EXPECT_TRUE(store.loaded);
    // One notification for each of the four pages, including the one that carried a duplicate.
    EXPECT_EQ(f.notifications(), 4);
}

TEST(OrderHistoryStore, APageEndsLoadingAndClearsBothErrors)
{
    HistoryFixture f;
    f.update([](OrderHistoryStore& state, auto& cx) {
        state.loading = true;
        state.loading_more = true;
        // Cursor 0 fails the first load and fills error; the failure at cursor 2 fills more_error.
        // Having both set lets the page below show that it clears the two together.
        apply_order_history_failure(state, { "first failed", state.generation, 0 }, cx);
        apply_order_history_failure(state, { "more failed", state.generation, 2 }, cx);
    });
    EXPECT_EQ(f.read().error, "first failed");
    EXPECT_EQ(f.read().more_error, "more failed");
    f.page(0, { order("a", "t") }, 1);
    EXPECT_FALSE(f.read().loading);
    EXPECT_FALSE(f.read().loading_more);
    EXPECT_EQ(f.read().error, std::nullopt);
    EXPECT_EQ(f.read().more_error, std::nullopt);
}

TEST(OrderHistoryStore, AFailureEndsTheLoadingItBelongsToAndOneOfAnotherGenerationChangesNothing)
{
    struct Case {
        // How far the failure's generation lies behind the store's: 0 is current, 1 is from before
        // the reset.
        std::uint64_t generation_offset;
        std::uint32_t cursor;
        bool loading;
        bool loading_more;
        std::optional<std::string> error;
        std::optional<std::string> more_error;
        int notices;
    };
    for (auto const& c : std::array<Case, 4> { {
             { 0, 0, false, true, "boom", std::nullopt, 1 },
             { 0, 3, true, false, std::nullopt, "boom", 1 },
             { 1, 0, true, true, std::nullopt, std::nullopt, 0 },
             { 1, 3, true, true, std::nullopt, std::nullopt, 0 },
         } }) {
        HistoryFixture f;
        // The reset raises the generation by one, so it is at least 1 and subtracting an offset of
        // 1 can't wrap the unsigned value around.
        f.update([](OrderHistoryStore& state, auto& cx) { order_history_reset(state, cx); });
        // Taken after the reset, so that the reset's own notification isn't counted in the case.
        auto const notices = f.notifications();
        f.update([&](OrderHistoryStore& state, auto& cx) {
            // Both flags are set so each case can show that only the one belonging to its cursor
            // is cleared, or neither for a stale failure.
            state.loading = true;
            state.loading_more = true;
            apply_order_history_failure(state, { "boom", state.generation - c.generation_offset, c.cursor }, cx);
        });
        auto const context = ::testing::Message() << "stale " << c.generation_offset << " cursor " << c.cursor;
        EXPECT_EQ(f.read().loading, c.loading) << context;
        EXPECT_EQ(f.read().loading_more, c.loading_more) << context;
        EXPECT_EQ(f.read().error, c.error) << context;
        EXPECT_EQ(f.read().more_error, c.more_error) << context;
        EXPECT_EQ(f.notifications() - notices, c.notices) << context;
    }
}

TEST(OrderHistoryStore, AfterAResetAPageOfTheOldGenerationIsDroppedWithItsLogLine)
{
    testing::CapturedLog log("kovex::app::store");
    HistoryFixture f;
    f.page(0, { order("a", "t1"), order("b", "t2") }, 2);
    auto const old_generation = f.read().generation;
    f.update([](OrderHistoryStore& state, auto& cx) { order_history_reset(state, cx); });
    auto const& reset = f.read();
    EXPECT_EQ(reset.generation, old_generation + 1);
    EXPECT_TRUE(reset.rows.empty());
    EXPECT_TRUE(reset.seen_ids.empty());
    EXPECT_FALSE(reset.loaded);

    // The late page has cursor 2 and would bring row c. It must add no row, leave next at 0 and
    // notify no one; the one trace is its log line.
    auto const notices = f.notifications();
    f.page(2, { order("c", "t3") }, 3, old_generation);
    EXPECT_TRUE(f.read().rows.empty());
    EXPECT_EQ(f.read().next, 0u);
    EXPECT_EQ(f.notifications(), notices);
    EXPECT_THAT(log.at(spdlog::level::info),
        ElementsAre("order history page @0: 2 order(s), next=2", "order history page @2 from before a reset, dropped"));
}

// A partial update has nothing to merge into until a snapshot has been set, so the first one is
// dropped without a notification. After that, a figure the update leaves unset must keep its old
// value.
TEST(BalanceStore, AnUpdateChangesOnlyTheFiguresItCarries)
{
    testing::ObservedStore<AccountBalanceStore> f(new_balance_store());
    core::AccountBalance update;
    update.total_equity = 1250.5;
    f.update([&](AccountBalanceStore& state, auto& cx) { merge_balance_update(state, update, cx); });
    EXPECT_EQ(f.read().balance, std::nullopt) << "an update before any snapshot is dropped";
    EXPECT_EQ(f.notifications(), 0);

    core::AccountBalance snapshot;
    snapshot.account_number = "5XY00001";
    snapshot.total_equity = 1000;
    snapshot.stock_buying_power = 2000;
    // Equity goes from 1000 to 1250.5, while the account number and the buying power of 2000 stay.
    // Both calls run inside one update, and the observer sees one notification for the pair.
    f.update([&](AccountBalanceStore& state, auto& cx) {
        set_balances(state, snapshot, cx);
        merge_balance_update(state, update, cx);
    });
    auto expected = snapshot;
    expected.total_equity = 1250.5;
    EXPECT_EQ(f.read().balance, expected);
    EXPECT_EQ(f.notifications(), 1);

    f.update([](AccountBalanceStore& state, auto& cx) { reset_balances(state, cx); });
    EXPECT_EQ(f.read().balance, std::nullopt);
    EXPECT_EQ(f.notifications(), 2);
}

core::PnlSeries series(std::optional<core::PnlInterval> interval, std::vector<core::PnlPoint> points)
{
    return core::PnlSeries { std::move(points), interval };
}

// A series without an interval shares slot 0 with FifteenMinutes. The inner loop also checks that
// the other slots stay unloaded and empty, so a series stored in two places would fail.
TEST(PnlStore, EachIntervalHasItsSlotAndNoIntervalTakesTheFirst)
{
    struct Case {
        std::optional<core::PnlInterval> interval;
        std::size_t slot;
    };
    for (auto const& c : std::array<Case, 4> { {
             { core::PnlInterval::FifteenMinutes, 0 },
             { core::PnlInterval::OneHour, 1 },
             { core::PnlInterval::OneDay, 2 },
             { std::nullopt, 0 },
         } }) {
        testing::ObservedStore<PnlStore> f(new_pnl_store());
        f.update([&](PnlStore& state, auto& cx) { set_pnl_series(state, series(c.interval, { { 1, 5 } }), cx); });
        EXPECT_EQ(pnl_slot(c.interval), c.slot);
        for (std::size_t slot = 0; slot < pnl_slot_count; ++slot) {
            EXPECT_EQ(f.read().loaded[slot], slot == c.slot) << c.slot;
            EXPECT_EQ(f.read().series[slot].points.size(), slot == c.slot ? 1u : 0u) << c.slot;
        }
    }
}

TEST(PnlStore, PointsUpsertIntoALoadedSeriesAndAreIgnoredForAnUnloadedOne)
{
    testing::ObservedStore<PnlStore> f(new_pnl_store());
    auto const hour = core::PnlInterval::OneHour;
    f.update([&](PnlStore& state, auto& cx) {
        set_pnl_series(state, series(hour, { { 100, 1 }, { 200, 2 }, { 300, 3 } }), cx);
    });
    f.update([&](PnlStore& state, auto& cx) {
        // The points come out of order on purpose. Times 300 and 100 exist and take the new values
        // 30 and 10, 150 is inserted between 100 and 200, and 200 keeps its 2.
        merge_pnl_points(state, series(hour, { { 300, 30 }, { 150, 15 }, { 100, 10 } }), cx);
    });
    EXPECT_THAT(f.read().series[1].points,
        ElementsAre(core::PnlPoint { 100, 10 }, core::PnlPoint { 150, 15 }, core::PnlPoint { 200, 2 },
            core::PnlPoint { 300, 30 }));
    EXPECT_EQ(f.notifications(), 2);

    // The one-day series was never set, so its point is ignored: the slot stays empty and
    // unloaded, and the count stays at 2.
    f.update([&](PnlStore& state, auto& cx) {
        merge_pnl_points(state, series(core::PnlInterval::OneDay, { { 100, 1 } }), cx);
    });
    EXPECT_TRUE(f.read().series[2].points.empty());
    EXPECT_FALSE(f.read().loaded[2]);
    EXPECT_EQ(f.notifications(), 2);

    f.update([](PnlStore& state, auto& cx) { reset_pnl(state, cx); });
    // A reset clears every loaded flag, so points merged afterwards would be ignored until a
    // series is set again.
    EXPECT_EQ(f.read().loaded, (std::array<bool, pnl_slot_count> {}));
    EXPECT_TRUE(f.read().series[1].points.empty());
    EXPECT_EQ(f.notifications(), 3);
}

} // namespace
} // namespace kovex::app
