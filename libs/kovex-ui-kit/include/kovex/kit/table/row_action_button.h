// One inline action of a hovered body row: a small pill at the row's end whose click tells the
// owning view which action was chosen on which row.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstdint>

namespace kovex::kit {

// The button of action `index` (its place in the row's list) of `row` of `rows`. Its click acts
// only on the row it was pressed on, while that row stands for what it did when drawn.
gui::AnyElement row_action_button(std::uint64_t row, std::uint64_t index, RowAction action, TableRows const& rows,
    gui::WeakEntity<TableState> const& state, gui::Window& window, gui::App& app);

} // namespace kovex::kit
