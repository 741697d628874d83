// Never-throwing JSON access.
#include <kovex/core/json.h>

#include <kovex/core/number_text.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// Builds the value tree from the parser's events. The ordered object of the JSON library searches
// its keys on every insertion, so a reply with many keys would take quadratic time; here each
// open object keeps its keys in a sorted index instead.
class TreeBuilder {
public:
    TreeBuilder(Json& root, DuplicateKeys duplicates)
        : m_root(root)
        , m_duplicates(duplicates)
    {
    }

    std::string const& error() const { return m_error; }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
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
        auto& object = m_open.back();
        auto const [entry, added] = object.key_index.try_emplace(key, object.value->size());
        if (!added && m_duplicates == DuplicateKeys::Refuse) {
            m_error = "the key \"" + key + "\" is given twice";
            return false;
        }
        // A repeated key keeps its first place and takes the new value, as the library's parser does.
        m_member = added ? std::nullopt : std::optional<std::size_t>(entry->second);
        m_key = std::move(key);
        return true;
    }

    bool parse_error(std::size_t, std::string const&, Json::exception const& error)
    {
        m_error = error.what();
        return false;
    }

private:
    struct Open {
        Json* value { nullptr };
        std::map<std::string, std::size_t, std::less<>> key_index; // objects only: key -> member position
    };

    // Where the next value goes; a container stays at its address while it is open because its
    // parent receives no other element before it closes.
    Json* place(Json value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& parent = *m_open.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        auto& members = static_cast<Json::object_t::Container&>(parent.get_ref<Json::object_t&>());
        if (m_member) {
            members[*m_member].second = std::move(value);
            return &members[*m_member].second;
        }
        members.emplace_back(std::move(m_key), std::move(value));
        return &members.back().second;
    }

    bool put(Json value)
    {
        place(std::move(value));
        return true;
    }

    bool open(Json container)
    {
        if (m_open.size() >= static_cast<std::size_t>(max_nesting)) {
            m_error = "nesting deeper than " + std::to_string(max_nesting) + " levels";
            return false;
        }
        m_open.push_back(Open { place(std::move(container)), {} });
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        return true;
    }

    Json& m_root;
    DuplicateKeys m_duplicates { DuplicateKeys::Refuse };
    std::vector<Open> m_open;
    std::string m_key;
    std::optional<std::size_t> m_member; // the position of a repeated key's member
    std::string m_error;
};

} // namespace

Result<Json> json_parse(std::string_view text, DuplicateKeys duplicates)
{
    if (auto byte = first_byte_nested_too_deep(text))
        return fail("json: nesting deeper than " + std::to_string(max_nesting) + " levels at byte "
            + std::to_string(*byte + 1));
    Json root;
    TreeBuilder builder(root, duplicates);
    try {
        if (!Json::sax_parse(text.begin(), text.end(), &builder))
            return fail("json: " + builder.error());
    } catch (Json::exception const& error) {
        return fail(std::string("json: ") + error.what());
    }
    return root;
}

std::string json_dump(Json const& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void json_append_new_member(Json& object, std::string key, Json value)
{
    if (!object.is_object())
        object = Json::object();
    static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())
        .emplace_back(std::move(key), std::move(value));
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

std::optional<std::int64_t> json_integer_value(Json const& value)
{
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
