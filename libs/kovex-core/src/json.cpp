// Never-throwing JSON access.
#include <kovex/core/json.h>

#include <kovex/core/number_text.h>
#include <nlohmann/json.hpp>

namespace kovex::core {

namespace {

// Copying, comparing and dumping a value recurse once per level, so a document nested without
// bound would exhaust the stack long after it was read.
constexpr int max_nesting = 127;

std::optional<std::size_t> first_byte_nested_too_deep(std::string_view text)
{
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_nesting)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace

Result<Json> json_parse(std::string_view text)
{
    if (auto byte = first_byte_nested_too_deep(text))
        return fail("json: nesting deeper than " + std::to_string(max_nesting) + " levels at byte "
            + std::to_string(*byte + 1));
    try {
        return Json::parse(text.begin(), text.end());
    } catch (Json::exception const& error) {
        return fail(std::string("json: ") + error.what());
    }
}

std::string json_dump(Json const& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json const* json_find(Json const& value, std::string_view key)
{
    if (!value.is_object())
        return nullptr;
    auto it = value.find(key);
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

std::optional<double> json_number_value(Json const& value)
{
    if (value.is_number_unsigned())
        return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return static_cast<double>(value.get<std::int64_t>());
    if (value.is_number_float())
        return value.get<double>();
    if (value.is_string())
        return parse_number(value.get_ref<std::string const&>());
    return std::nullopt;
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

void json_put(Json& object, char const* key, std::string const& value)
{
    object[key] = value;
}

void json_put(Json& object, char const* key, std::optional<std::string> const& value)
{
    if (value)
        object[key] = *value;
}

bool json_get_true(Json const& value, std::string_view key)
{
    auto const* member = json_find(value, key);
    return member && member->is_boolean() && member->get<bool>();
}

} // namespace kovex::core
