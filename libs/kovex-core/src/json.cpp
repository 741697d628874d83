// Never-throwing JSON access.
#include <kovex/core/json.h>

#include <kovex/core/number_text.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kovex::core {

// Reads, extends, compares and writes JSON values. The keyed getters reach their member through
// json_find, which gives nullptr for a non-object or an absent key, and test its type before
// reading it, so a mismatch comes back as nullopt or false. Appending and comparing work on the
// object's underlying vector of pairs instead. Nothing here keeps state between calls.
std::string json_dump(Json const& value)
{
    // Invalid UTF-8 is written as U+FFFD; the library's default handler would throw on it.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The key must not be in the object yet: it is appended without a search, so a duplicate would
// stay as a second member that lookups never reach. A value that is no object loses its content
// first.
void json_append_new_member(Json& object, std::string key, Json value)
{
    if (!object.is_object())
        object = Json::object();
    static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())
        .emplace_back(std::move(key), std::move(value));
}

// Ignores the order of the outermost members only; nested objects are compared with ==, for which
// order counts.
bool json_same_members(Json const& left, Json const& right)
{
    if (!left.is_object() || !right.is_object())
        return left == right;
    using Members = Json::object_t::Container;
    auto const& left_members = static_cast<Members const&>(left.get_ref<Json::object_t const&>());
    auto const& right_members = static_cast<Members const&>(right.get_ref<Json::object_t const&>());
    if (left_members.size() != right_members.size())
        return false;
    // Side by side while the keys come in the same order, then the rest by sorted keys.
    std::size_t same_order = 0;
    // For keys a, b, c against a, c, b the loop stops at index 1, and only b and c are sorted on
    // each side. Objects in the same order need no sorting at all.
    for (; same_order < left_members.size(); ++same_order) {
        auto const& [left_key, left_value] = left_members[same_order];
        auto const& [right_key, right_value] = right_members[same_order];
        if (left_key != right_key)
            break;
        if (left_value != right_value)
            return false;
    }
    using Member = Members::value_type;
    auto const sorted_rest = [same_order](Members const& members) {
        std::vector<Member const*> rest;
        rest.reserve(members.size() - same_order);
        for (auto i = same_order; i < members.size(); ++i)
            rest.push_back(&members[i]);
        std::sort(rest.begin(), rest.end(), [](Member const* a, Member const* b) { return a->first < b->first; });
        return rest;
    };
    auto const left_rest = sorted_rest(left_members);
    auto const right_rest = sorted_rest(right_members);
    // Both rests have the same length, since the sizes matched and both start at same_order, so
    // giving no end for the right side is sound.
    return std::equal(left_rest.begin(), left_rest.end(), right_rest.begin(),
        [](Member const* a, Member const* b) { return a->first == b->first && a->second == b->second; });
}

Json const* json_find(Json const& value, std::string_view key)
{
    if (!value.is_object())
        return nullptr;
    auto it = value.find(key);
    // The pointer leads into `value` and holds only while that object is neither changed nor
    // destroyed.
    return it == value.end() ? nullptr : &*it;
}

bool json_has_non_null(Json const& value, std::string_view key)
{
    auto const* member = json_find(value, key);
    return member && !member->is_null();
}

std::optional<std::string> json_get_string(Json const& value, std::string_view key)
{
    auto const* member = json_find(value, key);
    if (!member || !member->is_string())
        return std::nullopt;
    return member->get_ref<std::string const&>();
}

std::optional<std::string> json_get_non_empty_string(Json const& value, std::string_view key)
{
    auto text = json_get_string(value, key);
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

std::optional<std::int64_t> json_integer_value(Json const& value)
{
    // Unsigned comes first because is_number_integer is true for it too; 9223372036854775808 would
    // otherwise turn negative instead of giving nullopt. A float gives nullopt, even 3.0.
    if (value.is_number_unsigned()) {
        auto const number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> json_plain_number(Json const& value)
{
    if (value.is_number_unsigned())
        return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return static_cast<double>(value.get<std::int64_t>());
    if (value.is_number_float())
        return value.get<double>();
    return std::nullopt;
}

std::optional<double> json_number_value(Json const& value)
{
    if (value.is_string())
        return parse_number(value.get_ref<std::string const&>());
    return json_plain_number(value);
}

std::optional<double> json_get_number(Json const& value, std::string_view key)
{
    auto const* member = json_find(value, key);
    return member ? json_number_value(*member) : std::nullopt;
}

std::optional<std::string> json_first_non_empty_string(Json const& value, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        if (auto text = json_get_non_empty_string(value, key))
            return text;
    }
    return std::nullopt;
}

// An empty string counts as found: for {"a":"","b":"x"} and keys a, b this gives "", where
// json_first_non_empty_string gives "x".
std::optional<std::string> json_first_string(Json const& value, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        if (auto text = json_get_string(value, key))
            return text;
    }
    return std::nullopt;
}

std::optional<double> json_first_number(Json const& value, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        if (auto number = json_get_number(value, key))
            return number;
    }
    return std::nullopt;
}

bool json_get_true(Json const& value, std::string_view key)
{
    auto const* member = json_find(value, key);
    // The number 1 and the string "true" give false; the type test also keeps get from throwing.
    return member && member->is_boolean() && member->get<bool>();
}

} // namespace kovex::core
