// The text of one paragraph, heading, list item or table cell on screen: one text element whose
// runs carry the spans' styles, clickable over its links.
#pragma once

#include <kovex/kit/rich_text/markdown_runs.h>
#include <kovex/kit/rich_text/run_helpers.h>

#include <gui/app.h>
#include <gui/color.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

// The family code is drawn in; where no such face is installed the text system falls back to
// its first face.
inline constexpr std::string_view markdown_code_font = "Consolas";

// One clickable range of an inline text, in bytes.
struct LinkRange {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::shared_ptr<std::string const> destination {};
};

// How each span is drawn over the inherited text style: bold at weight 600, italic, code in the
// code font with its default features on `code_background`, strikethrough struck through, a link
// in `link_color` underlined 1 px in the link colour at half its alpha. Flags combine.
std::vector<TextHighlight> markdown_highlights(
    MarkdownInline const& content, gui::Hsla link_color, gui::Hsla code_background);

// The spans' links in text order; a range that continues the one before with an equal
// destination extends it, so a link split by formatting is one range.
std::vector<LinkRange> markdown_link_ranges(MarkdownInline const& content);

// Whether a clicked link is opened: web and mail addresses only, by their exact scheme.
bool opens_markdown_link(std::string_view destination);

// The content in the window's text style with `accent` links and code on `hover_bg`. With links,
// a press and a release inside the same range opens its destination when it is one that
// `opens_markdown_link` takes.
gui::AnyElement markdown_inline_text(
    gui::ElementId id, MarkdownInline const& content, gui::Window& window, gui::App& app);

} // namespace kovex::kit
