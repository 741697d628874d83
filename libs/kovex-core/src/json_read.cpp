// The one JSON reader: simdjson's document made into the value tree where it can be (see
// json_simd_read.h), else a handler of nlohmann's parser events that builds the value tree, gives
// the error with its byte and, when asked, where each value stood in the text.
#include "json_simd_read.h"

#include <kovex/core/json.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::core {

namespace {

using Members = Json::object_t::Container;

Members& members_of(Json& object)
{
    return object.get_ref<Json::object_t&>();
}

// Hands the parser one byte at a time and remembers the last byte it read, so that every
// parser event can be placed in the text.
struct TrackingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = char const*;
    using reference = char const&;

    char const* at { nullptr };
    char const** last { nullptr };

    reference operator*() const
    {
        *last = at;
        return *at;
    }
    TrackingIterator& operator++()
    {
        ++at;
        return *this;
    }
    TrackingIterator operator++(int)
    {
        auto copy = *this;
        ++at;
        return copy;
    }
    bool operator==(TrackingIterator const& other) const { return at == other.at; }
};

bool is_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':';
}

// Builds the tree from the parser's events. The ordered object of the JSON library searches its
// keys on every insertion, which is quadratic for wide objects; here each open object keeps its
// keys in a sorted index instead, which also says whether a repeat was recorded already.
class TreeBuilder {
public:
    TreeBuilder(std::string_view text, JsonReadOptions const& options, Json& root)
        : m_text(text)
        , m_options(options)
        , m_root(root)
    {
    }

    char const** last_read() { return &m_last; }
    std::optional<JsonError>& error() { return m_error; }

    // The byte the parser stopped at: the last one it read.
    std::size_t stop_offset() const { return m_last ? static_cast<std::size_t>(m_last - m_text.data()) : 0; }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value)
    {
        // The parser gives an integer only for a text with a minus sign, so 0 here is "-0".
        if (value == 0 && m_options.negative_zero == NegativeZero::Float)
            return put(Json(-0.0));
        return put(Json(value));
    }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, Json::string_t const&) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key)
    {
        auto const offset = token_start();
        auto& object = m_open.back();
        auto const [entry, added] = object.keys.try_emplace(key, Key { object.value->size(), false });
        if (added) {
            m_member.reset();
            m_key = std::move(key);
            m_key_offset = offset;
            return true;
        }
        if (m_options.duplicates == DuplicateKeys::Refuse)
            return fail(JsonErrorKind::RepeatedKey, "the key \"" + key + "\" is given twice", offset);
        // A repeated key keeps its member's first place and gives it the new value.
        if (object.positions && !entry->second.repeat_recorded)
            object.positions->repeats.push_back(JsonPositions::Repeat { std::move(key), offset });
        entry->second.repeat_recorded = true;
        m_member = entry->second.member;
        return true;
    }

    bool parse_error(std::size_t position, std::string const&, Json::exception const& error)
    {
        // `position` counts the bytes read, the failing one included (or the end of the text).
        return fail(JsonErrorKind::Syntax, error.what(), std::min(position == 0 ? 0 : position - 1, m_text.size()));
    }

