// The time-and-sales row type inside the kit's table state: the tape's columns, its cells, the
// row tints and the empty body.
#pragma once

#include <kovex/features/time_and_sales/tape_rows.h>
#include <kovex/kit/table/table_model.h>
#include <kovex/storage/prefs/prefs_enums.h>

#include <gui/app.h>

#include <optional>
#include <vector>

namespace kovex::features::time_and_sales {

using TapeColumn = storage::TapeColumn;

// The visible columns of a stored list, in stored order.
std::vector<TapeColumn> visible_tape_columns(storage::TapeColumnList const& list);

class TimeSalesTable : public kit::TableRows {
public:
    explicit TimeSalesTable(gui::App& app);

    std::vector<TapeRow> rows;
    std::vector<TapeColumn> columns;
    std::optional<std::size_t> selected;

    std::size_t column_count() const override { return columns.size(); }
    kit::ColumnDef column_def(std::size_t index) const override;
    std::size_t row_count() const override { return rows.size(); }

    gui::AnyElement render_cell(std::size_t row, std::size_t column, gui::Window& window, gui::App& app) override;
    gui::AnyElement render_empty(gui::Window& window, gui::App& app) override;
    std::optional<gui::Hsla> row_tint(std::size_t row) const override;
    bool row_selected(std::size_t row) const override { return selected && *selected == row; }
    // The row's cells as `render_cell` draws them, each a line of text.
    std::optional<std::vector<kit::TableTextCell>> text_row(std::size_t row, gui::App& app) override;

private:
    gui::App* m_app;
};

} // namespace kovex::features::time_and_sales
