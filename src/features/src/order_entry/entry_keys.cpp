// The order entry's actions, widget shortcuts, plain keys and activation.
#include <kovex/features/order_entry/entry_keys.h>

#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_sending.h>
#include <kovex/features/order_entry/entry_symbol_search.h>

#include <array>
#include <utility>
#include <variant>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;
using core::EntryOrderType;
using core::EntryTif;
using core::Grouping;

bool is_stepped_cell(EntryCell cell)
{
    return cell == EntryCell::Quantity || cell == EntryCell::OrderPrice || cell == EntryCell::StopPrice;
}

// In MultiLeg the type and time in force belong to the shared leg_order, and the cycle shortcuts
// change them from the first row alone. An empty entry gives false before front() is read.
bool first_row_selected(OrderEntryView const& view, RowId row_id)
{
    return !view.rows.empty() && view.rows.front().id == row_id;
}

// Returns whether the key was used. Outside MultiLeg the row's own type moves one step; in
// MultiLeg the shared type moves on to the next one that multileg_type_block_reason lets through.
bool cycle_order_type(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx)
{
    if (view.grouping != Grouping::MultiLeg) {
        set_row_order_type(view, row_id, next_order_type(find_row(view, row_id)->order_type), cx);
        return true;
    }
    if (!first_row_selected(view, row_id))
        return false;
    auto type = view.leg_order.order_type;
    // next_order_type goes round four types, so five tries cover them all. From Limit they are
    // Market, Stop, StopLimit, Limit and Market; if Limit alone is allowed, the fourth try sets it
    // again and the key still counts as used.
    for (int tries = 0; tries < 5; ++tries) {
        type = next_order_type(type);
        if (!core::multileg_type_block_reason(type)) {
            set_leg_order_type(view, type, cx);
            return true;
        }
    }
    return false;
}

bool cycle_tif(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx)
{
    auto const* row = find_row(view, row_id);
    if (view.grouping != Grouping::MultiLeg) {
        set_row_tif(view, row_id, next_tif(row->tif, core::is_option_kind(row->kind)), cx);
        return true;
    }
    if (!first_row_selected(view, row_id))
        return false;
    std::array<EntryTif, 4> constexpr order { EntryTif::Day, EntryTif::Gtc, EntryTif::Ext, EntryTif::GtcExt };
    std::size_t at = view.leg_order.gtc ? 1 : 0;
    // Starting one past the current value and stopping short of a full circle keeps this from
    // setting the same value again. From GTC, at index 1, it tests indexes 2, 3 and 0: Ext,
    // GtcExt, then Day.
    for (std::size_t tries = 1; tries < order.size(); ++tries) {
        auto const tif = order[(at + tries) % order.size()];
        if (!core::multileg_tif_block_reason(tif)) {
            set_leg_order_gtc(view, tif, cx);
            return true;
        }
    }
    return false;
}

} // namespace

void register_order_entry_actions(gui::ActionRegistry& registry)
{
    registry.add<actions::FocusNextCell>();
    registry.add<actions::FocusPrevCell>();
    registry.add<actions::OpenReview>();
}

std::vector<gui::KeyBinding> register_order_entry_key_bindings()
{
    // The loop takes each pair by value because elements of an initializer list are const, and
    // moving the action out needs a copy that can be changed. std::get throws if make returns
    // anything but a binding.
    std::vector<gui::KeyBinding> bindings;
    // Fixed texts that always parse.
    for (auto [keys, action] : { std::pair { std::string_view("tab"), gui::AnyAction(actions::FocusNextCell {}) },
             std::pair { std::string_view("shift-tab"), gui::AnyAction(actions::FocusPrevCell {}) },
             std::pair { gui::platform_keystroke("secondary-enter"), gui::AnyAction(actions::OpenReview {}) } })
        bindings.push_back(
            std::get<gui::KeyBinding>(gui::KeyBinding::make(keys, std::move(action), entry_key_context)));
    return bindings;
}

// FirstTriggersAll is never a result, in line with its blocked item in the send mode menu. Both it
// and MultiLeg reach Single through the default.
Grouping next_send_mode(Grouping grouping)
{
    switch (grouping) {
    case Grouping::Single: return Grouping::BlastAll;
    case Grouping::BlastAll: return Grouping::Oco;
    case Grouping::Oco: return Grouping::FirstTriggersSecond;
    case Grouping::FirstTriggersSecond: return Grouping::FirstTriggersOco;
    case Grouping::FirstTriggersOco: return Grouping::MultiLeg;
    default: return Grouping::Single;
    }
}

// Trail is never a result, and a row that has it goes to Limit. cycle_order_type relies on the
// length of this ring, so a new step here also affects its number of tries.
EntryOrderType next_order_type(EntryOrderType type)
{
    switch (type) {
    case EntryOrderType::Limit: return EntryOrderType::Market;
    case EntryOrderType::Market: return EntryOrderType::Stop;
    case EntryOrderType::Stop: return EntryOrderType::StopLimit;
    default: return EntryOrderType::Limit;
    }
}

// Options alternate between Day and Gtc, while stocks go Day, Gtc, Ext and back to Day. GtcExt is
// never a result and falls back to Day.
EntryTif next_tif(EntryTif tif, bool option)
{
    switch (tif) {
    case EntryTif::Day: return EntryTif::Gtc;
    case EntryTif::Gtc: return option ? EntryTif::Day : EntryTif::Ext;
    default: return EntryTif::Day;
    }
}

