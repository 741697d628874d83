// What the user does to the positions table: the cursor, folding groups, ticking option
// contracts for one close, the row menu and its actions (close, protect, buy more), closing the
// ticked contracts, column edits, focus and zoom, and the data table's events. The trading
// actions emit a ticket intent from the view.
#pragma once

#include <kovex/features/positions/positions_view.h>

#include <gui/app.h>
#include <gui/geometry.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace kovex::features::positions {

// One item of a row's menu; `shortcut` names the positions shortcut whose key the menu shows.
struct PositionRowAction {
    std::string_view id;
    std::string_view label;
    std::string_view shortcut;
    bool destructive { false };

    bool operator==(PositionRowAction const&) const = default;
};

// Buy More (stock only), Protect and Close for a row with a position; nothing for a header.
std::vector<PositionRowAction> positions_row_actions(PositionRow const& row);

enum class StagePurpose : std::uint8_t { Close, BuyMore };

void set_cursor_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx);
// +1 or -1; whether it was handled.
bool move_positions_cursor(PositionsView& view, int step, gui::Context<PositionsView>& cx);
void toggle_group_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx);
void toggle_tick_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx);
bool toggle_tick_at_cursor(PositionsView& view, gui::Context<PositionsView>& cx);
void open_positions_row_menu(
    PositionsView& view, std::size_t row, gui::Point<gui::Pixels> at, gui::Context<PositionsView>& cx);
void run_positions_row_menu_item(
    PositionsView& view, PositionRowKey const& key, std::string_view action, gui::Context<PositionsView>& cx);
void positions_row_action(
    PositionsView& view, std::size_t row, std::string_view action, gui::Context<PositionsView>& cx);
void stage_position_order(PositionsView& view, std::size_t row, StagePurpose purpose, gui::Context<PositionsView>& cx);
void protect_position_row(PositionsView& view, std::size_t row, gui::Context<PositionsView>& cx);
void close_ticked_contracts(PositionsView& view, gui::Context<PositionsView>& cx);
void clear_ticked_contracts(PositionsView& view, gui::Context<PositionsView>& cx);
// Saves the edited list in the preferences and shows its visible columns; no rebuild.
void apply_positions_column_edit(PositionsView& view, PositionColumnEdit const& edit, gui::Context<PositionsView>& cx);
void set_positions_focus(PositionsView& view, bool focused, gui::Context<PositionsView>& cx);
// The column-width scale; an equal scale or a NaN changes nothing and notifies no one.
void set_positions_zoom(PositionsView& view, float zoom, gui::Context<PositionsView>& cx);
void handle_positions_table_event(PositionsView& view, kit::TableEvent const& event, gui::Context<PositionsView>& cx);

} // namespace kovex::features::positions
