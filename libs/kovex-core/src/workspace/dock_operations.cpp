// The dock layout's queries and edits. Trees hold a few dozen nodes, so every lookup walks the
// tree depth-first and small lists are copied freely.
#include <kovex/core/workspace/dock_operations.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <utility>

namespace kovex::core {

namespace {

// Answers questions about the dock tree and edits it in place. A node is an Island with tabs or a
// Split with sized children, and the recursive walks at the top carry most of the rest. Edits that
// move a tab first put it in its new place and then call dock_detach_tab with that island as the
// one to keep, which removes the other copies, normalizes the tree and keeps next_id at or above
// the highest id. Showing or adding a widget only appends a tab, and a resize changes just two
// neighbouring sizes.
template<typename Node, typename Visit>
void for_each_island(Node& node, Visit const& visit)
{
    if (auto* island = std::get_if<Island>(&node)) {
        visit(*island);
        return;
    }
    for (auto& child : std::get<Split>(node).children)
        for_each_island(child.node, visit);
}

// Works for const and mutable trees alike, so both dock_find_node overloads share it. A node is
// tested before its children, so of repeated ids the first in depth-first order is found.
template<typename Node>
Node* find_node(Node& node, std::uint64_t id)
{
    if (dock_node_id(node) == id)
        return &node;
    if (auto* split = std::get_if<Split>(&node))
        for (auto& child : split->children)
            if (auto* found = find_node(child.node, id))
                return found;
    return nullptr;
}

// Null both when the id is missing and when it names a split, so a caller may dereference the
// result only after the id was obtained from an island.
Island* find_island(DockLayout& layout, std::uint64_t id)
{
    auto* node = dock_find_node(layout, id);
    return node ? std::get_if<Island>(node) : nullptr;
}

// The split holding the node with `id` as one of its children, and that child's place.
std::pair<Split*, std::size_t> find_parent(DockNode& node, std::uint64_t id)
{
    auto* split = std::get_if<Split>(&node);
    if (!split)
        return { nullptr, 0 };
    for (std::size_t i = 0; i < split->children.size(); ++i)
        if (dock_node_id(split->children[i].node) == id)
            return { split, i };
    // The root is nobody's child, so its id gives a null split just as an unknown one does;
    // dock_insert_beside therefore handles the root before it asks for a parent.
    for (auto& child : split->children)
        if (auto found = find_parent(child.node, id); found.first)
            return found;
    return { nullptr, 0 };
}

bool contains(std::vector<TabId> const& tabs, TabId tab)
{
    return std::find(tabs.begin(), tabs.end(), tab) != tabs.end();
}

// NaN, infinite and negative shares count as 0, so one bad size cannot spoil the sum that
// dock_normalize divides by.
float share_or_zero(float size)
{
    return std::isfinite(size) && size > 0 ? size : 0.0F;
}

DockSize kind_minimum(PanelKind kind, float font_scale)
{
    auto const minimum = panel_kind_minimum(kind);
    return DockSize { minimum.width * font_scale, minimum.content_height * font_scale };
}

// The length along the axis of a node's minimum size.
float minimum_along(DockNode const& node, Axis axis, float font_scale)
{
    auto const size = dock_min_size(node, font_scale);
    return axis == Axis::Row ? size.width : size.height;
}

// Shows the tab just appended. The test for an empty island keeps size() - 1 from wrapping round
// to a huge index.
void show_last(Island& island)
{
    island.active = island.tabs.empty() ? 0 : island.tabs.size() - 1;
}

} // namespace

std::vector<TabId> dock_all_tabs(DockLayout const& layout)
{
    std::vector<TabId> tabs;
    for_each_island(
        layout.root, [&](Island const& island) { tabs.insert(tabs.end(), island.tabs.begin(), island.tabs.end()); });
    return tabs;
}

DockNode const* dock_find_node(DockLayout const& layout, std::uint64_t id)
{
    return find_node(layout.root, id);
}

DockNode* dock_find_node(DockLayout& layout, std::uint64_t id)
{
    return find_node(layout.root, id);
}

std::optional<std::uint64_t> dock_find_island_of_tab(DockLayout const& layout, TabId tab)
{
    std::optional<std::uint64_t> found;
    for_each_island(layout.root, [&](Island const& island) {
        // The walk has no early exit, so the test of found is what keeps the first match.
        if (!found && contains(island.tabs, tab))
            found = island.id;
    });
    return found;
}

std::optional<std::uint64_t> dock_find_island_of_primary(DockLayout const& layout, PanelKind kind)
{
    return dock_find_island_of_tab(layout, TabId { kind, 0 });
}

std::optional<TabId> island_shown_tab(Island const& island)
{
    if (island.tabs.empty())
        return std::nullopt;
    // active may lie past the end until dock_normalize clamps it: with 2 tabs and an active of 5
    // the tab at index 1 is shown.
    return island.tabs[std::min<std::uint64_t>(island.active, island.tabs.size() - 1)];
}

bool dock_tab_is_shown(DockLayout const& layout, TabId tab)
{
    bool shown = false;
    for_each_island(layout.root, [&](Island const& island) { shown = shown || island_shown_tab(island) == tab; });
    return shown;
}

bool dock_primary_is_shown(DockLayout const& layout, PanelKind kind)
{
    return dock_tab_is_shown(layout, TabId { kind, 0 });
}

bool dock_can_close_tab(DockLayout const& layout, TabId tab)
{
    auto const tabs = dock_all_tabs(layout);
    // The last tab in the tree cannot be closed. Hidden tabs are not in dock_all_tabs, so they
    // neither count toward the two nor can be closed.
    return tabs.size() >= 2 && contains(tabs, tab);
}

// Numbers the tabs of one kind by instance, not by their place in the tree. With instances 0, 3
// and 7 present, the tab of instance 3 is number 2; a kind with a single tab gets no number.
std::optional<std::size_t> dock_tab_ordinal(DockLayout const& layout, TabId tab)
{
    std::vector<std::uint64_t> instances;
    for (auto const each : dock_all_tabs(layout))
        if (each.kind == tab.kind)
            instances.push_back(each.instance);
    if (instances.size() < 2)
        return std::nullopt;
    std::sort(instances.begin(), instances.end());
    auto const at = std::find(instances.begin(), instances.end(), tab.instance);
    if (at == instances.end())
        return std::nullopt;
    return static_cast<std::size_t>(at - instances.begin()) + 1;
}

bool dock_tab_belongs(DockLayout const& layout, TabId tab)
{
    // Instances from 1 to next_instance count as handed out, so such a tab is accepted even when
    // it stands nowhere now. A primary, instance 0, has to be hidden or in an island.
    return (tab.instance >= 1 && tab.instance <= layout.next_instance) || contains(layout.hidden, tab)
        || dock_find_island_of_tab(layout, tab).has_value();
}

std::uint64_t dock_max_node_id(DockNode const& node)
{
    auto highest = dock_node_id(node);
    if (auto const* split = std::get_if<Split>(&node))
        for (auto const& child : split->children)
            highest = std::max(highest, dock_max_node_id(child.node));
    return highest;
}

// Computed from the leaves up. An island needs the largest width and height among its tabs plus
// the tab strip. A split needs the sum of its children along its axis and the largest of them
// across it, so a row of islands 200 and 300 wide needs 500 and one gutter.
DockSize dock_min_size(DockNode const& node, float font_scale)
{
    // fmax passes over a value that is not a number.
    if (auto const* island = std::get_if<Island>(&node)) {
        DockSize size { 0, 0 };
        for (auto const tab : island->tabs) {
            auto const minimum = kind_minimum(tab.kind, font_scale);
            size.width = std::fmax(size.width, minimum.width);
            size.height = std::fmax(size.height, minimum.height);
        }
        size.height += dock_tab_strip_height;
        return size;
    }
    auto const& split = std::get<Split>(node);
    DockSize size { 0, 0 };
    if (split.children.empty())
        return size;
    for (auto const& child : split.children) {
        auto const each = dock_min_size(child.node, font_scale);
        if (split.axis == Axis::Row) {
            size.width += each.width;
            size.height = std::fmax(size.height, each.height);
        } else {
            size.height += each.height;
            size.width = std::fmax(size.width, each.width);
        }
    }
    // A gutter lies between neighbours, so n children have n - 1. The empty split has already
    // returned, which keeps the subtraction from wrapping.
    auto const gutters = dock_gutter * static_cast<float>(split.children.size() - 1);
    (split.axis == Axis::Row ? size.width : size.height) += gutters;
    return size;
}

// Tells whether a drop leaves enough room for everyone. Without a side the tab joins the target
// island, so just the widget is measured against the area. With a side the area is divided: the
// widget gets its share of what a gutter leaves, and the node being split must still fit into the
// rest.
bool dock_drop_fits(DockLayout const& layout, PanelKind kind, bool to_edge, std::uint64_t target,
    std::optional<DockSide> side, DockSize area, float font_scale)
{
    if (to_edge && !side)
        return false;
    auto const* target_node = dock_find_node(layout, target);
    if (!to_edge && !(target_node && std::holds_alternative<Island>(*target_node)))
        return false;
    auto const widget = kind_minimum(kind, font_scale);
    if (!side)
        return widget.width <= area.width && widget.height <= area.height - dock_tab_strip_height;
    auto const share = to_edge ? dock_edge_share : island_edge_share;
    // An edge drop shrinks the whole tree, so the root is measured instead of the target, which
    // need not exist in that case.
    auto const split_node = dock_min_size(to_edge ? layout.root : *target_node, font_scale);
    if (*side == DockSide::Left || *side == DockSide::Right) {
        auto const room = area.width - dock_gutter;
        return widget.width <= share * room && widget.height <= area.height - dock_tab_strip_height
            && split_node.width <= (1 - share) * room;
    }
    auto const room = area.height - dock_gutter;
    // The new island brings its own tab strip, which comes off the widget's part.
    // split_node.height already includes the strips below that node.
    return widget.width <= area.width && widget.height <= share * room - dock_tab_strip_height
        && split_node.height <= (1 - share) * room;
}

// Brings a subtree into its normal form: no empty islands, no split with fewer than two children,
// no split directly inside one of the same axis, shares that add up to 1, and active within range.
// Returns nothing when no tab is left. Children are normalized first, so the parent sees what they
// have become before it merges and counts them.
std::optional<DockNode> dock_normalize(DockNode node)
{
    if (auto* island = std::get_if<Island>(&node)) {
        if (island->tabs.empty())
            return std::nullopt;
        island->active = std::min<std::uint64_t>(island->active, island->tabs.size() - 1);
        return node;
    }
    auto& split = std::get<Split>(node);
    std::vector<SplitChild> children;
    children.reserve(split.children.size());
    for (auto& child : split.children) {
        auto const size = share_or_zero(child.size);
        auto normal = dock_normalize(std::move(child.node));
        if (!normal)
            continue;
        // A split along the same axis dissolves into this one. Its own shares already add up to 1,
        // so a child of 0.4 holding two halves becomes two children of 0.2 and the total stays the
        // same.
        if (auto* inner = std::get_if<Split>(&*normal); inner && inner->axis == split.axis) {
            for (auto& grandchild : inner->children)
                children.push_back(SplitChild { grandchild.size * size, std::move(grandchild.node) });
            continue;
        }
        children.push_back(SplitChild { size, std::move(*normal) });
    }
    if (children.empty())
        return std::nullopt;
    // A split of one gives way to its child. The child's size is dropped, as the place it moves
    // into has a size of its own.
    if (children.size() == 1)
        return std::move(children.front().node);
    // Added up in double, where shares near the float maximum cannot overflow to infinity.
    double sum = 0;
    for (auto const& child : children)
        sum += child.size;
    // Sizes 2 and 6 become 0.25 and 0.75. When all are 0 the children share equally, which also
    // avoids a division by 0.
    for (auto& child : children)
        child.size = sum > 0 ? static_cast<float>(child.size / sum) : 1.0F / static_cast<float>(children.size());
    split.children = std::move(children);
    return node;
}

// Takes the tab out of hidden and out of the islands other than keep, then normalizes. That can
// remove emptied islands and collapse splits, so pointers into the tree from before the call must
// not be used after it, and an id held from before may be gone.
std::uint64_t dock_detach_tab(DockLayout& layout, TabId tab, std::optional<std::uint64_t> keep)
{
    std::erase(layout.hidden, tab);
    for_each_island(layout.root, [&](Island& island) {
        // An empty keep equals no id, so without one every island is searched.
        if (island.id == keep)
            return;
        auto const at = std::find(island.tabs.begin(), island.tabs.end(), tab);
        if (at == island.tabs.end())
            return;
        auto const index = static_cast<std::uint64_t>(at - island.tabs.begin());
        island.tabs.erase(at);
        // Keeps the same tab shown when one before it goes: an active of 2 becomes 1 when index 0
        // is removed. When the shown tab itself goes, the one after it takes over, or the one
        // before it at the end of the list.
        if (island.active > 0 && (island.active > index || island.active >= island.tabs.size()))
            --island.active;
    });
    auto normal = dock_normalize(std::move(layout.root));
    // A root has to be some node, so a tree left without tabs becomes a single empty island.
    layout.root = normal ? std::move(*normal) : DockNode { Island {} };
    layout.next_id = std::max(layout.next_id, dock_max_node_id(layout.root));
    return layout.next_id;
}

// Places a new island holding only this tab on one side of the target. Where the surrounding split
// already runs along the needed axis the island joins it as a sibling; otherwise the target is
// wrapped in a new split. Older copies of the tab stay put, so callers follow with dock_detach_tab
// and keep the returned island.
DockInsertion dock_insert_beside(DockLayout& layout, std::uint64_t target, DockSide side, TabId tab, float share)
{
    auto const base = layout.next_id;
    // Both ids are taken up front, whether or not a split is made: with next_id at 12 the island
    // is 13, a wrapping split 14, and the next insertion starts at 15.
    layout.next_id = base + 2;
    DockInsertion const result { true, base + 1 };
    auto const axis = side == DockSide::Top || side == DockSide::Bottom ? Axis::Column : Axis::Row;
    bool const before = side == DockSide::Top || side == DockSide::Left;
    auto const fresh = [&](float size) { return SplitChild { size, Island { base + 1, { tab }, 0 } }; };
    // The node replaced by a new split of two: the new island and the node itself.
    auto const wrap = [&](DockNode& node) {
        std::vector<SplitChild> pair;
        // The node is moved out before it is assigned over. It keeps its id inside the new split,
        // so it can still be found by it.
        pair.push_back(SplitChild { 1 - share, std::move(node) });
        pair.insert(before ? pair.begin() : pair.end(), fresh(share));
        node = Split { base + 2, axis, std::move(pair) };
    };

    if (dock_node_id(layout.root) == target) {
        auto* root = std::get_if<Split>(&layout.root);
        if (root && root->axis == axis) {
            // All children give way in proportion: with a share of 0.2, two halves become 0.4 each
            // beside the new 0.2.
            for (auto& child : root->children)
                child.size *= 1 - share;
            root->children.insert(before ? root->children.begin() : root->children.end(), fresh(share));
        } else {
            wrap(layout.root);
        }
        return result;
    }
    auto const [parent, index] = find_parent(layout.root, target);
    if (!parent)
        return DockInsertion { false, base + 1 };
    if (parent->axis == axis) {
        // Only the target gives up room: at a size of 0.5 and a share of 0.4 it keeps 0.3 and the
        // new island gets 0.2, while the siblings stay as they are.
        auto const whole = parent->children[index].size;
        parent->children[index].size = whole * (1 - share);
        auto const at = parent->children.begin() + static_cast<std::ptrdiff_t>(before ? index : index + 1);
        parent->children.insert(at, fresh(whole * share));
    } else {
        wrap(parent->children[index].node);
    }
    return result;
}

// An edge drop puts the tab beside the whole tree, a side drop beside the target island, and any
// other drop among the target's tabs. The tab is added before it is detached elsewhere, because
// detaching normalizes the tree and could remove or merge the nodes the insertion needs.
void dock_drop_tab(DockLayout& layout, TabId tab, bool to_edge, std::uint64_t target, std::optional<DockSide> side)
{
    if (!dock_tab_belongs(layout, tab))
        return;
    if (to_edge) {
        if (!side)
            return;
        auto const inserted = dock_insert_beside(layout, dock_node_id(layout.root), *side, tab, dock_edge_share);
        if (inserted.inserted)
            dock_detach_tab(layout, tab, inserted.island);
        return;
    }
    if (side) {
        auto const* node = dock_find_node(layout, target);
        auto const* island = node ? std::get_if<Island>(node) : nullptr;
        // Splitting an island that holds just this tab would only swap it for a new one, as the
        // emptied island is dropped. Such a drop falls through to the code below, which merely
        // shows the tab.
        bool const only_this_tab = island && island->tabs.size() == 1 && island->tabs.front() == tab;
        if (island && !only_this_tab) {
            auto const inserted = dock_insert_beside(layout, target, *side, tab, island_edge_share);
            if (inserted.inserted)
                dock_detach_tab(layout, tab, inserted.island);
            return;
        }
    }
    // On its own island the tab is shown, not added twice. The comparison fails when the tab is in
    // no island, so with unique ids the lookup that follows finds one.
    if (dock_find_island_of_tab(layout, tab) == target) {
        auto& island = *find_island(layout, target);
        island.active
            = static_cast<std::uint64_t>(std::find(island.tabs.begin(), island.tabs.end(), tab) - island.tabs.begin());
        return;
    }
    if (auto* island = find_island(layout, target)) {
        island->tabs.push_back(tab);
        show_last(*island);
        dock_detach_tab(layout, tab, target);
    }
}

void dock_move_tab_to(DockLayout& layout, TabId tab, std::uint64_t island_id, std::size_t index)
{
    auto* island = find_island(layout, island_id);
    if (!dock_tab_belongs(layout, tab) || !island)
        return;
    auto place = std::min(index, island->tabs.size());
    // index refers to the list as it was before the tab is taken out, so removing it from an
    // earlier place shifts the goal back by one. In A B C, moving A to index 2 gives B A C.
    if (auto const at = std::find(island->tabs.begin(), island->tabs.end(), tab); at != island->tabs.end()) {
        auto const from = static_cast<std::size_t>(at - island->tabs.begin());
        island->tabs.erase(at);
        if (from < index)
            --place;
    }
    island->tabs.insert(island->tabs.begin() + static_cast<std::ptrdiff_t>(place), tab);
    island->active = place;
    dock_detach_tab(layout, tab, island_id);
}

// Tries the preferred island first, passing over an id that is gone or names a split. OrderEntry
// and News then go to the island of their partner widget. Failing that, the island wins where the
// added tab leaves the whole tree with the smallest minimum width.
std::optional<std::uint64_t> dock_pick_island(
    DockLayout const& layout, TabId tab, std::optional<std::uint64_t> preferred, float font_scale)
{
    if (preferred) {
        if (auto const* node = dock_find_node(layout, *preferred); node && std::holds_alternative<Island>(*node))
            return *preferred;
    }
    if (tab.kind == PanelKind::OrderEntry || tab.kind == PanelKind::News) {
        auto const partner = tab.kind == PanelKind::OrderEntry ? PanelKind::Positions : PanelKind::TimeSales;
        if (auto island = dock_find_island_of_primary(layout, partner))
            return island;
    }
    std::vector<std::uint64_t> islands;
    for_each_island(layout.root, [&](Island const& island) { islands.push_back(island.id); });
    std::optional<std::uint64_t> best;
    float best_width = 0;
    for (std::size_t i = 0; i < islands.size(); ++i) {
        // Measured on a copy with the tab appended to the i-th island (ids may repeat in a tree
        // not yet repaired, so the island is found by its place).
        auto tree = layout.root;
        std::size_t seen = 0;
        for_each_island(tree, [&](Island& island) {
            if (seen++ == i)
                island.tabs.push_back(tab);
        });
        auto const width = dock_min_size(tree, font_scale).width;
        // strong_order ranks every float, NaN included, where a plain comparison with NaN is
        // always false. Only a strictly smaller width replaces the best, so the first of equal
        // islands stays.
        if (!best || std::is_lt(std::strong_order(width, best_width))) {
            best = islands[i];
            best_width = width;
        }
    }
    return best;
}

std::optional<std::uint64_t> dock_show_hidden(
    DockLayout& layout, TabId tab, std::optional<std::uint64_t> preferred, float font_scale)
{
    if (!contains(layout.hidden, tab))
        return std::nullopt;
    // Chosen before the tab leaves hidden, so a failed choice leaves the layout unchanged.
    auto const chosen = dock_pick_island(layout, tab, preferred, font_scale);
    if (!chosen)
        return std::nullopt;
    std::erase(layout.hidden, tab);
    auto& island = *find_island(layout, *chosen);
    island.tabs.push_back(tab);
    show_last(island);
    return chosen;
}

std::optional<AddedWidget> dock_add_widget(
    DockLayout& layout, PanelKind kind, std::optional<std::uint64_t> preferred, float font_scale)
{
    TabId const primary { kind, 0 };
    if (contains(layout.hidden, primary)) {
        auto const island = dock_show_hidden(layout, primary, preferred, font_scale);
        if (!island)
            return std::nullopt;
        return AddedWidget { primary, *island };
    }
    // Only the kind matters to the choice, so the primary stands in for the new tab, and no
    // instance number is used up when there is no island.
    auto const chosen = dock_pick_island(layout, primary, preferred, font_scale);
    if (!chosen)
        return std::nullopt;
    // The counter only goes up, so the number of a closed tab is not given out again: at 4, the
    // new tab becomes instance 5.
    ++layout.next_instance;
    TabId const tab { kind, layout.next_instance };
    auto& island = *find_island(layout, *chosen);
    island.tabs.push_back(tab);
    show_last(island);
    return AddedWidget { tab, *chosen };
}

// Moves one divider by sharing out the joint size of the two children beside it. The result is
// computed from the sizes at the start of the drag, not the current ones, so repeated calls during
// a drag do not accumulate.
void dock_resize_split(DockLayout& layout, SplitDrag const& drag, float font_scale)
{
    auto* node = dock_find_node(layout, drag.split);
    auto* split = node ? std::get_if<Split>(node) : nullptr;
    if (!split || split->children.size() <= drag.divider + 1)
        return;
    auto const available = drag.length - dock_gutter * static_cast<float>(split->children.size() - 1);
    // Written as a negation so that NaN returns here too.
    if (!(available > 0))
        return;
    auto& before = split->children[drag.divider];
    auto& after = split->children[drag.divider + 1];
    auto const joint = drag.start_before + drag.start_after;
    auto const low = minimum_along(before.node, split->axis, font_scale) / available;
    auto const after_low = minimum_along(after.node, split->axis, font_scale) / available;
    auto const high = joint - after_low;
    // With a joint share of 0.5 and minimums of 0.1 and 0.2, the first child may range from 0.1 to
    // 0.3. When both minimums do not fit there is no such range, and std::clamp needs one, so each
    // child takes half.
    if (joint >= low + after_low)
        before.size = std::clamp(drag.start_before + drag.delta / available, low, high);
    else
        before.size = joint / 2;
    // The pair keeps its joint share, so the other children of the split do not move.
    after.size = joint - before.size;
}

} // namespace kovex::core
