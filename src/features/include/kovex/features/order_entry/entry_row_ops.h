// Operations on whole rows of the order entry: the setters behind its menus and shortcuts, the
// send mode, adding, duplicating, deleting, reordering and bracketing rows, and the orders
// handed over from other widgets or picked in the widget's symbol search.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <kovex/core/order_entry/order_entry_row.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_entry {

// An order another widget hands to the order entry.
using EntryHandover = core::EntryRowRequest;

void set_row_side(OrderEntryView& view, RowId row_id, bool sell, gui::Context<OrderEntryView>& cx);
void set_row_kind(OrderEntryView& view, RowId row_id, core::EntryKind kind, gui::Context<OrderEntryView>& cx);
// TRAIL is refused.
void set_row_order_type(
    OrderEntryView& view, RowId row_id, core::EntryOrderType type, gui::Context<OrderEntryView>& cx);
// GTC EXT is refused; in the linked modes every row takes the value.
void set_row_tif(OrderEntryView& view, RowId row_id, core::EntryTif tif, gui::Context<OrderEntryView>& cx);
// `cell` is the price or the aux price; no source is an absolute price.
void set_row_price_source(OrderEntryView& view, RowId row_id, core::EntryCell cell,
    std::optional<core::PriceSource> source, gui::Context<OrderEntryView>& cx);
// Static (no source), MARK or NAT.
void set_net_price_mode(OrderEntryView& view, std::optional<core::PriceSource> mode, gui::Context<OrderEntryView>& cx);
void set_leg_order_gtc(OrderEntryView& view, core::EntryTif tif, gui::Context<OrderEntryView>& cx);
void set_leg_order_type(OrderEntryView& view, core::EntryOrderType type, gui::Context<OrderEntryView>& cx);
// 1st triggers all cannot be chosen; a Notice stays.
void choose_send_mode(OrderEntryView& view, core::Grouping grouping, gui::Context<OrderEntryView>& cx);

// The new row's id, or none when no row was added.
std::optional<RowId> try_add_entry_row(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
std::optional<RowId> duplicate_entry_row(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx);
// The row goes and the row now in its place (or the new last row) takes the selection when it
// was selected. The last row gone, the entry starts over: Single, the multi-leg settings' start
// values, no notice, problems or selection.
void delete_entry_row(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx);
// The toolbar's Delete, the shortcut `delete_row` and the Delete and Backspace keys: the selected
// row by `delete_entry_row`; nothing without a selection.
void delete_selected_entry_row(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
// Moves `moved` to the place `target` holds.
void reorder_entry_row(OrderEntryView& view, RowId moved, RowId target, gui::Context<OrderEntryView>& cx);
// Swaps the selected row with its neighbour; true when it moved.
bool move_selected_row(OrderEntryView& view, bool up, gui::Context<OrderEntryView>& cx);
void add_entry_bracket(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx);

// None when the order became a row, else the refusal.
std::optional<std::string> add_entry_order(
    OrderEntryView& view, EntryHandover const& handover, gui::Context<OrderEntryView>& cx);
void apply_entry_symbol_choice(OrderEntryView& view, std::string_view text, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
