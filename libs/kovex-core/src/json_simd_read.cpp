// simdjson's validated document checked for what it does not refuse (repeated keys, depth), and
// the value tree built from it, each container given its final size at once and each object's
// keys checked for repeats through a small hash table.
#include "json_simd_read.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kovex::core::detail {

namespace {

namespace dom = simdjson::dom;

// Each thread keeps its parser, whose buffers grow to the longest text read so far, so that
// they are not made again (and their pages not touched anew) for every text. A thread that
// reads a text this short while its parser holds more starts a new one, so that the buffers
// of a long text are kept only until the thread's next short one.
constexpr std::size_t short_text = std::size_t { 1 } << 20;

dom::parser& thread_parser(std::size_t text_size)
{
    thread_local std::unique_ptr<dom::parser> kept;
    if (!kept || (text_size <= short_text && kept->capacity() > short_text))
        kept = std::make_unique<dom::parser>();
    return *kept;
}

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

// Every byte of a key, eight at a time, mixed by multiplying.
std::size_t key_hash(std::string_view key)
{
    constexpr std::uint64_t factor = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = key.size() * factor;
    auto const* at = key.data();
    auto left = key.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, at, 8);
        hash = ((hash << 5 | hash >> 59) ^ chunk) * factor;
    }
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < left; ++i)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    hash = ((hash << 5 | hash >> 59) ^ tail) * factor;
    return static_cast<std::size_t>(hash >> 32);
}

class KeyIndex {
public:
    static constexpr std::size_t compared = 8;

    struct Scope {
        std::size_t start { 0 };
        std::size_t mask { 0 }; // 0: the keys are compared
    };

    Scope open(std::size_t size)
    {
        Scope scope { m_table.size(), 0 };
        if (size > compared) {
            std::size_t table_size = 16;
            while (table_size < 2 * size)
                table_size *= 2;
            scope.mask = table_size - 1;
            m_table.resize(scope.start + table_size, 0);
        }
        return scope;
    }

    void close(Scope scope) { m_table.resize(scope.start); }

    // Takes `key`, the key of member `index`, false when an earlier member has it; `key_of`
    // gives an earlier member's key. Also false after a long run of taken slots, which keys made
    // to collide could otherwise lengthen without end: the text then goes the slower way.
    template<typename KeyOf>
    bool add(Scope scope, std::string_view key, std::size_t index, KeyOf const& key_of)
    {
        if (scope.mask == 0) {
            for (std::size_t earlier = 0; earlier < index; ++earlier) {
                if (key_of(earlier) == key)
                    return false;
            }
            return true;
        }
        constexpr std::size_t longest_run = 64;
        auto slot = key_hash(key) & scope.mask;
        for (std::size_t run = 0; run < longest_run; ++run, slot = (slot + 1) & scope.mask) {
            auto& entry = m_table[scope.start + slot];
            if (entry == 0) {
                entry = static_cast<std::uint32_t>(index + 1);
                return true;
            }
            if (key_of(entry - 1) == key)
                return false;
        }
        return false;
    }

private:
    // Member index + 1, 0 where free.
    std::vector<std::uint32_t> m_table;
};

// Nesting within the limit and no key given twice.
class DocumentCheck {
public:
    bool reads_alike(dom::element element, std::size_t depth)
    {
        switch (element.type()) {
        case dom::element_type::ARRAY: {
            if (depth + 1 > json_max_nesting)
                return false;
            dom::array const array = element.get_array().value_unsafe();
            for (auto item : array) {
                if (!reads_alike(item, depth + 1))
                    return false;
            }
            return true;
        }
        case dom::element_type::OBJECT: return object_reads_alike(element.get_object().value_unsafe(), depth + 1);
        default: return true;
        }
    }

private:
    bool object_reads_alike(dom::object object, std::size_t depth)
    {
        if (depth > json_max_nesting)
            return false;
        auto const scope = m_index.open(object.size());
        // The keys of the open objects, one after another.
        auto const keys_start = m_keys.size();
        auto const key_of = [&](std::size_t earlier) { return m_keys[keys_start + earlier]; };
        bool alike = true;
        for (auto field : object) {
            if (!m_index.add(scope, field.key, m_keys.size() - keys_start, key_of)) {
                alike = false;
                break;
            }
            m_keys.push_back(field.key);
            if (!reads_alike(field.value, depth)) {
                alike = false;
                break;
            }
        }
        m_keys.resize(keys_start);
        m_index.close(scope);
        return alike;
    }

