// Readers of the chat history replies and the text functions applied to answers.
#include <kovex/core/assistant/chat_records.h>

#include <kovex/core/assistant/answer_content.h>
#include <kovex/core/assistant/answer_table.h>
#include <kovex/core/text.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>

namespace kovex::core {

namespace {

// Reads JSON replies into chat records and reworks answer texts for display. read_reply parses a
// reply and passes its top value to a reader, which pulls members through the small typed helpers;
// a failure travels back up and gains a prefix for the place it passed. chat_exchanges_from_page
// then turns the records into exchanges, stripping tags and gathering tables and charts from tool
// results. The text functions scan views of their input and build new strings, keeping no state
// between calls.
kovex::Error within(std::string_view where, kovex::Error error)
{
    return kovex::Error { std::string(where) + ": " + error.message };
}

std::string quoted(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

// The member under `key`, or nullptr when it is missing or null.
Json const* present(Json const& object, std::string_view key)
{
    auto const* member = json_find(object, key);
    return member && !member->is_null() ? member : nullptr;
}

Result<std::optional<std::string>> optional_text(Json const& object, std::string_view key)
{
    auto const* member = present(object, key);
    if (!member)
        return std::optional<std::string>();
    // A member of the wrong type is an error, not an absent value; only missing and null give the
    // empty optional.
    if (!member->is_string())
        return fail(quoted(key) + " is not a text");
    return std::optional<std::string>(member->get_ref<std::string const&>());
}

Result<std::string> text_or_empty(Json const& object, std::string_view key)
{
    // Only absence turns into an empty text; a wrong type still fails through KX_TRY.
    auto text = KX_TRY(optional_text(object, key));
    return text.value_or(std::string());
}

Result<std::string> required_text(Json const& object, std::string_view key)
{
    auto text = KX_TRY(optional_text(object, key));
    // An empty string counts as present and passes.
    if (!text)
        return fail(quoted(key) + " is missing");
    return std::move(*text);
}

Result<std::optional<bool>> optional_flag(Json const& object, std::string_view key)
{
    auto const* member = present(object, key);
    if (!member)
        return std::optional<bool>();
    if (!member->is_boolean())
        return fail(quoted(key) + " is not true or false");
    return std::optional<bool>(member->get<bool>());
}

Result<Json const*> as_object(Json const& value)
{
    if (!value.is_object())
        return fail("not an object");
    // Points into `value` rather than copying it, so the pointer is good only while the caller's
    // JSON lives.
    return &value;
}

// The list under `key`, each element read by `read`; missing or null gives an empty list.
template<typename Reader>
auto list_of(Json const& object, std::string_view key, Reader read)
    -> Result<std::vector<typename std::invoke_result_t<Reader, Json const&>::value_type>>
{
    using Element = typename std::invoke_result_t<Reader, Json const&>::value_type;
    std::vector<Element> list;
    auto const* member = present(object, key);
    if (!member)
        return list;
    if (!member->is_array())
        return fail(quoted(key) + " is not a list");
    list.reserve(member->size());
    std::size_t index = 0;
    // The first element that fails fails the whole list, and its zero-based index goes into the
    // message, as in "chats"[2]: not an object.
    for (auto const& element : *member) {
        auto read_element = read(element);
        if (!read_element)
            return tl::unexpected(
                within(quoted(key) + "[" + std::to_string(index) + "]", std::move(read_element).error()));
        list.push_back(std::move(*read_element));
        ++index;
    }
    return list;
}

Result<ChatSummary> read_chat_summary(Json const& value)
{
    auto const& object = *KX_TRY(as_object(value));
    ChatSummary summary;
    // The id is the one member a summary cannot do without; the others stay unset when missing or
    // null.
    summary.chat_id = KX_TRY(required_text(object, "chat_id"));
    summary.title = KX_TRY(optional_text(object, "title"));
    summary.updated_at = KX_TRY(optional_text(object, "updated_at"));
    summary.preview = KX_TRY(optional_text(object, "preview"));
    return summary;
}

Result<ToolCallRecord> read_tool_call(Json const& value)
{
    auto const& object = *KX_TRY(as_object(value));
    ToolCallRecord call;
    call.tool_name = KX_TRY(text_or_empty(object, "tool_name"));
    // The result is copied into its own shared object because the parsed document is local to
    // read_reply and is gone once the record is used. A missing or null result leaves the pointer
    // empty, which chat_exchange_from_conversation tests for.
    if (auto const* result = present(object, "result"))
        call.result = std::make_shared<Json const>(*result);
    return call;
}

Result<ConversationMeta> read_conversation_meta(Json const& value)
{
    auto const& object = *KX_TRY(as_object(value));
    ConversationMeta meta;
    meta.sources = KX_TRY(list_of(object, "sources", read_source));
    meta.tool_calls = KX_TRY(list_of(object, "tool_calls", read_tool_call));
    return meta;
}

Result<Suggestion> read_suggestion(Json const& value)
{
    auto const& object = *KX_TRY(as_object(value));
    return Suggestion { KX_TRY(required_text(object, "text")) };
}

Result<Conversation> read_conversation(Json const& value)
{
    auto const& object = *KX_TRY(as_object(value));
    Conversation conversation;
    conversation.query = KX_TRY(text_or_empty(object, "query"));
    conversation.response = KX_TRY(text_or_empty(object, "response"));
    if (auto const* meta = present(object, "metadata")) {
        auto read_meta = read_conversation_meta(*meta);
        // Handled by hand instead of with KX_TRY so that the error also names the metadata member.
        if (!read_meta)
            return tl::unexpected(within(quoted("metadata"), std::move(read_meta).error()));
        conversation.metadata = std::move(*read_meta);
    }
    conversation.suggestions = KX_TRY(list_of(object, "suggestions", read_suggestion));
    return conversation;
}

// Parses a whole reply and reads its top object with `read`, naming the record on failure.
template<typename Reader>
auto read_reply(std::string_view record, std::string_view json_text, Reader read)
    -> std::invoke_result_t<Reader, Json const&>
{
    auto document = json_parse(json_text, DuplicateKeys::Refuse);
    if (!document)
        return tl::unexpected(within(record, std::move(document).error()));
    // The document dies when this function returns, so a reader's result must own its data.
    // Prefixes add up from the inside out, as in: chats page: "chats"[2]: "chat_id" is missing.
    auto value = read(*document);
    if (!value)
        return tl::unexpected(within(record, std::move(value).error()));
    return value;
}

bool is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A tag's label: 1 to 24 ASCII letters and spaces, starting with a capital other than "S".
// Returns the offset of the closing "]" when `text` holds a tag at `open`.
std::optional<std::size_t> bracket_tag_end(std::string_view text, std::size_t open)
{
    constexpr std::size_t max_label = 24;
    std::size_t const first = open + 1;
    // Refusing a leading "S" leaves the citation markers for link_citations, and also keeps a
    // label such as "[Summary]" in the text.
    if (first >= text.size() || text[first] < 'A' || text[first] > 'Z' || text[first] == 'S')
        return std::nullopt;
    std::size_t close = first;
    // The loop may step over a 25th character; the length test after it then refuses the label. A
    // label of exactly 24 stops at its "]" and passes.
    while (close < text.size() && close - first <= max_label && (is_ascii_letter(text[close]) || text[close] == ' '))
        ++close;
    if (close >= text.size() || text[close] != ']' || close - first > max_label)
        return std::nullopt;
    // A bracket followed by "(" is the text of a markdown link, so it is not a tag.
    if (close + 1 < text.size() && text[close + 1] == '(')
        return std::nullopt;
    return close;
}

// Keeps the digits as written beside their value, so "[S01]" finds source 1 yet can be written
// back unchanged. The view points into the scanned line.
struct CitedNumber {
    unsigned value { 0 };
    std::string_view digits;
};

// Reads one to three digits at `at`.
std::optional<CitedNumber> read_cited_number(std::string_view line, std::size_t& at)
{
    std::size_t const start = at;
    unsigned value = 0;
    // A fourth digit is left unread, so "[S1234]" fails later, where the marker expects "]" or
    // "+S".
    while (at < line.size() && at - start < 3 && is_ascii_digit(line[at]))
        value = value * 10 + static_cast<unsigned>(line[at++] - '0');
    if (at == start)
        return std::nullopt;
    return CitedNumber { value, line.substr(start, at - start) };
}

// Reads one citation marker ("[S1]", "[S2+S5]") at `at`; on success appends its numbers and
// returns the offset after its "]".
std::optional<std::size_t> read_citation_marker(
    std::string_view line, std::size_t at, std::vector<CitedNumber>& numbers)
{
    // `at` may equal the line's length, where substr gives an empty view; beyond it substr would
    // throw.
    if (line.substr(at, 2) != "[S")
        return std::nullopt;
    std::size_t position = at + 2;
    // Numbers are collected aside first, so a marker that breaks off midway, such as "[S2+S",
    // leaves the caller's list untouched.
    std::vector<CitedNumber> read;
    while (true) {
        auto number = read_cited_number(line, position);
        if (!number)
            return std::nullopt;
        read.push_back(*number);
        if (line.substr(position, 2) != "+S")
            break;
        position += 2;
    }
    if (position >= line.size() || line[position] != ']')
        return std::nullopt;
    numbers.insert(numbers.end(), read.begin(), read.end());
    return position + 1;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equals_ignore_ascii_case(text.substr(0, prefix.size()), prefix);
}

// The url comes from the server: only web addresses may become links, so a citation can never
// point the panel at a local file or run a script.
bool is_web_url(std::string_view url)
{
    for (std::string_view scheme : { "http://", "https://" }) {
        // The length test refuses an address that consists of the scheme alone.
        if (starts_with_ignoring_case(url, scheme) && url.size() > scheme.size())
            return true;
    }
    return false;
}

// Percent-encodes the bytes that would end or break a markdown link destination.
std::string link_destination(std::string_view url)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(url.size());
    for (char c : url) {
        auto const byte = static_cast<unsigned char>(c);
        // Percent signs and bytes from 0x80 up pass through, so an already encoded address is not
        // encoded twice. A "(" has the byte 0x28 and becomes "%28".
        if (byte <= 0x20 || byte == 0x7F || c == '(' || c == ')' || c == '<' || c == '>' || c == '\\') {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

// Escapes the characters that would end the link text early or open code inside it; control
// characters, line breaks included, become spaces so the link stays on its line.
std::string link_label(std::string_view label)
{
    std::string escaped;
    escaped.reserve(label.size());
    for (char c : label) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            escaped += ' ';
            continue;
        }
        // The backslash must be escaped as well, or one in the label would cancel the escape added
        // after it: "a]b" becomes "a\]b".
        if (c == '[' || c == ']' || c == '\\' || c == '`')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Writes one piece per cited number, in the order cited and with repeats kept. If "[S2+S5]" has a
// web address for source 2 but not for 5, it becomes a link followed by "[S5]".
void append_citation_group(
    std::string& out, std::vector<CitedNumber> const& numbers, std::vector<Source> const& sources)
{
    std::vector<std::string> pieces;
    for (auto const& number : numbers) {
        auto source = std::find_if(
            sources.begin(), sources.end(), [&](Source const& candidate) { return candidate.n == number.value; });
        // A number without a matching source is dropped, so no dead marker reaches the reader.
        if (source == sources.end())
            continue;
        if (is_web_url(source->url))
            pieces.push_back("[" + link_label(source_domain(*source)) + "](" + link_destination(source->url) + ")");
        else
            pieces.push_back("[S" + std::string(number.digits) + "]");
    }
    // Leaving before the separator is added means a group with no known source adds nothing at
    // all.
    if (pieces.empty())
        return;
    // A group at the start of a line needs no space before it.
    if (!out.empty() && out.back() != ' ' && out.back() != '\n')
        out += ' ';
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += pieces[i];
    }
}

void link_citations_in_line(std::string_view line, std::vector<Source> const& sources, std::string& out)
{
    // Starts afresh with each line, so a lone backtick shields citations only up to the end of its
    // own line.
    bool in_code = false;
    std::size_t at = 0;
    while (at < line.size()) {
        char const c = line[at];
        if (c == '`') {
            in_code = !in_code;
        } else if (!in_code && c == '[') {
            std::vector<CitedNumber> numbers;
            std::size_t end = at;
            // Markers that touch, such as "[S1][S2]", are gathered into one group; a space between
            // them ends it. When the first read fails, `end` stays at `at` and the bracket is
            // copied like any other character.
            while (auto next = read_citation_marker(line, end, numbers))
                end = *next;
            if (end > at) {
                append_citation_group(out, numbers, sources);
                at = end;
                continue;
            }
        }
        out += c;
        ++at;
    }
}

} // namespace

Result<ChatsPage> read_chats_page(std::string_view json_text)
{
    return read_reply("chats page", json_text, [](Json const& value) -> Result<ChatsPage> {
        auto const& object = *KX_TRY(as_object(value));
        ChatsPage page;
        page.chats = KX_TRY(list_of(object, "chats", read_chat_summary));
        // A missing or null flag means that there are no further pages.
        page.has_more = KX_TRY(optional_flag(object, "has_more")).value_or(false);
        return page;
    });
}

Result<MessagesPage> read_messages_page(std::string_view json_text)
{
    return read_reply("messages page", json_text, [](Json const& value) -> Result<MessagesPage> {
        auto const& object = *KX_TRY(as_object(value));
        return MessagesPage { KX_TRY(list_of(object, "conversations", read_conversation)) };
    });
}

Result<TermsStatus> read_terms_status(std::string_view json_text)
{
    return read_reply("terms status", json_text, [](Json const& value) -> Result<TermsStatus> {
        auto const& object = *KX_TRY(as_object(value));
        TermsStatus status;
        status.accepted = KX_TRY(optional_flag(object, "accepted")).value_or(false);
        // Left unset when the reply does not say, so callers can tell that from false; `accepted`
        // falls back to false instead.
        status.up_to_date = KX_TRY(optional_flag(object, "up_to_date"));
        status.current_version = KX_TRY(optional_text(object, "current_version"));
        return status;
    });
}

Result<Source> read_source(Json const& value)
{
    auto const& object = *KX_TRY(as_object(value));
    Source source;
    auto const* n = present(object, "n");
    if (!n)
        return fail(quoted("n") + " is missing");
    // A float is refused even when its value is whole, such as 3.0. The range test relies on
    // `whole` being checked first, so only non-negative integers are read as unsigned, and the
    // later cast loses nothing.
    bool const whole = n->is_number_unsigned() || (n->is_number_integer() && n->get<std::int64_t>() >= 0);
    if (!whole || n->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        return fail(quoted("n") + " is not a whole number from 0 to 4294967295");
    source.n = static_cast<std::uint32_t>(n->get<std::uint64_t>());
    source.title = KX_TRY(text_or_empty(object, "title"));
    source.url = KX_TRY(required_text(object, "url"));
    source.domain = KX_TRY(optional_text(object, "domain"));
    return source;
}

ToolResultContent tool_result_content(std::string_view tool_name, Json const& result)
{
    // The readers would parse a string result themselves, each with the library's parser, whose
    // time grows with the square of an object's keys; parse it once here instead. Only an object
    // can hold a table or a chart.
    bool const wants_table = tool_name != "canvas_action";
    bool const wants_chart = is_chart_tool(tool_name);
    if (!wants_table && !wants_chart)
        return {};
    std::optional<Json> parsed;
    if (result.is_string()) {
        // A text that does not parse to an object gives empty content, not an error, so one odd
        // tool result does not cost the whole exchange.
        auto value = json_parse(trim(result.get_ref<std::string const&>()), DuplicateKeys::LastWins);
        if (!value || !value->is_object())
            return {};
        parsed = std::move(*value);
    }
    // Refers to either the parsed object or the caller's, without copying, so `parsed` has to stay
    // alive for as long as `value` is used.
    Json const& value = parsed ? *parsed : result;
    ToolResultContent content;
    if (wants_table)
        content.table = table_markdown_from_tool_result(value);
    if (wants_chart)
        content.chart = chart_from_tool_result(tool_name, value);
    return content;
}

std::vector<ChatExchange> chat_exchanges_from_page(MessagesPage page)
{
    std::vector<ChatExchange> exchanges;
    for (auto& conversation : page.conversations) {
        auto const query = trim(conversation.query);
        // Skips the whole conversation, its response included, when the query is blank or only the
        // voice call marker.
        if (query.empty() || query == "[voice call]")
            continue;
        // `query` is a view into the conversation, so it must not be used after this move.
        exchanges.push_back(chat_exchange_from_conversation(std::move(conversation)));
    }
    return exchanges;
}

// Takes the conversation by value so that its lists can be moved out. Tables and charts keep the
// order of the tool calls, and one call may add both.
ChatExchange chat_exchange_from_conversation(Conversation conversation)
{
    ChatExchange exchange;
    exchange.query = strip_bracket_tags(conversation.query);
    exchange.response = strip_bracket_tags(conversation.response);
    if (conversation.metadata) {
        for (auto const& call : conversation.metadata->tool_calls) {
            if (!call.result)
                continue;
            auto content = tool_result_content(call.tool_name, *call.result);
            if (content.table)
                exchange.tables.push_back(std::move(*content.table));
            if (content.chart)
                exchange.charts.push_back(std::move(*content.chart));
        }
        // Without metadata the exchange simply has no sources, tables or charts.
        exchange.sources = std::move(conversation.metadata->sources);
    }
    exchange.suggestions = std::move(conversation.suggestions);
    return exchange;
}

std::string strip_bracket_tags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '[') {
            if (auto close = bracket_tag_end(text, at)) {
                at = *close + 1;
                // The spaces after a tag go with it, so "a [Note] b" becomes "a b" and a leading
                // tag leaves no indent. Line breaks stay.
                while (at < text.size() && text[at] == ' ')
                    ++at;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

// Works line by line because fences are recognised by how a line starts, while inline code is
// tracked within a line. Everything but the citations is copied as it stands.
std::string link_citations(std::string_view text, std::vector<Source> const& sources)
{
    std::string out;
    out.reserve(text.size());
    bool in_fenced_block = false;
    std::size_t start = 0;
    while (true) {
        auto const end = text.find('\n', start);
        auto const line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The fence line itself is copied untouched, and a language name after the backticks does
        // not matter. A block left open lasts to the end of the text.
        if (trim(line).starts_with("```")) {
            in_fenced_block = !in_fenced_block;
            out += line;
        } else if (in_fenced_block) {
            out += line;
        } else {
            link_citations_in_line(line, sources, out);
        }
        // Leaving before the line break is added keeps the ending exact: a final newline yields
        // one last empty line, and a text without one gains none.
        if (end == std::string_view::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string source_domain(Source const& source)
{
    // A domain sent by the server wins as it is; an empty one counts as missing, and the host is
    // then cut from the url.
    if (source.domain && !source.domain->empty())
        return *source.domain;
    std::string_view host = source.url;
    if (auto const scheme_end = host.find("://"); scheme_end != std::string_view::npos) {
        host.remove_prefix(scheme_end + 3);
        host = host.substr(0, host.find("://"));
    }
    // With no slash the search yields npos and the rest is kept whole; a port, if there is one,
    // stays in the result.
    host = host.substr(0, host.find('/'));
    while (host.starts_with("www."))
        host.remove_prefix(4);
    return std::string(host);
}

std::optional<std::uint64_t> parse_chart_anchor(std::string_view line)
{
    auto rest = trim(line);
    if (!rest.starts_with(chart_anchor_mark))
        return std::nullopt;
    rest.remove_prefix(chart_anchor_mark.size());
    if (rest.starts_with('+'))
        rest.remove_prefix(1);
    // The empty case needs its own test, since all_of is true for an empty range. Only one "+" is
    // removed above, so a second one fails here.
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), is_ascii_digit))
        return std::nullopt;
    std::uint64_t position = 0;
    auto const [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), position);
    // Digits alone can still be too large: 18446744073709551616 is one past the 64-bit range and
    // gives nullopt, so such a line counts as ordinary text.
    if (error != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    return position;
}

std::string answer_plain_text(std::string_view answer)
{
    auto const content = build_answer_content(answer);
    // Looks into `content`, which therefore has to live until the loop is done.
    std::string_view const text = content.text;
    std::string kept;
    kept.reserve(text.size());
    bool first = true;
    std::size_t start = 0;
    while (true) {
        auto const end = text.find('\n', start);
        auto const line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!parse_chart_anchor(line)) {
            // The line break is written ahead of each kept line but the first, so a dropped anchor
            // line takes its break along and leaves no blank line.
            if (!first)
                kept += '\n';
            kept += line;
            first = false;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return std::string(trim(kept));
}

std::string chat_title_text(std::string_view title)
{
    constexpr std::size_t max_characters = 40;
    auto const trimmed = trim(title);
    if (trimmed.empty())
        return "New Chat";
    // Counts characters by their first bytes, so a cut never splits a character.
    std::size_t characters = 0;
    for (std::size_t at = 0; at < trimmed.size(); ++at) {
        if (!is_char_boundary(trimmed, at))
            continue;
        // Tested before counting, so a title of exactly 40 characters is returned whole; only the
        // start of a 41st triggers the cut, and the dots come on top of the 40.
        if (characters == max_characters)
            return std::string(trimmed.substr(0, at)) + "...";
        ++characters;
    }
    return std::string(trimmed);
}

} // namespace kovex::core
