// The positions store: snapshots, deltas before and after them, closing and reopening, carried
// figures, opening times, the sorted list and the log lines.
#include "observed_store.h"

#include <kovex/app/stores/positions_store.h>
#include <kovex/testing/captured_log.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kovex::app {
namespace {

using namespace std::chrono_literals;
using Observed = testing::ObservedStore<PositionsStore>;

// 2024-03-15T14:30:00.250Z
constexpr std::int64_t wall_ms = 1'710'513'000'250;

// Sets the symbol and the quantity only. The realized figures and the opening time stay empty,
// which the tests of carried figures and opening times depend on.
core::PositionRecord position_of(std::string symbol, double quantity)
{
    core::PositionRecord position;
    position.symbol = std::move(symbol);
    position.quantity = quantity;
    return position;
}

class PositionsStoreTest : public ::testing::Test {
protected:
    void snapshot(std::vector<core::PositionRecord> positions)
    {
        store.update([&](PositionsStore& s, gui::Context<PositionsStore>& cx) {
            apply_positions_snapshot(s, std::move(positions), cx);
        });
    }
    void delta(core::PositionRecord position)
    {
        store.update([&](PositionsStore& s, gui::Context<PositionsStore>& cx) {
            apply_position_delta(s, std::move(position), cx);
        });
    }
    // Stands for a load that ended in an error. The text does not matter to the tests that use
    // this helper; the retry test passes its own messages.
    void load_failed()
    {
        store.update(
            [](PositionsStore& s, gui::Context<PositionsStore>& cx) { mark_positions_load_failed(s, "HTTP 503", cx); });
    }
    // Finds open positions only: a closed one gives nothing, and the symbol must match in case.
    std::optional<core::PositionRecord> open(std::string_view symbol)
    {
        return position_for_symbol(store.read(), symbol);
    }

    // Declared before the store, which is given this clock and takes opening times from it later.
    // Members are built in this order and destroyed in reverse, so the clock outlives the store.
    core::ManualClock wall { wall_ms };
    Observed store { new_positions_store(wall) };
};

TEST_F(PositionsStoreTest, DeltasBeforeTheFirstSnapshotAreDroppedSilently)
{
    testing::CapturedLog log("kovex::app::store");
    auto logger = core::logger("kovex::app::store");
    auto const level = logger->level();
    // The drop is logged at debug level, so the level is lowered for this one delta and then put
    // back, as other tests use the logger of the same name.
    logger->set_level(spdlog::level::debug);
    delta(position_of("AAPL", 5));
    logger->set_level(level);

    EXPECT_EQ(store.notifications(), 0);
    EXPECT_TRUE(store.read().positions.empty());
    EXPECT_EQ(
        log.at(spdlog::level::debug), std::vector<std::string> { "position delta before snapshot, dropped: AAPL" });
}

TEST_F(PositionsStoreTest, SnapshotReplacesEverythingAndLogsTheHeldSymbols)
{
    testing::CapturedLog log("kovex::app::store");
    snapshot({ position_of("AAPL", 5) });
    // Closes AAPL first, so that the second snapshot has a closed record to clear.
    delta(position_of("AAPL", 0));
    ASSERT_TRUE(store.read().closed.contains("AAPL"));

    auto msft = position_of("MSFT", 3);
    // MSFT comes twice, with quantity 1 and then 3, so three records make two positions and the
    // one with 3 stays.
    snapshot({ position_of("MSFT", 1), position_of("NVDA", 2), msft });
    auto const& s = store.read();
    EXPECT_TRUE(s.snapshot_received);
    EXPECT_FALSE(s.load_failed);
    EXPECT_TRUE(s.closed.empty());
    EXPECT_EQ(s.positions.size(), 2u);
    EXPECT_EQ(s.positions.at("MSFT"), msft); // a later record of a symbol wins
    EXPECT_EQ(store.notifications(), 3);

    auto const lines = log.at(spdlog::level::info);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"(positions snapshot: 1 held: ["AAPL"])");
    // The symbols come in the map's order.
    EXPECT_TRUE(lines[2] == R"(positions snapshot: 2 held: ["MSFT", "NVDA"])"
        || lines[2] == R"(positions snapshot: 2 held: ["NVDA", "MSFT"])")
        << lines[2];
}

