// Rich text run helpers: cutting runs to a line's length, the selection's slices per line, and
// a line's highlights.
#include <kovex/kit/rich_text/run_helpers.h>

#include <algorithm>
#include <utility>

namespace kovex::kit {

namespace {

constexpr std::uint16_t bold_weight = 700;

// The column on its line: never past the end, never inside a UTF-8 sequence (whose later bytes
// are 10xxxxxx), so a slice is always whole characters of the text.
std::size_t on_character_edge(std::string_view text, std::size_t column)
{
    column = std::min(column, text.size());
    while (column > 0 && column < text.size() && (static_cast<unsigned char>(text[column]) & 0xC0) == 0x80)
        --column;
    return column;
}

} // namespace

bool same_link_target(std::shared_ptr<std::string const> const& a, std::shared_ptr<std::string const> const& b)
{
    return a == b || (a && b && *a == *b);
}

bool RichTextRun::operator==(RichTextRun const& other) const
{
    return start == other.start && end == other.end && same_link_target(link, other.link) && bold == other.bold
        && italic == other.italic;
}

void clamp_text_runs(std::vector<RichTextRun>& runs, std::size_t new_length)
{
    auto kept = runs.begin();
    for (auto run = runs.begin(); run != runs.end(); ++run) {
        run->end = std::min(run->end, new_length);
        if (run->start >= run->end)
            continue;
        if (kept != run)
            *kept = std::move(*run);
        ++kept;
    }
    runs.erase(kept, runs.end());
}

std::vector<std::string_view> selected_line_slices(
    std::span<RichTextLine const> lines, RichTextPosition a, RichTextPosition b)
{
    auto const [start, end] = std::minmax(a, b);
    std::vector<std::string_view> slices;
    if (start.line >= lines.size())
        return slices;
    auto const last = std::min(end.line, lines.size() - 1);
    slices.reserve(last - start.line + 1);
    for (auto index = start.line; index <= last; ++index) {
        std::string_view const text = lines[index].text;
        auto const from = index == start.line ? on_character_edge(text, start.column) : 0;
        auto const to = index == end.line ? on_character_edge(text, end.column) : text.size();
        if (from < to)
            slices.push_back(text.substr(from, to - from));
    }
    return slices;
}

std::vector<TextHighlight> spans_to_highlights(
    std::vector<RichTextSpan> spans, gui::Hsla link_color, gui::Hsla selection_color)
{
    std::vector<TextHighlight> highlights;
    highlights.reserve(spans.size());
    for (auto const& span : spans) {
        TextHighlight highlight { .range = span.range };
        // Only whether there is a link matters; its target stays with the span.
        if (span.link) {
            highlight.color = link_color;
            highlight.underline = gui::UnderlineStyle { .thickness = 1, .color = std::nullopt };
        }
        if (span.bold)
            highlight.font_weight = bold_weight;
        if (span.italic)
            highlight.font_style = gui::FontStyle::Italic;
        if (span.selected)
            highlight.background = selection_color;
        highlights.push_back(highlight);
    }
    return highlights;
}

} // namespace kovex::kit
