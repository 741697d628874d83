// Stored records described once: the members of a record in one kovex-core member table (key,
// member, codec), from which the record's keys, its reader, its written form and its equality
// follow, so that no member can be read but not written, or written but not compared.
#pragma once

#include <kovex/core/json.h>
#include <kovex/core/record_members.h>
#include <kovex/storage/codec.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kovex::storage {

// What lenient members dropped so that the rest of a record could be kept: each item with the
// error that made it unreadable, its path leading from the record read to the item.
using DroppedItems = std::vector<ReadError>;

// Puts `segment` in front of the paths of the items dropped since `first`.
void prefix_dropped(DroppedItems& dropped, std::size_t first, std::string_view segment);

// Whether a member that holds nothing (false, an empty list or map, an absent value) is written.
enum class WhenEmpty : std::uint8_t { Written, LeftOut };

// A float member that is NaN or infinite cannot be written (JSON has none): it is left out, or
// the record's default value of the member is written instead, so the file stays readable.
enum class WhenNotFinite : std::uint8_t { LeftOut, WritesDefault };

// The nearest 32-bit value of a number; beyond the largest float it is the largest float.
ReadResult<float> read_float32(Node node);

// A 32-bit float as the generic value of its shortest decimal text, so 1.1f is written "1.1".
Value float32_value(float value);

// ---- Member codecs ---------------------------------------------------------------------------
// A codec reads a member's value with `read(Node)` (a lenient member's with
// `read_with_drops(Node, DroppedItems&)`, which drops the items it cannot read) and writes it
// with `write(value)` as an optional Value: none leaves the member out. Where `==` is not the
// comparison it has `equal(a, b)`; a required member's codec has `required = true`.

struct BoolCodec {
    WhenEmpty when_false { WhenEmpty::Written };

    ReadResult<bool> read(Node node) const { return read_bool(node); }
    std::optional<Value> write(bool value) const
    {
        if (!value && when_false == WhenEmpty::LeftOut)
            return std::nullopt;
        return Value(value);
    }
};

// true or false, always written.
inline constexpr BoolCodec stored_bool {};
// true or false, written only when true.
inline constexpr BoolCodec stored_flag { WhenEmpty::LeftOut };

struct TextCodec {
    ReadResult<std::string> read(Node node) const { return read_text(node); }
    std::optional<Value> write(std::string const& value) const { return Value(value); }
};

inline constexpr TextCodec stored_text {};

template<std::integral T>
struct IntegerCodec {
    ReadResult<T> read(Node node) const { return read_integer<T>(node); }
    std::optional<Value> write(T value) const
    {
        if constexpr (std::is_signed_v<T>)
            return Value(static_cast<std::int64_t>(value));
        else
            return Value(static_cast<std::uint64_t>(value));
    }
};

// A JSON integer in the range of T.
template<std::integral T>
inline constexpr IntegerCodec<T> stored_integer {};

template<std::floating_point T>
struct FloatCodec {
    WhenNotFinite when_not_finite { WhenNotFinite::LeftOut };

    ReadResult<T> read(Node node) const
    {
        if constexpr (std::is_same_v<T, float>)
            return read_float32(node);
        else
            return read_float(node);
    }
    std::optional<Value> write(T value) const
    {
        if (!std::isfinite(value))
            return std::nullopt;
        if constexpr (std::is_same_v<T, float>)
            return float32_value(value);
        else
            return float_value(value);
    }
};

// Any JSON number; a value that is not finite is left out.
inline constexpr FloatCodec<double> stored_float {};
inline constexpr FloatCodec<float> stored_float32 {};
// Any JSON number; a value that is not finite writes the member's default.
inline constexpr FloatCodec<double> stored_finite_float { WhenNotFinite::WritesDefault };
inline constexpr FloatCodec<float> stored_finite_float32 { WhenNotFinite::WritesDefault };

// Any JSON value, null included, kept as it is.
struct GenericCodec {
    ReadResult<Value> read(Node node) const { return read_value(node); }
    std::optional<Value> write(Value const& value) const { return value; }
};

inline constexpr GenericCodec stored_value {};

// A member read and written by functions of its own (a sub-record's reader and writer).
template<typename T>
struct ViaCodec {
    ReadResult<T> (*reader)(Node);
    Value (*writer)(T const&);

