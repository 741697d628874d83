// The markdown parse: cmark-gfm's events in document order folded into the flat block list, with
// the nesting carried as counters and the inline text collected through push_markdown_text.
#include <kovex/kit/markdown/markdown_parse.h>

#include <kovex/core/number_text.h>
#include <kovex/core/text.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::kit {

// Parses markdown with cmark-gfm and folds the enter and exit events of its tree into a flat list
// of blocks. parse_markdown_blocks walks the tree and hands each event to event(), which updates
// the counters, stacks and open table of one MarkdownBuilder or adds to its pending text.
// flush_inline closes that text into the kind of block the builder's state calls for, so it has to
// run before a heading, quote, list or item changes that state. Nesting survives only as numbers
// in the blocks, such as the quote depth read here.
std::size_t quote_depth_of(MarkdownBlock const& block)
{
    return std::visit([](auto const& kind) { return kind.quote_depth; }, block);
}

namespace {

struct OpenTable {
    std::vector<TableAlign> alignments {};
    std::vector<MarkdownInline> header {};
    std::vector<std::vector<MarkdownInline>> rows {};
    // True between the header row's enter and exit; it decides whether a finished cell goes to the
    // header or to the last body row.
    bool in_head { false };
};

// What the parse keeps while it walks the events; only `blocks` outlives it.
struct MarkdownBuilder {
    std::vector<MarkdownBlock> blocks;
    // A stack with the innermost destination last. For an image inside a link, the alternative
    // text therefore gets the image's address, and the outer link applies again once the image is
    // left.
    std::vector<std::shared_ptr<std::string const>> links;
    // One entry per open list: the number the next item of an ordered list gets.
    std::vector<std::optional<std::uint64_t>> lists;
    // The pending inline text and the open code block's text.
    MarkdownBlockState text;
    // While this is set, only cells produce text; flush_inline discards what it finds.
    std::optional<OpenTable> table;
    std::optional<std::string> code_language;
    // Set when an item starts and taken by the item's first text block, so later paragraphs of the
    // item carry an empty marker.
    std::optional<std::string> marker;
    // Depths and not flags, because emphasis can nest: leaving an inner strong run must not end
    // the outer one.
    std::size_t strong_depth { 0 };
    std::size_t emphasis_depth { 0 };
    std::size_t strike_depth { 0 };
    std::size_t quote_depth { 0 };
    std::size_t item_depth { 0 };
    // Set from a heading's enter to its exit; its presence makes flush_inline build a heading.
    std::optional<std::uint8_t> heading;
};

void decrement(std::size_t& depth)
{
    // The depths are unsigned: going below 0 would wrap to a huge value and leave the style or
    // nesting switched on.
    if (depth > 0)
        --depth;
}

InlineStyle current_style(MarkdownBuilder const& builder)
{
    return { .link = builder.links.empty() ? nullptr : builder.links.back(),
        .bold = builder.strong_depth > 0,
        .italic = builder.emphasis_depth > 0,
        .strikethrough = builder.strike_depth > 0,
        .code = false };
}

void append_run(MarkdownBuilder& builder, std::string_view text, bool code = false)
{
    auto style = current_style(builder);
    style.code = code;
    push_markdown_text(builder.text, text, std::move(style));
}

// Cuts the text's trailing White_Space and the spans to what is left.
void trim_trailing_white_space(MarkdownInline& content)
{
    auto const kept = core::trim(content.text);
    // The trimmed view points into the text, so its distance from the start counts the leading
    // white space back in. For two spaces, "ab" and two spaces, the view starts at 2 with size 2,
    // the length is 4, and only the end is cut. It must be worked out before the resize.
    auto const length = kept.empty() ? 0 : static_cast<std::size_t>(kept.data() - content.text.data()) + kept.size();
    content.text.resize(length);
    // Spans that start in the cut part go away; of the rest only the last is clipped, which relies
    // on the spans being in text order.
    std::erase_if(content.spans, [&](InlineSpan const& span) { return span.start >= length; });
    if (!content.spans.empty())
        content.spans.back().end = std::min(content.spans.back().end, length);
}

bool is_blank(std::string_view text)
{
    return core::trim(text).empty();
}

// Closes the pending text into the block it belongs to.
void flush_inline(MarkdownBuilder& builder)
{
    // With nothing pending this does nothing, so it can be called at every block edge.
    if (!builder.text.pending)
        return;
    auto content = std::move(*builder.text.pending);
    builder.text.pending.reset();
    trim_trailing_white_space(content);
    if (builder.table)
        return;
    // Tested before the item, so a heading inside a list item becomes a heading block and leaves
    // the marker for the item's next text.
    if (builder.heading) {
        builder.blocks.emplace_back(markdown::Heading { std::move(content), *builder.heading, builder.quote_depth });
        return;
    }
    if (builder.item_depth > 0) {
        // Only the item's first text block shows the marker.
        auto marker = std::move(builder.marker).value_or(std::string());
        // Moving the string out leaves the optional engaged, so it is emptied here by hand.
        builder.marker.reset();
        if (is_blank(content.text) && marker.empty())
            return;
        // The outermost list gives indent 0, a list inside it 1. The empty case is split off
        // because the size is unsigned.
        auto const indent = builder.lists.empty() ? 0 : builder.lists.size() - 1;
        builder.blocks.emplace_back(
            markdown::ListItem { std::move(content), std::move(marker), indent, builder.quote_depth });
        return;
    }
    if (is_blank(content.text))
        return;
    builder.blocks.emplace_back(markdown::Paragraph { std::move(content), builder.quote_depth });
}

// Only the first word of the info string counts: "cpp title" gives "cpp". Indented code and a bare
// fence give none.
std::optional<std::string> fence_language(cmark_node* node)
{
    int length = 0;
    int offset = 0;
    char fence = 0;
    if (!cmark_node_get_fenced(node, &length, &offset, &fence))
        return std::nullopt;
    char const* info = cmark_node_get_fence_info(node);
    auto const words = core::split_at_white_space(info ? info : "");
    if (words.empty())
        return std::nullopt;
    return std::string(words.front());
}

void code_block(MarkdownBuilder& builder, cmark_node* node)
{
    flush_inline(builder);
    builder.code_language = fence_language(node);
    // The code buffer has to be open before the push below, which fills it, and is closed again
    // right after so that later text goes to the pending run.
    builder.text.code.emplace();
    if (char const* literal = cmark_node_get_literal(node))
        push_markdown_text(builder.text, literal, {});
    auto code = std::move(*builder.text.code);
    builder.text.code.reset();
    // Removes the newline that ends the literal and any blank lines before it: "a" followed by
    // three newlines becomes "a". An empty code block still yields a block with an empty string.
    while (!code.empty() && code.back() == '\n')
        code.pop_back();
    builder.blocks.emplace_back(markdown::CodeBlock {
        std::make_shared<std::string const>(std::move(code)), std::move(builder.code_language), builder.quote_depth });
    builder.code_language.reset();
}

// Only line-break tags count of inline HTML: they break the line; any other tag is dropped.
void html(MarkdownBuilder& builder, std::string_view tag)
{
    if (core::ascii_lower(tag).starts_with("<br"))
        append_run(builder, "\n");
}

void html_block(MarkdownBuilder& builder, cmark_node* node)
{
    char const* literal = cmark_node_get_literal(node);
    std::string_view rest = literal ? literal : "";
    // html looks only at the start of what it is given, so the block is fed line by line, and each
    // line adds at most one break. The last line may lack a newline; then the whole rest is taken
    // and the loop ends.
    while (!rest.empty()) {
        auto const feed = rest.find('\n');
        html(builder, rest.substr(0, feed));
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
    }
}

std::vector<TableAlign> table_alignments(cmark_node* node)
{
    auto const columns = cmark_gfm_extensions_get_table_columns(node);
    auto const* letters = cmark_gfm_extensions_get_table_alignments(node);
    // Columns start out left-aligned, which also covers a missing letter array and letters other
    // than c and r.
    std::vector<TableAlign> alignments(columns, TableAlign::Left);
    for (std::size_t i = 0; letters && i < columns; ++i) {
        if (letters[i] == 'c')
            alignments[i] = TableAlign::Center;
        else if (letters[i] == 'r')
            alignments[i] = TableAlign::Right;
    }
    return alignments;
}

void end_table_cell(MarkdownBuilder& builder)
{
    // Cells do not go through flush_inline, so the pending text is taken and cleared here. A cell
    // without text still becomes an empty entry, which keeps the later cells in their columns.
    auto cell = std::move(builder.text.pending).value_or(MarkdownInline {});
    builder.text.pending.reset();
    trim_trailing_white_space(cell);
    // A plain number with the binary noise of a computed double (187.42000000000002) shows the
    // digits a double holds; a styled cell keeps its text, which its spans measure.
    if (cell.spans.empty()) {
        if (auto clean = core::noise_free_decimal_text(cell.text))
            cell.text = std::move(*clean);
    }
    if (!builder.table)
        return;
    if (builder.table->in_head)
        builder.table->header.push_back(std::move(cell));
    else if (!builder.table->rows.empty())
        builder.table->rows.back().push_back(std::move(cell));
}

// The nodes of the three extensions, which have no fixed type numbers of their own.
void extension_event(MarkdownBuilder& builder, cmark_node* node, bool enter)
{
    std::string_view const type = cmark_node_get_type_string(node);
    if (type == "strikethrough") {
        if (enter)
            ++builder.strike_depth;
        else
            decrement(builder.strike_depth);
    } else if (type == "table") {
        if (enter) {
            // Must come before the table is opened: with a table open, flush_inline would throw
            // the earlier text away.
            flush_inline(builder);
            builder.table = OpenTable { .alignments = table_alignments(node) };
        } else if (builder.table) {
            auto table = std::move(*builder.table);
            builder.table.reset();
            builder.blocks.emplace_back(markdown::Table {
                std::move(table.alignments), std::move(table.header), std::move(table.rows), builder.quote_depth });
        }
    } else if (type == "table_header") {
        if (builder.table)
            builder.table->in_head = enter;
    } else if (type == "table_row") {
        // The row is added on enter, so that the cells that follow find it at the back. The header
        // is a node type of its own and adds no body row.
        if (enter && builder.table)
            builder.table->rows.emplace_back();
    } else if (type == "table_cell") {
        if (enter)
            builder.text.pending = MarkdownInline {};
        else
            end_table_cell(builder);
    }
}

void start_item(MarkdownBuilder& builder, cmark_node* node)
{
    flush_inline(builder);
    ++builder.item_depth;
    // A list that starts at 3 gives "3." and leaves 4 for the next item. Each open list has its
    // own counter, so an inner list does not disturb the outer numbering.
    if (!builder.lists.empty() && builder.lists.back()) {
        auto& counter = *builder.lists.back();
        builder.marker = std::to_string(counter) + ".";
        ++counter;
    } else {
        builder.marker = "•";
    }
    // The check box replaces the number as well as the bullet, but an ordered list has already
    // counted the item by then.
    if (std::string_view(cmark_node_get_type_string(node)) == "tasklist")
        builder.marker = cmark_gfm_extensions_get_tasklist_item_checked(node) ? "☑" : "☐";
}

// cmark sends leaf nodes, such as text, code, breaks and HTML, an enter event only, so their cases
// ignore the flag. Containers come twice, and their cases use it to open and close state.
void event(MarkdownBuilder& builder, cmark_node* node, bool enter)
{
    auto const type = cmark_node_get_type(node);
    switch (type) {
    case CMARK_NODE_PARAGRAPH:
        if (!enter)
            flush_inline(builder);
        return;
    case CMARK_NODE_HEADING:
        // Runs on both events. On exit the heading must still be set while its text is flushed;
        // clearing it first would turn the text into a paragraph.
        flush_inline(builder);
        if (enter)
            builder.heading = static_cast<std::uint8_t>(std::clamp(cmark_node_get_heading_level(node), 1, 6));
        else
            builder.heading.reset();
        return;
    case CMARK_NODE_BLOCK_QUOTE:
        // Flushed before the depth changes, so that text keeps the depth it was written at.
        flush_inline(builder);
        if (enter)
            ++builder.quote_depth;
        else
            decrement(builder.quote_depth);
        return;
    case CMARK_NODE_CODE_BLOCK: code_block(builder, node); return;
    case CMARK_NODE_LIST:
        flush_inline(builder);
        if (!enter) {
            if (!builder.lists.empty())
                builder.lists.pop_back();
        } else if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST) {
            builder.lists.emplace_back(static_cast<std::uint64_t>(std::max(cmark_node_get_list_start(node), 0)));
        } else {
            // An unordered list pushes an empty entry instead of nothing, because the number of
            // entries gives the indent.
            builder.lists.emplace_back(std::nullopt);
        }
        return;
    case CMARK_NODE_ITEM:
        if (enter) {
            start_item(builder, node);
        } else {
            // The item's last text is closed while item_depth still counts it; otherwise it could
            // become a plain paragraph.
            flush_inline(builder);
            decrement(builder.item_depth);
            // A marker that no text took is dropped, so it cannot end up on later text of an outer
            // item.
            builder.marker.reset();
        }
        return;
    case CMARK_NODE_EMPH:
        if (enter)
            ++builder.emphasis_depth;
        else
            decrement(builder.emphasis_depth);
        return;
    case CMARK_NODE_STRONG:
        if (enter)
            ++builder.strong_depth;
        else
            decrement(builder.strong_depth);
        return;
    // Images are handled as links: their alternative text is shown and points to the image's
    // address.
    case CMARK_NODE_LINK:
    case CMARK_NODE_IMAGE:
        if (enter) {
            char const* url = cmark_node_get_url(node);
            builder.links.push_back(std::make_shared<std::string const>(url ? url : ""));
        } else if (!builder.links.empty()) {
            builder.links.pop_back();
        }
        return;
    case CMARK_NODE_TEXT:
        if (char const* literal = cmark_node_get_literal(node))
            append_run(builder, literal);
        return;
    case CMARK_NODE_CODE:
        if (char const* literal = cmark_node_get_literal(node))
            append_run(builder, literal, true);
        return;
    case CMARK_NODE_HTML_INLINE:
        if (char const* literal = cmark_node_get_literal(node))
            html(builder, literal);
        return;
    case CMARK_NODE_HTML_BLOCK: html_block(builder, node); return;
    // A line wrapped in the source reads on as one line with a space; only a hard break shows as a
    // new line.
    case CMARK_NODE_SOFTBREAK: append_run(builder, " "); return;
    case CMARK_NODE_LINEBREAK: append_run(builder, "\n"); return;
    case CMARK_NODE_THEMATIC_BREAK:
        flush_inline(builder);
        builder.blocks.emplace_back(markdown::Rule { builder.quote_depth });
        return;
    // These add nothing themselves, but the walk still visits their children, so text inside them
    // is kept.
    case CMARK_NODE_DOCUMENT:
    case CMARK_NODE_FOOTNOTE_DEFINITION:
    case CMARK_NODE_FOOTNOTE_REFERENCE:
    case CMARK_NODE_CUSTOM_BLOCK:
    case CMARK_NODE_CUSTOM_INLINE:
    case CMARK_NODE_NONE: return;
    default: extension_event(builder, node, enter); return;
    }
}

