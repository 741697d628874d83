// The rich text builder: runs merged while the style stays, lines stripped of trailing white
// space and dropped when nothing is left.
#include <kovex/kit/rich_text/rich_text_builder.h>

#include <kovex/core/text.h>

#include <utility>

namespace kovex::kit {

namespace {

bool same_style(RichTextRun const& run, RichTextInlineStyle const& style)
{
    return same_link_target(run.link, style.link) && run.bold == style.bold && run.italic == style.italic;
}

// The length of the text without its trailing White_Space characters.
std::size_t stripped_length(std::string_view text)
{
    auto const kept = core::trim(text);
    if (kept.empty())
        return 0;
    return static_cast<std::size_t>(kept.data() - text.data()) + kept.size();
}

} // namespace

void append_rich_text(RichTextBuilder& builder, std::string_view piece, RichTextInlineStyle const& style)
{
    auto const start = builder.text.size();
    builder.text.append(piece);
    auto const end = builder.text.size();
    if (start == end || !(style.link || style.bold || style.italic))
        return;
    if (!builder.runs.empty() && builder.runs.back().end == start && same_style(builder.runs.back(), style)) {
        builder.runs.back().end = end;
        return;
    }
    builder.runs.push_back(
        { .start = start, .end = end, .link = style.link, .bold = style.bold, .italic = style.italic });
}

void end_rich_text_line(RichTextBuilder& builder, RichTextBlock block)
{
    auto const length = stripped_length(builder.text);
    if (length > 0) {
        builder.text.resize(length);
        clamp_text_runs(builder.runs, length);
        builder.lines.push_back({ .text = std::move(builder.text), .runs = std::move(builder.runs), .block = block });
    }
    builder.text.clear();
    builder.runs.clear();
}

} // namespace kovex::kit