    ReadResult<T> read(Node node) const { return reader(node); }
    std::optional<Value> write(T const& value) const { return writer(value); }
};

// The same with a comparison of its own (a record without ==, or with NaN members).
template<typename T>
struct ComparingViaCodec : ViaCodec<T> {
    bool (*comparer)(T const&, T const&);

    bool equal(T const& left, T const& right) const { return comparer(left, right); }
};

template<typename T>
constexpr ViaCodec<T> via(ReadResult<T> (*read)(Node), Value (*write)(T const&))
{
    return { read, write };
}

template<typename T>
constexpr ComparingViaCodec<T> via(
    ReadResult<T> (*read)(Node), Value (*write)(T const&), bool (*equal)(T const&, T const&))
{
    return { { read, write }, equal };
}

namespace detail {

template<typename Codec, typename T>
bool values_equal(Codec const& codec, T const& left, T const& right)
{
    if constexpr (core::ComparesValues<Codec, T>)
        return codec.equal(left, right);
    else
        return left == right;
}

template<typename Items>
bool left_out(Items const& items, WhenEmpty when_empty)
{
    return items.empty() && when_empty == WhenEmpty::LeftOut;
}

// The elements as the codec writes them, in order, as an array.
template<typename Codec, typename Items>
Value written_array(Codec const& element, Items const& items)
{
    auto list = Value::array();
    for (auto const& item : items)
        list.push_back(element.write(item).value_or(Value(nullptr)));
    return list;
}

} // namespace detail

// A member that must be given: missing, it fails the read with the missing-key error (the
// wrong-length error in the array form).
template<typename Codec>
struct RequiredCodec : Codec {
    static constexpr bool required = true;
};

template<typename Codec>
constexpr RequiredCodec<Codec> required(Codec codec)
{
    return { std::move(codec) };
}

template<typename Codec>
struct OptionalCodec {
    Codec value_codec;
    WhenEmpty when_absent { WhenEmpty::LeftOut };

    auto read(Node node) const
    {
        return read_nullable(node, [this](Node value) { return value_codec.read(value); });
    }
    template<typename T>
    std::optional<Value> write(std::optional<T> const& value) const
    {
        if (!value)
            return when_absent == WhenEmpty::Written ? std::optional(Value(nullptr)) : std::nullopt;
        return value_codec.write(*value);
    }
    template<typename T>
    bool equal(std::optional<T> const& left, std::optional<T> const& right) const
    {
        if (!left || !right)
            return !left && !right;
        return detail::values_equal(value_codec, *left, *right);
    }
};

// Null or missing is absent; an absent value is left out, or written as null.
template<typename Codec>
constexpr OptionalCodec<Codec> optional_of(Codec codec, WhenEmpty when_absent = WhenEmpty::LeftOut)
{
    return { std::move(codec), when_absent };
}

// A JSON array of any length, one unreadable element failing the whole list.
template<typename Codec>
struct ListCodec {
    Codec element;
    WhenEmpty when_empty { WhenEmpty::Written };

    auto read(Node node) const
    {
        return read_list(node, [this](Node item) { return element.read(item); });
    }
    template<typename T>
    std::optional<Value> write(std::vector<T> const& items) const
    {
        if (detail::left_out(items, when_empty))
            return std::nullopt;
        return detail::written_array(element, items);
    }
    template<typename T>
    bool equal(std::vector<T> const& left, std::vector<T> const& right) const
    {
        if (left.size() != right.size())
            return false;
        for (std::size_t i = 0; i < left.size(); ++i)
            if (!detail::values_equal(element, left[i], right[i]))
                return false;
        return true;
    }
};

template<typename Codec>
constexpr ListCodec<Codec> list_of(Codec element, WhenEmpty when_empty = WhenEmpty::Written)
{
    return { std::move(element), when_empty };
}

// A JSON array of exactly N elements, always written.
template<std::size_t N, typename Codec>
struct FixedListCodec {
    Codec element;

    auto read(Node node) const
    {
        return read_fixed_list<N>(node, [this](Node item) { return element.read(item); });
    }
    template<typename T>
    std::optional<Value> write(std::array<T, N> const& items) const
    {
        return detail::written_array(element, items);
    }
};

