// A header cell: the column's title, its resize handle, its part in dragging columns to a new
// place and, on the first cell of a table with a column chooser, the chooser's button.
#include <kovex/kit/table/table_header.h>

#include <kovex/kit/column_picker/column_drag.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/icon.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/tooltip.h>
#include <kovex/kit/table/column_resize.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/text.h>
#include <gui/style.h>

#include <memory>
#include <utility>

namespace kovex::kit {
namespace {

constexpr float title_text_px = 11;
constexpr float menu_button_px = 18;
constexpr float menu_icon_px = 12;

// The button that asks the owning view for its column chooser.
gui::Div columns_menu_button(gui::WeakEntity<TableState> state, gui::Window& window, gui::App& app)
{
    gui::ElementId const id("table-columns-menu");
    auto trigger = tooltip_trigger_new(window, id, text_tooltip_builder("Columns"), app);
    auto button = header_button_box(id, app);
    button.size(design_px(menu_button_px))
        .flex_none()
        .on_click([state = std::move(state)](gui::ClickEvent const&, gui::Window& w, gui::App& a) {
            w.stop_propagation();
            if (auto live = state.upgrade())
                emit_table_event(*live, a, table_event::ColumnsMenuClicked {});
        })
        .child(new_icon(IconName::Settings).size(design_px(menu_icon_px)).into_element());
    wire_tooltip_trigger(button, trigger, app);
    return button;
}

bool accepts_column_drag(ColumnDrag const& drag, gui::EntityId table_id)
{
    return drag.from_header && drag.owner_id == table_id;
}

// Picking the column up, and dropping a column of the same table on it.
void wire_reorder(gui::Div& cell, ColumnLayout const& column, std::size_t display_index,
    gui::WeakEntity<TableState> state, gui::EntityId table_id, gui::Window& window, gui::App& app)
{
    ColumnDrag const payload { std::make_shared<std::string const>(column.def.title), table_id, display_index, true };
    cell.cursor(gui::CursorStyle::OpenHand)
        .on_drag(payload, column_drag_chip)
        .can_drop([table_id](gui::Window::Drag const& drag, gui::Window&, gui::App&) {
            return drag.type == typeid(ColumnDrag)
                && accepts_column_drag(*static_cast<ColumnDrag const*>(drag.value.get()), table_id);
        })
        .on_drop<ColumnDrag>(
            [display_index, state = std::move(state)](ColumnDrag const& value, gui::Window&, gui::App& app) {
                if (auto live = state.upgrade())
                    emit_table_event(*live, app, table_event::ColumnMoved { value.index, display_index });
            });
    // The drag-over style cannot ask the drop filter, so only a drag this cell would take gets it.
    if (auto const* dragged = window.dragged<ColumnDrag>(); dragged && accepts_column_drag(*dragged, table_id))
        cell.drag_over<ColumnDrag>(gui::styled().bg(theme_color(&ThemePalette::elevated, app)));
}

} // namespace

gui::Div header_button_box(gui::ElementId id, gui::App& app)
{
    auto button = row_box();
    button.id(std::move(id))
        .justify_center()
        .rounded(design_px(4))
        .cursor(gui::CursorStyle::PointingHand)
        .text_color(theme_color(&ThemePalette::text_muted, app))
        .hover(gui::styled()
                   .bg(theme_color(&ThemePalette::elevated, app))
                   .text_color(theme_color(&ThemePalette::text, app)));
    return button;
}

gui::AnyElement table_header_cell(std::size_t display_index, TableLayout const& layout,
    gui::Entity<TableState> const& state, gui::Window& window, gui::App& app)
{
    auto const& column = layout.columns.at(display_index);
    // Ids, resizing and moving name the row type's column, which hidden columns may set apart
    // from its place in the layout.
    auto const index = column.index;
    auto const metrics = density_metrics(app);
    auto const table_id = state.id();
    auto const weak = state.downgrade();

    auto title_row = row_box();
    title_row.size_full()
        .p_x(design_px(metrics.cell_padding_px))
        .text_size(design_px(title_text_px))
        .font_weight(500)
        .text_color(theme_color(&ThemePalette::icon, app));
    if (column.end_aligned())
        title_row.justify_end();
    title_row.child(truncated(gui::div()).min_w(gui::px(0)).child(gui::text(column.def.title)));
    if (display_index == 0 && layout.column_menu)
        title_row.child(filling(gui::div())).child(columns_menu_button(weak, window, app));

    auto cell = gui::div();
    cell.id(gui::ElementId("col-head", index))
        .relative()
        .w(gui::px(column.width))
        .h(design_px(metrics.header_height_px))
        .flex_shrink_0()
        .overflow_hidden()
        .border_r(gui::px(1))
        .border_color(theme_color(&ThemePalette::surface_muted, app))
        .child(std::move(title_row))
        .child(column_resize_handle(index, table_id, app));
    if (layout.reorderable && !column.def.frozen)
        wire_reorder(cell, column, index, weak, table_id, window, app);
    listen_resize_drag_move(cell, index, table_id, weak);
    return gui::AnyElement(std::move(cell));
}

} // namespace kovex::kit
