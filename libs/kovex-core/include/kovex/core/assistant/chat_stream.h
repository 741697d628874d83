// The assistant's answer stream: the reply's bytes cut into frames, each frame's JSON object, and
// the turn events read from those objects.
#pragma once

#include <kovex/core/assistant/chat_chart.h>
#include <kovex/core/assistant/chat_records.h>
#include <kovex/core/json.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::core {

// How the reply frames its objects: server-sent events (frames end with an empty line) or one
// object per line.
enum class EventStream { No, Yes };

// True when the content type, without parameters and ignoring case, is "text/event-stream".
bool is_event_stream_content_type(std::string_view content_type);

// The most bytes a frame may hold (carriage returns not counted). A frame that grows past it
// ends the turn: the stream is cut, slow or hostile, and waiting longer only costs memory.
inline constexpr std::size_t chat_stream_frame_limit = 1024 * 1024;

// The bytes of one chat turn's reply that are not yet framed. Used by one task at a time.
class ChatStreamBuffer {
public:
    explicit ChatStreamBuffer(EventStream event_stream)
        : m_event_stream(event_stream)
    {
    }

    EventStream event_stream() const { return m_event_stream; }
    std::string_view pending() const { return m_pending; }

    // True once a frame outgrew chat_stream_frame_limit: the turn is over, further bytes are
    // ignored and the reply can be closed.
    bool ended() const { return m_ended; }

private:
    friend std::vector<Json> feed_chat_stream(ChatStreamBuffer& buffer, std::string_view bytes);
    friend std::optional<Json> finish_chat_stream(ChatStreamBuffer& buffer);

    std::string m_pending; // carriage returns left out
    std::size_t m_searched { 0 }; // the separator cannot start before this offset of m_pending
    EventStream m_event_stream { EventStream::No };
    bool m_ended { false };
};

// The JSON objects completed by `bytes`, in order. When a frame outgrows the limit, the objects
// completed before it are followed by an "error" object with the code "interrupted", which reads
// as interrupted_turn_error(), and the buffer ends.
std::vector<Json> feed_chat_stream(ChatStreamBuffer& buffer, std::string_view bytes);

// The object of the last, unterminated frame, if any; the buffer is empty afterwards.
std::optional<Json> finish_chat_stream(ChatStreamBuffer& buffer);

// The JSON object of one frame: its "data:" lines joined (server-sent events) or its one line.
// Nothing for an empty payload, "[DONE]", text that is not JSON, or a value that is not an object.
std::optional<Json> parse_chat_stream_frame(EventStream event_stream, std::string_view frame);

namespace chat_turn {

// Tells the chat and session that the turn belongs to.
struct Meta {
    std::optional<std::string> chat_id;
    std::optional<std::string> session_id;

    bool operator==(Meta const&) const = default;
};

// A status line for the panel; nothing when the phase has none.
struct Phase {
    std::optional<std::string> label;

    bool operator==(Phase const&) const = default;
};

// The next piece of the answer text.
struct Token {
    std::string text;

    bool operator==(Token const&) const = default;
};

struct ToolStart {
    std::string tool_call_id;
    std::string label; // a progress phrase such as "Searching the web..."

    bool operator==(ToolStart const&) const = default;
};

struct ToolEnd {
    std::string tool_call_id;
    std::optional<std::string> status; // set only when the call did not succeed
    std::optional<std::string> table; // markdown
    std::optional<ChatChart> chart;

    bool operator==(ToolEnd const&) const = default;
};

// The server summarised earlier messages of the chat.
struct Compaction {
    bool operator==(Compaction const&) const = default;
};

// Ends the turn.
struct Error {
    std::optional<std::string> code;
    std::string message;

    bool operator==(Error const&) const = default;
};

// Ends the turn.
struct Done {
    std::optional<std::string> chat_id;
    std::optional<std::string> session_id;
    std::optional<std::string> response;
    std::vector<Source> sources;
    std::vector<std::string> suggestions;

    bool operator==(Done const&) const = default;
};

} // namespace chat_turn

using ChatTurnEvent = std::variant<chat_turn::Meta, chat_turn::Phase, chat_turn::Token, chat_turn::ToolStart,
    chat_turn::ToolEnd, chat_turn::Compaction, chat_turn::Error, chat_turn::Done>;

// The error that ends a turn whose reply stopped early: code "interrupted".
chat_turn::Error interrupted_turn_error();

// The event of one stream object; nothing for objects this program does not use.
std::optional<ChatTurnEvent> read_chat_turn_event(Json const& object);

// The tool's name from "tool_name", "name" or "tool"; empty when none is a string.
std::string tool_call_name(Json const& object);
// "tool_call_id", else "id"; empty when neither is a string.
std::string tool_call_id(Json const& object);
// "skipped", "stopped" or "failed" for a call that did not succeed, by its "error_code".
std::string tool_call_status(Json const& object);

// The phrase shown while a tool runs, such as "Getting stock price..." or "Running screen stocks...".
std::string tool_progress_text(std::string_view tool_name);

// The status line of an agent phase; nothing for phases that show none.
std::optional<std::string> phase_label(std::string_view phase, std::uint64_t round);

// Every source of the array, or none at all when the value is not an array or one element does
// not read as a source.
std::vector<Source> read_stream_sources(Json const& value);

// The non-blank suggestion texts: strings, or objects with a string under "text".
std::vector<std::string> read_suggestion_texts(Json const& array);

} // namespace kovex::core
