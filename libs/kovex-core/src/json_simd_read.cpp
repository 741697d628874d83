// The value tree built from simdjson's validated document, each container given its final size
// at once and each object's keys checked for repeats through a small hash table.
#include "json_simd_read.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kovex::core::detail {

namespace {

namespace dom = simdjson::dom;

// A parser kept by each thread for texts up to this size, so that its buffers are not made
// again for every answer; a longer text gets a parser of its own, freed once read, so that a
// thread never keeps the buffers of its longest text.
constexpr std::size_t kept_parser_capacity = std::size_t { 4 } << 20;

// True where "-0" stands as a whole number (not followed by a fraction, an exponent or more
// digits): the event reader gives it a type of its own, which simdjson's document does not
// keep. Also true for such bytes inside a string, which only sends the text the slower way.
bool may_hold_negative_zero(std::string_view text)
{
    auto const* at = text.data();
    auto const* const end = at + text.size();
    while (at < end) {
        auto const* minus = static_cast<char const*>(std::memchr(at, '-', static_cast<std::size_t>(end - at)));
        if (!minus || end - minus < 2)
            return false;
        at = minus + 1;
        if (*at != '0')
            continue;
        if (at + 1 == end)
            return true;
        char const next = at[1];
        if ((next < '0' || next > '9') && next != '.' && next != 'e' && next != 'E')
            return true;
    }
    return false;
}

// FNV-1a: keys are short, and only their spread over a small table matters.
std::uint32_t key_hash(std::string_view key)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : key)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

class TreeBuilder {
public:
    // False when the tree cannot be built here: too deep, or a key given twice.
    bool build(dom::element element, Json& out, std::size_t depth)
    {
        switch (element.type()) {
        case dom::element_type::OBJECT:
            return build_object(element.get_object().value_unsafe(), out, depth + 1);
        case dom::element_type::ARRAY:
            return build_array(element.get_array().value_unsafe(), out, depth + 1);
        case dom::element_type::STRING:
            out = std::string(element.get_string().value_unsafe());
            return true;
        case dom::element_type::INT64: {
            // As the event reader does: a number without a minus sign is unsigned.
            auto const value = element.get_int64().value_unsafe();
            if (value >= 0)
                out = static_cast<Json::number_unsigned_t>(value);
            else
                out = static_cast<Json::number_integer_t>(value);
            return true;
        }
        case dom::element_type::UINT64:
            out = static_cast<Json::number_unsigned_t>(element.get_uint64().value_unsafe());
            return true;
        case dom::element_type::DOUBLE:
            out = element.get_double().value_unsafe();
            return true;
        case dom::element_type::BOOL:
            out = element.get_bool().value_unsafe();
            return true;
        case dom::element_type::NULL_VALUE:
            out = nullptr;
            return true;
        }
        return false;
    }

private:
    bool build_array(dom::array array, Json& out, std::size_t depth)
    {
        if (depth > json_max_nesting)
            return false;
        out = Json::array();
        auto& elements = out.get_ref<Json::array_t&>();
        elements.reserve(array.size());
        for (auto element : array) {
            if (!build(element, elements.emplace_back(), depth))
                return false;
        }
        return true;
    }

    bool build_object(dom::object object, Json& out, std::size_t depth)
    {
        if (depth > json_max_nesting)
            return false;
        out = Json::object();
        auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        auto const size = object.size();
        members.reserve(size);
        // A few keys are compared with each other; more go through a table of their hashes.
        constexpr std::size_t compared = 8;
        std::size_t table_mask = 0;
        std::size_t table_start = m_table.size();
        if (size > compared) {
            std::size_t table_size = 16;
            while (table_size < 2 * size)
                table_size *= 2;
            table_mask = table_size - 1;
            m_table.resize(table_start + table_size, 0);
        }
        bool built = true;
        for (auto field : object) {
            if (!remember(members, field.key, table_start, table_mask)) {
                built = false;
                break;
            }
            auto& member = members.emplace_back(std::string(field.key), Json());
            if (!build(field.value, member.second, depth)) {
                built = false;
                break;
            }
        }
        m_table.resize(table_start);
        return built;
    }

    // Takes `key` as the next member's, false when an earlier member has it.
    bool remember(Json::object_t::Container const& members, std::string_view key, std::size_t table_start,
        std::size_t table_mask)
    {
        if (table_mask == 0) {
            for (auto const& member : members) {
                if (member.first == key)
                    return false;
            }
            return true;
        }
        auto slot = key_hash(key) & table_mask;
        for (;; slot = (slot + 1) & table_mask) {
            auto& entry = m_table[table_start + slot];
            if (entry == 0) {
                entry = static_cast<std::uint32_t>(members.size() + 1);
                return true;
            }
            if (members[entry - 1].first == key)
                return false;
        }
    }

    // The open objects' hash tables, one after another: each holds member index + 1, 0 when free.
    std::vector<std::uint32_t> m_table;
};

} // namespace

std::optional<Json> json_read_simd(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos || may_hold_negative_zero(text))
        return std::nullopt;
    thread_local std::unique_ptr<dom::parser> kept;
    std::unique_ptr<dom::parser> own;
    dom::parser* parser = nullptr;
    if (text.size() <= kept_parser_capacity) {
        if (!kept)
            kept = std::make_unique<dom::parser>();
        parser = kept.get();
    } else {
        own = std::make_unique<dom::parser>();
        parser = own.get();
    }
    auto const document = parser->parse(text.data(), text.size());
    if (document.error())
        return std::nullopt;
    Json root;
    TreeBuilder builder;
    if (!builder.build(document.value_unsafe(), root, 0))
        return std::nullopt;
    return root;
}

} // namespace kovex::core::detail
