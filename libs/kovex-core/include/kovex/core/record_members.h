// A record described once: a table of its members (wire key, the member, and the codec that
// reads, writes and compares it), from which a record's keys, reader, writer and equality follow,
// so that a member can never be read but not written, or written but not compared.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kovex::core {

// One member: `key` on the wire, `field` in the record, `codec` for its value. What a codec
// offers is up to the library that walks the table (a reader of stored records, a writer of
// request bodies); equality uses the codec's `equal(a, b)` when it has one, else `==`.
template<typename Record, typename T, typename Codec>
struct Member {
    using record_type = Record;
    using value_type = T;

    std::string_view key;
    T Record::*field;
    Codec codec;

    T& of(Record& record) const { return record.*field; }
    T const& of(Record const& record) const { return record.*field; }
};

struct NoCodec { };

template<typename Record, typename T, typename Codec = NoCodec>
constexpr Member<Record, T, Codec> member(std::string_view key, T Record::*field, Codec codec = {})
{
    return { key, field, std::move(codec) };
}

namespace detail {

template<typename Codec, typename T>
using equal_result_t = decltype(std::declval<Codec const&>().equal(std::declval<T const&>(), std::declval<T const&>()));

template<typename Codec, typename T, typename = void>
inline constexpr bool compares_values = false;
template<typename Codec, typename T>
inline constexpr bool compares_values<Codec, T, std::void_t<equal_result_t<Codec, T>>> = true;

// Reached only when a table names one key twice, which would write that key twice: in a
// constant expression it stops the build, at run time the program.
[[noreturn]] void repeated_member_key(std::string_view key);

} // namespace detail

template<typename Codec, typename T>
concept ComparesValues = detail::compares_values<Codec, T>;

// The members in declared order, which is also the written order.
template<typename... Members>
class MemberTable {
public:
    static constexpr std::size_t size = sizeof...(Members);

    constexpr explicit MemberTable(Members... members)
        : m_members(std::move(members)...)
    {
        auto const all = keys();
        for (std::size_t i = 0; i < size; ++i)
            for (std::size_t j = i + 1; j < size; ++j)
                if (all[i] == all[j])
                    detail::repeated_member_key(all[i]);
    }

    constexpr std::array<std::string_view, size> keys() const
    {
        return std::apply(
            [](auto const&... member) { return std::array<std::string_view, size> { member.key... }; }, m_members);
    }

    // Calls `fn(member)` for every member in order.
    template<typename F>
    constexpr void for_each(F&& fn) const
    {
        std::apply([&](auto const&... member) { (fn(member), ...); }, m_members);
    }

    // Calls `fn(member)`, which returns a tl::expected<void, E>, for the members in order and
    // stops at the first failure, which it returns.
    template<typename F>
    auto try_each(F&& fn) const
    {
        using Outcome = decltype(fn(std::get<0>(m_members)));
        Outcome outcome {};
        std::apply([&](auto const&... member) { (void)((outcome = fn(member), bool(outcome)) && ...); }, m_members);
        return outcome;
    }

    // The members themselves, for joining tables (join_members).
    constexpr std::tuple<Members...> const& members() const { return m_members; }

    // Every member equal by its codec's comparison (or ==).
    template<typename Record>
    bool equal(Record const& left, Record const& right) const
    {
        return std::apply(
            [&](auto const&... member) { return (members_equal(member, left, right) && ...); }, m_members);
    }

private:
    template<typename Member, typename Record>
    static bool members_equal(Member const& member, Record const& left, Record const& right)
    {
        using Value = typename Member::value_type;
        if constexpr (ComparesValues<decltype(member.codec), Value>)
            return member.codec.equal(member.of(left), member.of(right));
        else
            return member.of(left) == member.of(right);
    }

    std::tuple<Members...> m_members;
};

// One table of the members of `tables` in order, for records that share a part of their
// description (a common sub-record or the same keys in several records).
template<typename... Tables>
constexpr auto join_members(Tables const&... tables)
{
    return std::apply(
        [](auto const&... members) { return MemberTable<std::decay_t<decltype(members)>...>(members...); },
        std::tuple_cat(tables.members()...));
}

} // namespace kovex::core
