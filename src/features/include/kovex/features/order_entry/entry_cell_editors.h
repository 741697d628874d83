// The text editors of the order entry's cells: made for every row that has none (and for the
// multi-leg net price), dropped with their rows, refreshed when the program rewrote a cell,
// focused when the view asks, and their typing, Enter and focus changes handed to the view.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <gui/window.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovex::features::order_entry {

// The editor of a cell: the net price editor for the first row's price in Multi-leg mode with
// rows, else the row's own; none for cells without an editor or an unknown row.
std::optional<gui::Entity<kit::InputState>> entry_cell_editor(
    OrderEntryView const& view, RowId row_id, core::EntryCell cell);

// Whether some row (or the net price) still lacks editors, some editor's row is gone, some
// editor waits for a refresh, or a newly focused cell waits for its editor to take the focus.
bool editors_out_of_step(OrderEntryView const& view);

// Brings the editors in step with the rows, refreshes the cells the program rewrote and moves
// the focus where the view asks.
void sync_row_editors(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);

// The focused editor's text written into its row (before a review or a send).
void commit_focused_editor(OrderEntryView& view, gui::Context<OrderEntryView>& cx);

// Every editor's cell and its current text, in the map's order.
std::vector<std::pair<CellKey, std::string>> entry_cell_texts(
    std::map<CellKey, CellEditor> const& editors, gui::App& app);

// For a view drawn in another window than its editors were made for (a pop-out): the editors'
// texts that differ from their rows are written into them (in Editing and Notice), then every
// editor is made again for `window`.
void rebuild_entry_editors(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
