// Fuzz target: any bytes through the markdown parse, checking that every text of the blocks is
// valid UTF-8, that each text's spans lie inside it, in order, without overlap and on character
// boundaries, that headings keep their levels and that parsing the same text twice gives the
// same blocks.
#include "fuzz_support.h"

#include <kovex/kit/markdown/markdown_parse.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

using namespace kovex::kit;
using kovex::fuzzing::check;

namespace {

// UTF-8 continuation bytes have 10 as their top bits. In "é" (C3 A9) offset 0 starts a character,
// offset 1 does not, and offset 2 is the end, which counts as an edge. The end is tested first so
// that text[at] is not read there; `at` must not exceed the size.
bool starts_character(std::string_view text, std::size_t at)
{
    return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

void check_inline(MarkdownInline const& content)
{
    check(kovex::fuzzing::is_valid_utf8(content.text), "inline text is valid UTF-8");
    std::size_t last_end = 0;
    for (auto const& span : content.spans) {
        // The two range checks come before starts_character, which indexes the text with both
        // edges.
        check(span.start < span.end, "a span is not empty");
        check(span.end <= content.text.size(), "a span lies inside its text");
        // Spans may touch: 0 to 3 followed by 3 to 5 passes, 0 to 3 followed by 2 to 5 does not.
        check(span.start >= last_end, "spans are in order and do not overlap");
        check(starts_character(content.text, span.start) && starts_character(content.text, span.end),
            "span edges fall on characters");
        last_end = span.end;
    }
}

// Visitor with one overload per kind of block and no catch-all, so a kind added to MarkdownBlock
// does not compile here until it gets its own checks.
struct BlockChecks {
    void operator()(markdown::Paragraph const& p) const { check_inline(p.content); }
    void operator()(markdown::Heading const& h) const
    {
        check(h.level >= 1 && h.level <= 6, "a heading's level is 1 to 6");
        check_inline(h.content);
    }
    void operator()(markdown::ListItem const& item) const
    {
        check(kovex::fuzzing::is_valid_utf8(item.marker), "a marker is valid UTF-8");
        check_inline(item.content);
    }
    void operator()(markdown::CodeBlock const& code) const
    {
        // Must stay ahead of the next line, which dereferences the pointer.
        check(code.code != nullptr, "a code block holds its code");
        check(kovex::fuzzing::is_valid_utf8(*code.code), "code is valid UTF-8");
    }
    void operator()(markdown::Table const& table) const
    {
        for (auto const& cell : table.header)
            check_inline(cell);
        for (auto const& row : table.rows)
            for (auto const& cell : row)
                check_inline(cell);
    }
    void operator()(markdown::Rule const&) const { }
};

// A size total for comparing two parses cheaply. A paragraph of 5 bytes with one span adds 6; a
// table adds its header cells and rows, not their text.
std::size_t text_bytes(std::vector<MarkdownBlock> const& blocks)
{
    std::size_t total = 0;
    for (auto const& block : blocks) {
        std::visit(
            [&](auto const& b) {
                using B = std::decay_t<decltype(b)>;
                // Matches by shape, so each kind with inline content takes this branch without
                // being named. A rule matches no branch and adds nothing.
                if constexpr (requires { b.content.text; })
                    total += b.content.text.size() + b.content.spans.size();
                else if constexpr (std::is_same_v<B, markdown::CodeBlock>)
                    total += b.code->size();
                else if constexpr (std::is_same_v<B, markdown::Table>)
                    total += b.header.size() + b.rows.size();
            },
            block);
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const text = kovex::fuzzing::input_text(data, size);
    auto const blocks = parse_markdown_blocks(text);
    for (auto const& block : blocks)
        std::visit(BlockChecks {}, block);
    auto const again = parse_markdown_blocks(text);
    // Compares the number of blocks and their size totals, not the blocks one by one.
    check(again.size() == blocks.size() && text_bytes(again) == text_bytes(blocks), "parsing is repeatable");
    return 0;
}
