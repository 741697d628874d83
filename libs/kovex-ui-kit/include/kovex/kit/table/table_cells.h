// The frame every table cell is drawn in: exactly its column's width, the density's height and
// padding, the grid line, the font of numbers for end-aligned columns; the measuring of
// end-aligned content that widens a column to its widest value; and the finish that makes a
// cell clickable.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovex::kit {

// Where a measured cell records the width its content needs.
struct CellMeasurement {
    std::string key;
    std::shared_ptr<ContentWidths> widths;
    // The state that is notified when a width grows.
    gui::EntityId state;
    float scale { 1.0F };
};

// The measurement of a cell of `column`: an end-aligned column's widens it; a frozen column's the
// user has not resized sets how far it may give way. Other columns are not measured.
std::optional<CellMeasurement> cell_measurement(ColumnLayout const& column, TableState const& state, gui::EntityId id);

// A body or frozen cell: the leading controls, then the content.
gui::Div table_cell_frame(ColumnLayout const& column, std::vector<gui::AnyElement> leading, gui::AnyElement content,
    std::optional<CellMeasurement> measurement, gui::App& app);
// A totals cell: the item height, no grid line, no leading controls.
gui::Div table_cell_frame_plain(
    ColumnLayout const& column, gui::AnyElement content, std::optional<CellMeasurement> measurement, gui::App& app);

// The content at its natural single-line width, in a wrapper whose width is recorded once the
// content is laid out.
gui::AnyElement measured_content(gui::AnyElement content, CellMeasurement measurement);
// The content as it is, its width recorded once it is laid out (no layout node of its own).
gui::AnyElement content_width_probe(gui::AnyElement content, CellMeasurement measurement);
// Raises the column's stored width to what content of these bounds needs with the cell's padding
// and grid line; notifies the state only when it grew.
void record_content_width(CellMeasurement const& measurement, gui::Bounds bounds, gui::Window& window, gui::App& app);

// The cells of a body row drawn as one element from the row type's `text_row`, as the framed
// cells of the same texts would be drawn, end-aligned ones measured alike; none when the row
// type draws this row cell by cell or the table or row is one `text_row` is not asked of.
std::optional<gui::AnyElement> text_row_cells(std::uint64_t row, TableLayout const& layout, TableState& state,
    gui::WeakEntity<TableState> const& handle, gui::App& app);

// The framed cell as the row's child; one the row type makes clickable reports its clicks as
// `CellClicked`, those that act on the row it was pressed on while it stands for what it did.
gui::AnyElement data_table_cell(gui::Div&& framed, std::uint64_t row, std::uint64_t column, TableRows const& rows,
    gui::WeakEntity<TableState> const& state);

} // namespace kovex::kit
