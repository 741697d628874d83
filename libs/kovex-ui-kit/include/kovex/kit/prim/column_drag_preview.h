// The chip that follows the pointer while a table column is dragged to a new place: the dragged
// column's title on the popover fill inside an accent border. A drag makes its own chip when it
// begins and lets it go when it ends.
#pragma once

#include <gui/app.h>
#include <gui/element.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <memory>
#include <string>

namespace kovex::kit {

struct ColumnDragPreview {
    std::shared_ptr<std::string const> title;

    gui::AnyElement render(gui::Window& window, gui::Context<ColumnDragPreview>& cx);
};

gui::Entity<ColumnDragPreview> new_column_drag_preview(std::shared_ptr<std::string const> title, gui::App& app);

// The drag constructor a draggable column row or header hands to `on_drag` with its drag value,
// whose `title` is the column's title as the table shows it.
template<typename DragValue>
gui::Entity<ColumnDragPreview> column_drag_preview(
    DragValue const& value, gui::Point<gui::Pixels>, gui::Window&, gui::App& app)
{
    return new_column_drag_preview(value.title, app);
}

} // namespace kovex::kit
