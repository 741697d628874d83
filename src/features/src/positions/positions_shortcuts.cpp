// The thirteen positions shortcuts: cursor moves, folding, ticking and the trading actions at
// the cursor.
#include <kovex/features/positions/positions_shortcuts.h>

#include <kovex/features/positions/positions_actions.h>

namespace kovex::features::positions {

namespace {

std::optional<std::size_t> cursor_row(PositionsView const& view, gui::App& app)
{
    return positions_table(view, app).cursor_row();
}

// The result tells whether the cursor moved: already on the target row gives false, while no
// cursor at all counts as a move. An empty table does nothing.
bool jump_to(PositionsView& view, bool last, gui::Context<PositionsView>& cx)
{
    auto const& rows = positions_table(view, cx.app()).rows;
    if (rows.empty())
        return false;
    std::size_t const target = last ? rows.size() - 1 : 0;
    // Compared before the cursor is set; afterwards the two would be expected to match.
    bool const handled = cursor_row(view, cx.app()) != target;
    set_cursor_row(view, target, cx);
    return handled;
}

bool expand_group(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto const row = cursor_row(view, cx.app());
    if (!row)
        return false;
    auto const kind = positions_table(view, cx.app()).rows[*row].kind;
    if (kind == PositionRowKind::CollapsedGroup) {
        toggle_group_row(view, *row, cx);
        return true;
    }
    // In an open group the header's first holding is the next row down, so expanding again steps
    // into the group.
    if (kind == PositionRowKind::ExpandedGroup)
        return move_positions_cursor(view, 1, cx);
    return false;
}

// On an open header this folds the group. On a holding it only moves the cursor up to the header,
// so a second press does the folding; a lone position or a folded header gives false.
bool collapse_group(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto const row = cursor_row(view, cx.app());
    if (!row)
        return false;
    auto const& rows = positions_table(view, cx.app()).rows;
    auto const& shown = rows[*row];
    if (shown.kind == PositionRowKind::ExpandedGroup) {
        toggle_group_row(view, *row, cx);
        return true;
    }
    if (shown.kind != PositionRowKind::Holding)
        return false;
    // Tests the index before lowering it, so the unsigned value never wraps inside the loop: from
    // row 3 it looks at 2, 1 and 0.
    for (std::size_t i = *row; i-- > 0;)
        if (is_group_header(rows[i].kind) && rows[i].group_key == shown.group_key) {
            set_cursor_row(view, i, cx);
            return true;
        }
    return false;
}

// Headers fold or unfold; on other rows the result is whatever the ticking returns.
bool activate_row(PositionsView& view, gui::Context<PositionsView>& cx)
{
    auto const row = cursor_row(view, cx.app());
    if (!row)
        return false;
    if (is_group_header(positions_table(view, cx.app()).rows[*row].kind)) {
        toggle_group_row(view, *row, cx);
        return true;
    }
    return toggle_tick_at_cursor(view, cx);
}

// The trading actions work on a cursor row with a position whose quantity is not 0.
bool trade_at_cursor(PositionsView& view, std::string_view action, gui::Context<PositionsView>& cx)
{
    auto const row = cursor_row(view, cx.app());
    if (!row)
        return false;
    auto const& shown = positions_table(view, cx.app()).rows[*row];
    // Turns away group headers, which carry no position, as well as flat ones.
    if (!shown.position || shown.position->quantity == 0)
        return false;
    if (action == "close_position")
        stage_position_order(view, *row, StagePurpose::Close, cx);
    else if (action == "protect_position")
        protect_position_row(view, *row, cx);
    else if (shown.can_buy_more)
        stage_position_order(view, *row, StagePurpose::BuyMore, cx);
    else
        return false;
    return true;
}

} // namespace

// Returns whether the action was handled, and an unknown name gives false. The cursor actions read
// the row afresh, so each depends only on the table's current state.
bool positions_shortcut_action(PositionsView& view, std::string_view action, gui::Context<PositionsView>& cx)
{
    // Read before anything is cleared, so that clear_selection can still report that there was
    // something to clear.
    bool const any_ticked = !positions_table(view, cx.app()).ticked.empty();
    if (action == "next_row")
        return move_positions_cursor(view, 1, cx);
    if (action == "prev_row")
        return move_positions_cursor(view, -1, cx);
    if (action == "first_row" || action == "last_row")
        return jump_to(view, action == "last_row", cx);
    if (action == "expand_group")
        return expand_group(view, cx);
    if (action == "collapse_group")
        return collapse_group(view, cx);
    if (action == "activate_row")
        return activate_row(view, cx);
    if (action == "toggle_check")
        return toggle_tick_at_cursor(view, cx);
    if (action == "clear_selection") {
        if (any_ticked)
            clear_ticked_contracts(view, cx);
        return any_ticked;
    }
    if (action == "close_selected") {
        if (any_ticked)
            close_ticked_contracts(view, cx);
        return any_ticked;
    }
    if (action == "close_position" || action == "protect_position" || action == "buy_more")
        return trade_at_cursor(view, action, cx);
    return false;
}

} // namespace kovex::features::positions