TEST_F(PositionsStoreTest, ClosedPositionsLeaveTheOpenMapAndComeBack)
{
    testing::CapturedLog log("kovex::app::store");
    snapshot({});
    delta(position_of("AAPL", 5));
    delta(position_of("AAPL", 0));
    EXPECT_FALSE(open("AAPL"));
    // Closing moves the record to the closed map, with the quantity 0 of the closing delta.
    EXPECT_EQ(store.read().closed.at("AAPL").quantity, 0);
    EXPECT_TRUE(positions_sorted(store.read()).empty());

    delta(position_of("AAPL", 5));
    EXPECT_EQ(open("AAPL").value_or(core::PositionRecord {}).quantity, 5);
    EXPECT_FALSE(store.read().closed.contains("AAPL"));
    EXPECT_EQ(store.notifications(), 4);

    delta(position_of("MSFT", 2.5));
    // The held symbols are those from before the delta: AAPL opens with an empty list, and MSFT
    // then sees only AAPL.
    EXPECT_EQ(log.at(spdlog::level::info),
        (std::vector<std::string> {
            "positions snapshot: 0 held: []",
            "position update AAPL qty=5 (held symbols: [])",
            "position closed (qty 0), removing AAPL",
            "position update AAPL qty=5 (held symbols: [])",
            R"(position update MSFT qty=2.5 (held symbols: ["AAPL"]))",
        }));
}

