// The one reader and writer of stored JSON: strict text parsing with positions, the member
// rules every stored record follows, and the indented and compact written forms.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/json.h>
#include <kovex/core/result.h>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <type_traits>
#include <utility>
#include <vector>

namespace kovex::storage {

// The generic JSON value: null, boolean, unsigned / negative 64-bit integer, double, text,
// array, object keeping its members in first-occurrence order. Free-form stored data is held
// as one of these, never as unparsed text.
using Value = kovex::Json;

// 1-based line and column of a byte of JSON text.
struct TextPosition {
    std::size_t line { 1 };
    std::size_t column { 1 };
    bool operator==(TextPosition const&) const = default;
};

enum class ReadErrorKind : std::uint8_t {
    MissingKey,
    RepeatedKey,
    WrongType,
    InvalidValue,
    WrongLength,
    UnknownName,
    MalformedJson,
    // More than a stored file may hold (stored_file.h's caps).
    TooLarge,
};

// Why a read failed. `path` leads from the record read to the member that failed
// ("appearance.theme", "columns[2]"); `position` is set only for errors found in JSON text.
struct ReadError {
    ReadErrorKind kind { ReadErrorKind::MalformedJson };
    std::string message;
    std::string path;
    std::optional<TextPosition> position;

    // "path: message at line L, column C", leaving out what is not known.
    std::string to_string() const;
    operator kovex::Error() const { return kovex::Error { to_string() }; }
};
static_assert(kovex::DomainError<ReadError>);

template<typename T>
using ReadResult = tl::expected<T, ReadError>;

inline tl::unexpected<ReadError> read_failure(ReadError error)
{
    return tl::unexpected<ReadError>(std::move(error));
}

// The JSON kinds as error messages name them.
enum class ValueKind : std::uint8_t { Null, Boolean, Integer, Float, Text, Array, Object };
ValueKind value_kind(Value const& value);
std::string_view kind_name(ValueKind kind); // "null", "boolean", "integer", "floating-point number", ...

namespace detail {
struct DocumentState;
} // namespace detail

// A value being read, with where it stood in the text when it came from a Document. A Node
// made from a plain Value has no positions and no repeated keys. It points into its Document
// or Value, which must outlive it.
class Node {
public:
    explicit Node(Value const& value)
        : m_value(&value)
    {
    }

    Value const& value() const { return *m_value; }
    ValueKind kind() const { return value_kind(*m_value); }
    bool is_null() const;
    std::optional<TextPosition> position() const;

    // Elements of an array or members of an object; 0 for anything else.
    std::size_t size() const;
    // Array element `index` (index < size()).
    Node element(std::size_t index) const;
    // Object member `index` in kept order (index < size()).
    std::string const& key(std::size_t index) const;
    Node member(std::size_t index) const;
    std::optional<TextPosition> key_position(std::size_t index) const;
    // The member under `key` of an object.
    std::optional<Node> find(std::string_view key) const;

    // The first repeat of `key` in this object's text: its position (text reads only).
    std::optional<TextPosition> repeat_of(std::string_view key) const;
    // Keys given more than once in this object's text, in the order of their first repeat.
    std::vector<std::string_view> repeated_keys() const;
    // The first repeat of key `index` of repeated_keys(), without searching for it.
    std::optional<TextPosition> repeat_position(std::size_t index) const;

    // Errors positioned at this value.
    ReadError error(ReadErrorKind kind, std::string message) const;
    // "expected <expected>, found <kind>", as a wrong-type error.
    ReadError wrong_type(std::string_view expected) const;

private:
    friend struct detail::DocumentState;
    Node(Value const* value, core::JsonPositions const* info, detail::DocumentState const* document)
        : m_value(value)
        , m_info(info)
        , m_document(document)
    {
    }

