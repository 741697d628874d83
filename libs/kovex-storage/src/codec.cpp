// The stored-JSON reader (kovex-core's json_read, keeping positions and repeated keys beside
// the value tree), the record member rules and the writer.
#include <kovex/storage/codec.h>

#include <kovex/core/text.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>

namespace kovex::storage {

namespace detail {

struct DocumentState {
    Value root;
    core::JsonPositions info;
    std::vector<std::size_t> line_starts { 0 };
    TextPosition origin;

    void index_lines(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                line_starts.push_back(i + 1);
    }

    TextPosition position_of(std::size_t offset) const
    {
        auto const next = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
        auto const line = static_cast<std::size_t>(next - line_starts.begin());
        auto const column = offset - line_starts[line - 1] + 1;
        if (line == 1)
            return TextPosition { origin.line, origin.column + column - 1 };
        return TextPosition { origin.line + line - 1, column };
    }

    Node node(Value const* value, core::JsonPositions const* info) const { return Node(value, info, this); }
};

} // namespace detail

namespace {

using detail::DocumentState;

using Members = Value::object_t::Container;

Members const& members_of(Value const& object)
{
    return object.get_ref<Value::object_t const&>();
}
Members& members_of(Value& object)
{
    return object.get_ref<Value::object_t&>();
}

// The text of a parser exception without its "[json.exception…] parse error at line …:" lead.
std::string parser_message(std::string_view what)
{
    if (auto column = what.find(", column "); column != std::string_view::npos) {
        if (auto colon = what.find(": ", column); colon != std::string_view::npos)
            return std::string(what.substr(colon + 2));
    }
    if (auto bracket = what.find("] "); bracket != std::string_view::npos)
        return std::string(what.substr(bracket + 2));
    return std::string(what);
}

std::string in_quotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// ---- Writer ----------------------------------------------------------------------------------

void write_text(std::string_view raw, std::string& out)
{
    // Text built in memory may hold bytes that are not UTF-8; written as they are, they would
    // make the whole file unreadable on the next start.
    auto const text = core::repair_utf8(raw);
    out += '"';
    for (char const c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char digits[] = "0123456789abcdef";
                out += "\\u00";
                out += digits[(c >> 4) & 0xf];
                out += digits[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void write_float(double value, std::string& out)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    auto const [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view const text(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    out += text;
    // A whole number keeps a fraction so that it reads back as floating-point.
    if (text.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}

void write_indent(std::size_t level, std::string& out)
{
    out.append(level * 2, ' ');
}

void write(Value const& value, int indent_level, std::string& out)
{
    bool const indented = indent_level >= 0;
    auto const level = static_cast<std::size_t>(indented ? indent_level : 0);
    switch (value.type()) {
    case Value::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Value::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
    case Value::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
    case Value::value_t::number_float: write_float(value.get<double>(), out); return;
    case Value::value_t::string: write_text(value.get_ref<std::string const&>(), out); return;
    case Value::value_t::array:
    case Value::value_t::object: {
        bool const is_object = value.is_object();
        out += is_object ? '{' : '[';
        if (value.empty()) {
            out += is_object ? '}' : ']';
            return;
        }
        auto const next = indented ? indent_level + 1 : -1;
        std::size_t index = 0;
        auto const each = [&](std::string const* key, Value const& item) {
            if (index++ > 0)
                out += ',';
            if (indented) {
                out += '\n';
                write_indent(level + 1, out);
            }
            if (key) {
                write_text(*key, out);
                out += indented ? ": " : ":";
            }
            write(item, next, out);
        };
        if (is_object)
            for (auto const& [key, item] : members_of(value))
                each(&key, item);
        else
            for (auto const& item : value)
                each(nullptr, item);
        if (indented) {
            out += '\n';
            write_indent(level, out);
        }
        out += is_object ? '}' : ']';
        return;
    }
    default: out += "null"; return;
    }
}

} // namespace

// ---- Errors ----------------------------------------------------------------------------------

std::string ReadError::to_string() const
{
    std::string text;
    if (!path.empty())
        text = path + ": ";
    text += message;
    if (position)
        text += " at line " + std::to_string(position->line) + ", column " + std::to_string(position->column);
    return text;
}

ReadError with_path_segment(ReadError error, std::string_view segment)
{
    bool const joins = !error.path.empty() && !error.path.starts_with('[');
    error.path = std::string(segment) + (joins ? "." : "") + error.path;
    return error;
}

ValueKind value_kind(Value const& value)
{
    switch (value.type()) {
    case Value::value_t::boolean: return ValueKind::Boolean;
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned: return ValueKind::Integer;
    case Value::value_t::number_float: return ValueKind::Float;
    case Value::value_t::string: return ValueKind::Text;
    case Value::value_t::array: return ValueKind::Array;
    case Value::value_t::object: return ValueKind::Object;
    default: return ValueKind::Null;
    }
}

namespace {

constexpr core::EnumNames<ValueKind, 7> value_kind_names { {
    { ValueKind::Null, "null" },
    { ValueKind::Boolean, "boolean" },
    { ValueKind::Integer, "integer" },
    { ValueKind::Float, "floating-point number" },
    { ValueKind::Text, "text" },
    { ValueKind::Array, "array" },
    { ValueKind::Object, "object" },
} };

} // namespace

std::string_view kind_name(ValueKind kind)
{
    return core::enum_name(kind, value_kind_names);
}

// ---- Node ------------------------------------------------------------------------------------

bool Node::is_null() const
{
    return m_value->is_null();
}

std::optional<TextPosition> Node::position() const
{
    if (!m_info || !m_document)
        return std::nullopt;
    return m_document->position_of(m_info->offset);
}

std::size_t Node::size() const
{
    return m_value->is_array() || m_value->is_object() ? m_value->size() : 0;
}

Node Node::element(std::size_t index) const
{
    auto const* info = m_info ? &m_info->children[index] : nullptr;
    return Node(&(*m_value)[index], info, info ? m_document : nullptr);
}

std::string const& Node::key(std::size_t index) const
{
    return members_of(*m_value)[index].first;
}

Node Node::member(std::size_t index) const
{
    auto const* info = m_info ? &m_info->children[index] : nullptr;
    return Node(&members_of(*m_value)[index].second, info, info ? m_document : nullptr);
}

std::optional<TextPosition> Node::key_position(std::size_t index) const
{
    if (!m_info || !m_document)
        return std::nullopt;
    return m_document->position_of(m_info->children[index].key_offset);
}

std::optional<Node> Node::find(std::string_view key) const
{
    if (!m_value->is_object())
        return std::nullopt;
    auto const& members = members_of(*m_value);
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == key)
            return member(i);
    return std::nullopt;
}

std::optional<TextPosition> Node::repeat_of(std::string_view key) const
{
    if (!m_info || !m_document)
        return std::nullopt;
    for (auto const& repeat : m_info->repeats)
        if (repeat.key == key)
            return m_document->position_of(repeat.offset);
    return std::nullopt;
}

std::vector<std::string_view> Node::repeated_keys() const
{
    std::vector<std::string_view> keys;
    if (m_info)
        for (auto const& repeat : m_info->repeats)
            keys.emplace_back(repeat.key);
    return keys;
}

std::optional<TextPosition> Node::repeat_position(std::size_t index) const
{
    if (!m_info || !m_document)
        return std::nullopt;
    return m_document->position_of(m_info->repeats[index].offset);
}

ReadError Node::error(ReadErrorKind kind, std::string message) const
{
    return ReadError { kind, std::move(message), {}, position() };
}

ReadError Node::wrong_type(std::string_view expected) const
{
    return error(
        ReadErrorKind::WrongType, "expected " + std::string(expected) + ", found " + std::string(kind_name(kind())));
}

// ---- Document --------------------------------------------------------------------------------

Document::Document()
    : m_state(std::make_unique<DocumentState>())
{
}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Node Document::root() const
{
    return m_state->node(&m_state->root, &m_state->info);
}
Value const& Document::value() const
{
    return m_state->root;
}
Value Document::take_value() &&
{
    return std::move(m_state->root);
}

ReadResult<Document> parse_document(std::string_view text, TextPosition origin)
{
    Document document;
    auto& state = *document.m_state;
    state.origin = origin;
    state.index_lines(text);
    auto value = core::json_read(
        text, core::JsonReadOptions { core::DuplicateKeys::LastWins, core::NegativeZero::Float, &state.info });
    if (!value) {
        auto const& error = value.error();
        return read_failure(ReadError { ReadErrorKind::MalformedJson, core::repair_utf8(parser_message(error.message)),
            {}, state.position_of(error.offset) });
    }
    state.root = std::move(*value);
    return document;
}

ReadResult<Value> read_value_text(std::string_view text)
{
    auto document = KX_TRY(parse_document(text));
    return std::move(document).take_value();
}

// ---- Records ---------------------------------------------------------------------------------

ReadResult<RecordReader> RecordReader::open(
    Node node, std::string_view record, std::span<std::string_view const> keys, ArrayForm array_form)
{
    if (node.kind() == ValueKind::Object) {
        for (auto const key : node.repeated_keys())
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                return read_failure(ReadError { ReadErrorKind::RepeatedKey,
                    "the key " + in_quotes(key) + " is given more than once in " + std::string(record), {},
                    node.repeat_of(key) });
        return RecordReader(node, record, keys);
    }
    if (node.kind() == ValueKind::Array && array_form == ArrayForm::Accepted) {
        if (node.size() > keys.size())
            return read_failure(node.error(ReadErrorKind::WrongLength,
                "expected at most " + std::to_string(keys.size()) + " elements for " + std::string(record) + ", found "
                    + std::to_string(node.size())));
        return RecordReader(node, record, keys);
    }
    auto const form = array_form == ArrayForm::Accepted ? " (an object or an array)" : " (an object)";
    return read_failure(node.wrong_type(std::string(record) + form));
}

std::optional<Node> RecordReader::find(std::string_view key) const
{
    if (!is_array_form())
        return m_node.find(key);
    auto const declared = std::find(m_keys.begin(), m_keys.end(), key);
    auto const index = static_cast<std::size_t>(declared - m_keys.begin());
    if (declared == m_keys.end() || index >= m_node.size())
        return std::nullopt;
    return m_node.element(index);
}

ReadResult<Node> RecordReader::required(std::string_view key) const
{
    if (auto member = find(key))
        return *member;
    if (!is_array_form())
        return read_failure(
            m_node.error(ReadErrorKind::MissingKey, "missing key " + in_quotes(key) + " in " + std::string(m_record)));
    auto const index = static_cast<std::size_t>(std::find(m_keys.begin(), m_keys.end(), key) - m_keys.begin());
    return read_failure(m_node.error(ReadErrorKind::WrongLength,
        "expected at least " + std::to_string(index + 1) + " elements for " + std::string(m_record) + ", found "
            + std::to_string(m_node.size())));
}

Value RecordReader::unknown_members() const
{
    Value unknown = Value::object();
    if (is_array_form())
        return unknown;
    auto& out = members_of(unknown);
    for (auto const& [key, value] : members_of(m_node.value()))
        if (std::find(m_keys.begin(), m_keys.end(), key) == m_keys.end())
            out.emplace_back(key, value); // keys of a read object are already unique
    return unknown;
}

// ---- Member values ---------------------------------------------------------------------------

ReadResult<bool> read_bool(Node node)
{
    if (node.kind() != ValueKind::Boolean)
        return read_failure(node.wrong_type("boolean"));
    return node.value().get<bool>();
}

ReadResult<std::string> read_text(Node node)
{
    if (node.kind() != ValueKind::Text)
        return read_failure(node.wrong_type("text"));
    return node.value().get<std::string>();
}

ReadResult<double> read_float(Node node)
{
    if (auto number = core::json_plain_number(node.value()))
        return *number;
    return read_failure(node.wrong_type("number"));
}

ReadResult<Value> read_value(Node node)
{
    return node.value();
}

namespace {

std::string integer_text(Value const& value)
{
    return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                      : std::to_string(value.get<std::int64_t>());
}

ReadError out_of_range(Node node, std::string_view type)
{
    return node.error(ReadErrorKind::InvalidValue,
        "integer " + integer_text(node.value()) + " is out of range for " + std::string(type));
}

} // namespace

ReadResult<std::uint64_t> read_unsigned_in(Node node, std::uint64_t max, std::string_view type)
{
    auto const& value = node.value();
    if (node.kind() != ValueKind::Integer)
        return read_failure(node.wrong_type(type));
    if (value.is_number_unsigned()) {
        auto const number = value.get<std::uint64_t>();
        if (number > max)
            return read_failure(out_of_range(node, type));
        return number;
    }
    auto const number = value.get<std::int64_t>();
    if (number < 0 || static_cast<std::uint64_t>(number) > max)
        return read_failure(out_of_range(node, type));
    return static_cast<std::uint64_t>(number);
}

ReadResult<std::int64_t> read_signed_in(Node node, std::int64_t min, std::int64_t max, std::string_view type)
{
    auto const& value = node.value();
    if (node.kind() != ValueKind::Integer)
        return read_failure(node.wrong_type(type));
    if (value.is_number_unsigned()) {
        auto const number = value.get<std::uint64_t>();
        if (max < 0 || number > static_cast<std::uint64_t>(max))
            return read_failure(out_of_range(node, type));
        return static_cast<std::int64_t>(number);
    }
    auto const number = value.get<std::int64_t>();
    if (number < min || number > max)
        return read_failure(out_of_range(node, type));
    return number;
}

ReadResult<std::uint64_t> read_integer_key(Node object, std::size_t index, std::uint64_t max)
{
    auto const& key = object.key(index);
    auto const refuse = [&] {
        return read_failure(ReadError { ReadErrorKind::InvalidValue,
            "map key " + in_quotes(key) + " is not a decimal integer from 0 to " + std::to_string(max), {},
            object.key_position(index) });
    };
    bool const digits_only
        = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits_only || (key.size() > 1 && key.front() == '0'))
        return refuse();
    std::uint64_t number = 0;
    auto const [end, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (ec != std::errc() || end != key.data() + key.size() || number > max)
        return refuse();
    return number;
}

ReadResult<std::size_t> read_name_index(Node node, std::string_view type, std::span<std::string_view const> names)
{
    auto const unknown = [&](std::string const& text, std::optional<TextPosition> position) {
        std::string message = "unknown " + std::string(type) + " name " + in_quotes(text) + "; expected one of ";
        for (std::size_t i = 0; i < names.size(); ++i)
            message += (i > 0 ? ", " : "") + in_quotes(names[i]);
        return read_failure(ReadError { ReadErrorKind::UnknownName, std::move(message), {}, position });
    };
    auto const index_of = [&](std::string const& text) -> std::optional<std::size_t> {
        auto const found = std::find(names.begin(), names.end(), text);
        if (found == names.end())
            return std::nullopt;
        return static_cast<std::size_t>(found - names.begin());
    };
    if (node.kind() == ValueKind::Text) {
        auto const& text = node.value().get_ref<std::string const&>();
        if (auto index = index_of(text))
            return *index;
        return unknown(text, node.position());
    }
    // The one-member object form {"Name": null}.
    if (node.kind() == ValueKind::Object && node.size() == 1 && node.member(0).is_null()) {
        if (auto index = index_of(node.key(0)))
            return *index;
        return unknown(node.key(0), node.key_position(0));
    }
    return read_failure(node.wrong_type(std::string(type) + " name"));
}

// ---- Writing ---------------------------------------------------------------------------------

Value float_value(double value)
{
    return std::isfinite(value) ? Value(value) : Value(nullptr);
}

std::string write_indented(Value const& value)
{
    std::string out;
    write(value, 0, out);
    return out;
}

std::string write_compact(Value const& value)
{
    std::string out;
    write(value, -1, out);
    return out;
}

} // namespace kovex::storage
