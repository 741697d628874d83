// Editing the cells of the order entry's rows: typed text reaching the row, commits, stepping
// numbers with keys and the wheel, travel between cells and the row selection.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <optional>
#include <string>
#include <string_view>

namespace kovex::features::order_entry {

// A cell editor's text changed: taken at once, but for the symbol, which waits for its commit.
// The first row's price cell in Multi-leg mode is the order's net price.
void edit_cell_text(
    OrderEntryView& view, RowId row_id, core::EntryCell cell, std::string text, gui::Context<OrderEntryView>& cx);

// The editor's text taken for good (Enter, focus lost, before a review or a send): the symbol
// as a typed symbol, an absolute price or a Static net price in the standard price form
// (order_ticket::parse_price_text: "1.5" becomes "1.50", never another number).
void commit_cell_text(
    OrderEntryView& view, RowId row_id, core::EntryCell cell, std::string_view text, gui::Context<OrderEntryView>& cx);

// Writes the text into the row (or the net price), then the common tail; the cell's editor
// takes it after the next render.
void set_cell_text(
    OrderEntryView& view, RowId row_id, core::EntryCell cell, std::string text, gui::Context<OrderEntryView>& cx);

void set_net_price_text(OrderEntryView& view, std::string text, gui::Context<OrderEntryView>& cx);

// The cell editors' input filter, keyed by the cell: the quantity takes digits, at
// most 6 before an optional "." and 4 after it (app::accept_unsigned_price_text); the symbol at
// most 32 bytes of ASCII letters, digits, blanks, "-", "." and "/"; a price or aux price an
// optional leading "+" or "-", at most 7 digits before an optional "." and 4 after it, then an
// optional "%" (core::price_text_allowed). The empty text always. What the cells hold is then
// read as written, and the row's checks say why a text cannot be taken (entry_typed_cells.h).
bool entry_cell_text_allowed(core::EntryCell cell, std::string_view text);
bool entry_symbol_text_allowed(std::string_view text);

// Why the cell's filter refused a keystroke or a paste ("Digits only", "At most 6 digits before
// the point", "At most 4 decimals", "Paste refused: not a number"; for the symbol "Letters,
// digits, blanks, - . / only" and "At most 32 characters").
std::string entry_cell_refusal(core::EntryCell cell, std::string_view candidate, bool pasted);

// One step up or down; Shift steps a quantity by 100 shares or 10 contracts and a price by 10
// ticks; Alt moves a price to the ask (up) or the bid (down).
void step_entry_cell(OrderEntryView& view, RowId row_id, core::EntryCell cell, bool up, bool shift, bool alt,
    gui::Context<OrderEntryView>& cx);

struct WheelMove {
    float dx { 0 };
    float dy { 0 };
    bool pixels { false }; // pixel deltas (24 to a step) rather than lines
    bool shift { false };
    bool control { false };
};

// Over the focused numeric cell: whole steps are applied, the rest is kept for the next move.
// True when the wheel was taken.
bool wheel_step_cell(
    OrderEntryView& view, RowId row_id, core::EntryCell cell, WheelMove move, gui::Context<OrderEntryView>& cx);

// The selected row while rows can change and it still exists.
std::optional<RowId> selected_entry_row(OrderEntryView const& view);
void select_entry_row(OrderEntryView& view, RowId row_id, gui::Context<OrderEntryView>& cx);
// With no open picker and no focused cell editor; true when the selection moved.
bool move_entry_selection(OrderEntryView& view, bool up, gui::Context<OrderEntryView>& cx);

// A press on a row's cell opens its menu, unless that press just closed the same menu (within
// 700 ms); the expiry and strike pickers ask for the option data they show.
void open_entry_picker(OrderEntryView& view, RowId row_id, EntryMenuKind kind, gui::Context<OrderEntryView>& cx);
// A press outside the open menu closed it.
void close_picker_by_press(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
void choose_picker_expiry(OrderEntryView& view, RowId row_id, std::string expiry, gui::Context<OrderEntryView>& cx);
// Written with 2 decimals, or 3 when the thousandths digit is not 0.
void choose_picker_strike(OrderEntryView& view, RowId row_id, double strike, gui::Context<OrderEntryView>& cx);

// Tab and Shift-Tab: the next or previous editable cell, wrapping.
void focus_adjacent_cell(OrderEntryView& view, bool backwards, gui::Context<OrderEntryView>& cx);

// Enter in a cell: the same cell of the next row below that has it editable takes the focus;
// with none, the focus stays.
void focus_cell_below(OrderEntryView& view, RowId row_id, core::EntryCell cell, gui::Context<OrderEntryView>& cx);

} // namespace kovex::features::order_entry
