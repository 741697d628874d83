// The assistant's chat history: the server's records of chats, stored exchanges and terms, their
// readers, and the text functions the chat panel applies to answers.
#pragma once

#include <kovex/core/assistant/chat_chart.h>
#include <kovex/core/json.h>
#include <kovex/core/result.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// One web or news source that an answer cites.
struct Source {
    std::uint32_t n { 0 };
    std::string title;
    std::string url;
    std::optional<std::string> domain;

    bool operator==(Source const&) const = default;
};

// One entry of the chat list.
struct ChatSummary {
    std::string chat_id;
    std::optional<std::string> title;
    std::optional<std::string> updated_at; // as the server wrote it
    std::optional<std::string> preview;

    bool operator==(ChatSummary const&) const = default;
};

struct ChatsPage {
    std::vector<ChatSummary> chats;
    bool has_more { false };
};

// One tool that the assistant called while answering.
struct ToolCallRecord {
    std::string tool_name;
    // Null when the server sent no result. Held by pointer because public headers only
    // forward-declare the JSON tree; the tree itself is never changed once read.
    std::shared_ptr<Json const> result;
};

struct ConversationMeta {
    std::vector<Source> sources;
    std::vector<ToolCallRecord> tool_calls;
};

struct Suggestion {
    std::string text;

    bool operator==(Suggestion const&) const = default;
};

// One stored exchange of a chat: a question and its answer.
struct Conversation {
    std::string query;
    std::string response;
    std::optional<ConversationMeta> metadata;
    std::vector<Suggestion> suggestions;
};

struct MessagesPage {
    std::vector<Conversation> conversations;
};

// Whether the user has accepted the assistant's terms of use.
struct TermsStatus {
    bool accepted { false };
    std::optional<bool> up_to_date;
    std::optional<std::string> current_version;

    bool operator==(TermsStatus const&) const = default;
};

// A stored exchange prepared for the chat panel.
struct ChatExchange {
    std::string query; // bracket tags removed
    std::string response; // bracket tags removed; still markdown
    std::vector<Source> sources;
    std::vector<std::string> tables; // markdown tables made from the tool results
    std::vector<ChatChart> charts; // charts made from the tool results
    std::vector<Suggestion> suggestions;
};

// Readers of the server's replies. Each object may hold a key only once; a key of the wrong type
// makes the whole reply unreadable; null reads as absent for every key that is not required.
// Unknown keys are ignored. The error names the record and the key at fault.
Result<ChatsPage> read_chats_page(std::string_view json_text);
Result<MessagesPage> read_messages_page(std::string_view json_text);
Result<TermsStatus> read_terms_status(std::string_view json_text);

// One source of an already parsed value; the stream's final record carries sources too.
Result<Source> read_source(Json const& value);

// The table and the chart made from one tool call's result; "canvas_action" makes no table. A
// result that is a string holding JSON text is parsed once, with json_parse.
struct ToolResultContent {
    std::optional<std::string> table; // markdown
    std::optional<ChatChart> chart;
};
ToolResultContent tool_result_content(std::string_view tool_name, Json const& result);

// The shown exchanges of a page: those whose question is empty or "[voice call]" are skipped.
std::vector<ChatExchange> chat_exchanges_from_page(MessagesPage page);
ChatExchange chat_exchange_from_conversation(Conversation conversation);

// Removes tags such as "[Chart]" or "[Data Table]" and the spaces after them. Citation markers
// ("[S1]"), labels with other characters and markdown links ("[Go](x)") stay.
std::string strip_bracket_tags(std::string_view text);

// Turns citation markers such as "[S1]", "[S2+S5]" or "[S1][S3]" into markdown links to the
// cited sources, outside inline code and fenced blocks. Only http and https sources become
// links; a source with any other url keeps its marker as plain text.
std::string link_citations(std::string_view text, std::vector<Source> const& sources);

// The source's domain, else the host part of its url without leading "www.".
std::string source_domain(Source const& source);

// The chart position of an anchor line: U+FFFC followed by a decimal number.
std::optional<std::uint64_t> parse_chart_anchor(std::string_view line);

// The answer as markdown without its chart anchor lines, trimmed.
std::string answer_plain_text(std::string_view answer);

// The trimmed title cut to 40 characters ("..." appended when cut); "New Chat" when empty.
std::string chat_title_text(std::string_view title);

} // namespace kovex::core
