// Flexcheck's random flex trees (CSS properties in JSON, laid out by a browser page) read into
// the layout engine's styles, laid out by the engine, and their rects in the page's format.
#pragma once

#include <gui/layout.h>
#include <kovex/core/enum_names.h>
#include <kovex/core/result.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui::flexcheck {

// What min-width and min-height are where a tree does not set them: 0 px, as the page's
// `min-width:0;min-height:0` makes them, or automatic (CSS's content-based minimum size).
enum class MinSize : std::uint8_t { Zero, Auto };

inline constexpr kovex::core::EnumNames<MinSize, 2> min_size_names { {
    { MinSize::Zero, "zero" },
    { MinSize::Auto, "auto" },
} };

// The page lays every tree out in a viewport of this size; the root's percentages of its
// containing block (padding) resolve against it.
inline constexpr float viewport_size = 2000;

struct Node {
    std::string id;
    LayoutStyle style;
    std::vector<Node> children;
};

struct Tree {
    Node root;
    // Declarations left out because the engine has nothing to express them with, or the value is
    // not one CSS takes (which the page drops too): "n4: order: not a property of the engine".
    std::vector<std::string> ignored;
};

// The trees of a trees.json text (a list of nodes: `id`, `style` with camelCase CSS properties,
// lengths in px as numbers or "N%", and `children`), as the page's style sheet styles them:
// border-box sizes, `display:block` unless the tree says otherwise, no border without a border
// style, and min sizes as `min` says where the tree sets none.
kovex::Result<std::vector<Tree>> read_trees(std::string_view text, MinSize min);

struct NodeRect {
    std::string id;
    Bounds bounds; // the border box relative to the root's
};

// One tree's rects, in document order (the root first).
using TreeRects = std::vector<NodeRect>;

// Lays the tree out with the engine as the page does: the root at the viewport's origin.
TreeRects lay_out(Tree const& tree);

// The page's output: a list with one object per tree, node id -> [x, y, width, height], each
// rounded to 3 decimals.
std::string write_rects(std::span<TreeRects const> trees);
kovex::Result<std::vector<TreeRects>> read_rects(std::string_view text);

} // namespace gui::flexcheck
