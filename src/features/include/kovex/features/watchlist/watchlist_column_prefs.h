// The columns of the watchlist table: one list in the preferences shared by every widget, its
// edits, the named column sets the user saves and chooses, and the widths of the columns.
#pragma once

#include <kovex/features/watchlist/watchlist_view.h>
#include <kovex/kit/column_picker/column_picker_event.h>
#include <kovex/kit/table/table_model.h>

#include <gui/app.h>
#include <gui/window.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::watchlist {

// One edit of the column list: toggle, move by index or onto another column, show or hide all,
// reset (the kit's column chooser and the table header raise them).
using ColumnEdit = kit::ColumnPickerEvent<WatchlistColumn>;

inline constexpr std::string_view builtin_set_name_message = "A built-in set has that name";

// The stored list, or the default list without preferences.
core::ColumnList watchlist_column_list(WatchlistView const& view);

// The visible columns in list order.
std::vector<WatchlistColumn> visible_watchlist_columns(core::ColumnList const& columns);

// Applies the edit to the stored list, stores it, tells every widget and notifies; an edit that
// finds nothing to act on still stores the list.
void apply_watchlist_column_edit(WatchlistView& view, ColumnEdit const& edit, gui::Context<WatchlistView>& cx);

// The "Save current as…" editor, opened with the name of the user's set that matches the
// current columns (empty when none does).
void open_watchlist_set_editor(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx);
void close_watchlist_set_editor(WatchlistView& view, gui::Context<WatchlistView>& cx);

// Saves the current columns under the trimmed name of the set-name field; only while the editor
// is open.
void save_watchlist_column_set(WatchlistView& view, gui::Context<WatchlistView>& cx);

// Removes every user set of exactly that name.
void delete_watchlist_column_set(WatchlistView& view, std::string_view name, gui::Context<WatchlistView>& cx);

// The set's columns become the stored list; the set editor closes, the columns menu stays open.
void choose_watchlist_column_set(WatchlistView& view, core::ColumnSet const& set, gui::Context<WatchlistView>& cx);

// The user's sets (none without preferences).
std::vector<core::ColumnSet> watchlist_user_column_sets(WatchlistView const& view);

// The name of the first set, the user's before the built-in ones, showing the current columns.
std::optional<std::string> active_watchlist_column_set(WatchlistView const& view);

// The catalogue width of a column in pixels (76 for price and last).
float default_column_width(WatchlistColumn column);

// The auto-fitted width when the table has one, else the catalogue width.
float watchlist_column_width(WatchlistView const& view, WatchlistColumn column);

// The columns as the table draws them: each at its fitted width, never narrowed (a value is never
// cut); what the quote pane has no room for scrolls sideways.
// A layout's `index` is the column's place in `columns`; its key the column's variant name.
// The widths are the fitted ones times the view's `table_scale`, so they grow with the text.
kit::TableLayout fit_watchlist_table(WatchlistView const& view, std::span<WatchlistColumn const> columns);

// The drawn columns of a fitted layout, in order, and their widths.
std::vector<WatchlistColumn> drawn_watchlist_columns(
    kit::TableLayout const& layout, std::span<WatchlistColumn const> columns);
std::vector<float> drawn_watchlist_widths(kit::TableLayout const& layout);

} // namespace kovex::features::watchlist
