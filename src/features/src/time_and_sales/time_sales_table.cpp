// The tape's table callbacks.
#include <kovex/features/time_and_sales/time_sales_table.h>

#include <kovex/core/format.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::time_and_sales {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Supplies a tape table with its columns, cell contents, row tints and empty state. The view owns
// the data: it fills the table's rows and columns, and the callbacks here read them by index, a
// column index being a position among the visible columns and not in the saved list. A row can be
// given either as elements or as plain text cells, and both paths use the same formatting helpers
// and palette roles, so a change to one must be repeated in the other.
std::vector<TapeColumn> visible_tape_columns(storage::TapeColumnList const& list)
{
    std::vector<TapeColumn> columns;
    for (auto const& entry : list)
        if (entry.visible)
            columns.push_back(entry.column);
    return columns;
}

namespace {

constexpr std::uint16_t price_weight = 500;

// Picks a palette role by tick direction and resolves it against the current theme. A print that
// is neither up nor down gets the muted text colour.
gui::Hsla price_color(TapeRow const& row, gui::App& app)
{
    auto const role = row.direction == TickDirection::Up ? &ThemePalette::up
        : row.direction == TickDirection::Down           ? &ThemePalette::down
                                                         : &ThemePalette::text_muted;
    return theme_color(role, app);
}

} // namespace

// Keeps a pointer to the app because the row tint callback is given none and still needs theme
// colours. The app must outlive the table.
TimeSalesTable::TimeSalesTable(gui::App& app)
    : m_app(&app)
{
}

kit::ColumnDef TimeSalesTable::column_def(std::size_t index) const
{
    // An index past the visible columns is answered with the time column, so the lookup never
    // reads out of range. With two columns visible, index 2 gives Time.
    auto const column = index < columns.size() ? columns[index] : TapeColumn::Time;
    switch (column) {
    case TapeColumn::Price: return { "price", "Price", 84, false, kit::column_align_end };
    case TapeColumn::Size: return { "size", "Size", 72, false, kit::column_align_end };
    default: return { "time", "Time", 132, false, 0 };
    }
}

gui::AnyElement TimeSalesTable::render_cell(std::size_t row_index, std::size_t column, gui::Window&, gui::App& app)
{
    // Either index may be past the end, and an empty box is drawn then. The check must come before
    // both lookups below.
    if (row_index >= rows.size() || column >= columns.size())
        return gui::AnyElement(gui::div());
    auto const& row = rows[row_index];
    switch (columns[column]) {
    case TapeColumn::Time: {
        // Each text on one line in a box of its own, which lays it out as one node with it;
        // today's prints show the time alone, which the cell lays out as one node with itself.
        auto const part = [&](std::string const& text, gui::Hsla color, bool alone) {
            auto box = gui::div();
            if (!alone)
                box.flex();
            box.whitespace_nowrap().text_color(color).child(text);
            return box;
        };
        auto const time_color = theme_color(&ThemePalette::text_muted, app);
        // An empty date is the mark of a print from today, and it decides between one node and a
        // two-part line.
        if (row.date.empty())
            return gui::AnyElement(part(row.time, time_color, true));
        // The date and the time keep their whole width, as the tape's lines of text keep them.
        auto line = kit::fixed(kit::row_box());
        line.gap(design_px(6))
            .child(part(row.date, theme_color(&ThemePalette::text_subtle, app), false).flex_shrink_0())
            .child(part(row.time, time_color, false).flex_shrink_0());
        return gui::AnyElement(std::move(line));
    }
    case TapeColumn::Price:
        return gui::AnyElement(gui::div()
                                   .font_weight(price_weight)
                                   .text_color(price_color(row, app))
                                   .child(tape_price_text(row.price, true)));
    case TapeColumn::Size:
        return gui::AnyElement(
            gui::div().text_color(theme_color(&ThemePalette::text, app)).child(tape_size_text(row.size)));
    }
    return gui::AnyElement(gui::div());
}

// Gives the row as plain text cells, one for each visible column and in the same order, so that
// cell i belongs to columns[i]. A row past the end gives nullopt, where the element path gives an
// empty box.
std::optional<std::vector<kit::TableTextCell>> TimeSalesTable::text_row(std::size_t row_index, gui::App& app)
{
    if (row_index >= rows.size())
        return std::nullopt;
    auto const& row = rows[row_index];
    std::vector<kit::TableTextCell> cells;
    cells.reserve(columns.size());
    for (auto const column : columns) {
        kit::TableTextCell cell;
        switch (column) {
        case TapeColumn::Time:
            cell.text = row.time;
            cell.color = theme_color(&ThemePalette::text_muted, app);
            // The date goes in as a lead before the time, and is an empty string for today's
            // prints.
            cell.lead = row.date;
            cell.lead_color = theme_color(&ThemePalette::text_subtle, app);
            break;
        case TapeColumn::Price:
            // The second argument matches the one in the element path, so both show a price with
            // the same text.
            cell.text = tape_price_text(row.price, true);
            cell.color = price_color(row, app);
            cell.font_weight = price_weight;
            break;
        case TapeColumn::Size:
            cell.text = tape_size_text(row.size);
            cell.color = theme_color(&ThemePalette::text, app);
            break;
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

gui::AnyElement TimeSalesTable::render_empty(gui::Window&, gui::App& app)
{
    auto box = kit::column_box();
    box.size_full()
        .items_center()
        .justify_center()
        .p(design_px(16))
        .gap(design_px(4))
        .child(gui::div()
                   .text_size(design_px(13))
                   .font_weight(500)
                   .text_color(theme_color(&ThemePalette::text, app))
                   .child(std::string("No prints yet")))
        .child(gui::div()
                   .text_size(design_px(12))
                   .text_color(theme_color(&ThemePalette::text_muted, app))
                   .child(std::string("Trades appear here as they print.")));
    return gui::AnyElement(std::move(box));
}

std::optional<gui::Hsla> TimeSalesTable::row_tint(std::size_t row) const
{
    // Tested first, so the selected row shows the selection colour in place of its up or down
    // tint.
    if (selected && *selected == row)
        return theme_color(&ThemePalette::secondary_active, *m_app);
    if (row >= rows.size())
        return std::nullopt;
    // The direction's background is thinned to 0.3 opacity, which leaves the tint weaker than the
    // selection. A print without a direction falls through to no tint.
    if (rows[row].direction == TickDirection::Up)
        return theme_color(&ThemePalette::up_bg, *m_app).opacity(0.3F);
    if (rows[row].direction == TickDirection::Down)
        return theme_color(&ThemePalette::down_bg, *m_app).opacity(0.3F);
    return std::nullopt;
}

} // namespace kovex::features::time_and_sales