    Value const* m_value { nullptr };
    core::JsonPositions const* m_info { nullptr };
    detail::DocumentState const* m_document { nullptr };
};

// JSON text read strictly (kovex-core's json_read): white space is space, tab, line feed and
// carriage return; nesting at most 127 levels; nothing but white space after the value, and no
// NUL byte anywhere; strings valid UTF-8 with no raw control characters. A repeated key keeps
// its first place and its last value, and is remembered (with its position) so that record
// readers can refuse repeats of known keys.
class Document {
public:
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    Node root() const;
    // The generic value, repeats resolved as first place and last value.
    Value const& value() const;
    Value take_value() &&;

private:
    friend ReadResult<Document> parse_document(std::string_view text, TextPosition origin);
    Document();
    std::unique_ptr<detail::DocumentState> m_state;
};

// `origin` is where `text` starts in the text it was cut from (a member's value read alone), so
// that positions and errors name that text's lines and columns.
ReadResult<Document> parse_document(std::string_view text, TextPosition origin = {});

// JSON text into a generic value.
ReadResult<Value> read_value_text(std::string_view text);

// JSON text directly into a record: `read` takes a Node and returns a ReadResult.
template<typename Read>
auto read_record_text(std::string_view text, Read read) -> decltype(read(std::declval<Node>()))
{
    auto document = parse_document(text);
    if (!document)
        return read_failure(std::move(document).error());
    return read(document->root());
}

// A record from a generic value read before (no positions, no repeats to see).
template<typename Read>
auto read_record_value(Value const& value, Read read) -> decltype(read(std::declval<Node>()))
{
    return read(Node(value));
}

// Adds `segment` ("key" or "[3]") in front of the error's path.
ReadError with_path_segment(ReadError error, std::string_view segment);

// ---- Records ---------------------------------------------------------------------------------

// Whether a record also accepts the array of its member values in declaration order.
enum class ArrayForm : std::uint8_t { Refused, Accepted };

// The members of one record, given as an object or (where accepted) as an array. Opening it
// refuses another JSON kind (wrong type naming the record), a known key repeated in the text
// (repeated key naming the key) and an array longer than the declared keys (wrong length).
// `keys` must outlive the reader.
class RecordReader {
public:
    static ReadResult<RecordReader> open(
        Node node, std::string_view record, std::span<std::string_view const> keys, ArrayForm array_form);

    Node node() const { return m_node; }
    bool is_array_form() const { return m_node.kind() == ValueKind::Array; }

    // Object form: the member under `key`; array form: the element at the key's declared
    // index. Nothing when missing.
    std::optional<Node> find(std::string_view key) const;

    // As find, failing with the missing-key error (object form) or the wrong-length error
    // (array form) when missing.
    ReadResult<Node> required(std::string_view key) const;

    // The members whose keys are not declared, in kept order, as an object (empty for the
    // array form): the catch-all of records that keep unknown members.
    Value unknown_members() const;

private:
    RecordReader(Node node, std::string_view record, std::span<std::string_view const> keys)
        : m_node(node)
        , m_record(record)
        , m_keys(keys)
    {
    }

    Node m_node;
    std::string_view m_record;
    std::span<std::string_view const> m_keys;
};

// ---- Member values ---------------------------------------------------------------------------

ReadResult<bool> read_bool(Node node);
ReadResult<std::string> read_text(Node node);
// Any JSON number; integers are converted.
ReadResult<double> read_float(Node node);
// A copy of the value, whatever it is (null included).
ReadResult<Value> read_value(Node node);

// A JSON integer within [min, max]; `type` names the width in the invalid-value message
// ("unsigned 8-bit integer"). A floating-point number, even a whole one, is the wrong type.
ReadResult<std::uint64_t> read_unsigned_in(Node node, std::uint64_t max, std::string_view type);
ReadResult<std::int64_t> read_signed_in(Node node, std::int64_t min, std::int64_t max, std::string_view type);

template<std::integral T>
std::string integer_type_name()
{
    return std::string(std::is_signed_v<T> ? "signed " : "unsigned ") + std::to_string(sizeof(T) * 8) + "-bit integer";
}

template<std::integral T>
ReadResult<T> read_integer(Node node)
{
    if constexpr (std::is_same_v<T, bool>) {
        static_assert(!std::is_same_v<T, bool>, "use read_bool");
    } else if constexpr (std::is_signed_v<T>) {
        auto value = KX_TRY(
            read_signed_in(node, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), integer_type_name<T>()));
        return static_cast<T>(value);
    } else {
        auto value = KX_TRY(read_unsigned_in(node, std::numeric_limits<T>::max(), integer_type_name<T>()));
        return static_cast<T>(value);
    }
}

// Null reads as absent, anything else through `read`.
template<typename Read>
auto read_nullable(Node node, Read read)
    -> ReadResult<std::optional<typename decltype(read(std::declval<Node>()))::value_type>>
{
    if (node.is_null())
        return std::nullopt;
    return KX_TRY(read(node));
}

