// The watchlist's CSV export and import: dialogs, background file work and the final step in
// the widget.
#include <kovex/features/watchlist/watchlist_csv_flows.h>

#include <kovex/core/log.h>
#include <kovex/core/market/watchlist_csv.h>
#include <kovex/core/text.h>
#include <kovex/features/watchlist/watchlist_column_prefs.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/features/watchlist/watchlist_order.h>

#include <gui/system.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_set>
#include <utility>

namespace kovex::features::watchlist {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<spdlog::logger> csv_log()
{
    return core::logger("kovex::features::watchlist::csv");
}

// Only exactly one is singular, so zero reads "0 symbols".
char const* plural(std::size_t count)
{
    return count == 1 ? "" : "s";
}

// A file name may hold bytes that are not valid UTF-8, so it is repaired before it goes into a log
// line or a notice.
std::string path_text(fs::path const& path)
{
    return core::repair_utf8(path.string());
}

bool is_folder(char const* path)
{
    // The error_code overload keeps is_directory from throwing; a path that can't be examined
    // simply counts as no folder.
    std::error_code ignored;
    return path && *path && fs::is_directory(path, ignored);
}

// Runs after the save dialog answers. The arguments are taken by value because the coroutine
// outlives the callback that starts it, and the weak handle keeps a pending write from holding the
// view alive. A cancelled or failed dialog ends it without a notice.
gui::Task<> run_watchlist_export(
    gui::WeakEntity<WatchlistView> view, gui::DialogAnswer answer, std::string csv, std::size_t count, gui::App& app)
{
    if (answer.error || answer.paths.empty())
        co_return;
    auto const path = answer.paths.front();
    // The background job owns its path and text, so it shares nothing with the view while it
    // writes.
    auto write
        = app.background().spawn(app.foreground(), [path, csv = std::move(csv)] { return write_csv_file(path, csv); });
    auto const written = co_await write;
    view.update(app, [&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        finish_watchlist_export(v, path, count, written, cx);
    });
}

// The import twin of run_watchlist_export: only the file read runs in the background, while
// parsing and changing the lists wait for finish_watchlist_import inside the view update.
gui::Task<> run_watchlist_import(
    gui::WeakEntity<WatchlistView> view, gui::DialogAnswer answer, bool as_new_list, gui::App& app)
{
    if (answer.error || answer.paths.empty())
        co_return;
    auto const path = answer.paths.front();
    auto read = app.background().spawn(app.foreground(), [path] { return core::read_watchlist_csv_file(path); });
    auto const text = co_await read;
    view.update(app, [&](WatchlistView& v, gui::Context<WatchlistView>& cx) {
        finish_watchlist_import(v, path, as_new_list, text, cx);
    });
}

// Marks the store busy (selecting `new_list` once the server has it), then sends the lists.
void send_imported(WatchlistView& view, std::vector<core::Watchlist> lists, std::optional<std::string> new_list,
    gui::Context<WatchlistView>& cx)
{
    view.store.update(cx.app(), [&](app::WatchlistStore& store, gui::Context<app::WatchlistStore>& scx) {
        if (new_list)
            app::start_watchlist_create(store, std::move(*new_list), scx);
        else
            app::start_watchlist_save(store, std::nullopt, scx);
    });
    view.net.send(net::command::SaveWatchlists { std::move(lists) });
}

void import_as_new_list(
    WatchlistView& view, fs::path const& path, core::WatchlistCsvImport read, gui::Context<WatchlistView>& cx)
{
    auto lists = view.store.read(cx.app()).lists;
    auto const name = unique_list_name(lists, imported_list_base_name(path));
    // The count and the skipped text are taken first, because the symbols are moved out of the
    // result in the next step.
    auto const count = read.symbols.size();
    auto const skipped = skipped_rows_text(0, read);
    // The new list has no id yet, so send_imported passes its name for the store to select it by.
    lists.push_back({ std::nullopt, name, std::move(read.symbols) });
    send_imported(view, std::move(lists), name, cx);
    show_watchlist_notice(view, fmt::format("Imported {} symbol{} into {}{}", count, plural(count), name, skipped), cx);
}

void import_into_selected(WatchlistView& view, core::WatchlistCsvImport const& read, gui::Context<WatchlistView>& cx)
{
    auto const& store = view.store.read(cx.app());
    auto const* list = selected_list(store);
    // The views point into the store's own strings, so this set may only be used before
    // send_imported updates the store.
    std::unordered_set<std::string_view> existing;
    if (list)
        existing.insert(list->symbols.begin(), list->symbols.end());
    std::vector<std::string> added;
    for (auto const& symbol : read.symbols) {
        if (!existing.contains(symbol))
            added.push_back(symbol);
    }
    // Whatever was read but not added is already on the list: 10 symbols read and 7 added gives "3
    // already listed".
    auto const skipped = skipped_rows_text(read.symbols.size() - added.size(), read);
    if (added.empty()) {
        // Passes 0 so that the already listed symbols are not counted again after a message that
        // covers them.
        show_watchlist_notice(view, std::string(import_nothing_new_message) + skipped_rows_text(0, read), cx);
        return;
    }
    auto lists = store.lists;
    // The test for a selection comes first because two empty optionals compare equal: without it,
    // no selection would match a list that has no id yet.
    auto const target = std::find_if(
        lists.begin(), lists.end(), [&](core::Watchlist const& l) { return store.selected && l.id == store.selected; });
    if (target == lists.end()) {
        show_watchlist_notice(view, std::string(import_without_list_message), cx);
        return;
    }
    auto const count = added.size();
    target->symbols.insert(target->symbols.end(), added.begin(), added.end());
    send_imported(view, std::move(lists), std::nullopt, cx);
    show_watchlist_notice(view, fmt::format("Added {} symbol{}{}", count, plural(count), skipped), cx);
}

} // namespace

