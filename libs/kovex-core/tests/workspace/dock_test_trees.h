// Short builders of dock trees for the workspace tests.
#pragma once

#include <kovex/core/workspace/dock_layout.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace kovex::core::dock_test {

// Leaving out the instance gives the kind's primary widget, instance 0.
inline TabId tab(PanelKind kind, std::uint64_t instance = 0)
{
    return TabId { kind, instance };
}

inline DockNode island(std::uint64_t id, std::vector<TabId> tabs, std::uint64_t active = 0)
{
    return Island { id, std::move(tabs), active };
}

inline DockNode split(std::uint64_t id, Axis axis, std::vector<std::pair<float, DockNode>> children)
{
    Split node { id, axis, {} };
    // The children were taken by value, so each subtree can be moved into the split instead of
    // copied again.
    for (auto& [size, child] : children)
        node.children.push_back(SplitChild { size, std::move(child) });
    return node;
}

inline DockLayout layout_of(DockNode root, std::uint64_t next_id)
{
    // Fields other than the root and next_id keep the defaults of DockLayout; tests set hidden,
    // links or symbols afterwards.
    DockLayout layout;
    layout.root = std::move(root);
    layout.next_id = next_id;
    return layout;
}

// The node must be a split: std::get throws std::bad_variant_access for an island.
inline std::vector<float> sizes_of(DockNode const& node)
{
    std::vector<float> sizes;
    for (auto const& child : std::get<Split>(node).children)
        sizes.push_back(child.size);
    return sizes;
}

} // namespace kovex::core::dock_test
