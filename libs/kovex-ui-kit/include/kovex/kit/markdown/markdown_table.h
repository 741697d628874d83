// Markdown tables on screen: the column widths estimated from character counts, the rows that
// only hold a section title, one row of cells, and a whole table whose body is a virtual list.
#pragma once

#include <kovex/kit/markdown/markdown_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/uniform_list.h>
#include <gui/window.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::kit {

struct CellWidth {
    // Within 40 to 260 px.
    float width { 0 };
    // Before the clamp.
    float raw_width { 0 };
};

// A cell's width from its longest line (lines end at "\n" or "\r\n"): 7 px a character, 7.56
// for a bold header cell, and 16 px of padding.
CellWidth estimate_cell_width(std::string_view text, bool bold);

// One width per column in px, each at least 40: as many columns as the header or the longest
// row has cells. Section-title rows take no part.
std::vector<float> table_column_widths(
    std::span<MarkdownInline const> header, std::span<std::vector<MarkdownInline> const> rows);

// The title of a row whose only text is its first cell with a title between runs of at least
// two "-", "=" or "—" on each side ("== Europe =="); none for any other row.
std::optional<std::string> table_section_title(std::span<MarkdownInline const> cells);

// One row of a table with the id `table_id`: the header on `hover_bg` in bold, a section title
// across the whole row, or a body row of cell boxes (striped when odd). Each cell box is its
// column's width at least, grows in proportion to it, and holds the cell's text under the id
// "<table>-h-0-<column>" or "<table>-b-<row>-<column>".
gui::AnyElement markdown_table_row(std::string const& table_id, std::span<MarkdownInline const> cells,
    std::size_t row_index, bool is_header, std::span<float const> widths, std::span<TableAlign const> alignments,
    gui::Window& window, gui::App& app);

// A whole table filling its parent: the header row over a virtual list of the body rows (the
// caller's list state, whose items are the body rows), scrolling sideways as one.
gui::AnyElement markdown_table(std::string const& table_id, std::shared_ptr<std::vector<TableAlign> const> alignments,
    std::shared_ptr<std::vector<MarkdownInline> const> header,
    std::shared_ptr<std::vector<std::vector<MarkdownInline>> const> rows, gui::UniformListScrollHandle list_state,
    gui::Window& window, gui::App& app);

} // namespace kovex::kit
