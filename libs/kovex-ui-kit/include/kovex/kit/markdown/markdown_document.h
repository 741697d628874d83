// A parsed markdown text on screen: a full-width column with one wrapper per block, the rhythm
// between blocks, the bar of block quotes, and the layout of headings, list items, code blocks,
// thematic breaks and tables.
#pragma once

#include <kovex/kit/markdown/markdown_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kovex::kit {

// Asked to show the whole table that is block `block_index` of the document.
using TableExpand = std::function<void(std::uint64_t block_index, gui::Window&, gui::App&)>;

struct MarkdownOptions {
    // The most body rows a table shows; in force only together with `on_table_expand`.
    std::optional<std::uint64_t> max_table_rows {};
    // With it, each table has an expand button, and a capped table a "Show all" footer.
    std::shared_ptr<TableExpand const> on_table_expand {};
};

// The id of block `index`: "<prefix>-<index>-<tag>" with the tag "p", "h", "li", "code" or
// "table"; none for a thematic break.
std::optional<std::string> markdown_block_id(
    std::string const& prefix, std::span<MarkdownBlock const> blocks, std::size_t index);

// The space below a block in px: none after the last, 3 between list items, 4 after a heading,
// 10 otherwise.
float markdown_block_gap(MarkdownBlock const& block, MarkdownBlock const* next);

// Block `index` of the blocks in its wrapper, as the document draws it.
gui::AnyElement markdown_block(std::string const& prefix, std::span<MarkdownBlock const> blocks, std::size_t index,
    MarkdownOptions const& options, gui::Window& window, gui::App& app);

// All the blocks, in order.
gui::AnyElement markdown_document(std::string const& prefix, std::span<MarkdownBlock const> blocks,
    MarkdownOptions const& options, gui::Window& window, gui::App& app);

// The document with the default options: every table row, no expand controls.
gui::AnyElement markdown_view(
    std::string const& prefix, std::span<MarkdownBlock const> blocks, gui::Window& window, gui::App& app);

} // namespace kovex::kit
