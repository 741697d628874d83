// The data table view: a header above a virtualised body, the frozen leading columns in a pane of
// their own that scrolls only vertically, the other columns in an area that also scrolls
// sideways, overlay scrollbars, a totals row when the row type has one, and the row type's
// empty state when there are no rows. It draws everything from its `TableState` and re-renders
// whenever the state notifies.
#pragma once

#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/window.h>

namespace kovex::kit {

struct DataTable {
    gui::Entity<TableState> state;
    // The sideways offset of the scrolling area, header and body together.
    gui::ScrollHandle h_scroll;
    // The vertical offset both row lists share.
    gui::UniformListScrollHandle v_scroll;
    gui::Subscription state_subscription;

    gui::AnyElement render(gui::Window& window, gui::Context<DataTable>& cx);
};

gui::Entity<DataTable> new_data_table(gui::Entity<TableState> state, gui::App& app);

// The width of scrolling content right of what the area shows, by its last layout: the largest
// offset when it shows its left edge, 0 when it shows its right edge. A stale offset is clamped.
float right_hidden_width(gui::ScrollHandle const& h_scroll);

} // namespace kovex::kit
