// The value a column drag carries, from a table header cell or from a row of the column chooser.
// Header cells and chooser rows accept only drags of their own kind and their own owner.
#pragma once

#include <kovex/kit/prim/column_drag_preview.h>

#include <gui/app.h>
#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstddef>
#include <memory>
#include <string>

namespace kovex::kit {

struct ColumnDrag {
    // The column's label as shown where the drag started.
    std::shared_ptr<std::string const> label;
    // The table header's state entity, or the view that owns the chooser.
    gui::EntityId owner_id;
    // The header's display index, or the chooser's list index.
    std::size_t index { 0 };
    bool from_header { false };
};

// The preview of a column drag: the kit's chip with the dragged column's label.
inline gui::Entity<ColumnDragPreview> column_drag_chip(
    ColumnDrag const& drag, gui::Point<gui::Pixels>, gui::Window&, gui::App& app)
{
    return new_column_drag_preview(drag.label, app);
}

} // namespace kovex::kit
