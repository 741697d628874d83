// CSV export and import of a watchlist through files the user picks: the dialog opens at once,
// the file is written or read on the framework's background executor, and the outcome shows as
// the widget's notice. The CSV text itself is kovex-core's.
#pragma once

#include <kovex/core/market/watchlist.h>
#include <kovex/core/market/watchlist_csv.h>
#include <kovex/core/result.h>
#include <kovex/features/watchlist/watchlist_view.h>

#include <gui/app.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::watchlist {

inline constexpr std::string_view export_failed_message = "Couldn't save the file";
inline constexpr std::string_view import_unreadable_message = "Couldn't read that file";
inline constexpr std::string_view import_empty_message = "No symbols found in that file";
inline constexpr std::string_view import_nothing_new_message = "Every symbol in that file is already listed";
inline constexpr std::string_view import_without_list_message = "Create a watchlist first, then import into it";

// What the export writes, taken when it starts: later quote changes do not reach the file.
struct WatchlistExport {
    std::string csv;
    std::size_t count { 0 };
    std::string suggested_name; // "{list name}.csv"
    std::filesystem::path folder; // where the save dialog starts
};

// The selected list in display order with the visible columns of the preferences; each row's
// quote is the live one, else the sweep's copy, else empty.
WatchlistExport watchlist_export(WatchlistView& view, gui::Context<WatchlistView>& cx);

// The list menu's "Export": the save dialog, then the write.
void export_watchlist_csv(WatchlistView& view, gui::Context<WatchlistView>& cx);
void finish_watchlist_export(WatchlistView& view, std::filesystem::path const& path, std::size_t count,
    Result<void> const& written, gui::Context<WatchlistView>& cx);

// The list menu's "Import" (into the selected list) and "Import as new list".
void import_watchlist_csv(WatchlistView& view, bool as_new_list, gui::Context<WatchlistView>& cx);
void finish_watchlist_import(WatchlistView& view, std::filesystem::path const& path, bool as_new_list,
    Result<std::string> const& text, gui::Context<WatchlistView>& cx);

// Creates or truncates the file and writes the bytes.
Result<void> write_csv_file(std::filesystem::path const& path, std::string_view bytes);

// What an import's notice adds for the rows it left out: "; skipped 2 already listed, 3 rows
// without a symbol, 1 repeated"; nothing when it left none out.
std::string skipped_rows_text(std::size_t already_listed, core::WatchlistCsvImport const& read);

// The user's downloads folder, else the home folder, else ".".
std::filesystem::path export_start_folder();

// The file's name without its last extension, trimmed; "Imported" when nothing is left.
std::string imported_list_base_name(std::filesystem::path const& path);
// The base name, else "{base} 2", "{base} 3", … : the first no list has exactly.
std::string unique_list_name(std::vector<core::Watchlist> const& lists, std::string const& base);

} // namespace kovex::features::watchlist
