// The one way an enumeration meets text: a single name table per enumeration serves both
// directions (the name of a value, the value of a name), for wire texts and stored names alike.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kovex::core {

template<typename E>
struct EnumName {
    E value;
    std::string_view name;
};

template<typename E, std::size_t N>
using EnumNames = std::array<EnumName<E>, N>;

// The name of `value`, or an empty text when the table does not hold it.
template<typename E, std::size_t N>
constexpr std::string_view enum_name(E value, EnumNames<E, N> const& names)
{
    for (auto const& entry : names)
        if (entry.value == value)
            return entry.name;
    return {};
}

// The value named exactly `text` (case and blanks count), or nothing.
template<typename E, std::size_t N>
constexpr std::optional<E> enum_from_name(std::string_view text, EnumNames<E, N> const& names)
{
    for (auto const& entry : names)
        if (entry.name == text)
            return entry.value;
    return std::nullopt;
}

// The names alone, in table order (for messages that list them).
template<typename E, std::size_t N>
constexpr std::array<std::string_view, N> enum_name_texts(EnumNames<E, N> const& names)
{
    std::array<std::string_view, N> texts {};
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = names[i].name;
    return texts;
}

} // namespace kovex::core