    KeyIndex m_index;
    std::vector<std::string_view> m_keys;
};

class TreeBuilder {
public:
    // False when the tree cannot be built here: too deep, or a key given twice.
    bool build(dom::element element, Json& out, std::size_t depth)
    {
        switch (element.type()) {
        case dom::element_type::OBJECT: return build_object(element.get_object().value_unsafe(), out, depth + 1);
        case dom::element_type::ARRAY: return build_array(element.get_array().value_unsafe(), out, depth + 1);
        default: out = scalar(element); return true;
        }
    }

private:
    static bool is_container(dom::element element)
    {
        auto const type = element.type();
        return type == dom::element_type::OBJECT || type == dom::element_type::ARRAY;
    }

    // A value that is neither an array nor an object.
    static Json scalar(dom::element element)
    {
        switch (element.type()) {
        case dom::element_type::STRING: return Json(std::string(element.get_string().value_unsafe()));
        case dom::element_type::INT64: {
            // As the event reader does: a number without a minus sign is unsigned.
            auto const value = element.get_int64().value_unsafe();
            if (value >= 0)
                return Json(static_cast<Json::number_unsigned_t>(value));
            return Json(static_cast<Json::number_integer_t>(value));
        }
        case dom::element_type::UINT64:
            return Json(static_cast<Json::number_unsigned_t>(element.get_uint64().value_unsafe()));
        case dom::element_type::DOUBLE: return Json(element.get_double().value_unsafe());
        case dom::element_type::BOOL: return Json(element.get_bool().value_unsafe());
        default: return Json(nullptr);
        }
    }

    bool build_array(dom::array array, Json& out, std::size_t depth)
    {
        if (depth > json_max_nesting)
            return false;
        out = Json::array();
        auto& elements = out.get_ref<Json::array_t&>();
        elements.reserve(array.size());
        for (auto element : array) {
            if (!is_container(element))
                elements.push_back(scalar(element));
            else if (!build(element, elements.emplace_back(), depth))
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
        members.reserve(object.size());
        auto const scope = m_index.open(object.size());
        auto const key_of = [&](std::size_t earlier) -> std::string_view { return members[earlier].first; };
        bool built = true;
        for (auto field : object) {
            if (!m_index.add(scope, field.key, members.size(), key_of)) {
                built = false;
                break;
            }
            if (!is_container(field.value)) {
                members.emplace_back(std::string(field.key), scalar(field.value));
                continue;
            }
            auto& member = members.emplace_back(std::string(field.key), Json());
            if (!build(field.value, member.second, depth)) {
                built = false;
                break;
            }
        }
        m_index.close(scope);
        return built;
    }

    KeyIndex m_index;
};

// simdjson's document of the text, or nothing where it refuses the text or the text holds a NUL.
std::optional<dom::element> parsed(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto const document = thread_parser(text.size()).parse(text.data(), text.size());
    if (document.error())
        return std::nullopt;
    return document.value_unsafe();
}

} // namespace

std::optional<dom::element> simd_document(std::string_view text)
{
    auto root = parsed(text);
    if (!root || !DocumentCheck().reads_alike(*root, 0))
        return std::nullopt;
    return root;
}

std::optional<Json> json_read_simd(std::string_view text)
{
    if (may_hold_negative_zero(text))
        return std::nullopt;
    auto const root = parsed(text);
    if (!root)
        return std::nullopt;
    Json tree;
    if (!TreeBuilder().build(*root, tree, 0))
        return std::nullopt;
    return tree;
}

} // namespace kovex::core::detail
