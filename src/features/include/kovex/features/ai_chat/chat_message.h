// One entry of the assistant's transcript and its preparation for display: the answer's text cut
// into markdown runs and embedded charts, its trace and its live status.
#pragma once

#include <kovex/core/assistant/chat_chart.h>
#include <kovex/core/assistant/chat_records.h>
#include <kovex/kit/markdown/markdown_model.h>

#include <gui/executor.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovex::features::ai_chat {

// A rich payload of an answer, shared between the message and the frames that draw it.
using ChatPayload = std::shared_ptr<core::ChatChart const>;

enum class MessageRole : std::uint8_t { User = 0, Assistant = 1 };

enum class MessageStatus : std::uint8_t {
    NeedsNewChat = 0,
    SignInExpired = 1,
    Failed = 2,
    Streaming = 3,
    Complete = 4
};

// One step of a turn's trace: a tool call (by its id) or a built-in step (empty id).
struct TraceStep {
    std::string call_id;
    std::string label;
    std::optional<std::string> detail; // the failure text of a call that did not succeed
    bool done { false };

    bool operator==(TraceStep const&) const = default;
};

namespace segment {
struct Markdown {
    std::vector<kit::MarkdownBlock> blocks;
};
struct Embed {
    std::uint64_t index { 0 }; // into ChatMessage::embeds
};
} // namespace segment
using MessageSegment = std::variant<segment::Markdown, segment::Embed>;

struct ChatMessage {
    std::string text; // the prompt, or the answer's raw text as streamed
    std::vector<kit::MarkdownBlock> blocks; // the whole display text
    std::vector<core::Source> sources;
    std::vector<std::string> notes; // text sections shown after the answer (tool tables)
    std::vector<ChatPayload> payloads; // delivered with the answer (tool results)
    std::vector<ChatPayload> embeds; // `payloads`, then the payloads taken out of the text
    std::vector<MessageSegment> segments;
    std::vector<TraceStep> steps;
    std::optional<std::string> phase;
    gui::Instant created_at {};
    std::optional<gui::Duration> duration;
    std::uint64_t id { 0 };
    MessageRole role { MessageRole::User };
    bool trace_open { false };
    MessageStatus status { MessageStatus::Complete };
};

ChatMessage new_chat_message(
    std::uint64_t id, MessageRole role, std::string text, MessageStatus status, gui::Instant now);

// Derives `blocks`, `embeds` and `segments` from the text, notes, sources and payloads.
void rebuild_message_view(ChatMessage& message);

// What an answer's copy button copies: the answer without its chart anchors, trimmed, then each
// note, joined by blank lines.
std::string message_copy_text(ChatMessage const& message);

} // namespace kovex::features::ai_chat
