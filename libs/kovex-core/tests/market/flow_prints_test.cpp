// Trade prints of the order-flow store turned into the chart's flow entries.
#include <kovex/core/market/flow_prints.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kovex::core {
namespace {

// Five-minute bars of times in seconds.
std::int64_t five_minute_bar(std::int64_t time)
{
    return time - time % 300;
}

std::vector<FlowEntry> entries_of(FlowPrintRuns runs)
{
    std::vector<FlowEntry> entries;
    flow_print_entries(runs, five_minute_bar, [&](FlowEntry const& entry) { entries.push_back(entry); });
    return entries;
}

TEST(FlowPrintEntries, KeepPrintsWithASideInTheirBars)
{
    std::vector<FlowPrint> const prints {
        { 1, 1200, 10.0, 100, 1 },
        { 2, 1203, 10.5, 5, 0 },
        { 3, 1204, 10.25, 7, 1 },
        { 4, 1510, 9.5, 3, -1 },
        { 5, 1511, 9.0, 1, 2 },
        { 6, 1512, 9.25, 2, -2 },
    };
    std::vector<FlowEntry> const expected {
        { 1200, 10.0, 100, false },
        { 1200, 10.25, 7, false },
        { 1500, 9.5, 3, true },
    };
    EXPECT_EQ(entries_of(FlowPrintRuns { prints, {} }), expected);
    EXPECT_TRUE(entries_of(FlowPrintRuns {}).empty());
}

TEST(FlowPrintEntries, AfterTheRingWrapsTheOlderRunComesFirst)
{
    // The ring's slots 0 and 1 were overwritten by the newest prints; the oldest is in slot 2.
    std::vector<FlowPrint> const ring {
        { 4, 1800, 4.0, 1, 1 },
        { 5, 2100, 5.0, 1, -1 },
        { 1, 900, 1.0, 1, 1 },
        { 2, 1200, 2.0, 1, 0 },
        { 3, 1500, 3.0, 1, -1 },
    };
    std::vector<FlowEntry> const expected {
        { 900, 1.0, 1, false },
        { 1500, 3.0, 1, true },
        { 1800, 4.0, 1, false },
        { 2100, 5.0, 1, true },
    };
    EXPECT_EQ(entries_of(flow_ring_runs(ring, 2)), expected);

    struct Case {
        std::size_t oldest;
        std::size_t older;
        std::size_t newer;
    };
    Case const cases[] = { { 0, 5, 0 }, { 2, 3, 2 }, { 4, 1, 4 }, { 5, 5, 0 }, { 99, 5, 0 } };
    for (auto const& c : cases) {
        auto const runs = flow_ring_runs(ring, c.oldest);
        EXPECT_EQ(runs.older.size(), c.older) << c.oldest;
        EXPECT_EQ(runs.newer.size(), c.newer) << c.oldest;
        ASSERT_FALSE(runs.older.empty()) << c.oldest;
        EXPECT_EQ(runs.older.front().id, ring[c.oldest < ring.size() ? c.oldest : 0].id) << c.oldest;
    }
}

} // namespace
} // namespace kovex::core
