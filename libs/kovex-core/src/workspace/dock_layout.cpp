// The built-in dock layout.
#include <kovex/core/workspace/dock_layout.h>

#include <initializer_list>
#include <utility>

namespace kovex::core {

namespace {

// Builds the fixed starting tree: islands of tabs nested in splits, each child with its share of
// the parent. The two helpers wrap nodes as sized children and default_dock_layout assembles them
// from the leaves up, so ids 1 to 7 are islands and 8 to 12 splits.
SplitChild island(float size, std::uint64_t id, std::initializer_list<PanelKind> kinds)
{
    Island node { id, {}, 0 };
    for (auto const kind : kinds)
        node.tabs.push_back(TabId { kind, 0 });
    return SplitChild { size, std::move(node) };
}

SplitChild split(float size, std::uint64_t id, Axis axis, std::vector<SplitChild> children)
{
    return SplitChild { size, Split { id, axis, std::move(children) } };
}

} // namespace

DockLayout default_dock_layout()
{
    using enum PanelKind;
    auto left
        = split(0.19F, 8, Axis::Column, { island(0.42F, 1, { AccountDetails }), island(0.58F, 2, { Watchlist }) });
    auto bottom
        = split(0.4F, 9, Axis::Row, { island(0.5F, 4, { Positions, OrderEntry }), island(0.5F, 5, { OrderHistory }) });
    auto centre = split(0.61F, 10, Axis::Column, { island(0.6F, 3, { OptionChain, Chart }), std::move(bottom) });
    auto right = split(
        0.2F, 11, Axis::Column, { island(0.55F, 6, { ActiveTrader, Level2 }), island(0.45F, 7, { TimeSales, News }) });
    DockLayout layout;
    // The shares 0.19, 0.61 and 0.2 add up to 1, as do those within each inner split.
    layout.root = Split { 12, Axis::Row, { std::move(left), std::move(centre), std::move(right) } };
    // 12 is the highest id in the tree; dock_insert_beside counts up from here, so its first new
    // island is 13.
    layout.next_id = 12;
    layout.hidden = { TabId { Tv, 0 } };
    return layout;
}

} // namespace kovex::core
