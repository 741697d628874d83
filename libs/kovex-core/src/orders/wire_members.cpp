// The codecs of request body members.
#include <kovex/core/orders/wire_members.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace kovex::core {

void wire_put_json(Json& object, std::string_view key, Json value)
{
    json_append_new_member(object, std::string(key), std::move(value));
}

Json& wire_put_array(Json& object, std::string_view key)
{
    wire_put_json(object, key, Json::array());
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

void WireText::put(Json& object, std::string_view key, std::optional<std::string> const& value) const
{
    if (value)
        wire_put_json(object, key, *value);
}

} // namespace kovex::core
