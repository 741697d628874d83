// The one way an enumeration meets text: a single name table per enumeration serves both
// directions (the name of a value, the value of a name), for wire texts and stored names alike.
#pragma once

#include <algorithm>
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

// ---- Columns of tables ------------------------------------------------------------------------
// A table's columns are listed once with their stored names and the titles the table shows.

// One column of a table: its value, its stored name and the title of its column.
template<typename Column>
struct ColumnName {
    Column column;
    std::string_view name;
    std::string_view title;
};

template<typename Column, std::size_t N>
using ColumnVocabulary = std::array<ColumnName<Column>, N>;

// The stored names of a vocabulary, as the name table of its enumeration.
template<typename Column, std::size_t N>
constexpr EnumNames<Column, N> column_names_of(ColumnVocabulary<Column, N> const& vocabulary)
{
    EnumNames<Column, N> names {};
    for (std::size_t i = 0; i < N; ++i)
        names[i] = { vocabulary[i].column, vocabulary[i].name };
    return names;
}

// The title of `column` ("Avg Fill", "Δ"); empty when the vocabulary does not hold it.
template<typename Column, std::size_t N>
constexpr std::string_view column_title(Column column, ColumnVocabulary<Column, N> const& vocabulary)
{
    auto const found = std::ranges::find(vocabulary, column, &ColumnName<Column>::column);
    return found == vocabulary.end() ? std::string_view() : found->title;
}

} // namespace kovex::core
