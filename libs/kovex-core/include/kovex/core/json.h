// The JSON value tree (nlohmann::ordered_json, which keeps insertion order), its one reader of
// text and never-throwing helpers. Readers of server records use only these to look at values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <kovex/core/result.h>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace kovex {

using Json = nlohmann::ordered_json;

} // namespace kovex

namespace kovex::core {

// What a key given twice in one object means: the later value replaces the earlier one (the
// member keeps its first place), or the text is refused.
enum class DuplicateKeys { LastWins, Refuse };

// What "-0" reads as: the integer 0, or the floating-point -0.0, which keeps its sign.
enum class NegativeZero : std::uint8_t { Integer, Float };

// Deeper nesting is refused: copying, comparing and dumping a value recurse once per level.
inline constexpr std::size_t json_max_nesting = 127;

// Where the values of a read text stood, shaped like the value tree: one child per array
// element or object member, in the tree's order. Offsets count bytes from the text's start.
struct JsonPositions {
    struct Repeat {
        std::string key;
        std::size_t offset { 0 };
    };
    std::size_t offset { 0 };
    std::size_t key_offset { 0 }; // an object member: where its key first stood
    std::vector<JsonPositions> children;
    std::vector<Repeat> repeats; // an object: each key it gave again, at its first repeat, in text order
};

struct JsonReadOptions {
    DuplicateKeys duplicates { DuplicateKeys::LastWins };
    NegativeZero negative_zero { NegativeZero::Integer };
    // When set, filled with where each value stood (its contents are unspecified on failure).
    JsonPositions* positions { nullptr };
};

enum class JsonErrorKind : std::uint8_t { Syntax, NestedTooDeep, RepeatedKey, NulByte };

// Why text did not read as JSON, and at which byte.
struct JsonError {
    JsonErrorKind kind { JsonErrorKind::Syntax };
    // What is wrong; for a syntax error the JSON library's own text, which names line and column.
    std::string message;
    std::size_t offset { 0 }; // the byte where it was found

    // "json: " and the message, with the byte where the message does not say where.
    std::string to_string() const;
    operator kovex::Error() const { return kovex::Error { to_string() }; }
};
static_assert(kovex::DomainError<JsonError>);

// The one reader of JSON text into a value tree. Its time is linear in the text, but for the
// logarithm of an object's key count (each open object indexes its keys), whatever the shape:
// many keys, one key given again and again, deep nesting, long arrays. The whole text is read:
// after the value only space, tab, line feed and carriage return may follow, and a NUL byte
// anywhere is an error. Nesting deeper than json_max_nesting is refused.
tl::expected<Json, JsonError> json_read(std::string_view text, JsonReadOptions const& options = {});

// json_read with a plain Error.
Result<Json> json_parse(std::string_view text, DuplicateKeys duplicates = DuplicateKeys::LastWins);

// Compact text; invalid UTF-8 in strings is replaced by U+FFFD rather than failing.
std::string json_dump(Json const& value);

// Appends a member to an object without looking for `key` among its members, so that building
// an object from unique keys (a map's) stays linear; the caller makes sure the key is new.
void json_append_new_member(Json& object, std::string key, Json value);

// True when two objects hold the same keys with equal values, in whatever order. The values
// compare with ==, which takes objects inside them as equal only in the same order; values that
// are not both objects compare with == too. Linear where both list their keys in the same order
// (a copy's), n log n where they do not: no key is searched for.
bool json_same_members(Json const& left, Json const& right);

// The member under `key` when `value` is an object that holds it, else nullptr.
Json const* json_find(Json const& value, std::string_view key);

// True when the object holds `key` with a value other than null.
bool json_has_non_null(Json const& value, std::string_view key);

// The string under `key` (an empty string included), else nothing.
std::optional<std::string> json_get_string(Json const& value, std::string_view key);

// The string under `key` when it is not empty, else nothing.
std::optional<std::string> json_get_non_empty_string(Json const& value, std::string_view key);

// A JSON integer (not a float) that fits in 64 signed bits.
std::optional<std::int64_t> json_integer_value(Json const& value);

// A JSON number, integer or not, as a double; nothing for any other value.
std::optional<double> json_plain_number(Json const& value);

// A JSON number, or a string that reads completely as a number (see parse_number).
std::optional<double> json_number_value(Json const& value);
std::optional<double> json_get_number(Json const& value, std::string_view key);

// Alternative keys tried in order, as the server's records need: the first key holding a
// non-empty string; the first holding any string; the first holding a number or numeric text.
std::optional<std::string> json_first_non_empty_string(Json const& value, std::initializer_list<std::string_view> keys);
std::optional<std::string> json_first_string(Json const& value, std::initializer_list<std::string_view> keys);
std::optional<double> json_first_number(Json const& value, std::initializer_list<std::string_view> keys);

// True only when `key` holds the JSON value true.
bool json_get_true(Json const& value, std::string_view key);

} // namespace kovex::core
