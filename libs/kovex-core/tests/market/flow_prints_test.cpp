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

} // namespace
} // namespace kovex::core
