// Request bodies described by member tables (record_members.h): the codecs of their members, the
// writer that walks a table and the reader that reads a written body back. Every text is a JSON
// string, an absent optional is left out, and the keys follow the table's order. The templates
// build JSON only where they are used, so a source that calls them includes <nlohmann/json.hpp>.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/record_members.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kovex::core {

// Appends `value` under `key`, which the table makes sure is new in `object`.
void wire_put_json(Json& object, std::string_view key, Json value);
// Appends an empty array under `key` and returns it.
Json& wire_put_array(Json& object, std::string_view key);
void wire_append(Json& array, Json value);

// A text member, written as a JSON string; an absent optional is left out. Read back, it is a
// JSON string (an optional one may also be absent or null); anything else does not read.
struct WireText {
    void put(Json& object, std::string_view key, std::string const& value) const;
    void put(Json& object, std::string_view key, std::optional<std::string> const& value) const;
    bool get(Json const& object, std::string_view key, std::string& value) const;
    bool get(Json const& object, std::string_view key, std::optional<std::string>& value) const;
};

// A nested body, written as the object its to_json_value gives and read with its
// read_json_value.
struct WireObject {
    template<typename Body>
    void put(Json& object, std::string_view key, Body const& body) const
    {
        wire_put_json(object, key, to_json_value(body));
    }
    template<typename Body>
    bool get(Json const& object, std::string_view key, Body& body) const
    {
        auto const* found = json_find(object, key);
        return found && read_json_value(*found, body);
    }
};

// A list read back takes as many bodies as the array holds; a fixed-size one only its size.
template<typename Body>
bool wire_resize(std::vector<Body>& list, std::size_t size)
{
    list.resize(size);
    return true;
}
template<typename Body, std::size_t Size>
bool wire_resize(std::array<Body, Size>&, std::size_t size)
{
    return size == Size;
}

// Whether a list member without elements is left out or written as an empty array.
enum class EmptyList : std::uint8_t { LeftOut, Written };

// A list of nested bodies, written as an array of their objects.
struct WireObjects {
    EmptyList empty { EmptyList::LeftOut };

    template<typename List>
    void put(Json& object, std::string_view key, List const& bodies) const
    {
        if (empty == EmptyList::LeftOut && std::empty(bodies))
            return;
        Json& array = wire_put_array(object, key);
        for (auto const& body : bodies)
            wire_append(array, to_json_value(body));
    }
    // An absent list reads as no bodies only where an empty one is left out. (`Value` stays
    // Json, as in wire_object.)
    template<typename List, typename Value = Json>
    bool get(Value const& object, std::string_view key, List& bodies) const
    {
        Value const* found = json_find(object, key);
        if (!found)
            return empty == EmptyList::LeftOut && wire_resize(bodies, 0);
        if (!found->is_array() || !wire_resize(bodies, found->size()))
            return false;
        std::size_t index = 0;
        for (auto const& element : *found)
            if (!read_json_value(element, bodies[index++]))
                return false;
        return true;
    }
};

// Writes the members of `record` that `table` describes into `object`, in the table's order;
// a member without a codec of its own is a text.
template<typename Record, typename Table>
void put_wire_members(Json& object, Record const& record, Table const& table)
{
    table.for_each([&](auto const& member) {
        if constexpr (std::is_same_v<std::decay_t<decltype(member.codec)>, NoCodec>)
            WireText {}.put(object, member.key, member.of(record));
        else
            member.codec.put(object, member.key, member.of(record));
    });
}

// Reads the members of `record` that `table` describes from `object`, as put_wire_members wrote
// them; false at the first member that does not read.
template<typename Record, typename Table>
bool get_wire_members(Json const& object, Record& record, Table const& table)
{
    bool read = true;
    table.for_each([&](auto const& member) {
        if (!read)
            return;
        if constexpr (std::is_same_v<std::decay_t<decltype(member.codec)>, NoCodec>)
            read = WireText {}.get(object, member.key, member.of(record));
        else
            read = member.codec.get(object, member.key, member.of(record));
    });
    return read;
}

// The object of `record` as `table` describes it. (`Object` stays Json: as a parameter it lets
// this header leave the JSON type incomplete.)
template<typename Record, typename Table, typename Object = Json>
Object wire_object(Record const& record, Table const& table)
{
    Object object = Object::object();
    put_wire_members(object, record, table);
    return object;
}

} // namespace kovex::core
