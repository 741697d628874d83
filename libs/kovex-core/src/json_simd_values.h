// The never-throwing look-ups of json.h over a value of simdjson's document, under the same
// names and with the same answers, so that a record reader written once reads either kind. The
// document is one that detail::simd_document gave: no object in it repeats a key.
#pragma once

#include "json_simd_read.h"

#include <kovex/core/json.h>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::core {

struct SimdField {
    std::string_view key;
    simdjson::dom::element value;
};
using SimdFields = std::vector<SimdField>;

// A value of the document. Its own type, not simdjson's element, so that a look-up missing here
// can never be answered by the value tree's through an implicit conversion. An object may carry
// its members gathered into a list (with_fields), which its look-ups then search.
class SimdValue {
public:
    explicit SimdValue(simdjson::dom::element element, SimdFields const* fields = nullptr)
        : m_element(element)
        , m_fields(fields)
    {
    }

    simdjson::dom::element element() const { return m_element; }
    SimdFields const* fields() const { return m_fields; }
    bool is_array() const { return m_element.is_array(); }

private:
    simdjson::dom::element m_element;
    SimdFields const* m_fields { nullptr };
};

// `value` carrying its members gathered into `fields` when it is an object, so that many look-ups
// in one record search a short list rather than the document. `fields` must outlive the value.
SimdValue with_fields(SimdValue value, SimdFields& fields);

// The elements of an array, each as a SimdValue.
class SimdElements {
public:
    class Iterator {
    public:
        explicit Iterator(simdjson::dom::array::iterator at)
            : m_at(at)
        {
        }
        SimdValue operator*() const { return SimdValue(*m_at); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(Iterator const& other) const { return m_at != other.m_at; }

    private:
        simdjson::dom::array::iterator m_at;
    };

    explicit SimdElements(simdjson::dom::array array)
        : m_array(array)
    {
    }
    std::size_t size() const { return m_array.size(); }
    Iterator begin() const { return Iterator(m_array.begin()); }
    Iterator end() const { return Iterator(m_array.end()); }

private:
    simdjson::dom::array m_array;
};

std::optional<SimdValue> json_find(SimdValue value, std::string_view key);
std::optional<std::string> json_get_string(SimdValue value, std::string_view key);
std::optional<std::string> json_get_non_empty_string(SimdValue value, std::string_view key);
std::optional<std::int64_t> json_integer_value(SimdValue value);
std::optional<double> json_number_value(SimdValue value);
std::optional<double> json_get_number(SimdValue value, std::string_view key);
std::optional<std::string> json_first_non_empty_string(SimdValue value, std::initializer_list<std::string_view> keys);
std::optional<std::string> json_first_string(SimdValue value, std::initializer_list<std::string_view> keys);
std::optional<double> json_first_number(SimdValue value, std::initializer_list<std::string_view> keys);

// The elements of an array (which `value` must be), to go through with a range for.
SimdElements json_elements(SimdValue value);

// The same two for the value tree, so that one reader template takes either kind: the tree's
// look-ups need nothing gathered, and an array is its own range.
inline Json const& with_fields(Json const& value, SimdFields&)
{
    return value;
}
inline Json const& json_elements(Json const& value)
{
    return value;
}

// The value itself when it is an array, else its member `key` when that is an array; none when
// neither is.
inline Json const* json_array_or_member(Json const& value, std::string_view key)
{
    Json const* list = value.is_array() ? &value : json_find(value, key);
    return list && list->is_array() ? list : nullptr;
}
inline std::optional<SimdValue> json_array_or_member(SimdValue value, std::string_view key)
{
    auto list = value.is_array() ? std::optional<SimdValue>(value) : json_find(value, key);
    return list && list->is_array() ? list : std::nullopt;
}

// The record `read` gives (as an optional) for each element of the array `list`, each object's
// members gathered first; `skipped` is called for each element it gives none for.
template<typename List, typename Read, typename Skipped>
auto json_read_elements(List const& list, Read const& read, Skipped const& skipped)
{
    SimdFields fields;
    auto const elements = json_elements(list);
    std::vector<typename decltype(read(with_fields(*elements.begin(), fields)))::value_type> records;
    records.reserve(elements.size());
    for (auto const& element : elements) {
        if (auto record = read(with_fields(element, fields)))
            records.push_back(std::move(*record));
        else
            skipped();
    }
    return records;
}

// What `read` (called with a SimdValue or a Json) gives for the answer `text`: read from
// simdjson's document where it reads alike, else from the value tree, or the tree reader's error.
template<typename Read>
auto read_json_answer(std::string_view text, Read const& read)
    -> tl::expected<decltype(read(std::declval<Json const&>())), JsonError>
{
    if (auto const document = detail::simd_document(text))
        return read(SimdValue(*document));
    auto value = json_read(text);
    if (!value)
        return tl::unexpected(std::move(value).error());
    return read(*value);
}

} // namespace kovex::core
