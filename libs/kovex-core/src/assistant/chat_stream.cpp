// Framing of the assistant's answer stream and the reader of its turn events.
#include <kovex/core/assistant/chat_stream.h>

#include <kovex/core/text.h>

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <utility>

namespace kovex::core {

namespace {

// The reply is framed in pieces of at most this size, so that one huge read never sits in the
// buffer as a whole before the frame limit is checked.
constexpr std::size_t feed_piece = 64 * 1024;

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Event streams end a frame with a blank line, other replies with a single newline. "\n\n" also
// matches frames sent with "\r\n\r\n" because feed_chat_stream drops carriage returns before it
// searches.
std::string_view separator_of(EventStream event_stream)
{
    return event_stream == EventStream::Yes ? "\n\n" : "\n";
}

// Drops every carriage return, not only those before a newline, so a "\r\n" split between two
// reads needs no state: "a\r" then "\nb" still gives "a\nb".
void append_without_carriage_returns(std::string& pending, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto const cr = bytes.find('\r');
        pending.append(bytes.substr(0, cr));
        if (cr == std::string_view::npos)
            break;
        bytes.remove_prefix(cr + 1);
    }
}

// Has the shape of an error event from the stream, so read_chat_turn_event handles it like any
// other. The code is dereferenced unchecked, which relies on interrupted_turn_error setting one.
Json interrupted_error_object()
{
    auto const error = interrupted_turn_error();
    return Json { { "type", "error" }, { "code", *error.code }, { "message", error.message } };
}

// The text of "data:" lines joined with newlines; other lines of the event are ignored.
std::string event_data(std::string_view frame)
{
    std::string data;
    bool first = true;
    std::size_t start = 0;
    // start may equal the size when the frame is empty or ends in a newline; substr still accepts
    // that position and yields an empty last line.
    while (start <= frame.size()) {
        auto const end = frame.find('\n', start);
        auto line = frame.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with("data:")) {
            line.remove_prefix(5);
            // Only one space after the colon belongs to the framing; further spaces are data.
            if (line.starts_with(' '))
                line.remove_prefix(1);
            // A flag rather than a test for empty data, so that an empty first "data:" line still
            // contributes its newline.
            if (!first)
                data += '\n';
            data += line;
            first = false;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return data;
}

// Splits at '_', '-' and Unicode white space and lowers ASCII letters only: "Get_stock-Price"
// gives "get", "stock", "price". Repeated or outer separators produce no empty words.
std::vector<std::string> tool_words(std::string_view name)
{
    std::vector<std::string> words;
    std::string word;
    auto const* data = reinterpret_cast<std::uint8_t const*>(name.data());
    std::size_t at = 0;
    while (at < name.size()) {
        // A UTF-8 character takes at most four bytes, so eight are enough to decode one, and the
        // capped count fits the 32-bit index that U8_NEXT works with.
        auto const window = static_cast<std::int32_t>(std::min<std::size_t>(name.size() - at, 8));
        std::int32_t length = 0;
        UChar32 c;
        U8_NEXT(data + at, length, window, c);
        // U8_NEXT reports ill-formed bytes as a negative value, which must not reach the ICU
        // property lookup; such bytes stay in the word unchanged.
        bool const splits = c == '_' || c == '-' || (c >= 0 && u_isUWhiteSpace(c));
        if (splits) {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // is collected.
            word.clear();
        } else {
            for (auto byte : name.substr(at, static_cast<std::size_t>(length)))
                word += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
        }
        at += static_cast<std::size_t>(length);
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

std::string joined(std::vector<std::string> const& words, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from)
            text += ' ';
        text += words[i];
    }
    return text;
}

// A row of either table below; in verb_words the first field holds a leading verb instead of a
// whole tool name. The views point at literals, so rows can be constexpr.
struct Phrase {
    std::string_view tool;
    std::string_view text;
};

// Matched against the whole name, case included. Keep the array size equal to the number of rows:
// a spare row would be empty and would match an empty name, giving blank text instead of
// "Working...".
constexpr std::array<Phrase, 20> tool_phrases { {
    { "get_news", "Fetching latest news..." },
    { "web_fetch", "Reading a source..." },
    { "web_search", "Searching the web..." },
    { "user_logout", "Signing you out..." },
    { "place_order", "Processing your order..." },
    { "cancel_order", "Canceling order..." },
    { "get_positions", "Fetching your positions..." },
    { "get_watchlist", "Loading your watchlist..." },
    { "get_portfolio", "Loading your portfolio..." },
    { "search_stocks", "Searching stocks..." },
    { "user_init_auth", "Authenticating your account..." },
    { "get_stock_quote", "Getting stock price..." },
    { "get_market_data", "Fetching market data..." },
    { "add_to_watchlist", "Adding to watchlist..." },
    { "get_options_chain", "Analyzing options data..." },
    { "analyze_sentiment", "Analyzing market sentiment..." },
    { "calculate_metrics", "Calculating metrics..." },
    { "get_account_balance", "Checking account balance..." },
    { "get_historical_data", "Retrieving historical data..." },
    { "remove_from_watchlist", "Removing from watchlist..." },
} };

// Consulted only when tool_phrases has no match and the name has at least two words, the first
// being the verb.
constexpr std::array<Phrase, 10> verb_words { {
    { "get", "Getting" },
    { "list", "Listing" },
    { "find", "Finding" },
    { "load", "Loading" },
    { "fetch", "Fetching" },
    { "check", "Checking" },
    { "search", "Searching" },
    { "analyze", "Analyzing" },
    { "compare", "Comparing" },
    { "calculate", "Calculating" },
} };

// "round" counts only as a whole number of 0 or more.
std::uint64_t phase_round(Json const& object)
{
    auto const* round = json_find(object, "round");
    if (!round || !round->is_number_integer())
        return 0;
    // Unsigned values are read first because those above the signed 64-bit maximum would not
    // survive the signed read below. A negative round becomes 0, as does a fraction such as 2.0.
    if (round->is_number_unsigned())
        return round->get<std::uint64_t>();
    auto const value = round->get<std::int64_t>();
    return value >= 0 ? static_cast<std::uint64_t>(value) : 0;
}

// A token whose "kind" is a string other than "final" is dropped; a missing or non-string kind is
// let through.
std::optional<ChatTurnEvent> token_event(Json const& object)
{
    auto const* kind = json_find(object, "kind");
    if (kind && kind->is_string() && kind->get_ref<std::string const&>() != "final")
        return std::nullopt;
    auto text = json_first_string(object, { "text", "content" });
    if (!text)
        return std::nullopt;
    return chat_turn::Token { std::move(*text) };
}

std::optional<ChatTurnEvent> tool_end_event(Json const& object, std::string const& name)
{
    chat_turn::ToolEnd end;
    end.tool_call_id = tool_call_id(object);
    auto const* ok = json_find(object, "ok");
    // Only a boolean false counts as failure. A missing "ok", or one of another type such as the
    // string "false", counts as success, so the result is still read.
    bool const succeeded = !(ok && ok->is_boolean()) || ok->get<bool>();
    if (!succeeded) {
        end.status = tool_call_status(object);
    } else if (auto const* result = json_find(object, "result")) {
        auto content = tool_result_content(name, *result);
        end.table = std::move(content.table);
        end.chart = std::move(content.chart);
    }
    return end;
}

std::optional<ChatTurnEvent> done_event(Json const& object)
{
    chat_turn::Done done;
    done.chat_id = json_get_string(object, "chat_id");
    done.session_id = json_get_string(object, "session_id");
    done.response = json_get_string(object, "response");
    // A "sources" value that is not an array still assigns an empty list, whereas such a
    // "suggestions" value leaves its field untouched.
    if (auto const* sources = json_find(object, "sources"))
        done.sources = read_stream_sources(*sources);
    if (auto const* suggestions = json_find(object, "suggestions"); suggestions && suggestions->is_array())
        done.suggestions = read_suggestion_texts(*suggestions);
    return done;
}

} // namespace

// Parameters after the first ';' are ignored, so "Text/Event-Stream; charset=utf-8" matches.
// Without a ';' the whole value is compared.
bool is_event_stream_content_type(std::string_view content_type)
{
    return equals_ignore_ascii_case(trim(content_type.substr(0, content_type.find(';'))), "text/event-stream");
}

// Returns the objects whose frames were completed by these bytes, in stream order. An incomplete
// tail stays in the buffer for the next call or for finish_chat_stream. Once the buffer has ended,
// further bytes are ignored.
std::vector<Json> feed_chat_stream(ChatStreamBuffer& buffer, std::string_view bytes)
{
    std::vector<Json> objects;
    auto const separator = separator_of(buffer.m_event_stream);
    while (!buffer.m_ended && !bytes.empty()) {
        auto const piece = bytes.substr(0, feed_piece);
        bytes.remove_prefix(piece.size());
        append_without_carriage_returns(buffer.m_pending, piece);

        // This view, and the frames cut from it, are valid only until m_pending changes, so the
        // erase has to wait until the inner loop has parsed every complete frame.
        std::string_view const pending = buffer.m_pending;
        std::size_t frame_start = 0;
        std::size_t search_from = buffer.m_searched;
        bool too_long = false;
        while (true) {
            auto const at = pending.find(separator, search_from);
            if (at == std::string_view::npos)
                break;
            // Complete frames are measured too, since a whole oversized frame can arrive within
            // the buffered data. A frame of exactly the limit passes.
            if (at - frame_start > chat_stream_frame_limit) {
                too_long = true;
                break;
            }
            // Frames that yield no object, such as "[DONE]" or broken JSON, are skipped without
            // ending the stream.
            if (auto object
                = parse_chat_stream_frame(buffer.m_event_stream, pending.substr(frame_start, at - frame_start)))
                objects.push_back(std::move(*object));
            frame_start = at + separator.size();
            search_from = frame_start;
        }
        // A trailing newline may begin the separator of the unterminated frame, so it does not
        // count towards that frame yet; the limit then holds however the reply is split.
        auto unterminated = pending.size() - frame_start;
        if (buffer.m_event_stream == EventStream::Yes && unterminated > 0 && pending.back() == '\n')
            --unterminated;
        if (too_long || unterminated > chat_stream_frame_limit) {
            // Ending is final for this buffer. Objects read before the oversized frame are still
            // returned, followed by one error object.
            buffer.m_ended = true;
            buffer.m_pending = std::string();
            buffer.m_searched = 0;
            objects.push_back(interrupted_error_object());
            break;
        }
        buffer.m_pending.erase(0, frame_start);
        // The next search starts where a split separator could begin. For "\n\n", a pending
        // "abc\n" gives 4 - 1 = 3, so a newline arriving next completes the match at 3; for "\n"
        // nothing is searched again. The min keeps an empty buffer from wrapping below zero.
        buffer.m_searched = buffer.m_pending.size() - std::min(buffer.m_pending.size(), separator.size() - 1);
    }
    return objects;
}

// Call once the reply is over: the last frame may lack its separator and is parsed here. An ended
// buffer yields nothing, as its error was already returned, and a second call finds an empty
// frame.
std::optional<Json> finish_chat_stream(ChatStreamBuffer& buffer)
{
    auto const frame = std::exchange(buffer.m_pending, std::string());
    buffer.m_searched = 0;
    if (buffer.m_ended)
        return std::nullopt;
    return parse_chat_stream_frame(buffer.m_event_stream, frame);
}

// Expects one frame without its separator. Empty payloads, the "[DONE]" marker, invalid JSON and
// JSON that is not an object all give no value.
std::optional<Json> parse_chat_stream_frame(EventStream event_stream, std::string_view frame)
{
    auto const text = repair_utf8(frame);
    std::string payload;
    if (event_stream == EventStream::Yes) {
        payload = event_data(text);
    } else {
        auto line = trim(text);
        // Line-framed replies may still carry the event-stream prefix: both {"a":1} and data:
        // {"a":1} give the same payload.
        if (line.size() > 4 && line.starts_with("data:"))
            line = trim(line.substr(5));
        payload = line;
    }
    auto const body = trim(payload);
    if (body.empty() || body == "[DONE]")
        return std::nullopt;
    auto value = json_parse(body, DuplicateKeys::LastWins);
    if (!value || !value->is_object())
        return std::nullopt;
    return std::move(*value);
}

chat_turn::Error interrupted_turn_error()
{
    return chat_turn::Error { "interrupted", "The response was interrupted. Please try again." };
}

// Maps one stream object to a turn event. Unknown types give no value, so the caller can skip
// them.
std::optional<ChatTurnEvent> read_chat_turn_event(Json const& object)
{
    auto const type = json_get_string(object, "type");
    // The bounds are the shortest and longest names handled below: "meta" and "done" have 4
    // characters, "agent_phase" and "tool_result" 11. A new type outside that range needs them
    // widened.
    if (!type || type->size() < 4 || type->size() > 11)
        return std::nullopt;
    if (*type == "meta")
        return chat_turn::Meta { json_get_string(object, "chat_id"), json_get_string(object, "session_id") };
    // A phase without a label still produces an event; a missing phase name is labelled
    // "Working…".
    if (*type == "agent_phase")
        return chat_turn::Phase { phase_label(json_get_string(object, "phase").value_or(""), phase_round(object)) };
    if (*type == "token")
        return token_event(object);
    if (*type == "tool_use" || *type == "tool_start") {
        auto const name = tool_call_name(object);
        // Filtered here and again at the tool's end, so neither half of the pair appears alone.
        if (name == "canvas_action")
            return std::nullopt;
        return chat_turn::ToolStart { tool_call_id(object), tool_progress_text(name) };
    }
    if (*type == "tool_end" || *type == "tool_result") {
        auto const name = tool_call_name(object);
        if (name == "canvas_action")
            return std::nullopt;
        return tool_end_event(object, name);
    }
    if (*type == "compaction")
        return chat_turn::Compaction {};
    if (*type == "error") {
        return chat_turn::Error { json_first_string(object, { "code", "error_code" }),
            json_first_string(object, { "message", "error", "content" }).value_or("Stream error") };
    }
    if (*type == "done")
        return done_event(object);
    return std::nullopt;
}

std::string tool_call_name(Json const& object)
{
    return json_first_string(object, { "tool_name", "name", "tool" }).value_or(std::string());
}

// Start and end events both get their id here, which lets them be paired. Calls without an id all
// share the empty string.
std::string tool_call_id(Json const& object)
{
    return json_first_string(object, { "tool_call_id", "id" }).value_or(std::string());
}

// A missing code equals none of the literals and so falls through to "failed".
std::string tool_call_status(Json const& object)
{
    auto const code = json_get_string(object, "error_code");
    if (code == "web_ref" || code == "web_limit" || code == "order_gate")
        return "skipped";
    if (code == "interrupted")
        return "stopped";
    return "failed";
}

// Tries the exact phrase, then a leading verb, then a generic form: "kovexweb_get_news" gives
// "Fetching latest news...", "list_open_orders" gives "Listing open orders...", and
// "export_report" gives "Running export report...".
std::string tool_progress_text(std::string_view tool_name)
{
    std::string name(tool_name);
    constexpr std::string_view prefix = "kovexweb_";
    // The prefix is removed wherever it first occurs, not just at the start.
    if (auto const at = name.find(prefix); at != std::string::npos)
        name.erase(at, prefix.size());
    for (auto const& phrase : tool_phrases) {
        if (name == phrase.tool)
            return std::string(phrase.text);
    }
    auto const words = tool_words(name);
    if (words.empty())
        return "Working...";
    // A lone verb has nothing to act on, so "search" becomes "Running search..." instead of
    // "Searching ...".
    if (words.size() > 1) {
        for (auto const& verb : verb_words) {
            if (words.front() == verb.tool)
                return std::string(verb.text) + " " + joined(words, 1) + "...";
        }
    }
    return "Running " + joined(words, 0) + "...";
}

std::optional<std::string> phase_label(std::string_view phase, std::uint64_t round)
{
    if (phase == "using_tools" || phase == "accepted")
        return std::nullopt;
    // phase_round returns 0 for a missing or unusable round, so those read as the first round.
    if (phase == "thinking")
        return round == 0 ? "Thinking\u2026" : "Reviewing the results\u2026";
    return "Working\u2026";
}

std::vector<Source> read_stream_sources(Json const& value)
{
    std::vector<Source> sources;
    if (!value.is_array())
        return sources;
    sources.reserve(value.size());
    for (auto const& element : value) {
        auto source = read_source(element);
        // One unreadable entry discards the whole list: of three sources with a bad second one,
        // none are returned, not two.
        if (!source)
            return {};
        sources.push_back(std::move(*source));
    }
    return sources;
}

// Accepts objects with a "text" string as well as bare strings. Unlike sources, bad entries are
// dropped one by one: ["Buy", {"text": " "}, 5] gives just "Buy". Kept texts are not trimmed.
std::vector<std::string> read_suggestion_texts(Json const& array)
{
    std::vector<std::string> texts;
    if (!array.is_array())
        return texts;
    for (auto const& element : array) {
        std::optional<std::string> text = json_get_string(element, "text");
        if (!text && element.is_string())
            text = element.get<std::string>();
        if (text && !trim(*text).empty())
            texts.push_back(std::move(*text));
    }
    return texts;
}

} // namespace kovex::core
