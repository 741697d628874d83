// The transcript entry's display data: markdown runs and embedded charts in answer order.
#include <kovex/features/ai_chat/chat_message.h>

#include <kovex/core/assistant/answer_content.h>
#include <kovex/core/text.h>
#include <kovex/kit/markdown/markdown_parse.h>

#include <string_view>

namespace kovex::features::ai_chat {

namespace {

// The answer's lines gathered into the markdown run being built and into the whole text.
struct SegmentBuilder {
    // Grows in answer order, since rebuild_message_view also appends embeds to it directly between
    // the runs.
    std::vector<MessageSegment> segments;
    std::string run;
    // Tells a run whose first line is blank from a run with no lines: the lines "" and "a" must
    // give "\na", which a test of `run.empty()` would shorten to "a".
    bool run_has_lines { false };
    std::string full;
    bool full_has_lines { false };

    void add_line(std::string_view line)
    {
        if (run_has_lines)
            run += '\n';
        run += line;
        run_has_lines = true;
        if (full_has_lines)
            full += '\n';
        full += line;
        full_has_lines = true;
    }

    // Ends the run before an embed and at the end of the text. A run of blank lines alone yields
    // no segment, so two adjacent charts have no empty markdown between them. Calling it with
    // nothing gathered is harmless.
    void close_run()
    {
        if (run_has_lines && !core::trim(run).empty())
            segments.emplace_back(segment::Markdown { kit::parse_markdown_blocks(run) });
        run.clear();
        run_has_lines = false;
    }
};

} // namespace

ChatMessage new_chat_message(
    std::uint64_t id, MessageRole role, std::string text, MessageStatus status, gui::Instant now)
{
    ChatMessage message;
    message.text = std::move(text);
    message.created_at = now;
    message.id = id;
    message.role = role;
    message.status = status;
    rebuild_message_view(message);
    return message;
}

// Derives `blocks`, `segments` and `embeds` afresh from `text`, `sources`, `notes` and `payloads`,
// so it must run again after a change to any of those four. A user message gets blocks only,
// without citations, charts or segments.
void rebuild_message_view(ChatMessage& message)
{
    message.embeds.clear();
    message.segments.clear();
    if (message.role == MessageRole::User) {
        message.blocks = kit::parse_markdown_blocks(message.text);
        return;
    }

    auto content = core::build_answer_content(message.text);
    auto display = core::link_citations(content.text, message.sources);
    for (auto const& note : message.notes)
        display += "\n\n" + note;

    message.embeds = message.payloads;
    for (auto& chart : content.charts)
        message.embeds.push_back(std::make_shared<core::ChatChart const>(std::move(chart)));

    // Tool charts lead the answer, ahead of its text, and keep their own indexes 0 to tool_count -
    // 1.
    SegmentBuilder builder;
    std::uint64_t const tool_count = message.payloads.size();
    for (std::uint64_t i = 0; i < tool_count; ++i)
        builder.segments.emplace_back(segment::Embed { i });

    std::string_view rest = display;
    while (true) {
        auto const newline = rest.find('\n');
        auto const line = rest.substr(0, newline);
        // With two payloads and one chart in the text, anchor 0 becomes embed 2. Anchor 1 fails
        // the range test and its line is dropped without closing the run, so the text around it
        // stays in one segment.
        if (auto const anchor = core::parse_chart_anchor(line)) {
            // An anchor counts among the text's own charts; tool payloads come first in `embeds`.
            if (*anchor < message.embeds.size() - tool_count) {
                builder.close_run();
                builder.segments.emplace_back(segment::Embed { tool_count + *anchor });
            }
        } else {
            builder.add_line(line);
        }
        if (newline == std::string_view::npos)
            break;
        rest.remove_prefix(newline + 1);
    }
    builder.close_run();
    message.segments = std::move(builder.segments);
    message.blocks = kit::parse_markdown_blocks(core::trim(builder.full));
}

std::string message_copy_text(ChatMessage const& message)
{
    // Starts from the stored text, not from the display text, so the citation links made for the
    // view are not copied.
    auto text = core::answer_plain_text(message.text);
    for (auto const& note : message.notes)
        text += "\n\n" + note;
    return text;
}

} // namespace kovex::features::ai_chat
