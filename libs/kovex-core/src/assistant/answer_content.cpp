// The display form of an assistant answer: markdown with tables written out and charts as anchors.
#include <kovex/core/assistant/answer_content.h>

#include <kovex/core/assistant/answer_table.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <span>

namespace kovex::core {

namespace {

// Matched by with_callouts in exactly this spelling, at the very start of a line and directly
// before a colon.
constexpr std::array<std::string_view, 10> callout_words {
    "Important",
    "Note",
    "Warning",
    "Summary",
    "Key",
    "Conclusion",
    "Tip",
    "Result",
    "Answer",
    "Solution",
};

// In upper case because is_payload_fence compares them with the upper-cased language of the fence.
constexpr std::array<std::string_view, 3> payload_fence_languages { "VIZ", "JSON", "VIZ-JSON" };

constexpr std::array<std::string_view, 7> chart_like_kinds {
    "line",
    "bar",
    "table",
    "area",
    "pie",
    "candlestick",
    "scatter",
};

constexpr std::string_view fence = "```";

// Only the pass writes anchor marks; one arriving in the answer itself is dropped so that it
// can never pose as the anchor of a chart.
std::string without_anchor_marks(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    // Copies the stretch before each mark and jumps past it; the round that finds no more marks
    // copies the rest and returns.
    for (std::size_t at = 0;;) {
        auto const found = text.find(chart_anchor_mark, at);
        kept.append(text.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at));
        if (found == std::string_view::npos)
            return kept;
        at = found + chart_anchor_mark.size();
    }
}

// There is at least one line, even for empty text, and a final newline yields an empty last line,
// so joined restores the text exactly. The lines are views and must not outlive the text.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0;;) {
        auto const newline = text.find('\n', at);
        if (newline == std::string_view::npos) {
            lines.push_back(text.substr(at));
            return lines;
        }
        lines.push_back(text.substr(at, newline - at));
        at = newline + 1;
    }
}

// The line without its leading white space.
std::string_view trim_start(std::string_view line)
{
    auto const trimmed = trim(line);
    if (trimmed.empty())
        return {};
    // The trimmed view points into the same line, so the distance between the two starts is the
    // number of leading white-space characters.
    return line.substr(static_cast<std::size_t>(trimmed.data() - line.data()));
}

// A template because it joins strings, string views and a span of views alike.
template<typename Lines>
std::string joined(Lines const& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.push_back('\n');
        text.append(lines[i]);
    }
    return text;
}

// A chart-like `type` key in a payload that did not read; such a block is hidden, not shown.
bool looks_like_chart(std::string_view body)
{
    if (!trim_start(body).starts_with('{'))
        return false;
    for (auto kind : chart_like_kinds) {
        // A plain text search, as the payload may not be valid JSON. Only these two spacings after
        // the key are recognised.
        for (auto const* separator : { ": ", ":" }) {
            if (body.find("\"type\"" + std::string(separator) + "\"" + std::string(kind) + "\"")
                != std::string_view::npos)
                return true;
        }
    }
    return false;
}

// "Note: check the strike" becomes "**Note:** check the strike". An indented line or one starting
// "note:" stays as it is.
std::string with_callouts(std::string_view text)
{
    auto lines = split_lines(text);
    std::vector<std::string> rewritten;
    rewritten.reserve(lines.size());
    for (auto line : lines) {
        std::string out(line);
        for (auto word : callout_words) {
            if (line.size() > word.size() && line.starts_with(word) && line[word.size()] == ':') {
                out = "**" + std::string(word) + ":**" + std::string(line.substr(word.size() + 1));
                break;
            }
        }
        rewritten.push_back(std::move(out));
    }
    return joined(rewritten);
}

