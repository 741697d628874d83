// A parsed markdown text as a flat list of blocks: nesting is kept as counters on each block
// (the block quotes around it, a list item's depth) and inline formatting as spans over each
// block's plain text.
#pragma once

#include <kovex/kit/rich_text/markdown_runs.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::kit {

// A table column's alignment; a column whose delimiter cell asks for none is `Left`.
enum class TableAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

namespace markdown {

struct Paragraph {
    MarkdownInline content {};
    // The block quotes that enclose the block.
    std::size_t quote_depth { 0 };
};

struct Heading {
    MarkdownInline content {};
    // 1 to 6.
    std::uint8_t level { 1 };
    std::size_t quote_depth { 0 };
};

struct ListItem {
    MarkdownInline content {};
    // "•", "3.", "☐" or "☑"; empty for a later paragraph of the same item.
    std::string marker {};
    // The enclosing lists less one.
    std::size_t indent { 0 };
    std::size_t quote_depth { 0 };
};

struct CodeBlock {
    // Without its trailing line feeds; shared, as the copy button of every frame holds it.
    std::shared_ptr<std::string const> code { std::make_shared<std::string const>() };
    // The first word of a fence's info string.
    std::optional<std::string> language {};
    std::size_t quote_depth { 0 };
};

struct Table {
    std::vector<TableAlign> alignments {};
    std::vector<MarkdownInline> header {};
    // Rows may hold fewer or more cells than the header.
    std::vector<std::vector<MarkdownInline>> rows {};
    std::size_t quote_depth { 0 };
};

// A thematic break.
struct Rule {
    std::size_t quote_depth { 0 };
};

} // namespace markdown

using MarkdownBlock = std::variant<markdown::Paragraph, markdown::Heading, markdown::ListItem, markdown::CodeBlock,
    markdown::Table, markdown::Rule>;

std::size_t quote_depth_of(MarkdownBlock const& block);

} // namespace kovex::kit