TEST_F(PositionsStoreTest, AQuantityThatIsNotANumberCountsAsOpen)
{
    snapshot({});
    // NaN compares unequal to 0, so it does not count as a closing quantity.
    delta(position_of("AAPL", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(open("AAPL"));
    EXPECT_TRUE(open("AAPL")->created_at);
}

TEST_F(PositionsStoreTest, RealizedFiguresCarryOverWhenADeltaLacksThem)
{
    // One row: where the old record is held, which figures the next delta brings, and what must
    // result. An empty figure means that the delta lacks it.
    struct Case {
        char const* name;
        bool held_open; // else held in `closed`
        std::optional<double> today;
        std::optional<double> mtm;
        double expected_today;
        double expected_mtm;
    };
    for (auto const& c : std::array<Case, 4> { {
             { "open, none carried", true, std::nullopt, std::nullopt, 12, 34 },
             { "open, both replaced", true, 1, 2, 1, 2 },
             { "open, one replaced", true, std::nullopt, 2, 12, 2 },
             { "closed, none carried", false, std::nullopt, std::nullopt, 12, 34 },
         } }) {
        // Each row has its own clock and store, so no figure leaks from one row to the next; the
        // fixture's store is not used.
        core::ManualClock clock { wall_ms };
        Observed positions(new_positions_store(clock));
        // With quantity 0 the second step closes the position, so 12 and 34 then have to come from
        // the closed record when the last delta reopens it.
        auto held = position_of("AAPL", c.held_open ? 5 : 0);
        held.today_realized_pnl = 12;
        held.mtm_realized_pnl = 34;
        positions.update([&](PositionsStore& s, gui::Context<PositionsStore>& cx) {
            // The snapshot has to come first, or both deltas would be dropped.
            apply_positions_snapshot(s, { position_of("AAPL", 5) }, cx);
            apply_position_delta(s, held, cx);
            auto next = position_of("AAPL", 7);
            // The two figures carry over separately: in the third row today's stays 12 while the
            // other goes from 34 to 2.
            next.today_realized_pnl = c.today;
            next.mtm_realized_pnl = c.mtm;
            next.average_price = 99;
            apply_position_delta(s, next, cx);
        });
        auto const position = position_for_symbol(positions.read(), "AAPL");
        ASSERT_TRUE(position) << c.name;
        EXPECT_EQ(position->today_realized_pnl, c.expected_today) << c.name;
        EXPECT_EQ(position->mtm_realized_pnl, c.expected_mtm) << c.name;
        EXPECT_EQ(position->average_price, 99) << c.name; // the rest is the delta's
    }
}

TEST_F(PositionsStoreTest, APositionOpenedByADeltaGetsTheCurrentUtcTime)
{
    snapshot({});
    delta(position_of("AAPL", 5));
    EXPECT_EQ(open("AAPL")->created_at, "2024-03-15T14:30:00.250+00:00");

    // A time taken anew would now read 14:31:30.250, so the unchanged value shows that a delta to
    // an open position keeps its first time.
    wall.advance(90s);
    delta(position_of("AAPL", 8));
    EXPECT_EQ(open("AAPL")->created_at, "2024-03-15T14:30:00.250+00:00");

    // An opening time that the delta brings itself replaces the one held.
    auto own = position_of("AAPL", 9);
    own.created_at = "2024-01-02T10:00:00Z";
    delta(own);
    EXPECT_EQ(open("AAPL")->created_at, "2024-01-02T10:00:00Z");

    // Closed, the last record keeps the time; reopened, a new one.
    delta(position_of("AAPL", 0));
    EXPECT_EQ(store.read().closed.at("AAPL").created_at, "2024-01-02T10:00:00Z");
    // A whole second, so the expected text has no fraction, unlike the .250 above.
    wall.set_wall_ms(1'710'513'000'000);
    delta(position_of("AAPL", 1));
    EXPECT_EQ(open("AAPL")->created_at, "2024-03-15T14:30:00+00:00");
}

TEST_F(PositionsStoreTest, ASnapshotRecordWithoutOpeningTimeGivesItsDeltasNone)
{
    snapshot({ position_of("AAPL", 5) });
    // The position was already open, so this delta does not open it and no time is made up for it.
    delta(position_of("AAPL", 6));
    EXPECT_EQ(open("AAPL")->created_at, std::nullopt);
}

TEST_F(PositionsStoreTest, AfterAFailedLoadDeltasApplyWithoutOpeningTime)
{
    load_failed();
    // A failed load also counts as received; otherwise the delta below would be dropped.
    EXPECT_TRUE(store.read().snapshot_received);
    EXPECT_TRUE(store.read().load_failed);
    delta(position_of("AAPL", 5));
    ASSERT_TRUE(open("AAPL"));
    // After a real snapshot without AAPL the same delta would get the clock's time; after a failed
    // load it gets none.
    EXPECT_FALSE(open("AAPL")->created_at);
    EXPECT_EQ(store.notifications(), 2);

    snapshot({});
    EXPECT_FALSE(store.read().load_failed);
}

TEST(PositionsStoreRetry, AFailedLoadIsAskedForAgainAndLoadsUntilItsAnswer)
{
    core::ManualClock wall { wall_ms };
    int reloads = 0;
    auto start = new_positions_store(wall);
    start.reload = [&] { ++reloads; };
    Observed store { std::move(start) };
    auto retry = [&] {
        store.update([](PositionsStore& s, gui::Context<PositionsStore>& cx) { retry_positions_load(s, cx); });
    };
    auto fail = [&](std::string message) {
        store.update([&](PositionsStore& s, gui::Context<PositionsStore>& cx) {
            mark_positions_load_failed(s, std::move(message), cx);
        });
    };
    EXPECT_TRUE(positions_loading(store.read()));
    // A retry does nothing while the first answer is still due, because there is no error to
    // retry.
    retry();
    EXPECT_EQ(reloads, 0) << "nothing failed";

    fail("HTTP 503: unavailable");
    EXPECT_FALSE(positions_loading(store.read()));
    EXPECT_EQ(store.read().load_error, "HTTP 503: unavailable");
    retry();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(positions_loading(store.read()));
    EXPECT_EQ(store.read().load_error, std::nullopt);
    // The retry clears the error text but not this flag, so loading cannot be told from the flag
    // alone.
    EXPECT_TRUE(store.read().load_failed) << "deltas still apply as after the failure";
    retry();
    EXPECT_EQ(reloads, 1) << "the answer is still due";

    fail("timed out");
    EXPECT_EQ(store.read().load_error, "timed out");
    // An empty snapshot is a full answer too: it ends the loading and clears the error.
    store.update([](PositionsStore& s, gui::Context<PositionsStore>& cx) { apply_positions_snapshot(s, {}, cx); });
    EXPECT_FALSE(positions_loading(store.read()));
    EXPECT_EQ(store.read().load_error, std::nullopt);
}

TEST_F(PositionsStoreTest, ResetEmptiesAndDropsLaterDeltas)
{
    snapshot({ position_of("AAPL", 5) });
    delta(position_of("MSFT", 0));
    store.update([](PositionsStore& s, gui::Context<PositionsStore>& cx) { reset_positions_store(s, cx); });
    auto const& s = store.read();
    EXPECT_TRUE(s.positions.empty());
    EXPECT_TRUE(s.closed.empty());
    EXPECT_FALSE(s.snapshot_received);
    EXPECT_FALSE(s.load_failed);
    // The snapshot, the delta with quantity 0 for a symbol that was not held, and the reset each
    // notify once.
    EXPECT_EQ(store.notifications(), 3);

    // Dropped as before a first snapshot, since the reset cleared snapshot_received.
    delta(position_of("AAPL", 5));
    EXPECT_EQ(store.notifications(), 3);
    EXPECT_FALSE(open("AAPL"));
}

TEST_F(PositionsStoreTest, SortedByteWiseWithoutTheClosedOnes)
{
    snapshot({ position_of("MSFT", 1), position_of("AAPL", 1), position_of("aapl", 1), position_of("AA", 1),
        position_of("ZZ", 0) });
    delta(position_of("ZZ", 0));
    std::vector<std::string> symbols;
    for (auto const& position : positions_sorted(store.read()))
        symbols.push_back(position.symbol);
    // ZZ came open with the snapshot and was closed by its delta.
    EXPECT_EQ(symbols, (std::vector<std::string> { "AA", "AAPL", "MSFT", "aapl" }));
    EXPECT_FALSE(open("aa"));
}

} // namespace
} // namespace kovex::app