template<std::size_t N, typename Codec>
constexpr FixedListCodec<N, Codec> fixed_list_of(Codec element)
{
    return { std::move(element) };
}

// A JSON object read as a map from text (a repeated key: the later value wins) or, for an
// unsigned integer K, from strict decimal integer keys; written in ascending key order.
template<typename K, typename Codec>
struct MapCodec {
    Codec element;
    WhenEmpty when_empty { WhenEmpty::Written };

    auto read(Node node) const
    {
        auto const read_element = [this](Node item) { return element.read(item); };
        if constexpr (std::is_same_v<K, std::string>)
            return read_text_map(node, read_element);
        else
            return read_integer_map<K>(node, read_element);
    }
    template<typename T>
    std::optional<Value> write(std::map<K, T> const& items) const
    {
        if (detail::left_out(items, when_empty))
            return std::nullopt;
        auto object = Value::object();
        for (auto const& [key, item] : items) {
            auto written = element.write(item).value_or(Value(nullptr));
            if constexpr (std::is_same_v<K, std::string>)
                core::json_append_new_member(object, key, std::move(written));
            else
                core::json_append_new_member(object, std::to_string(key), std::move(written));
        }
        return object;
    }
};

template<typename Codec>
constexpr MapCodec<std::string, Codec> text_map_of(Codec element, WhenEmpty when_empty = WhenEmpty::Written)
{
    return { std::move(element), when_empty };
}

template<std::unsigned_integral K, typename Codec>
constexpr MapCodec<K, Codec> integer_map_of(Codec element, WhenEmpty when_empty = WhenEmpty::Written)
{
    return { std::move(element), when_empty };
}

// ---- Records ---------------------------------------------------------------------------------

namespace detail {

template<typename Codec>
concept RequiredMember = Codec::required;

// Only the float codecs can leave a value unwritten for want of a finite number.
template<typename Codec>
constexpr WhenNotFinite when_not_finite_of(Codec const& codec)
{
    if constexpr (std::is_base_of_v<FloatCodec<double>, Codec> || std::is_base_of_v<FloatCodec<float>, Codec>)
        return codec.when_not_finite;
    else
        return WhenNotFinite::LeftOut;
}

} // namespace detail

// Whether a codec's reader takes the sink of dropped items (a lenient member's does).
template<typename Codec>
concept ReadsWithDrops = std::is_invocable_v<decltype(&Codec::read_with_drops), Codec const&, Node, DroppedItems&>;

// Reads through `codec`, handing it `dropped` when it takes it.
template<typename Codec>
auto read_through(Codec const& codec, Node node, DroppedItems& dropped)
{
    if constexpr (ReadsWithDrops<Codec>)
        return codec.read_with_drops(node, dropped);
    else
        return codec.read(node);
}

// One stored record: the name its errors use, whether it also accepts the array of its member
// values, its member table in declared (written) order, the function that gives its default
// record, and optionally (`Unknown`, a `Value Record::*`) the member that keeps every other key
// of its object, written back after the known members.
template<typename Record, typename Table, auto Unknown = nullptr>
class StoredRecord {
public:
    constexpr StoredRecord(std::string_view name, ArrayForm array_form, Table members, Record (*defaults)() = nullptr)
        : m_name(name)
        , m_array_form(array_form)
        , m_members(std::move(members))
        , m_keys(m_members.keys())
        , m_defaults(defaults)
    {
    }

    std::string_view name() const { return m_name; }
    Table const& members() const { return m_members; }
    std::span<std::string_view const> keys() const { return m_keys; }
    bool is_key(std::string_view key) const
    {
        for (auto const known : m_keys)
            if (known == key)
                return true;
        return false;
    }
    Record default_record() const { return m_defaults ? m_defaults() : Record {}; }

    // The record read from `node`: its members in the order of the text (of the array in the
    // array form), every member not given at its default, then the required members checked in
    // declared order. What lenient members drop goes to `dropped`.
    ReadResult<Record> read(Node node, DroppedItems& dropped) const
    {
        auto reader = KX_TRY(RecordReader::open(node, m_name, m_keys, m_array_form));
        auto record = default_record();
        KX_TRY(read_members(reader, record, dropped));
        if constexpr (keeps_unknown)
            record.*Unknown = reader.unknown_members();
        return record;
    }
    ReadResult<Record> read(Node node) const
    {
        DroppedItems dropped;
        return read(node, dropped);
    }

