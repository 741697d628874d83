// The two parts of one table row: the body part with the scrolling columns, which carries the
// row's action buttons while hovered, and the frozen part with the leading frozen columns. Both
// draw the same highlight, tint and divider and report the same row to the pointer listeners, so
// the row reads as one across the panes.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <cstdint>

namespace kovex::kit {

// The cell of display column `column` of `row`, framed and finished: the leading controls in
// column 0, measured when end-aligned, highlighted in column 0 when the row type wants it there.
gui::AnyElement assemble_row_cell(std::uint64_t row, std::size_t column, TableLayout const& layout, TableState& state,
    gui::WeakEntity<TableState> const& handle, gui::Window& window, gui::App& app);

// `right_hidden_width`: how much of the scrolling columns lies right of the visible part, where
// the action layer stops so that its buttons stay in view.
gui::AnyElement render_body_row(std::uint64_t row, TableLayout const& layout, float right_hidden_width,
    TableState& state, gui::WeakEntity<TableState> const& handle, gui::Window& window, gui::App& app);

gui::AnyElement render_frozen_row(std::uint64_t row, TableLayout const& layout, TableState& state,
    gui::WeakEntity<TableState> const& handle, gui::Window& window, gui::App& app);

} // namespace kovex::kit
