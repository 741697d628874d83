// Resizing a table column: the handle at a header cell's right edge, the value its drag carries
// (which is also the drag's invisible preview), and the move listener every header cell puts on
// itself so that the grabbed column's right edge follows the pointer.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/entity_id.h>
#include <gui/geometry.h>
#include <gui/window.h>

#include <cstddef>

namespace kovex::kit {

inline constexpr char const* column_resize_group = "table-col-resize";
// Plain px: the handle does not follow the font scale.
inline constexpr float column_resize_handle_width = 6.0F;

struct ResizeDrag {
    // The state entity of the table whose header started the drag.
    gui::EntityId table_id;
    std::size_t column_index { 0 };

    gui::AnyElement render(gui::Window& window, gui::Context<ResizeDrag>& cx);
};

// The drag's preview: nothing, 0 by 0 px.
gui::AnyElement render_resize_drag();

// The handle "col-resize" of display column i: 6 px against the cell's top-right corner, over its
// full height, blocking the pointer from the cell; its 1 px line shows while it is hovered.
gui::Div column_resize_handle(std::size_t display_index, gui::EntityId table_id, gui::App& app);

// Adds the listener that resizes column i of the table while that column's handle is dragged.
void listen_resize_drag_move(
    gui::Div& cell, std::size_t display_index, gui::EntityId table_id, gui::WeakEntity<TableState> state);

} // namespace kovex::kit
