// The totals row's two parts.
#include <kovex/kit/table/table_totals.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/table/table_cells.h>
#include <kovex/kit/tokens/tokens.h>

#include <cstddef>

namespace kovex::kit {

namespace {

// The totals cells of display columns [first, last).
gui::AnyElement totals_part(TableLayout const& layout, std::size_t first, std::size_t last, TableState& state,
    gui::EntityId id, gui::Window& window, gui::App& app)
{
    auto part = totals_row_box(app);
    // An empty range, such as the frozen part of a table with no frozen columns, gives a bare
    // totals box with its border and background.
    for (std::size_t column = first; column < last; ++column) {
        auto const& col = layout.columns[column];
        // column is the place in the layout, while col.index is the row type's own number for it;
        // the two differ once an earlier column is hidden.
        auto content = state.table->render_total_cell(col.index, window, app);
        part.child(table_cell_frame_plain(col, std::move(content), cell_measurement(col, state, id), app));
    }
    return gui::AnyElement(std::move(part));
}

} // namespace

gui::Div totals_row_box(gui::App& app)
{
    auto box = row_box();
    // Neither growing nor shrinking keeps the row at the density's item height whatever space its
    // container has.
    box.w(gui::relative(1))
        .flex_grow(0)
        .flex_shrink(0)
        .flex_basis(gui::auto_length())
        .h(design_px(density_metrics(app).item_height_px))
        .border_t(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .font_weight(500);
    return box;
}

gui::AnyElement render_totals_frozen_part(
    TableLayout const& layout, TableState& state, gui::EntityId id, gui::Window& window, gui::App& app)
{
    return totals_part(layout, 0, frozen_count(layout), state, id, window, app);
}

// Starts at the same frozen_count where the frozen part ends, so no column is drawn twice or left
// out: with five columns, two of them frozen, the parts are [0, 2) and [2, 5).
gui::AnyElement render_totals_scrolling_part(
    TableLayout const& layout, TableState& state, gui::EntityId id, gui::Window& window, gui::App& app)
{
    return totals_part(layout, frozen_count(layout), layout.columns.size(), state, id, window, app);
}

} // namespace kovex::kit
