// The older seven-group dock layout as a tree.
#include <kovex/core/workspace/dock_legacy_layout.h>

#include <algorithm>
#include <utility>

namespace kovex::core {

namespace {

// Rebuilds a layout of seven tab groups as a tree with the same shape and node ids as the default
// layout. The side widths become shares of a reference width and the fractions become pairs of
// shares. The result is not normalized: an empty group stays as an empty island until
// dock_normalize drops it.
SplitChild island(float size, std::uint64_t id, LegacyPartition const& partition)
{
    Island node { id, {}, partition.active };
    for (auto const kind : partition.tabs)
        node.tabs.push_back(TabId { kind, 0 });
    return SplitChild { size, std::move(node) };
}

// A split of two whose first child takes the fraction, clamped to 0.1 to 0.9.
DockNode pair(std::uint64_t id, Axis axis, float fraction, SplitChild first, SplitChild second)
{
    auto const share = std::clamp(fraction, 0.1F, 0.9F);
    // The sizes the children came with are overwritten here: a fraction of 0.95 gives 0.9 and 0.1.
    first.size = share;
    second.size = 1 - share;
    return Split { id, axis, { std::move(first), std::move(second) } };
}

} // namespace

DockLayout migrate_legacy_dock_layout(LegacyDockLayout const& legacy)
{
    auto const left_share = legacy.left_w / legacy_reference_width;
    auto const right_share = legacy.right_w / legacy_reference_width;
    // Wide sides cannot squeeze out the centre: with 0.4 on each side the remaining 0.2 is raised
    // to 0.3. The shares then add up to 1.1, which dock_normalize scales back to 1.
    auto const middle_share = std::max(1 - left_share - right_share, 0.3F);
    auto left
        = pair(8, Axis::Column, legacy.left_top_frac, island(0, 1, legacy.left_top), island(0, 2, legacy.left_bottom));
    auto bottom = pair(9, Axis::Row, legacy.center_bottom_split, island(0, 4, legacy.center_bottom_left),
        island(0, 5, legacy.center_bottom_right));
    auto centre = pair(
        10, Axis::Column, legacy.center_top_frac, island(0, 3, legacy.center_top), SplitChild { 0, std::move(bottom) });
    auto right = pair(
        11, Axis::Column, legacy.right_top_frac, island(0, 6, legacy.right_top), island(0, 7, legacy.right_bottom));
    DockLayout layout;
    layout.root = Split { 12, Axis::Row,
        { SplitChild { left_share, std::move(left) }, SplitChild { middle_share, std::move(centre) },
            SplitChild { right_share, std::move(right) } } };
    layout.next_id = 12;
    return layout;
}

} // namespace kovex::core
