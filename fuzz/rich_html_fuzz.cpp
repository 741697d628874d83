// Fuzz target: any bytes through the rich text's HTML reader, checking that every line is valid
// UTF-8, not empty and without trailing white space, that its runs lie inside it in order
// without overlap, on character boundaries and only where a style applies, that links are web
// addresses, that the blocks carry sound levels, and that reading the same text twice gives the
// same lines.
#include "fuzz_support.h"

#include <kovex/core/text.h>
#include <kovex/kit/rich_text/rich_html.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kovex::kit;
using kovex::fuzzing::check;

namespace {

void check_line(RichTextLine const& line)
{
    auto const& text = line.text;
    check(!text.empty(), "a line is not empty");
    check(kovex::fuzzing::is_valid_utf8(text), "a line is valid UTF-8");
    check(text.back() != ' ' && text.back() != '\n', "a line has no trailing white space");
    std::size_t last_end = 0;
    for (auto const& run : line.runs) {
        check(run.start < run.end, "a run is not empty");
        check(run.end <= text.size(), "a run lies inside its line");
        check(run.start >= last_end, "runs are in order and do not overlap");
        check(kovex::core::is_char_boundary(text, run.start) && kovex::core::is_char_boundary(text, run.end),
            "run edges fall on characters");
        check(run.bold || run.italic || run.link, "a run carries a style");
        if (run.link)
            check(run.link->starts_with("http://") || run.link->starts_with("https://"), "links are web addresses");
        last_end = run.end;
    }
    auto const& block = line.block;
    if (block.kind == RichLineKind::Heading)
        check(block.level_or_ordered >= 1 && block.level_or_ordered <= 6, "a heading's level is 1 to 6");
    if (block.kind == RichLineKind::ListItem)
        check(block.level_or_ordered <= 1, "a list item is numbered or bulleted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const text = kovex::fuzzing::input_text(data, size);
    auto const lines = parse_rich_html(text);
    for (auto const& line : lines)
        check_line(line);
    check(parse_rich_html(text) == lines, "reading is repeatable");
    return 0;
}
