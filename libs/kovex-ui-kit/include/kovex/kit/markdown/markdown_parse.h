// Markdown text into the block list: one pass over a CommonMark parser's events with the tables,
// strikethrough and task-list extensions, keeping no tree.
#pragma once

#include <kovex/kit/markdown/markdown_model.h>

#include <string_view>
#include <vector>

namespace kovex::kit {

// The blocks of the text in document order. Every text is accepted; constructs the model has no
// place for are dropped or pass as text.
std::vector<MarkdownBlock> parse_markdown_blocks(std::string_view text);

} // namespace kovex::kit
