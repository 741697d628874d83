// The queries and edits through which the main view reads and changes its dock layout, and the
// housekeeping they share with loading: finding nodes, detaching a tab, normalising the tree.
// Minimum sizes scale with the UI font scale, which the caller reads and passes in.
#pragma once

#include <kovex/core/workspace/dock_layout.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kovex::core {

// The edge of a node at which a dropped tab makes a new island beside it.
enum class DockSide : std::uint8_t { Top, Bottom, Left, Right };

// Logical pixels.
struct DockSize {
    float width { 0 };
    float height { 0 };
    bool operator==(DockSize const&) const = default;
};

inline constexpr float dock_tab_strip_height = 33;
inline constexpr float dock_gutter = 4;
inline constexpr float dock_edge_share = 0.22F;
inline constexpr float island_edge_share = 0.5F;

// ---- Queries -----------------------------------------------------------------------------------

// Every island's tabs, islands depth-first; `hidden` is not included.
std::vector<TabId> dock_all_tabs(DockLayout const& layout);
// The root first, then depth-first, a node before its children.
DockNode const* dock_find_node(DockLayout const& layout, std::uint64_t id);
DockNode* dock_find_node(DockLayout& layout, std::uint64_t id);
std::optional<std::uint64_t> dock_find_island_of_tab(DockLayout const& layout, TabId tab);
std::optional<std::uint64_t> dock_find_island_of_primary(DockLayout const& layout, PanelKind kind);
// The tab an island shows: its `active` one, clamped to the last; none without tabs.
std::optional<TabId> island_shown_tab(Island const& island);
bool dock_tab_is_shown(DockLayout const& layout, TabId tab);
bool dock_primary_is_shown(DockLayout const& layout, PanelKind kind);
// The tab is in the tree and is not the tree's only tab.
bool dock_can_close_tab(DockLayout const& layout, TabId tab);
// Position from 1 among the tree's tabs of its kind ordered by instance, when there are two or more.
std::optional<std::size_t> dock_tab_ordinal(DockLayout const& layout, TabId tab);
// A tab of the tree, of `hidden`, or an extra widget whose instance was handed out.
bool dock_tab_belongs(DockLayout const& layout, TabId tab);
std::uint64_t dock_max_node_id(DockNode const& node);
DockSize dock_min_size(DockNode const& node, float font_scale);
// Whether a widget of `kind` fits when dropped on the target island (with or without a side), or
// on an outer edge of the whole dock (`to_edge`). `area` is the target's size, or the dock's.
bool dock_drop_fits(DockLayout const& layout, PanelKind kind, bool to_edge, std::uint64_t target,
    std::optional<DockSide> side, DockSize area, float font_scale);

// ---- Edits -------------------------------------------------------------------------------------

// Empty islands go, single-child splits collapse, same-axis nested splits merge, sizes add up to
// 1, `active` is clamped. None when nothing is left.
std::optional<DockNode> dock_normalize(DockNode node);

// Removes the tab from `hidden` and from every island but `keep`, then normalises; gives the new
// `next_id`.
std::uint64_t dock_detach_tab(DockLayout& layout, TabId tab, std::optional<std::uint64_t> keep);

struct DockInsertion {
    bool inserted { false };
    // The id the new island has, or would have had.
    std::uint64_t island { 0 };
};
// A new island holding `tab` beside the target node; always takes two ids from `next_id`.
DockInsertion dock_insert_beside(DockLayout& layout, std::uint64_t target, DockSide side, TabId tab, float share);

void dock_drop_tab(DockLayout& layout, TabId tab, bool to_edge, std::uint64_t target, std::optional<DockSide> side);

// Drops the tab into gap `index` (counted before the move) of the island's strip and shows it.
void dock_move_tab_to(DockLayout& layout, TabId tab, std::uint64_t island, std::size_t index);

// The island a new tab goes to: the preferred one when it exists, the Positions island for
// OrderEntry, the TimeSales island for News, else the one that widens the dock least.
std::optional<std::uint64_t> dock_pick_island(
    DockLayout const& layout, TabId tab, std::optional<std::uint64_t> preferred, float font_scale);

// Takes a primary widget out of `hidden` into an island and shows it; the island, or none when
// it was not hidden or no island can take it.
std::optional<std::uint64_t> dock_show_hidden(
    DockLayout& layout, TabId tab, std::optional<std::uint64_t> preferred, float font_scale);

struct AddedWidget {
    TabId tab {};
    std::uint64_t island { 0 };
    bool operator==(AddedWidget const&) const = default;
};
// Shows the kind's hidden primary widget, or else opens an extra widget of the kind.
std::optional<AddedWidget> dock_add_widget(
    DockLayout& layout, PanelKind kind, std::optional<std::uint64_t> preferred, float font_scale);

// What a divider drag works from: the divider after child `divider`, the two children's shares
// when the drag began, the pointer's movement along the axis since then and the split's length.
struct SplitDrag {
    std::uint64_t split { 0 };
    std::size_t divider { 0 };
    float start_before { 0 };
    float start_after { 0 };
    float delta { 0 };
    float length { 0 };
};
// Moves the divider, keeping each of the two children at least its minimum length.
void dock_resize_split(DockLayout& layout, SplitDrag const& drag, float font_scale);

} // namespace kovex::core
