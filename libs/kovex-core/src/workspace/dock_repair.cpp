// The repair of a dock layout read from outside.
#include <kovex/core/workspace/dock_repair.h>

#include <kovex/core/workspace/dock_operations.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

namespace kovex::core {

namespace {

// Turns a layout read from outside into one that keeps the rules of the dock operations: unique
// tabs and node ids, a normalized tree, and a place for each primary widget. The order of the
// steps matters: the set of known tabs is filled from the tree, then from hidden, and afterwards
// decides which links and symbols stay and which primaries are missing. A tree without tabs is
// replaced by the default layout, so the later steps can count on an island.
template<typename Visit>
void for_each_node(DockNode& node, Visit const& visit)
{
    visit(node);
    if (auto* split = std::get_if<Split>(&node))
        for (auto& child : split->children)
            for_each_node(child.node, visit);
}

Island* first_island(DockNode& node)
{
    if (auto* island = std::get_if<Island>(&node))
        return island;
    for (auto& child : std::get<Split>(node).children)
        if (auto* found = first_island(child.node))
            return found;
    return nullptr;
}

Island* island_with_primary(DockNode& node, PanelKind kind)
{
    Island* found = nullptr;
    for_each_node(node, [&](DockNode& each) {
        auto* island = std::get_if<Island>(&each);
        if (!found && island
            && std::find(island->tabs.begin(), island->tabs.end(), TabId { kind, 0 }) != island->tabs.end())
            found = island;
    });
    return found;
}

} // namespace

DockLayout repair_dock_layout(DockLayout layout)
{
    // Each tab once, the first met in depth-first order staying.
    std::set<TabId> known;
    for_each_node(layout.root, [&](DockNode& node) {
        if (auto* island = std::get_if<Island>(&node))
            std::erase_if(island->tabs, [&](TabId tab) { return !known.insert(tab).second; });
    });
    if (known.empty())
        return default_dock_layout();

    // Only primaries may be hidden. The tree was read first, so a tab that is both in an island
    // and hidden stays in its island.
    std::erase_if(layout.hidden, [&](TabId tab) { return tab.instance != 0 || !known.insert(tab).second; });
    // Entries of primaries stay even when the tab is not known yet, since a missing primary is
    // placed further down.
    std::erase_if(layout.links, [&](auto const& entry) {
        auto const [tab, color] = entry;
        return !panel_kind_linkable(tab.kind) || color >= link_color_count
            || (tab.instance != 0 && !known.contains(tab));
    });
    std::erase_if(layout.symbols, [&](auto const& entry) {
        return entry.second.empty() || (entry.first.instance != 0 && !known.contains(entry.first));
    });
    // dock_add_widget counts up from next_instance, so it must not lie below an instance in use.
    for (auto const tab : known)
        layout.next_instance = std::max(layout.next_instance, tab.instance);

    // Ids that are 0 or met before get fresh ones above the highest.
    auto counter = dock_max_node_id(layout.root);
    std::unordered_set<std::uint64_t> ids;
    for_each_node(layout.root, [&](DockNode& node) {
        auto& id = std::visit([](auto& each) -> std::uint64_t& { return each.id; }, node);
        // With a highest id of 7, the ids 3, 3 and 0 become 3, 8 and 9.
        if (id == 0 || !ids.insert(id).second) {
            id = ++counter;
            ids.insert(id);
        }
    });
    layout.next_id = std::max(layout.next_id, counter);

    // The tree holds a tab, so something is left.
    layout.root = std::move(*dock_normalize(std::move(layout.root)));
    layout.next_id = std::max(layout.next_id, dock_max_node_id(layout.root));

    // Every primary widget stands somewhere: Tv hidden, OrderEntry beside Positions and News
    // beside TimeSales where those islands are, the rest in the first island.
    std::vector<TabId> rest;
    for (auto const kind : panel_placement_order) {
        TabId const primary { kind, 0 };
        if (known.contains(primary))
            continue;
        if (kind == PanelKind::Tv) {
            layout.hidden.push_back(primary);
            continue;
        }
        Island* partner = nullptr;
        if (kind == PanelKind::OrderEntry)
            partner = island_with_primary(layout.root, PanelKind::Positions);
        else if (kind == PanelKind::News)
            partner = island_with_primary(layout.root, PanelKind::TimeSales);
        // A partner that is missing too is not in the tree yet but in rest, or still to come, so
        // this widget also goes to rest and both end up in the first island.
        if (partner)
            partner->tabs.push_back(primary);
        else
            rest.push_back(primary);
    }
    auto& first = *first_island(layout.root);
    // Appended at the end, so the tab that active points to stays the shown one.
    first.tabs.insert(first.tabs.end(), rest.begin(), rest.end());
    return layout;
}

} // namespace kovex::core
