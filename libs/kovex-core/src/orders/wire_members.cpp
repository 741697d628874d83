// The codecs of request body members.
#include <kovex/core/orders/wire_members.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace kovex::core {

// Writes and reads single members of JSON request bodies. The writers all go through this
// function, while the WireText getters look a key up and report a wrong type by returning false.
void wire_put_json(Json& object, std::string_view key, Json value)
{
    json_append_new_member(object, std::string(key), std::move(value));
}

Json& wire_put_array(Json& object, std::string_view key)
{
    wire_put_json(object, key, Json::array());
    // Relies on the member just added being the last one of the object.
    return object.back();
}

void wire_append(Json& array, Json value)
{
    array.push_back(std::move(value));
}

void WireText::put(Json& object, std::string_view key, std::string const& value) const
{
    wire_put_json(object, key, value);
}

// An empty optional leaves the key out altogether; it doesn't write null.
void WireText::put(Json& object, std::string_view key, std::optional<std::string> const& value) const
{
    if (value)
        wire_put_json(object, key, *value);
}

// On failure the caller's value stays untouched.
bool WireText::get(Json const& object, std::string_view key, std::string& value) const
{
    auto const* found = json_find(object, key);
    if (!found || !found->is_string())
        return false;
    value = found->get<std::string>();
    return true;
}

// Absent and null both succeed with an empty value. A wrong type fails, and by then the old value
// is already cleared.
bool WireText::get(Json const& object, std::string_view key, std::optional<std::string>& value) const
{
    auto const* found = json_find(object, key);
    value.reset();
    if (!found || found->is_null())
        return true;
    if (!found->is_string())
        return false;
    value = found->get<std::string>();
    return true;
}

} // namespace kovex::core
