// The table's header: the row that holds the header cells, and one cell per display column with
// the column's title, its resize handle and its place in a column drag.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <cstddef>

namespace kovex::kit {

// The header row's container: full width, the density header height, the hover fill and a
// bottom border. The frame adds the header cells.
gui::Div header_row_box(gui::App& app);

// A small button of the header, centred content in the muted colour, lit while hovered; the
// caller sizes it and gives it its click.
gui::Div header_button_box(gui::ElementId id, gui::App& app);

// The header cell of one display column of the frame's layout.
gui::AnyElement table_header_cell(std::size_t display_index, TableLayout const& layout,
    gui::Entity<TableState> const& state, gui::Window& window, gui::App& app);

} // namespace kovex::kit
