// The dock tree: islands holding a strip of widget tabs, and splits dividing their area among
// their children along one axis. Ownership runs strictly downward; nodes are found by id.
#pragma once

#include <kovex/core/workspace/workspace_vocabulary.h>

#include <cstdint>
#include <variant>
#include <vector>

namespace kovex::core {

// Row: children side by side, sharing the width. Column: one above the other, sharing the height.
enum class Axis : std::uint8_t { Row, Column };

struct SplitChild;

struct Island {
    std::uint64_t id { 0 };
    std::vector<TabId> tabs {};
    // Position of the shown tab; may lie beyond the last tab until the tree is normalised.
    std::uint64_t active { 0 };

    bool operator==(Island const&) const = default;
};

struct Split {
    std::uint64_t id { 0 };
    Axis axis { Axis::Row };
    // Default-initialised without braces: SplitChild is still incomplete here.
    std::vector<SplitChild> children;

    bool operator==(Split const&) const;
};

using DockNode = std::variant<Island, Split>;

struct SplitChild {
    // The child's share of the split's length along the axis.
    float size { 0 };
    DockNode node {};

    bool operator==(SplitChild const&) const = default;
};

inline bool Split::operator==(Split const& other) const
{
    return id == other.id && axis == other.axis && children == other.children;
}

std::uint64_t dock_node_id(DockNode const& node);

} // namespace kovex::core