// These deleters let unique_ptr release cmark's C handles on each return path of the parse.
struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

} // namespace

std::vector<MarkdownBlock> parse_markdown_blocks(std::string_view text)
{
    static std::once_flag registered;
    // Registration is process-wide; call_once runs it a single time and makes a parse on another
    // thread wait until it is done.
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

    // Ill-formed UTF-8 becomes U+FFFD, so that every span edge falls on a character.
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_VALIDATE_UTF8));
    if (!parser)
        return {};
    // An extension that is not found is passed over, and its syntax then stays ordinary text.
    for (char const* name : { "table", "strikethrough", "tasklist" })
        if (auto* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    cmark_parser_feed(parser.get(), text.data(), text.size());
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    if (!document)
        return {};
    // Declared after the document, so it is destroyed before the tree it walks.
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document.get()));
    if (!iter)
        return {};

    MarkdownBuilder builder;
    for (auto event_type = cmark_iter_next(iter.get()); event_type != CMARK_EVENT_DONE;
         event_type = cmark_iter_next(iter.get()))
        event(builder, cmark_iter_get_node(iter.get()), event_type == CMARK_EVENT_ENTER);
    // HTML blocks add line breaks without closing them, so text can still be pending when the walk
    // ends.
    flush_inline(builder);
    // The move is spelled out because a member of a local, unlike the local itself, would be
    // copied on return.
    return std::move(builder.blocks);
}

} // namespace kovex::kit
