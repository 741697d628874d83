// Never-throwing helpers over nlohmann::ordered_json, the JSON value tree that keeps
// insertion order. Readers of server records use only these to look at values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <kovex/core/result.h>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kovex {

using Json = nlohmann::ordered_json;

} // namespace kovex

namespace kovex::core {

// What a key given twice in one object means: the later value replaces the earlier one (the
// member keeps its first place), or the text is refused.
enum class DuplicateKeys { LastWins, Refuse };

// Parses JSON text in time linear in its size; a syntax error, a refused duplicate key, or
// nesting deeper than 127 levels becomes an Error naming where it was found.
Result<Json> json_parse(std::string_view text, DuplicateKeys duplicates = DuplicateKeys::LastWins);

// Compact text; invalid UTF-8 in strings is replaced by U+FFFD rather than failing.
std::string json_dump(Json const& value);

// Appends a member to an object without looking for `key` among its members, so that building
// an object from unique keys (a map's) stays linear; the caller makes sure the key is new.
void json_append_new_member(Json& object, std::string key, Json value);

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

// A JSON number, or a string that reads completely as a number (see parse_number).
std::optional<double> json_number_value(Json const& value);
std::optional<double> json_get_number(Json const& value, std::string_view key);

// Alternative keys tried in order, as the server's records need: the first key holding a
// non-empty string; the first holding any string; the first holding a number or numeric text.
std::optional<std::string> json_first_non_empty_string(Json const& value, std::initializer_list<std::string_view> keys);
std::optional<std::string> json_first_string(Json const& value, std::initializer_list<std::string_view> keys);
std::optional<double> json_first_number(Json const& value, std::initializer_list<std::string_view> keys);

// Request bodies: a string value under `key`; an absent optional leaves the key out.
void json_put(Json& object, char const* key, std::string const& value);
void json_put(Json& object, char const* key, std::optional<std::string> const& value);

// True only when `key` holds the JSON value true.
bool json_get_true(Json const& value, std::string_view key);

} // namespace kovex::core
