// What the watchlist widget's render is built from: the rows of its lists (compact rows,
// the add row and the inline symbol editor), the columns table with its fitted widths, the
// header with its list and column menus, the sort trigger and sort menu, the row menu and the
// management rows. The body (`WatchlistView::render`) puts them together every frame.
#pragma once

#include <kovex/features/watchlist/watchlist_rows_state.h>
#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/kit/prim/tooltip.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/elements/uniform_list.h>
#include <gui/input.h>
#include <gui/window.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::watchlist {

// What a row says of a symbol the market feed refused to quote.
inline constexpr std::string_view unknown_symbol_text = "Unknown symbol";

// A click that runs `fn(view, window, cx)` in an update of the view, when it still exists.
template<typename F>
gui::ClickListener on_view_click(gui::WeakEntity<WatchlistView> self, F fn)
{
    return [self = std::move(self), fn = std::move(fn)](gui::ClickEvent const&, gui::Window& window, gui::App& app) {
        self.update(app, [&](WatchlistView& view, gui::Context<WatchlistView>& cx) { fn(view, window, cx); });
    };
}

// What a row shows beside its quote: the save in flight dims its row, `now` times the price
// flashes (none while they are off), and the pane says which table pane draws it.
struct RowMarks {
    std::optional<std::string> pending_symbol;
    std::optional<gui::Instant> now;
    RowsPane pane { RowsPane::Rail };
    // The drawn width of each table column.
    std::span<float const> widths {};
};

// One element per row, in order: the compact row without a column list (marked selected when its
// symbol equals `selected` exactly), else the table row of those columns.
std::vector<gui::AnyElement> watchlist_row_elements(WatchlistView& view, std::span<RowItem const> rows,
    std::optional<std::string> const& selected, std::optional<std::span<WatchlistColumn const>> columns,
    RowMarks const& marks, gui::Window& window, gui::Context<WatchlistView>& cx);

// The elements of rows [first, end) of a list of the pane; the row after the last symbol is the
// add row.
std::vector<gui::AnyElement> render_watchlist_rows(
    WatchlistView& view, RowRange range, RowsPane pane, gui::Window& window, gui::Context<WatchlistView>& cx);

// The inline symbol editor for the add row (no symbol) or a row's symbol; none when the editor
// is closed or open elsewhere.
std::optional<gui::AnyElement> render_symbol_editor(WatchlistView& view, std::optional<std::string> const& target,
    gui::Window& window, gui::Context<WatchlistView>& cx);

// A centred panel with a title, a detail line and an optional button that opens the new-list
// editor in the management panel.
struct PlaceholderButton {
    std::string id;
    std::string label;
};
gui::AnyElement render_watchlist_placeholder(std::string title, std::string detail,
    std::optional<PlaceholderButton> button, gui::Window& window, gui::Context<WatchlistView>& cx);

// A virtual list of the pane's rows that follows the view's list scroll.
gui::UniformList watchlist_rows_list(
    char const* id, std::size_t count, RowsPane pane, WatchlistView& view, gui::Context<WatchlistView>& cx);

// Clears the hovered row once the pointer leaves the list's area.
gui::Interactivity::HoverListener clear_hover_on_leave(gui::WeakEntity<WatchlistView> self);

// A row's click, right press and hover, shared by the compact rows and both table panes.
void wire_row_listeners(
    gui::Div& line, gui::WeakEntity<WatchlistView> const& self, std::string const& symbol, RowsPane pane);

// The look the sort strip and the table's header rows share: a strip `height` px high on the
// hover fill between two borders, in 11 px medium text.
gui::Div header_strip(gui::Div strip, float height, gui::App& app);

// The 2 px accent bar at the left edge of the selected row.
gui::Div selection_bar(gui::App& app);

// The row listeners the compact rows and both table panes share.
void watchlist_row_click(WatchlistView& view, std::string const& symbol, gui::Context<WatchlistView>& cx);
void watchlist_symbol_click(
    WatchlistView& view, std::string const& symbol, gui::Window& window, gui::Context<WatchlistView>& cx);
void open_watchlist_row_menu(
    WatchlistView& view, std::string symbol, gui::Point<gui::Pixels> at, gui::Context<WatchlistView>& cx);
void watchlist_row_hover(
    WatchlistView& view, std::string const& symbol, RowsPane pane, bool hovered, gui::Context<WatchlistView>& cx);

// One row of a table pane: the columns at their drawn widths, one a column.
gui::AnyElement render_watchlist_table_row(WatchlistView& view, RowItem const& row,
    std::optional<std::string> const& pending, std::span<WatchlistColumn const> columns, std::span<float const> widths,
    std::optional<gui::Instant> now, RowsPane pane, gui::Window& window, gui::Context<WatchlistView>& cx);

// Fits the widths of the visible columns to their texts (see `FitCache`), and the symbol pane
// to the display order; the symbols are compared with the last fitted ones only when the order's
// stamp changed.
void fit_column_widths(WatchlistView& view, std::span<WatchlistColumn const> columns, DisplayOrder const& order,
    float cell_padding, gui::App& app);

// The columns layout: the frozen symbol pane and the scrolling cells pane.
gui::AnyElement render_columns_table(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx);

// The 28 px strip with the list picker and the toolbar, and the list and column menus.
gui::AnyElement render_watchlist_header(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx);

// The sort trigger and, while open, the sort menu at `anchor_top` px below its container's top.
gui::AnyElement render_sort_trigger(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx);
gui::AnyElement render_sort_menu(WatchlistView& view, float anchor_top, gui::Context<WatchlistView>& cx);
void toggle_sort_menu(WatchlistView& view, gui::Context<WatchlistView>& cx);

// The row menu for `row_menu`, placed at its pointer position.
gui::AnyElement render_row_menu(
    WatchlistView& view, RowMenu const& menu, gui::Window& window, gui::Context<WatchlistView>& cx);

// A tooltip with the text and, in the main window, the key the widget's shortcut table binds
// to the action by default.
kit::TooltipBuilder hinted_tooltip(std::string text, std::string_view action, gui::Window const& window, gui::App& app);

// A menu's section caption and its separator line.
gui::Div menu_section_label(std::string text, gui::App& app);
gui::Div menu_separator(gui::App& app);

// The drag of a management row: its shown text and its index in the list.
struct ManageRowDrag {
    std::shared_ptr<std::string const> label;
    std::size_t index { 0 };
};

// One management row per symbol of the selected list, in list order.
std::vector<gui::AnyElement> manage_symbol_rows(std::span<std::string const> symbols,
    std::optional<std::string> const& pending, bool busy, gui::Window& window, gui::Context<WatchlistView>& cx);

} // namespace kovex::features::watchlist
