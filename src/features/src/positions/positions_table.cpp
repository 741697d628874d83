// The positions row type's answers to the data table.
#include <kovex/features/positions/positions_table.h>

#include <kovex/features/main_view/drag_previews.h>
#include <kovex/features/positions/positions_cells.h>
#include <kovex/kit/prim/failed_state.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>

namespace kovex::features::positions {

// Answers the data table's questions about one row or column at a time, out of fields that the
// positions view fills on each rebuild and re-pricing. Column positions go through `columns`
// before a cell is chosen, and row numbers are checked against `rows` or handed to the cell
// helpers. The cursor, the ticks and the flash marks are kept by key or symbol rather than by row
// number, so they survive a new row order.
PositionsTable::PositionsTable(gui::App& app)
    : m_app(&app)
{
}

kit::ColumnDef PositionsTable::column_def(std::size_t index) const
{
    return positions_column_def(columns, index);
}

gui::AnyElement PositionsTable::render_cell(std::size_t row, std::size_t column, gui::Window& window, gui::App& app)
{
    return render_positions_cell(*this, row, column, window, app);
}

gui::AnyElement PositionsTable::render_empty(gui::Window& window, gui::App& app)
{
    // A load error wins over the loading state, so a failed load shows its retry button even while
    // `loading` is set.
    if (load_error)
        return gui::AnyElement(
            kit::failed_state("Couldn't load positions", *load_error, "positions-retry", retry, window, app));
    return render_positions_empty_state(loading, app);
}

gui::AnyElement PositionsTable::render_total_cell(std::size_t column, gui::Window&, gui::App& app)
{
    return positions_value_cell(summary, column_at_position(columns, column), app);
}

std::optional<gui::Hsla> PositionsTable::row_tint(std::size_t row) const
{
    return positions_row_tint(*this, row, m_app->clock().now(), *m_app);
}

kit::RowLead PositionsTable::row_lead(std::size_t row) const
{
    // Without groups no row gets a lead, so a flat list has no toggle or branch column to fill.
    if (!has_groups || row >= rows.size())
        return kit::row_lead::None {};
    auto const kind = rows[row].kind;
    if (is_group_header(kind))
        return kit::row_lead::Toggle { kind == PositionRowKind::ExpandedGroup };
    if (kind == PositionRowKind::Holding)
        return kit::row_lead::Branch {};
    return kit::row_lead::Spacer {};
}

std::optional<kit::RowSelectBox> PositionsTable::row_select_box(std::size_t row) const
{
    // No value at all means the table has no tick boxes; a default box below only answers for a
    // row past the end.
    if (!any_tickable)
        return std::nullopt;
    if (row >= rows.size())
        return kit::RowSelectBox {};
    auto const& shown = rows[row];
    return kit::RowSelectBox { shown.tickable, shown.position && is_ticked(shown.position->symbol) };
}

bool PositionsTable::cell_clickable(std::size_t row, std::size_t column) const
{
    return row < rows.size() && positions_cell_clickable(rows[row], column_at_position(columns, column));
}

std::optional<std::string> PositionsTable::row_identity(std::size_t row) const
{
    auto const key = row < rows.size() ? row_key_of(rows[row]) : std::nullopt;
    if (!key)
        return std::nullopt;
    // The prefix keeps a group and a position apart when both carry the same text: "group:AAPL"
    // and "position:AAPL" are two rows.
    if (auto const* group = std::get_if<row_key::Group>(&*key))
        return "group:" + group->underlying;
    return "position:" + std::get<row_key::Position>(*key).symbol;
}

void PositionsTable::row_drag(std::size_t row, gui::Div& part) const
{
    if (row >= rows.size())
        return;
    auto const& shown = rows[row];
    auto const& symbol = shown.position ? shown.position->symbol : shown.group_key;
    if (symbol.empty())
        return;
    // The payload owns its own copy of the symbol, because a rebuild may replace `rows` while the
    // drag is under way.
    part.on_drag(DraggedSymbol { std::make_shared<std::string const>(symbol), owner }, symbol_drag_preview);
}

std::optional<std::size_t> PositionsTable::cursor_row() const
{
    if (!cursor)
        return std::nullopt;
    return find_row_by_key(rows, *cursor);
}

bool PositionsTable::is_ticked(std::string_view symbol) const
{
    return std::find(ticked.begin(), ticked.end(), symbol) != ticked.end();
}

bool PositionsTable::flash_visible(std::string_view symbol, gui::Instant now) const
{
    auto const* mark = app::find_symbol(flash, symbol);
    return mark && flash_age_ms(*mark, now) < flash_visible_ms;
}

std::int64_t flash_age_ms(gui::Instant mark, gui::Instant now)
{
    // The cast drops the fraction, so a mark 99.9 ms old counts as 99.
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - mark).count();
}

void drop_old_flashes(app::SymbolMap<gui::Instant>& flash, gui::Instant now)
{
    // Ages are whole milliseconds, so "more than the limit minus one" means "at the limit or
    // over": exactly the marks flash_visible no longer shows.
    std::erase_if(flash, [now](auto const& entry) { return flash_age_ms(entry.second, now) > flash_visible_ms - 1; });
}

} // namespace kovex::features::positions