private:
    struct Key {
        std::size_t member { 0 };
        bool repeat_recorded { false };
    };
    struct Open {
        Json* value { nullptr };
        JsonPositions* positions { nullptr }; // nullptr when positions are not recorded
        std::map<std::string, Key, std::less<>> keys; // objects only
    };

    bool fail(JsonErrorKind kind, std::string message, std::size_t offset)
    {
        m_error = JsonError { kind, std::move(message), offset };
        return false;
    }

    // Where the token of the current event began: the first byte after the previous event that
    // is no white space, comma or colon. Called once for every event, so that the bytes between
    // two events are looked at once.
    std::size_t token_start()
    {
        auto const end = m_last ? static_cast<std::size_t>(m_last - m_text.data()) + 1 : m_text.size();
        while (m_scanned < end && is_separator(m_text[m_scanned]))
            ++m_scanned;
        auto const start = std::min(m_scanned, m_text.size());
        m_scanned = std::max(m_scanned, end);
        return start;
    }

    JsonPositions* record(std::vector<JsonPositions>& siblings, JsonPositions positions)
    {
        siblings.push_back(std::move(positions));
        return &siblings.back();
    }

    // Where the next value goes; an open container keeps its address (and that of its positions)
    // because its parent receives nothing else until it closes.
    std::pair<Json*, JsonPositions*> place(Json value, std::size_t offset)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            if (m_options.positions)
                *m_options.positions = JsonPositions { offset, 0, {}, {} };
            return { &m_root, m_options.positions };
        }
        auto& parent = m_open.back();
        auto* const siblings = parent.positions ? &parent.positions->children : nullptr;
        if (parent.value->is_array()) {
            parent.value->push_back(std::move(value));
            return { &parent.value->back(), siblings ? record(*siblings, { offset, 0, {}, {} }) : nullptr };
        }
        auto& members = members_of(*parent.value);
        if (m_member) {
            members[*m_member].second = std::move(value);
            JsonPositions* positions = nullptr;
            if (siblings) {
                positions = &(*siblings)[*m_member];
                *positions = JsonPositions { offset, positions->key_offset, {}, {} };
            }
            return { &members[*m_member].second, positions };
        }
        members.emplace_back(std::move(m_key), std::move(value));
        return { &members.back().second, siblings ? record(*siblings, { offset, m_key_offset, {}, {} }) : nullptr };
    }

    bool put(Json value)
    {
        place(std::move(value), token_start());
        return true;
    }

    bool open(Json container)
    {
        auto const offset = token_start();
        if (m_open.size() >= json_max_nesting)
            return fail(JsonErrorKind::NestedTooDeep,
                "nesting deeper than " + std::to_string(json_max_nesting) + " levels", offset);
        auto const [value, positions] = place(std::move(container), offset);
        m_open.push_back(Open { value, positions, {} });
        return true;
    }

    bool close()
    {
        token_start();
        m_open.pop_back();
        return true;
    }

    std::string_view m_text;
    JsonReadOptions const& m_options;
    Json& m_root;
    char const* m_last { nullptr };
    std::size_t m_scanned { 0 };
    std::vector<Open> m_open;
    std::string m_key;
    std::size_t m_key_offset { 0 };
    std::optional<std::size_t> m_member; // the place of a repeated key's member
    std::optional<JsonError> m_error;
};

// The whole of `text` as JSON: the parser is handed its bounds, never a C string.
tl::expected<Json, JsonError> read_whole(std::string_view text, JsonReadOptions const& options)
{
    Json root;
    TreeBuilder builder(text, options, root);
    TrackingIterator const first { text.data(), builder.last_read() };
    TrackingIterator const last { text.data() + text.size(), builder.last_read() };
    try {
        if (Json::sax_parse(first, last, &builder))
            return root;
    } catch (Json::exception const& error) {
        return tl::unexpected(JsonError { JsonErrorKind::Syntax, error.what(), builder.stop_offset() });
    }
    if (builder.error())
        return tl::unexpected(std::move(*builder.error()));
    return tl::unexpected(JsonError { JsonErrorKind::Syntax, "unreadable JSON text", builder.stop_offset() });
}

} // namespace

std::string JsonError::to_string() const
{
    // The parser's own texts name line and column; a refused key names itself.
    if (kind == JsonErrorKind::Syntax || kind == JsonErrorKind::RepeatedKey)
        return "json: " + message;
    return "json: " + message + " at byte " + std::to_string(offset + 1);
}

tl::expected<Json, JsonError> json_read(std::string_view text, JsonReadOptions const& options)
{
    // The fast way gives the same tree where it answers; positions only the event reader records.
    if (!options.positions) {
        if (auto value = detail::json_read_simd(text))
            return std::move(*value);
    }
    // The parser takes a NUL byte for the end of the text wherever it stands, so it reads only
    // the bytes before the first one; a value that ends there, or an error found there (the
    // text ran out), is the NUL byte's error.
    auto const nul = text.find('\0');
    auto value = read_whole(text.substr(0, nul), options);
    if (nul != std::string_view::npos && (value || value.error().offset == nul))
        return tl::unexpected(JsonError { JsonErrorKind::NulByte, "unexpected NUL byte", nul });
    return value;
}

Result<Json> json_parse(std::string_view text, DuplicateKeys duplicates)
{
    return json_read(text, JsonReadOptions { duplicates, NegativeZero::Integer, nullptr })
        .map_error([](JsonError const& error) { return Error(error); });
}

} // namespace kovex::core
