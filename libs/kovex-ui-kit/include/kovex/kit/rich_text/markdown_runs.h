// How the markdown renderer collects a block's inline text: inside a code block it goes to the
// code text; elsewhere it is appended to the pending paragraph, whose styling is a list of byte
// ranges merged while neighbouring pieces keep one style.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

// The inline style in force where a piece of text sits; with no link and no flag it is plain.
struct InlineStyle {
    std::shared_ptr<std::string const> link {};
    bool bold { false };
    bool italic { false };
    bool strikethrough { false };
    bool code { false };
};

// A styled range of a paragraph's text, [start, end) in bytes.
struct InlineSpan {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::shared_ptr<std::string const> link {};
    bool bold { false };
    bool italic { false };
    bool strikethrough { false };
    bool code { false };
};

// The text of a paragraph, heading, list item or table cell. Bytes outside every span are plain;
// spans are in text order and do not overlap.
struct MarkdownInline {
    std::string text {};
    std::vector<InlineSpan> spans {};
};

// The part of the renderer's state for the block being built that inline text goes to.
struct MarkdownBlockState {
    // Absent until text arrives.
    std::optional<MarkdownInline> pending {};
    // Present while a code block is open; the renderer opens and closes it.
    std::optional<std::string> code {};
};

// Appends a piece of inline text with its style. A piece that continues the last span with an
// equal style (the same flags, and both without a link or both with the same target) extends
// it; plain text makes no span.
void push_markdown_text(MarkdownBlockState& state, std::string_view text, InlineStyle style);

} // namespace kovex::kit
