// Which order entry of a link colour takes a trade intent of that colour: the primary order
// entry first, then the dock's extra order entries by instance, then the canvas's order-entry
// windows by window id.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

namespace kovex::core {

// The order entry widget of instance 0.
struct PrimaryOrderEntry {
    bool operator==(PrimaryOrderEntry const&) const = default;
};

// An extra order entry tab of the dock.
struct DockOrderEntry {
    std::uint64_t instance { 0 }; // 1 and above

    bool operator==(DockOrderEntry const&) const = default;
};

// An order entry window of the canvas.
struct CanvasOrderEntry {
    std::uint64_t window_id { 0 };

    bool operator==(CanvasOrderEntry const&) const = default;
};

using OrderEntryTarget = std::variant<PrimaryOrderEntry, DockOrderEntry, CanvasOrderEntry>;

struct OrderEntryCandidate {
    OrderEntryTarget target;
    std::optional<LinkColor> link; // none when unlinked

    bool operator==(OrderEntryCandidate const&) const = default;
};

// The candidate linked in `color` that ranks first (the earlier one between equal ranks), or
// none when no candidate is linked in that colour.
std::optional<OrderEntryCandidate> choose_linked_order_entry(
    std::span<OrderEntryCandidate const> candidates, LinkColor color);

} // namespace kovex::core