// Returns true when the shortcut was used. An unknown id, a stage that can't be edited or a
// missing selection gives false.
bool run_entry_shortcut(
    OrderEntryView& view, std::string_view id, gui::Window& window, gui::Context<OrderEntryView>& cx)
{
    if (!rows_editable(view.stage))
        return false;
    if (id == "next_row" || id == "prev_row")
        return move_entry_selection(view, id == "prev_row", cx);
    if (id == "add_order") {
        auto const added = try_add_entry_row(view, cx);
        if (added)
            select_entry_row(view, *added, cx);
        return added.has_value();
    }
    if (id == "symbol_search") {
        open_entry_symbol_search(view, window, cx);
        return true;
    }
    if (id == "cycle_send_mode") {
        choose_send_mode(view, next_send_mode(view.grouping), cx);
        return true;
    }
    // The ids above work with no row selected; the ones below act on the selected row, so this
    // check has to stay between the two groups.
    auto const selected = selected_entry_row(view);
    if (!selected)
        return false;
    auto const row_id = *selected;
    if (id == "edit_row") {
        auto const* row = find_row(view, row_id);
        // A row with no symbol starts editing there; a row that has one goes straight to its
        // quantity.
        view.focused_cell = CellKey { row_id, row->symbol.empty() ? EntryCell::Symbol : EntryCell::Quantity };
        // With the focus in a cell, the plain keys of handle_entry_key_down must be off, or typing
        // "b" or "s" would change the row's side.
        view.view_focused = false;
        cx.notify();
        return true;
    }
    if (id == "duplicate_row") {
        auto const copy = duplicate_entry_row(view, row_id, cx);
        if (copy)
            select_entry_row(view, *copy, cx);
        return copy.has_value();
    }
    if (id == "delete_row") {
        delete_selected_entry_row(view, cx);
        return true;
    }
    if (id == "set_buy" || id == "set_sell") {
        set_row_side(view, row_id, id == "set_sell", cx);
        return true;
    }
    if (id == "move_row_up" || id == "move_row_down")
        return move_selected_row(view, id == "move_row_up", cx);
    if (id == "cycle_order_type")
        return cycle_order_type(view, row_id, cx);
    if (id == "cycle_tif")
        return cycle_tif(view, row_id, cx);
    if (id == "add_bracket") {
        add_entry_bracket(view, row_id, cx);
        return true;
    }
    return false;
}

bool handle_entry_key_down(OrderEntryView& view, gui::KeyDownEvent const& event, gui::Context<OrderEntryView>& cx)
{
    auto const& key = event.keystroke.key;
    auto const& mods = event.keystroke.modifiers;
    if (std::holds_alternative<stage::Previewing>(view.stage)) {
        if (key != "escape")
            return false;
        leave_entry_review(view, cx);
        return true;
    }
    if (std::holds_alternative<stage::Review>(view.stage)) {
        if (key == "escape") {
            leave_entry_review(view, cx);
            return true;
        }
        // A held Enter is consumed without sending. This test must come before the confirming one,
        // so that key repeat from an earlier press can't confirm the order; sending takes a fresh
        // press.
        if (key == "enter" && event.is_held)
            return true;
        if (key == "enter" && mods.none() && view.view_focused) {
            confirm_entry_send(view, cx);
            return true;
        }
        return false;
    }
    if (!rows_editable(view.stage))
        return false;

    auto const selected = selected_entry_row(view);
    // The one-letter and delete keys need the view itself focused, no widget lock and a selected
    // row. The last part is also what lets the branches below read *selected.
    bool const own_keys = view.view_focused && !view.widget_locked && selected;
    // Escape undoes one layer per press: an open picker first, then the focused cell. With
    // neither, it is left unhandled for others.
    if (key == "escape" && mods.none()) {
        if (view.open_picker) {
            view.open_picker.reset();
            cx.notify();
            return true;
        }
        if (view.focused_cell) {
            // The cell's row becomes the selection before the cell is cleared, because its id is
            // read from there. The row then takes the plain keys at once.
            view.selected_row = view.focused_cell->first;
            view.focused_cell.reset();
            view.view_focused = true;
            cx.notify();
            return true;
        }
        return false;
    }
    if ((key == "b" || key == "s") && mods.none() && own_keys) {
        set_row_side(view, *selected, key == "s", cx);
        return true;
    }
    if ((key == "delete" || key == "backspace") && mods.none() && own_keys) {
        delete_selected_entry_row(view, cx);
        return true;
    }
    // Shift and Alt are allowed because they are passed on to the step; Control and the platform
    // key leave the arrow unhandled.
    if ((key == "up" || key == "down") && !mods.control && !mods.platform && view.focused_cell
        && is_stepped_cell(view.focused_cell->second)) {
        auto const [row_id, cell] = *view.focused_cell;
        step_entry_cell(view, row_id, cell, key == "up", mods.shift, mods.alt, cx);
        return true;
    }
    return false;
}

// Activation gives the row shortcuts something to act on. A row chosen here is remembered in
// auto_selected_row, so that deactivation can take back that choice and leave the user's own.
void set_entry_widget_active(OrderEntryView& view, bool active, gui::Context<OrderEntryView>& cx)
{
    view.widget_locked = active;
    if (active) {
        // A selection whose row no longer exists counts as none.
        bool const stale = !view.selected_row || !find_row(view, *view.selected_row);
        if (!view.rows.empty() && stale) {
            view.selected_row = view.rows.front().id;
            view.auto_selected_row = view.selected_row;
        }
    } else {
        // If row 1 was picked on activation and the user then moved to row 2, the ids differ and
        // row 2 stays selected. Had row 1 stayed selected, the selection would be cleared.
        if (view.auto_selected_row && view.auto_selected_row == view.selected_row)
            view.selected_row.reset();
        view.auto_selected_row.reset();
    }
    cx.notify();
}

} // namespace kovex::features::order_entry
