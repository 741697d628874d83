// The order entry drawn: the widget with its toolbar, grid or review and footer; the grid body
// with its header, rows, draft row and notes; the menu and picker cells with their open menus.
// Everything is rebuilt every frame from the view; work that needs the window afterwards (the
// cell editors, the focus) is scheduled after the frame.
#pragma once

#include <kovex/features/order_entry/entry_view.h>

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::order_entry {

gui::AnyElement render_order_entry(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);

gui::AnyElement render_entry_grid(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);

// The problems the grid shows while they are switched on: the send plan is built again only when
// the rows, the send mode, the multi-leg settings, the option data or a quote of the rows changed.
std::vector<RowProblem> const& entry_grid_problems(OrderEntryView& view, gui::App& app);

// A drop-down cell (kinds 0 to 8); without a row it is the toolbar's send-mode selector.
gui::AnyElement entry_menu_cell(OrderEntryView& view, std::optional<RowId> row_id, EntryMenuKind kind,
    std::string label, bool compact, bool has_problem, gui::Window& window, gui::Context<OrderEntryView>& cx);

// The open menu's panel, "oe-menu", under its cell.
gui::AnyElement render_entry_row_menu(OrderEntryView& view, RowId row_id, EntryMenuKind kind, bool right_anchored,
    gui::Window& window, gui::Context<OrderEntryView>& cx);

// The cell click: opens the menu unless the press before it just closed the same menu.
void click_entry_menu_cell(OrderEntryView& view, RowId row_id, EntryMenuKind kind, gui::Context<OrderEntryView>& cx);

// The toolbar's link chip of the widget's colour and, while open, its colour menu
// "oe-link-menu" under it. A choice closes the menu and emits `EntryLinkChosen`.
gui::AnyElement render_entry_link_chip(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);
// While the menu is open: Escape and the window's other menus close it ("oe-link-menu").
void register_entry_link_menu(OrderEntryView& view, gui::Window& window, gui::Context<OrderEntryView>& cx);
void toggle_entry_link_menu(OrderEntryView& view, gui::Context<OrderEntryView>& cx);
// A press outside the open menu closes it, unless it lies on the chip (whose click toggles it).
void close_entry_link_menu_outside(OrderEntryView& view, gui::Point<float> position, gui::Context<OrderEntryView>& cx);
void choose_entry_link_color(
    OrderEntryView& view, std::optional<core::LinkColor> color, gui::Context<OrderEntryView>& cx);

// The element with a text tooltip under its own trigger id.
gui::Div with_entry_tooltip(gui::Div element, gui::ElementId id, std::string text, gui::Window& window, gui::App& app);
// The title and the key the order entry's shortcut table gives the action by default.
std::string entry_shortcut_tooltip(std::string_view title, std::string_view action);

// A fixed-width cell of the grid, full row height, with a divider on its right.
gui::Div muted_cell_box(float width, gui::App& app);
// The cell that stands in a column that does not apply: "—".
gui::Div dash_cell(float width, gui::App& app);

} // namespace kovex::features::order_entry
