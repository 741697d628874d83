// The markdown parse: blocks, their nesting counters and the spans of their text, for the
// constructs the model knows and the ones it drops.
#include <kovex/kit/markdown/markdown_parse.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::kit {
namespace {

// "0-4 b" and the like: the range, then its flags and link.
std::string describe(MarkdownInline const& content)
{
    // The text comes first and the spans follow in their order. Positions count in the text after
    // parsing, with an exclusive end: the bold word in "a bold and it word" is `[2-6 b]`.
    std::string out = content.text;
    for (auto const& span : content.spans) {
        out += " [" + std::to_string(span.start) + "-" + std::to_string(span.end);
        // The flags are written in the fixed order b, i, s, c and then the link, so an expected
        // string must keep that order, as in `[2-3 b ->u]`.
        if (span.bold)
            out += " b";
        if (span.italic)
            out += " i";
        if (span.strikethrough)
            out += " s";
        if (span.code)
            out += " c";
        if (span.link)
            out += " ->" + *span.link;
        out += "]";
    }
    return out;
}

std::string quote(std::size_t depth)
{
    // Depth 0 adds nothing, which keeps the expected strings of unquoted blocks short; depth 2
    // gives " q2" with its leading space.
    return depth ? " q" + std::to_string(depth) : "";
}

// Turns a block into one line of text by trying each kind in turn. What is left at the end is
// taken to be a rule, and `std::get` throws if it is not, so a new kind of block needs a branch of
// its own before that line.
std::string describe(MarkdownBlock const& block)
{
    if (auto const* p = std::get_if<markdown::Paragraph>(&block))
        return "p" + quote(p->quote_depth) + ": " + describe(p->content);
    if (auto const* h = std::get_if<markdown::Heading>(&block))
        return "h" + std::to_string(h->level) + quote(h->quote_depth) + ": " + describe(h->content);
    if (auto const* li = std::get_if<markdown::ListItem>(&block))
        return "li '" + li->marker + "' " + std::to_string(li->indent) + quote(li->quote_depth) + ": "
            + describe(li->content);
    // A code block without a language shows "-" in its place, which keeps it apart from one that
    // names a language.
    if (auto const* code = std::get_if<markdown::CodeBlock>(&block))
        return "code " + code->language.value_or("-") + quote(code->quote_depth) + ": " + *code->code;
    if (auto const* table = std::get_if<markdown::Table>(&block)) {
        // The line holds one letter per alignment, then the header cells, then each body row after
        // a slash. An empty cell adds nothing between its two spaces, so a short row that was
        // filled up reads `/ x |  |`.
        std::string out = "table" + quote(table->quote_depth) + ":";
        // Left and centre are tested by name and any other value prints as R.
        for (auto align : table->alignments)
            out += " " + std::string(align == TableAlign::Left ? "L" : align == TableAlign::Center ? "C" : "R");
        out += " |";
        for (auto const& cell : table->header)
            out += " " + describe(cell) + " |";
        for (auto const& row : table->rows) {
            out += " /";
            for (auto const& cell : row)
                out += " " + describe(cell) + " |";
        }
        return out;
    }
    return "rule" + quote(std::get<markdown::Rule>(block).quote_depth);
}

// Describes the blocks in document order, so a case compares plain strings and a failure prints
// readable text.
std::vector<std::string> parsed(std::string_view text)
{
    std::vector<std::string> out;
    for (auto const& block : parse_markdown_blocks(text))
        out.push_back(describe(block));
    return out;
}

// `what` names the case in a failure and `blocks` holds one description per expected block. The
// two views do not own their text; the tables below fill them from string literals, which outlive
// them.
struct Case {
    std::string_view what;
    std::string_view markdown;
    std::vector<std::string> blocks;
};

void expect_cases(std::vector<Case> const& cases)
{
    // A failed comparison does not end the loop, so one run reports all the cases that differ.
    for (auto const& [what, markdown, blocks] : cases)
        EXPECT_EQ(parsed(markdown), blocks) << what << ":\n" << markdown;
}

TEST(MarkdownParse, BlocksAndInlineSpans)
{
    // Markup is removed before positions are counted: bold "a" followed by code "b" gives "ab"
    // with spans 0-1 and 1-2. Spans that touch stay apart when their styles differ. A plain line
    // end becomes a space, while a hard break or a line-break tag becomes a line feed. Such a
    // break at the end of a paragraph is trimmed, and the span around it shrinks to the text that
    // is left, 0-4 for "word".
    expect_cases({
        { "empty text", "", {} },
        { "white space only", "  \n\t\n  ", {} },
        { "a level-one heading", "# Title", { "h1: Title" } },
        { "a setext heading inside a quote keeps its level", "> Sub\n> ---", { "h2 q1: Sub" } },
        { "strong and emphasised words", "a **bold** and *it* word", { "p: a bold and it word [2-6 b] [11-13 i]" } },
        { "both at once make one span", "***both***", { "p: both [0-4 b i]" } },
        { "bold then inline code touch but differ", "**a**`b`", { "p: ab [0-1 b] [1-2 c]" } },
        { "bold inline code", "**`x`**", { "p: x [0-1 b c]" } },
        { "a link", "see [the site](https://example.com) now", { "p: see the site now [4-12 ->https://example.com]" } },
        { "an image gives its alternative text", "![chart](img.png)", { "p: chart [0-5 ->img.png]" } },
        { "a bold part of a link continues the link", "[a **b**](u)", { "p: a b [0-2 ->u] [2-3 b ->u]" } },
        { "two lines of one paragraph", "one\ntwo", { "p: one two" } },
        { "a hard break", "one  \ntwo", { "p: one\ntwo" } },
        { "line-break tags in any case", "a<br>b<BR/>c", { "p: a\nb\nc" } },
        { "other inline HTML is dropped", "a <span>b</span> c", { "p: a b c" } },
        { "strikethrough", "x ~~gone~~ y", { "p: x gone y [2-6 s]" } },
        { "a break inside bold is trailing white space", "**word<br>**", { "p: word [0-4 b]" } },
        { "a thematic break between paragraphs", "a\n\n---\n\nb", { "p: a", "rule", "p: b" } },
    });
}

TEST(MarkdownParse, ListsAndTheirMarkers)
{
    // Each item is one block with its marker and its depth, counted from 0. A nested list keeps
    // its own count, so the outer list goes on with 2 after the inner one has also reached 2. A
    // second paragraph of an item becomes an item with an empty marker at the same depth, which
    // lines it up under the first without repeating the bullet. An item with no content gives no
    // block.
    expect_cases({
        { "an unordered list", "- one\n- two", { "li '•' 0: one", "li '•' 0: two" } },
        { "an ordered list from 3", "3. c\n4. d", { "li '3.' 0: c", "li '4.' 0: d" } },
        { "task items", "- [ ] open\n- [x] done", { "li '☐' 0: open", "li '☑' 0: done" } },
        { "a nested list", "- outer\n  - inner", { "li '•' 0: outer", "li '•' 1: inner" } },
        { "nested lists number apart, a bullet list inside keeps bullets", "1. a\n   1. x\n   2. y\n2. b\n   - z",
            { "li '1.' 0: a", "li '1.' 1: x", "li '2.' 1: y", "li '2.' 0: b", "li '•' 1: z" } },
        { "a loose item with two paragraphs", "- first\n\n  second\n- next",
            { "li '•' 0: first", "li '' 0: second", "li '•' 0: next" } },
        { "a bare marker yields nothing", "-\n\ntext", { "p: text" } },
        { "a code block in an item has no indentation", "- item\n\n  ```\n  x\n  ```",
            { "li '•' 0: item", "code -: x" } },
    });
}

TEST(MarkdownParse, QuotesCodeAndTables)
{
    // Of a fence's info text the first word is the language. Line feeds at the end of code go, but
    // spaces there stay, as they may belong to the code. Code and tables inside a list item become
    // blocks without an indent, while those in a quote keep its depth. In the last case
    // 187.42000000000002 becomes 187.42 and 187.40 keeps its zero; the bold cell is left as
    // written, so its span still covers all 19 characters.
    expect_cases({
        { "quote depths", "> one\n>\n> > two", { "p q1: one", "p q2: two" } },
        { "a code block in a quote", "> ```\n> x\n> ```", { "code - q1: x" } },
        { "a fence of two words and trailing empty lines", "```rust extra\nfn main() {}\n\n\n```",
            { "code rust: fn main() {}" } },
        { "an indented code block", "    let x = 1;\n", { "code -: let x = 1;" } },
        { "only line feeds go from the end of code", "```\nx  \n```", { "code -: x  " } },
        { "a table with alignments, trimmed cells and emphasis", "| a | b | c |\n|---|:-:|--:|\n| x  | *y* | z |",
            { "table: L C R | a | b | c | / x | y [0-1 i] | z |" } },
        // The parser itself fills a short row up to the header's cells.
        { "a short table row", "| a | b |\n|---|---|\n| x |", { "table: L L | a | b | / x |  |" } },
        { "a table in a list item has no indentation", "- item\n\n  | a |\n  |---|\n  | b |",
            { "li '•' 0: item", "table: L | a | / b |" } },
        // What lies beyond the digits a double holds is noise; a styled cell keeps its text.
        { "numbers of computed doubles in table cells",
            "| a | b | c | d |\n|---|---|---|---|\n| 187.42000000000002 | +41.660000000000004 | 187.40 | "
            "**0.30000000000000004** |",
            { "table: L L L L | a | b | c | d | / 187.42 | +41.66 | 187.40 | 0.30000000000000004 [0-19 b] |" } },
    });
}

} // namespace
} // namespace kovex::kit
