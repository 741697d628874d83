// The totals row at the bottom of a table whose row type sums its rows: a frozen part under the
// frozen columns and a scrolling part under the others, each a box of totals cells.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/entity_id.h>
#include <gui/window.h>

namespace kovex::kit {

// The container of one part: the item height, a top border, the hover fill, medium weight.
gui::Div totals_row_box(gui::App& app);

gui::AnyElement render_totals_frozen_part(
    TableLayout const& layout, TableState& state, gui::EntityId id, gui::Window& window, gui::App& app);
gui::AnyElement render_totals_scrolling_part(
    TableLayout const& layout, TableState& state, gui::EntityId id, gui::Window& window, gui::App& app);

} // namespace kovex::kit