    // Reads the members of an opened reader into `record` (which holds the defaults).
    ReadResult<void> read_members(RecordReader const& reader, Record& record, DroppedItems& dropped) const
    {
        if (reader.is_array_form()) {
            KX_TRY(m_members.try_each([&](auto const& member) -> ReadResult<void> {
                auto const node = reader.find(member.key);
                if (!node)
                    return {};
                return read_member(member, *node, record, dropped);
            }));
        } else {
            auto const object = reader.node();
            for (std::size_t i = 0; i < object.size(); ++i)
                KX_TRY(read_member_value(object.key(i), object.member(i), record, dropped));
        }
        return m_members.try_each([&](auto const& member) -> ReadResult<void> {
            if constexpr (detail::RequiredMember<std::decay_t<decltype(member.codec)>>)
                KX_TRY(reader.required(member.key));
            return {};
        });
    }

    // Reads the member under `key` from its value `node` into `record`, as a record holding only
    // that member would; a key that is none of the record's reads as nothing.
    ReadResult<void> read_member_value(std::string_view key, Node node, Record& record, DroppedItems& dropped) const
    {
        ReadResult<void> outcome;
        m_members.for_each([&](auto const& member) {
            if (member.key == key)
                outcome = read_member(member, node, record, dropped);
        });
        return outcome;
    }

    // The written form: the members in declared order, each as its codec writes it (or left
    // out), then the kept members whose keys are none of the record's.
    Value value(Record const& record) const
    {
        auto object = Value::object();
        write_members(record, object);
        if constexpr (keeps_unknown) {
            if ((record.*Unknown).is_object())
                for (auto const& [key, member] : (record.*Unknown).items())
                    // A kept member under a known key would replace that member, or be written
                    // twice and make the file unreadable.
                    if (!is_key(key))
                        core::json_append_new_member(object, key, member);
        }
        return object;
    }

    // Appends the written members to `object`, which holds none of their keys.
    void write_members(Record const& record, Value& object) const
    {
        std::optional<Record> defaults;
        m_members.for_each([&](auto const& member) {
            auto written = member.codec.write(member.of(record));
            if (!written && detail::when_not_finite_of(member.codec) == WhenNotFinite::WritesDefault) {
                if (!defaults)
                    defaults = default_record();
                written = member.codec.write(member.of(*defaults));
            }
            if (written)
                core::json_append_new_member(object, std::string(member.key), std::move(*written));
        });
    }

    // Every member equal by its codec (NaN never equal); the kept members are not compared.
    bool equal(Record const& left, Record const& right) const { return m_members.equal(left, right); }

private:
    static constexpr bool keeps_unknown = !std::is_null_pointer_v<decltype(Unknown)>;

    template<typename Member>
    static ReadResult<void> read_member(Member const& member, Node node, Record& record, DroppedItems& dropped)
    {
        auto const first = dropped.size();
        auto value = read_through(member.codec, node, dropped);
        if (!value)
            return read_failure(with_path_segment(std::move(value).error(), member.key));
        prefix_dropped(dropped, first, member.key);
        member.of(record) = std::move(*value);
        return {};
    }

    std::string_view m_name;
    ArrayForm m_array_form;
    Table m_members;
    std::array<std::string_view, Table::size> m_keys;
    Record (*m_defaults)();
};

template<typename Record, auto Unknown = nullptr, typename Table>
constexpr StoredRecord<Record, Table, Unknown> stored_record(
    std::string_view name, ArrayForm array_form, Table members, Record (*defaults)() = nullptr)
{
    return { name, array_form, std::move(members), defaults };
}

// A member that is a record of its own, read, written and compared by its description.
template<typename Record, typename Table, auto Unknown>
struct RecordCodec {
    StoredRecord<Record, Table, Unknown> const* record;

    ReadResult<Record> read(Node node) const { return record->read(node); }
    std::optional<Value> write(Record const& value) const { return record->value(value); }
    bool equal(Record const& left, Record const& right) const { return record->equal(left, right); }
};

template<typename Record, typename Table, auto Unknown>
constexpr RecordCodec<Record, Table, Unknown> record_of(StoredRecord<Record, Table, Unknown> const& record)
{
    return { &record };
}

} // namespace kovex::storage
