// Resizing a table column: the handle, the drag it carries and the move listener of the header cells.
#include <kovex/kit/table/column_resize.h>

#include <kovex/kit/flex.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/style.h>

namespace kovex::kit {

// Lets the right edge of a header cell be dragged to set its column's width. The handle starts a
// drag whose ResizeDrag holds the table's id and the column's display index; the listener on a
// header cell compares both with its own before it passes a width to set_column_width. What the
// drag itself draws has no size.
gui::AnyElement ResizeDrag::render(gui::Window&, gui::Context<ResizeDrag>&)
{
    return render_resize_drag();
}

gui::AnyElement render_resize_drag()
{
    return gui::AnyElement(gui::div().w(gui::px(0)).h(gui::px(0)));
}

gui::Div column_resize_handle(std::size_t display_index, gui::EntityId table_id, gui::App& app)
{
    auto handle = row_box();
    handle.id(gui::ElementId("col-resize", display_index))
        .group(column_resize_group)
        .justify_end()
        .absolute()
        .top(gui::px(0))
        .right(gui::px(0))
        .w(gui::px(column_resize_handle_width))
        .h_full()
        .cursor(gui::CursorStyle::ResizeLeftRight)
        .occlude()
        .on_drag(ResizeDrag { table_id, display_index },
            [](ResizeDrag const& value, gui::Point<gui::Pixels>, gui::Window& window, gui::App& app) {
                // Keeps the event that starts the drag from going on to the elements around the
                // handle.
                window.stop_propagation();
                return app.new_entity(ResizeDrag(value));
            })
        .child(gui::div()
                   .id(gui::ElementId("col-resize-line", display_index))
                   .w(gui::px(1))
                   .h_full()
                   .group_hover(column_resize_group, gui::styled().bg(theme_color(&ThemePalette::text_muted, app))));
    return handle;
}

void listen_resize_drag_move(
    gui::Div& cell, std::size_t display_index, gui::EntityId table_id, gui::WeakEntity<TableState> state)
{
    // Every header cell of every table hears every move; only the grabbed column's own cell acts.
    cell.on_drag_move<ResizeDrag>([display_index, table_id, state = std::move(state)](gui::Point<gui::Pixels> pointer,
                                      ResizeDrag const& drag, gui::Bounds bounds, gui::Window&, gui::App& app) {
        // Display indices repeat from table to table, so the index alone would resize the same
        // column elsewhere.
        if (drag.table_id != table_id || drag.column_index != display_index)
            return;
        // The width is the pointer's distance from the cell's left edge: cell at x 200, pointer at
        // 320, width 120.
        if (auto live = state.upgrade())
            set_column_width(*live, app, display_index, pointer.x - bounds.origin.x);
    });
}

} // namespace kovex::kit
