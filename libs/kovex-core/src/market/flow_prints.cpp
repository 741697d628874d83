// The runs of the order-flow ring.
#include <kovex/core/market/flow_prints.h>

namespace kovex::core {

FlowPrintRuns flow_ring_runs(std::span<FlowPrint const> ring, std::size_t oldest)
{
    if (oldest >= ring.size())
        return { ring, {} };
    return { ring.subspan(oldest), ring.first(oldest) };
}

} // namespace kovex::core