// Builds the tail of a notice, starting with a semicolon so that it can follow any sentence, or
// nothing when no row was skipped. With 2 already listed, 1 row without a symbol and 3 formulas it
// gives "; skipped 2 already listed, 1 row without a symbol, 3 formula cells".
std::string skipped_rows_text(std::size_t already_listed, core::WatchlistCsvImport const& read)
{
    std::vector<std::string> parts;
    if (already_listed > 0)
        parts.push_back(fmt::format("{} already listed", already_listed));
    if (read.without_symbol > 0)
        parts.push_back(fmt::format("{} row{} without a symbol", read.without_symbol, plural(read.without_symbol)));
    if (read.repeated > 0)
        parts.push_back(fmt::format("{} repeated", read.repeated));
    if (read.formulas > 0)
        parts.push_back(fmt::format("{} formula cell{}", read.formulas, plural(read.formulas)));
    if (parts.empty())
        return {};
    return fmt::format("; skipped {}", fmt::join(parts, ", "));
}

// Gathers everything the export needs before a dialog opens: the rows in the view's sorted order,
// the visible columns in their order, a suggested file name and a start folder.
WatchlistExport watchlist_export(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    auto& app = cx.app();
    auto const symbols = watchlist_sorted_symbols(view, cx);
    auto const columns = visible_watchlist_columns(watchlist_column_list(view));
    auto const& market = view.market.read(app);
    auto const& store = view.store.read(app);

    std::vector<core::WatchlistCsvRow> rows;
    rows.reserve(symbols.size());
    for (auto const& symbol : symbols) {
        core::WatchlistCsvRow row { symbol, app::symbol_display_name(store, symbol).value_or(""), {} };
        // A live quote is preferred and the view's snapshot stands in for it. With neither, the
        // row is still exported, with its quote left at the default.
        if (auto const* live = app::find_symbol(market.quotes, symbol))
            row.quote = live->quote;
        else if (auto const* snapshot = app::find_symbol(view.quote_snapshots, symbol))
            row.quote = *snapshot;
        rows.push_back(std::move(row));
    }
    auto const* list = selected_list(store);
    auto const list_name = list ? list->name : std::string("Watchlist");
    return { core::watchlist_csv_text(rows, columns), symbols.size(), core::csv_file_name(list_name),
        export_start_folder() };
}

void export_watchlist_csv(WatchlistView& view, gui::Context<WatchlistView>& cx)
{
    view.list_menu_open = false;
    auto plan = watchlist_export(view, cx);
    gui::SaveDialogOptions options;
    options.directory = std::move(plan.folder);
    options.suggested_name = std::move(plan.suggested_name);
    auto& app = cx.app();
    // The text is built before the dialog opens, so the file holds the list as it was when the
    // export was chosen, not as it is when a path is picked. The callback moves the text out, so
    // it can serve one answer only.
    app.prompt_for_new_path(options,
        [weak = cx.weak_entity(), csv = std::move(plan.csv), count = plan.count, &app](
            gui::DialogAnswer answer) mutable {
            app.foreground().spawn(run_watchlist_export(weak, std::move(answer), std::move(csv), count, app)).detach();
        });
    cx.notify();
}

