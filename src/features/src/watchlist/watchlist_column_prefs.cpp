// The watchlist's column list, its edits, the named column sets and the column widths.
#include <kovex/features/watchlist/watchlist_column_prefs.h>

#include <kovex/core/text.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/kit/prim/menu_keys.h>
#include <kovex/storage/prefs/prefs_accessors.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace kovex::features::watchlist {

namespace {

// Indexed by the numeric value of WatchlistColumn, so the entries must stay in the enum's order:
// the column with value 2 gets 80. An entry left off the end would not stop the build; the array
// would fill it with 0, a column with no width.
constexpr std::array<float, core::watchlist_column_count> default_widths { 76, 76, 80, 76, 76, 76, 76, 76, 76, 68, 92,
    68, 92, 76, 76, 56, 92, 118, 118, 76, 92, 84, 56, 84, 84, 104, 76, 104, 84, 52 };

// Shared last step of a single edit and of choosing a set. Without prefs nothing is stored, but
// the change event still goes out.
void store_columns(WatchlistView& view, core::ColumnList columns, gui::App& app)
{
    if (view.prefs)
        storage::set_watchlist_columns(std::move(columns), *view.prefs);
    raise_watchlist_prefs_changed(app);
}

} // namespace

core::ColumnList watchlist_column_list(WatchlistView const& view)
{
    return view.prefs ? storage::prefs_watchlist_columns(*view.prefs) : storage::default_watchlist_column_prefs();
}

// Keeps the order of the full list, so moving a column there also moves it here. The CSV export
// takes its columns from this too.
std::vector<WatchlistColumn> visible_watchlist_columns(core::ColumnList const& columns)
{
    std::vector<WatchlistColumn> visible;
    for (auto const& pref : columns) {
        if (pref.visible)
            visible.push_back(pref.column);
    }
    return visible;
}

// Works on a copy of the whole list, hidden columns included, and writes the whole list back,
// since the store call replaces all of it.
void apply_watchlist_column_edit(WatchlistView& view, ColumnEdit const& edit, gui::Context<WatchlistView>& cx)
{
    auto columns = watchlist_column_list(view);
    kit::apply_column_picker_event<storage::WatchlistColumnPref>(
        edit, columns, &storage::default_watchlist_column_prefs);
    store_columns(view, std::move(columns), cx.app());
    cx.notify();
}

void open_watchlist_set_editor(WatchlistView& view, gui::Window& window, gui::Context<WatchlistView>& cx)
{
    auto const columns = watchlist_column_list(view);
    auto const user_sets = watchlist_user_column_sets(view);
    // Only the user's own sets are searched, with an empty list in place of the built-in ones.
    // Columns that match a built-in set therefore leave the field empty instead of offering a name
    // that saving refuses.
    auto const name = core::matching_column_set(user_sets, {}, columns).value_or("");
    view.set_editor_open = true;
    view.set_error.reset();
    // Enter in the name field saves: no chooser row stays highlighted to take it first.
    kit::clear_menu_highlight(cx.entity_id(), "wl-columns-menu", cx.app());
    fill_field(view.set_name_input, name, SelectText::No, window, cx.app());
    cx.notify();
}

void close_watchlist_set_editor(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    view.set_editor_open = false;
    view.set_error.reset();
    cx.notify();
}

void save_watchlist_column_set(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    if (!view.set_editor_open)
        return;
    auto const name = std::string(core::trim(*kit::input_text(view.set_name_input.read(cx.app()))));
    auto sets = watchlist_user_column_sets(view);
    // Changes the local copy of the sets. Both refusals return before anything is stored and leave
    // the editor open with the message, so the name can be corrected.
    switch (core::save_column_set(sets, name, watchlist_column_list(view))) {
    case core::SaveColumnSetResult::EmptyName:
        view.set_error = std::string(empty_name_message);
        cx.notify();
        return;
    case core::SaveColumnSetResult::BuiltInName:
        view.set_error = std::string(builtin_set_name_message);
        cx.notify();
        return;
    case core::SaveColumnSetResult::Saved: break;
    }
    if (view.prefs)
        storage::set_watchlist_column_sets(std::move(sets), *view.prefs);
    view.set_editor_open = false;
    view.set_error.reset();
    show_watchlist_notice(view, fmt::format("Saved column set {}", name), cx);
    cx.notify();
}

void delete_watchlist_column_set(WatchlistView& view, std::string_view name, gui::Context<WatchlistView>& cx)
{
    auto sets = watchlist_user_column_sets(view);
    // Matches the exact name among the user's sets only. The columns on screen stay as they are,
    // even if they came from the deleted set.
    std::erase_if(sets, [&](core::ColumnSet const& set) { return set.name == name; });
    if (view.prefs)
        storage::set_watchlist_column_sets(std::move(sets), *view.prefs);
    cx.notify();
}

// Replaces the whole column list with the set's, then closes the set editor and drops its error.
void choose_watchlist_column_set(WatchlistView& view, core::ColumnSet const& set, gui::Context<WatchlistView>& cx)
{
    store_columns(view, set.columns, cx.app());
    view.set_editor_open = false;
    view.set_error.reset();
    cx.notify();
}

std::vector<core::ColumnSet> watchlist_user_column_sets(WatchlistView const& view)
{
    return view.prefs ? storage::prefs_watchlist_column_sets(*view.prefs) : std::vector<core::ColumnSet> {};
}

// Worked out from the current columns each time; no chosen name is stored. One edit to a column
// can therefore end the match, and undoing it brings the match back.
std::optional<std::string> active_watchlist_column_set(WatchlistView const& view)
{
    return core::matching_column_set(
        watchlist_user_column_sets(view), core::builtin_column_sets(), watchlist_column_list(view));
}

float default_column_width(WatchlistColumn column)
{
    auto const index = static_cast<std::size_t>(column);
    // A value past the table falls back to the first entry, 76, instead of reading outside the
    // array.
    return index < default_widths.size() ? default_widths[index] : default_widths[0];
}

float watchlist_column_width(WatchlistView const& view, WatchlistColumn column)
{
    // A width held by the view wins over the table, and columns without one use their default.
    if (auto const found = view.column_widths.find(column); found != view.column_widths.end())
        return found->second;
    return default_column_width(column);
}

} // namespace kovex::features::watchlist
