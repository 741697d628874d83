// How the rich text's content is built from markup: each piece of text goes onto the line being
// built with the style in force, and the line is stored when its block (a paragraph, a heading, a
// list item) closes.
#pragma once

#include <kovex/kit/rich_text/run_helpers.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

// The style in force where a piece of text sits: the innermost open link, if any, and whether
// bold and italic markup is open.
struct RichTextInlineStyle {
    std::shared_ptr<std::string const> link {};
    bool bold { false };
    bool italic { false };
};

struct RichTextBuilder {
    // The finished content.
    std::vector<RichTextLine> lines {};
    // The line being built.
    std::string text {};
    std::vector<RichTextRun> runs {};
};

// Appends `piece` to the line being built. Styled text gets a run over its bytes, which extends
// the line's last run instead when that one ends where the piece begins and has the same style.
void append_rich_text(RichTextBuilder& builder, std::string_view piece, RichTextInlineStyle const& style);

// Ends the line being built: its trailing Unicode white space goes, and what is left, if
// anything, is stored with its runs cut to it and with `block`. The next line starts empty.
void end_rich_text_line(RichTextBuilder& builder, RichTextBlock block = {});

} // namespace kovex::kit