void finish_watchlist_export(WatchlistView& view, fs::path const& path, std::size_t count, Result<void> const& written,
    gui::Context<WatchlistView>& cx)
{
    if (!written) {
        // The log gets the full path and the cause, while the notice shows only a general message.
        csv_log()->warn("watchlist export: writing {} failed: {}", path_text(path), written.error().message);
        show_watchlist_notice(view, std::string(export_failed_message), cx);
        return;
    }
    show_watchlist_notice(
        view, fmt::format("Exported {} symbol{} to {}", count, plural(count), path_text(path.filename())), cx);
}

void import_watchlist_csv(WatchlistView& view, bool as_new_list, gui::Context<WatchlistView>& cx)
{
    view.list_menu_open = false;
    gui::OpenDialogOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = false;
    options.prompt = "Import";
    auto& app = cx.app();
    // The choice between a new list and the selected one is fixed here and carried through the
    // dialog and the read.
    app.prompt_for_paths(options, [weak = cx.weak_entity(), as_new_list, &app](gui::DialogAnswer answer) mutable {
        app.foreground().spawn(run_watchlist_import(weak, std::move(answer), as_new_list, app)).detach();
    });
    cx.notify();
}

void finish_watchlist_import(WatchlistView& view, fs::path const& path, bool as_new_list,
    Result<std::string> const& text, gui::Context<WatchlistView>& cx)
{
    if (!text) {
        csv_log()->warn("watchlist import: reading {} failed: {}", path_text(path), text.error().message);
        show_watchlist_notice(view, fmt::format("{}: {}", import_unreadable_message, text.error().message), cx);
        return;
    }
    auto read = core::parse_watchlist_csv(*text);
    if (read.symbols.empty()) {
        show_watchlist_notice(view, std::string(import_empty_message) + skipped_rows_text(0, read), cx);
        return;
    }
    // Checked at this point because a save may have started while the dialog was open or the file
    // was being read. Nothing has changed yet, so stopping here leaves the lists as they were.
    if (refuse_while_saving(view, cx))
        return;
    if (as_new_list)
        import_as_new_list(view, path, std::move(read), cx);
    else
        import_into_selected(view, read, cx);
}

// Replaces an existing file. Binary mode writes the bytes as given, without converting line ends.
Result<void> write_csv_file(fs::path const& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return fail(std::strerror(errno));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a failure such as a full disk may show only now. The stream
    // has to be tested after this call, not just after the write.
    file.close();
    if (!file)
        return fail(std::strerror(errno));
    return {};
}

// Tries XDG_DOWNLOAD_DIR, then Downloads under HOME, then HOME itself, and the current folder when
// HOME is unset or empty. The two download folders must exist to be used; HOME is taken unchecked.
fs::path export_start_folder()
{
    if (auto const* downloads = std::getenv("XDG_DOWNLOAD_DIR"); is_folder(downloads))
        return downloads;
    auto const* home = std::getenv("HOME");
    if (!home || !*home)
        return ".";
    auto const downloads = fs::path(home) / "Downloads";
    if (is_folder(downloads.c_str()))
        return downloads;
    return home;
}

std::string imported_list_base_name(fs::path const& path)
{
    auto const stem = core::repair_utf8(path.filename().stem().string());
    // This is a view into stem, which must live until the result is built. Only the last extension
    // is gone by now: "tech.us.csv" gives "tech.us", and a name of blanks before the extension
    // gives "Imported".
    auto const base = core::trim(stem);
    return base.empty() ? std::string("Imported") : std::string(base);
}

std::string unique_list_name(std::vector<core::Watchlist> const& lists, std::string const& base)
{
    auto const taken = [&](std::string const& name) {
        return std::any_of(lists.begin(), lists.end(), [&](core::Watchlist const& list) { return list.name == name; });
    };
    auto name = base;
    // Numbering starts at 2 because the plain name counts as the first. With "Tech" and "Tech 2"
    // taken, the result is "Tech 3".
    for (std::size_t n = 2; taken(name); ++n)
        name = fmt::format("{} {}", base, n);
    return name;
}

} // namespace kovex::features::watchlist
