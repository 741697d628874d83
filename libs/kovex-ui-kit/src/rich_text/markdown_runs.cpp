// Markdown text runs: a block's inline text gathered into its paragraph with merged spans, or
// into the open code block.
#include <kovex/kit/rich_text/markdown_runs.h>

#include <utility>

namespace kovex::kit {

namespace {

bool is_plain(InlineStyle const& style)
{
    return !style.link && !style.bold && !style.italic && !style.strikethrough && !style.code;
}

// Links compare by target, not by which copy of the text they hold.
bool same_link(std::shared_ptr<std::string const> const& a, std::shared_ptr<std::string const> const& b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

bool same_style(InlineSpan const& span, InlineStyle const& style)
{
    return span.bold == style.bold && span.italic == style.italic && span.strikethrough == style.strikethrough
        && span.code == style.code && same_link(span.link, style.link);
}

} // namespace

void push_markdown_text(MarkdownBlockState& state, std::string_view text, InlineStyle style)
{
    if (state.code) {
        state.code->append(text);
        return;
    }
    // The paragraph exists from its first piece on, even an empty one.
    auto& paragraph = state.pending ? *state.pending : state.pending.emplace();
    if (text.empty())
        return;
    auto const start = paragraph.text.size();
    paragraph.text.append(text);
    auto const end = paragraph.text.size();
    if (is_plain(style))
        return;
    auto& spans = paragraph.spans;
    if (!spans.empty() && spans.back().end == start && same_style(spans.back(), style)) {
        spans.back().end = end;
        return;
    }
    spans.push_back(InlineSpan { .start = start,
        .end = end,
        .link = std::move(style.link),
        .bold = style.bold,
        .italic = style.italic,
        .strikethrough = style.strikethrough,
        .code = style.code });
}

} // namespace kovex::kit
