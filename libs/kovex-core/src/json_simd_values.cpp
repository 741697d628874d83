// Look-ups over simdjson's document, answering as json.cpp's do over the value tree.
#include "json_simd_values.h"

#include <kovex/core/number_text.h>

namespace kovex::core {

namespace {

namespace dom = simdjson::dom;

// Answers typed questions about a value of simdjson's document: find a member by key, then read it
// as text, a whole number or a number. Look-ups by key go through json_find, which searches the
// list gathered by with_fields when the value carries one and walks the document's object
// otherwise. A missing member or a value of the wrong type comes back as nullopt, not as an error.
// value_unsafe does no check of its own, so the type is tested before it, save in json_elements,
// whose caller must already know that the value is an array.
std::optional<std::string_view> string_view_of(SimdValue value)
{
    auto const element = value.element();
    if (element.type() != dom::element_type::STRING)
        return std::nullopt;
    return element.get_string().value_unsafe();
}

std::optional<std::string_view> get_string_view(SimdValue value, std::string_view key)
{
    auto const member = json_find(value, key);
    return member ? string_view_of(*member) : std::nullopt;
}

} // namespace

SimdValue with_fields(SimdValue value, SimdFields& fields)
{
    auto const element = value.element();
    if (element.type() != dom::element_type::OBJECT)
        return value;
    // The list is refilled for each object, so a value returned earlier with the same `fields` now
    // sees this object's members. The keys are views into the document, which must outlive the
    // list.
    fields.clear();
    dom::object const object = element.get_object().value_unsafe();
    for (auto field : object)
        fields.push_back(SimdField { field.key, field.value });
    return SimdValue(element, &fields);
}

std::optional<SimdValue> json_find(SimdValue value, std::string_view key)
{
    if (auto const* fields = value.fields()) {
        for (auto const& field : *fields) {
            // Length and first character are compared first to reject a key cheaply; an empty key
            // is let past before key[0] would be read from it. The member found carries no list,
            // so look-ups inside it walk the document.
            if (field.key.size() == key.size() && (key.empty() || field.key[0] == key[0]) && field.key == key)
                return SimdValue(field.value);
        }
        return std::nullopt;
    }
    auto const element = value.element();
    if (element.type() != dom::element_type::OBJECT)
        return std::nullopt;
    dom::object const object = element.get_object().value_unsafe();
    for (auto field : object) {
        if (field.key == key)
            return SimdValue(field.value);
    }
    return std::nullopt;
}

std::optional<std::string> json_get_string(SimdValue value, std::string_view key)
{
    auto const text = get_string_view(value, key);
    // The text is copied out, so the result may outlive the document.
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> json_get_non_empty_string(SimdValue value, std::string_view key)
{
    auto const text = get_string_view(value, key);
    return text && !text->empty() ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::int64_t> json_integer_value(SimdValue value)
{
    // An integer above the signed range is read as unsigned, which never fits.
    auto const element = value.element();
    if (element.type() == dom::element_type::INT64)
        return element.get_int64().value_unsafe();
    return std::nullopt;
}

std::optional<double> json_number_value(SimdValue value)
{
    auto const element = value.element();
    switch (element.type()) {
    // Above 2^53 a whole number may be rounded: 9007199254740993 gives 9007199254740992.
    case dom::element_type::INT64: return static_cast<double>(element.get_int64().value_unsafe());
    case dom::element_type::UINT64: return static_cast<double>(element.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE: return element.get_double().value_unsafe();
    case dom::element_type::STRING: return parse_number(element.get_string().value_unsafe());
    default: return std::nullopt;
    }
}

std::optional<double> json_get_number(SimdValue value, std::string_view key)
{
    auto const member = json_find(value, key);
    return member ? json_number_value(*member) : std::nullopt;
}

std::optional<std::string> json_first_non_empty_string(SimdValue value, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        if (auto text = get_string_view(value, key); text && !text->empty())
            return std::string(*text);
    }
    return std::nullopt;
}

std::optional<std::string> json_first_string(SimdValue value, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        // An empty string is an answer here and ends the search, where json_first_non_empty_string
        // goes on to the next key.
        if (auto text = get_string_view(value, key))
            return std::string(*text);
    }
    return std::nullopt;
}

std::optional<double> json_first_number(SimdValue value, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys) {
        // A member that gives no number, such as null, is passed over for the next key.
        if (auto number = json_get_number(value, key))
            return number;
    }
    return std::nullopt;
}

SimdElements json_elements(SimdValue value)
{
    return SimdElements(value.element().get_array().value_unsafe());
}

} // namespace kovex::core