// Walks the lines once and gathers output entries, replacing each payload by its table or chart
// anchor. The object serves one answer, since run moves the charts out at its end;
// build_answer_content makes a new one each time.
class AnswerPass {
public:
    AnswerContent run(std::string_view answer)
    {
        // The encoding is repaired before tags are searched. This string must stay alive through
        // the loop, because the lines are views into it.
        auto const text = strip_tag_blocks(strip_tag_blocks(repair_utf8(answer), "thinking"), "citations");
        auto const lines = split_lines(text);
        // The header has no increment: a payload block moves the index past its closing fence, and
        // every other branch steps by one line.
        for (std::size_t i = 0; i < lines.size();) {
            auto const line = lines[i];
            auto const start = trim_start(line);
            if (start.size() >= fence.size() && start.starts_with(fence)) {
                if (is_payload_fence(start)) {
                    i = payload_block(lines, i);
                    continue;
                }
            } else if (start.size() >= 7 && start.starts_with("{\"type\"")) {
                // A payload outside a fence has to fit on one line. If it does not read as a table
                // or chart, the line is copied as ordinary text.
                if (auto entry = read_payload(start)) {
                    m_entries.push_back(std::move(*entry));
                    ++i;
                    continue;
                }
            }
            push_copy(line);
            ++i;
        }
        // Callouts are marked after joining, so they are also found in table markdown and in
        // copied code lines.
        return { std::string(trim(with_callouts(joined(m_entries)))), std::move(m_charts) };
    }

private:
    // All text after the fence counts as the language, so "```json" matches, while a bare fence or
    // "```json extra" does not and is copied as an ordinary line.
    static bool is_payload_fence(std::string_view start)
    {
        auto const language = ascii_upper(trim(start.substr(fence.size())));
        return std::find(payload_fence_languages.begin(), payload_fence_languages.end(), language)
            != payload_fence_languages.end();
    }

    // A table's markdown or a chart's anchor for a JSON payload, or nothing.
    std::optional<std::string> read_payload(std::string_view text)
    {
        auto value = json_parse(trim(text));
        if (!value)
            return std::nullopt;
        // The table is tried before the chart, so a value both could read becomes a table.
        if (auto markdown = table_markdown(*value))
            return without_anchor_marks(*markdown);
        if (auto chart = read_chat_chart(*value)) {
            m_charts.push_back(std::move(*chart));
            // The number is the chart's index in m_charts, so the first anchor ends in 0 and the
            // charts must keep their order. This entry is not passed through without_anchor_marks,
            // which would remove the mark just written.
            return "\n" + std::string(chart_anchor_mark) + std::to_string(m_charts.size() - 1) + "\n";
        }
        return std::nullopt;
    }

    // The block opened at `open`; returns the index of the first line after it.
    std::size_t payload_block(std::vector<std::string_view> const& lines, std::size_t open)
    {
        std::size_t end = open + 1;
        // The next line starting with a fence ends the block, even if a language follows it.
        while (end < lines.size() && !trim_start(lines[end]).starts_with(fence))
            ++end;
        bool const closed = end < lines.size();
        std::span<std::string_view const> const body_lines(lines.data() + open + 1, end - open - 1);
        // Without a closing fence, end is already the number of lines, so returning it ends the
        // loop in run.
        std::size_t const next = closed ? end + 1 : end;
        // A block still arriving is never read; it is hidden until its closing fence is there.
        if (!closed)
            return next;
        auto const body = joined(body_lines);
        if (auto entry = read_payload(body)) {
            m_entries.push_back(std::move(*entry));
            return next;
        }
        // A closed block that did not read is shown as code only if it is labelled JSON and does
        // not look like a chart. A failed VIZ or VIZ-JSON block disappears.
        auto const language = ascii_upper(trim(trim_start(lines[open]).substr(fence.size())));
        if (language != "JSON" || looks_like_chart(body))
            return next;
        push_copy(lines[open]);
        for (auto line : body_lines)
            push_copy(line);
        // The closing fence is written anew and bare, whatever else its line held.
        m_entries.emplace_back(fence);
        return next;
    }

    void push_copy(std::string_view line) { m_entries.push_back(without_anchor_marks(line)); }

    // One entry may span several lines, such as a table, so entries do not correspond to the lines
    // of the answer.
    std::vector<std::string> m_entries;
    std::vector<ChatChart> m_charts;
};

} // namespace

AnswerContent build_answer_content(std::string_view answer)
{
    return AnswerPass().run(answer);
}

// Removes each block with its tags, matching the tag in exact case. With the tag "t", "a<t>b</t>c"
// becomes "ac". A block without a closing tag takes everything after it along, so a block still
// arriving stays hidden. Blocks do not nest: the first closing tag ends the block.
std::string strip_tag_blocks(std::string_view text, std::string_view tag)
{
    std::string const open = "<" + std::string(tag) + ">";
    std::string const close = "</" + std::string(tag) + ">";
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0;;) {
        auto const start = text.find(open, at);
        if (start == std::string_view::npos) {
            kept.append(text.substr(at));
            return kept;
        }
        kept.append(text.substr(at, start - at));
        auto const end = text.find(close, start + open.size());
        if (end == std::string_view::npos)
            return kept;
        at = end + close.size();
    }
}

} // namespace kovex::core
