// The choice of the order entry that takes a linked trade intent.
#include <kovex/core/workspace/linked_order_entry.h>

#include <utility>

namespace kovex::core {

namespace {

using OrderKey = std::pair<std::uint8_t, std::uint64_t>;

// The dock (primary, then extra tabs by instance) ranks before the canvas (windows by id).
OrderKey order_key(OrderEntryTarget const& target)
{
    if (auto const* canvas = std::get_if<CanvasOrderEntry>(&target))
        return { 1, canvas->window_id };
    if (auto const* dock = std::get_if<DockOrderEntry>(&target))
        return { 0, dock->instance };
    return { 0, 0 };
}

} // namespace

std::optional<OrderEntryCandidate> choose_linked_order_entry(
    std::span<OrderEntryCandidate const> candidates, LinkColor color)
{
    OrderEntryCandidate const* chosen = nullptr;
    for (auto const& candidate : candidates) {
        if (candidate.link != color)
            continue;
        // Strictly smaller only, so the earlier of two equal keys stays.
        if (!chosen || order_key(candidate.target) < order_key(chosen->target))
            chosen = &candidate;
    }
    if (!chosen)
        return std::nullopt;
    return *chosen;
}

} // namespace kovex::core