// A JSON array of any length.
template<typename Read>
auto read_list(Node node, Read read)
    -> ReadResult<std::vector<typename decltype(read(std::declval<Node>()))::value_type>>
{
    if (node.kind() != ValueKind::Array)
        return read_failure(node.wrong_type("an array"));
    std::vector<typename decltype(read(std::declval<Node>()))::value_type> items;
    items.reserve(node.size());
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto item = read(node.element(i));
        if (!item)
            return read_failure(with_path_segment(std::move(item).error(), "[" + std::to_string(i) + "]"));
        items.push_back(std::move(*item));
    }
    return items;
}

// A JSON array of exactly N elements; another length is the wrong-length error.
template<std::size_t N, typename Read>
auto read_fixed_list(Node node, Read read)
    -> ReadResult<std::array<typename decltype(read(std::declval<Node>()))::value_type, N>>
{
    if (node.kind() != ValueKind::Array)
        return read_failure(node.wrong_type("an array of " + std::to_string(N) + " elements"));
    if (node.size() != N)
        return read_failure(node.error(ReadErrorKind::WrongLength,
            "expected an array of " + std::to_string(N) + " elements, found " + std::to_string(node.size())));
    std::array<typename decltype(read(std::declval<Node>()))::value_type, N> items {};
    for (std::size_t i = 0; i < N; ++i) {
        auto item = read(node.element(i));
        if (!item)
            return read_failure(with_path_segment(std::move(item).error(), "[" + std::to_string(i) + "]"));
        items[i] = std::move(*item);
    }
    return items;
}

// An object read as a map from text; a repeated key is no error (the later value wins).
template<typename Read>
auto read_text_map(Node node, Read read)
    -> ReadResult<std::map<std::string, typename decltype(read(std::declval<Node>()))::value_type>>
{
    if (node.kind() != ValueKind::Object)
        return read_failure(node.wrong_type("an object"));
    std::map<std::string, typename decltype(read(std::declval<Node>()))::value_type> items;
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto item = read(node.member(i));
        if (!item)
            return read_failure(with_path_segment(std::move(item).error(), node.key(i)));
        items.insert_or_assign(node.key(i), std::move(*item));
    }
    return items;
}

// Member name `index` of an object as an integer key: the decimal text of an integer from 0
// to `max`, no sign, no leading zero, nothing else; otherwise the invalid-value error.
ReadResult<std::uint64_t> read_integer_key(Node object, std::size_t index, std::uint64_t max);

// An object read as a map from integer (keys by read_integer_key).
template<std::unsigned_integral K, typename Read>
auto read_integer_map(Node node, Read read)
    -> ReadResult<std::map<K, typename decltype(read(std::declval<Node>()))::value_type>>
{
    if (node.kind() != ValueKind::Object)
        return read_failure(node.wrong_type("an object"));
    std::map<K, typename decltype(read(std::declval<Node>()))::value_type> items;
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto key = KX_TRY(read_integer_key(node, i, std::numeric_limits<K>::max()));
        auto item = read(node.member(i));
        if (!item)
            return read_failure(with_path_segment(std::move(item).error(), node.key(i)));
        items.insert_or_assign(static_cast<K>(key), std::move(*item));
    }
    return items;
}

// An enumeration by stored name: the text of a name, or an object whose one member is a name
// with the value null. Gives the index of the name in `names`. Another text is the
// unknown-name error listing `names` in order; another kind is the wrong type. `type` names
// the enumeration in messages.
ReadResult<std::size_t> read_name_index(Node node, std::string_view type, std::span<std::string_view const> names);

using core::enum_name;
using core::EnumName;
using core::EnumNames;

// An enumeration by the names of its table (kovex-core's enum_names.h).
template<typename E, std::size_t N>
ReadResult<E> read_enum(Node node, std::string_view type, EnumNames<E, N> const& names)
{
    auto const texts = core::enum_name_texts(names);
    auto index = KX_TRY(read_name_index(node, type, texts));
    return names[index].value;
}

// ---- Writing ---------------------------------------------------------------------------------

// A double as a generic value; NaN and infinities cannot be held and become null.
Value float_value(double value);

// The file form: two spaces per level, one member or element per line, "{}" and "[]" when
// empty, no line break after the last bracket.
std::string write_indented(Value const& value);

// No white space at all: {"a":1,"b":[true,null]}.
std::string write_compact(Value const& value);

// Writers of records build their Value with nlohmann's API (include <nlohmann/json.hpp>):
// members in declared order, text-keyed maps from a std::map (ascending byte order),
// integer-keyed maps in ascending numeric order with std::to_string keys, doubles through
// float_value.

} // namespace kovex::storage
