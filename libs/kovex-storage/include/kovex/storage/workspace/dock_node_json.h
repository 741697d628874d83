// The JSON form of dock tree nodes: written as order-keeping objects, read back member by member
// with the tolerance and the errors of the layout reader. A tree from outside is bounded: its
// nesting, its node and tab counts, its ids and its sizes, so that a bad one is refused whole.
#pragma once

#include <kovex/core/workspace/dock_tree.h>
#include <kovex/storage/codec.h>

#include <cstddef>
#include <cstdint>

namespace kovex::storage {

// An island under more nested splits than this is refused ("recursion limit exceeded"); the JSON
// text of layout.json could not hold a deeper one within its 127 levels either.
inline constexpr std::size_t max_dock_split_depth = 41;
// Far beyond any real dock, which holds a few dozen nodes.
inline constexpr std::size_t max_dock_nodes = 1000;
inline constexpr std::size_t max_dock_tabs = 1000;
// The largest node id, `next_id` or widget instance a layout from outside may hold, so that the
// edits counting on from it never wrap around to ids or instances in use.
inline constexpr std::uint64_t max_dock_counter = (std::uint64_t { 1 } << 53) - 1;

// How a split child's 32-bit share is put into a written value: as the shortest decimal that
// reads back as the same 32-bit value (the file's text), or widened to 64 bits (a value embedded
// in another document).
enum class DockSizeForm : std::uint8_t { Shortest, Widened };

Value dock_node_value(core::DockNode const& node, DockSizeForm form);

// What one read of a tree has used of the caps; shared by the trees of one document.
struct DockReadBudget {
    std::size_t nodes { 0 };
    std::size_t tabs { 0 };
};

// A node as an object (the tag member anywhere) or an array (the tag, then the fields); the
// first failure anywhere fails the whole read.
ReadResult<core::DockNode> read_dock_node(Node node, DockReadBudget& budget);

} // namespace kovex::storage
