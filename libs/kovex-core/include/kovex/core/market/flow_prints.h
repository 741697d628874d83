// The trade prints of the order-flow store turned into the chart engine's flow entries: each
// print with a side placed in the bar of the chart's interval that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kovex::core {

// One trade print as the order-flow store keeps it.
struct FlowPrint {
    std::int64_t id { 0 };
    std::int64_t time { 0 };
    double price { 0 };
    double size { 0 };
    std::int8_t side { 0 }; // 1 buy, -1 sell, anything else no side

    bool operator==(FlowPrint const&) const = default;
};

struct FlowEntry {
    std::int64_t bar_time { 0 }; // start of the bar holding the print
    double price { 0 };
    double size { 0 };
    bool sell { false };

    bool operator==(FlowEntry const&) const = default;
};

// Prints in store order: a ring gives its older run first, then the newer run.
struct FlowPrintRuns {
    std::span<FlowPrint const> older;
    std::span<FlowPrint const> newer;
};

// Hands `sink` one entry per print of side 1 or -1, oldest first; prints without a side are
// passed over. `bar_start(time)` gives the start of the chart's bar that holds a time (the
// bar bucketing of the chart's interval and anchor times).
template<typename BarStart, typename Sink>
void flow_print_entries(FlowPrintRuns runs, BarStart&& bar_start, Sink&& sink)
{
    for (auto const run : { runs.older, runs.newer })
        for (auto const& print : run)
            if (print.side == 1 || print.side == -1)
                sink(FlowEntry { bar_start(print.time), print.price, print.size, print.side == -1 });
}

} // namespace kovex::core
