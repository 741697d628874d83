// One change of a column list made in the column chooser or in a table header, and its
// application to the owner's stored list. Generic over the list's entry type (a record with a
// `column` value and a `visible` flag); each list brings its own default for `Reset`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::kit {

namespace column_picker_event {
template<typename Column>
struct Toggle {
    Column column {};
    bool operator==(Toggle const&) const = default;
};
// List indices.
struct Move {
    std::size_t from { 0 };
    std::size_t to { 0 };
    bool operator==(Move const&) const = default;
};
// Column values; how an owner applies a column dragged in its table header.
template<typename Column>
struct MoveColumn {
    Column from {};
    Column to {};
    bool operator==(MoveColumn const&) const = default;
};
struct SetAll {
    bool visible { true };
    bool operator==(SetAll const&) const = default;
};
struct Reset {
    bool operator==(Reset const&) const = default;
};
} // namespace column_picker_event

template<typename Column>
using ColumnPickerEvent = std::variant<column_picker_event::Toggle<Column>, column_picker_event::Move,
    column_picker_event::MoveColumn<Column>, column_picker_event::SetAll, column_picker_event::Reset>;

// The column type of a list entry.
template<typename Pref>
using PrefColumn = decltype(Pref::column);

// Moves the entry at `from` to index `to` of the list without it, so that it ends up at `to`;
// nothing for equal or out-of-range indices.
template<typename Pref>
void move_column_entry(std::vector<Pref>& list, std::size_t from, std::size_t to)
{
    if (from == to || from >= list.size() || to >= list.size())
        return;
    auto entry = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
}

template<typename Pref>
void apply_column_picker_event(
    ColumnPickerEvent<PrefColumn<Pref>> const& event, std::vector<Pref>& list, std::vector<Pref> (*default_list)())
{
    using Column = PrefColumn<Pref>;
    auto const first_of = [&list](Column column) {
        return static_cast<std::size_t>(std::distance(list.begin(),
            std::find_if(list.begin(), list.end(), [column](Pref const& pref) { return pref.column == column; })));
    };
    if (auto const* toggle = std::get_if<column_picker_event::Toggle<Column>>(&event)) {
        if (auto const at = first_of(toggle->column); at < list.size())
            list[at].visible = !list[at].visible;
    } else if (auto const* move = std::get_if<column_picker_event::Move>(&event)) {
        move_column_entry(list, move->from, move->to);
    } else if (auto const* move_column = std::get_if<column_picker_event::MoveColumn<Column>>(&event)) {
        move_column_entry(list, first_of(move_column->from), first_of(move_column->to));
    } else if (auto const* set_all = std::get_if<column_picker_event::SetAll>(&event)) {
        for (auto& pref : list)
            pref.visible = set_all->visible;
    } else if (std::holds_alternative<column_picker_event::Reset>(event)) {
        list = default_list();
    }
}

} // namespace kovex::kit
