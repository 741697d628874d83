// The reader of the small HTML subset a news story's body is written in: paragraphs, headings,
// bulleted and numbered lists, quotations, line breaks, bold, italic and links become the rich
// text's lines and runs. Any input is read; what it does not know it leaves out.
#pragma once

#include <kovex/kit/rich_text/run_helpers.h>

#include <string_view>
#include <vector>

namespace kovex::kit {

// The lines of `html`. Block tags end a line, white space collapses to single spaces, character
// references are decoded once, unknown tags are dropped (their text stays), a "<" without a
// later ">" drops the rest, and only "http://" and "https://" links are kept. Ill-formed UTF-8
// becomes U+FFFD first, so every run edge falls on a character.
std::vector<RichTextLine> parse_rich_html(std::string_view html);

} // namespace kovex::kit
