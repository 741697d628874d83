// The positions table's row type inside the kit's table state: the rows, the totals, the
// cursor, the ticked contracts, the change marks and the folded groups, and the answers the
// data table asks of them (columns, cells, tints, leads, tick boxes, the empty state).
#pragma once

#include <kovex/app/stores/symbol_map.h>
#include <kovex/features/positions/positions_columns.h>
#include <kovex/features/positions/positions_rows.h>
#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/entity_id.h>
#include <gui/executor.h>
#include <gui/input.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovex::features::positions {

// A change mark shows while younger than this many whole milliseconds.
inline constexpr std::int64_t flash_visible_ms = 600;

class PositionsTable : public kit::TableRows {
public:
    explicit PositionsTable(gui::App& app);

    PositionsSummary summary;
    std::optional<PositionRowKey> cursor;
    std::vector<PositionColumn> columns; // the visible ones, in display order
    std::vector<PositionRow> rows;
    std::vector<std::string> ticked; // option symbols of one underlying, in ticking order, at most 4
    app::SymbolMap<gui::Instant> flash; // position symbol → when its quantity last changed
    std::set<std::string> collapsed_groups;
    bool any_tickable { false };
    bool has_groups { false };
    bool loading { true };
    bool focused { false };
    std::optional<std::string> load_error; // the failed load's text, shown with `retry`
    gui::ClickListener retry;
    gui::EntityId owner; // the positions view, named by the rows' symbol drags

    std::size_t column_count() const override { return columns.size() + 1; }
    kit::ColumnDef column_def(std::size_t index) const override;
    std::size_t row_count() const override { return rows.size(); }
    bool has_totals() const override { return true; }
    bool column_menu() const override { return true; }
    bool highlight_first_cell() const override { return true; }

    gui::AnyElement render_cell(std::size_t row, std::size_t column, gui::Window& window, gui::App& app) override;
    gui::AnyElement render_empty(gui::Window& window, gui::App& app) override;
    gui::AnyElement render_total_cell(std::size_t column, gui::Window& window, gui::App& app) override;
    std::optional<gui::Hsla> row_tint(std::size_t row) const override;
    kit::RowLead row_lead(std::size_t row) const override;
    std::optional<kit::RowSelectBox> row_select_box(std::size_t row) const override;
    bool cell_clickable(std::size_t row, std::size_t column) const override;
    // A group's underlying or a position's symbol: a tick or a Protect cell acts only on it.
    std::optional<std::string> row_identity(std::size_t row) const override;
    // A row drags its symbol (a group's, its underlying) to drop on another widget.
    void row_drag(std::size_t row, gui::Div& part) const override;

    // The row `find_cursor_row` finds: the first one with the cursor's key.
    std::optional<std::size_t> cursor_row() const;
    bool is_ticked(std::string_view symbol) const;
    // Whether the mark of `symbol` is younger than 600 ms at `now`.
    bool flash_visible(std::string_view symbol, gui::Instant now) const;

private:
    gui::App* m_app; // the App whose entity holds the table: its clock and palette
};

// Whole milliseconds from `mark` to `now`.
std::int64_t flash_age_ms(gui::Instant mark, gui::Instant now);
// Drops every mark older than 599 ms at `now`.
void drop_old_flashes(app::SymbolMap<gui::Instant>& flash, gui::Instant now);

} // namespace kovex::features::positions
