// CSV export and import of a watchlist through the framework's dialogs and background
// executor: the file written, the notices, the lists sent, and files other programs wrote.
#include <kovex/features/watchlist/watchlist_csv_flows.h>

#include "watchlist_harness.h"

#include <kovex/core/market/watchlist_csv.h>
#include <kovex/features/watchlist/watchlist_column_prefs.h>
#include <kovex/features/watchlist/watchlist_edits.h>
#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/testing/captured_log.h>
#include <kovex/testing/file_io.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace kovex::features::watchlist {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::list;
using ::testing::StartsWith;
using testing::WatchlistHarness;

// A file as Python's csv module writes it with the "utf-8-sig" encoding: a byte order mark,
// CR LF line ends, and cells quoted for their commas, quotes and line breaks.
constexpr std::string_view python_csv = "\xEF\xBB\xBFName,Symbol,Note\r\n"
                                        "\"Acme, Inc.\",acme,\"line one\nline two\"\r\n"
                                        "Zeta,NASDAQ:zeta,\"says \"\"hi\"\", twice\"\r\n"
                                        "\"Brack\r\net\", BRKT ,\r\n"
                                        "Duplicate,ACME,again\r\n";

// XDG_DOWNLOAD_DIR pointed at a folder while a test runs.
class DownloadsFolder {
public:
    // Changes the environment of the whole process, so the object must outlive each export that
    // reads the variable.
    explicit DownloadsFolder(fs::path const& folder)
    {
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // getenv returned. A null result means the variable was not set, and m_old stays empty.
        if (auto const* old = std::getenv("XDG_DOWNLOAD_DIR"))
            m_old = old;
        setenv("XDG_DOWNLOAD_DIR", folder.c_str(), 1);
    }
    // Puts the environment back for the tests that follow in the same process. A variable that was
    // not set before is removed, not left behind as an empty string.
    ~DownloadsFolder()
    {
        if (m_old)
            setenv("XDG_DOWNLOAD_DIR", m_old->c_str(), 1);
        else
            unsetenv("XDG_DOWNLOAD_DIR");
    }

private:
    // Empty when the variable was not set, which is different from holding an empty string.
    std::optional<std::string> m_old;
};

// Answers the waiting dialog: a path accepts it, no paths cancel it, and an error stands for a
// dialog that failed. Running until parked lets the background file work and the notice finish
// before the test looks. The ASSERT leaves only this helper, not the test that called it.
void answer(WatchlistHarness& w, std::vector<fs::path> paths, std::optional<std::string> error = std::nullopt)
{
    ASSERT_TRUE(w.harness.test.platform().answer_dialog({ std::move(paths), std::move(error) }));
    w.harness.test.run_until_parked();
}

// The export started, its dialog answered with `name` in the test's folder; the file's text.
std::string export_to(WatchlistHarness& w, std::string const& name)
{
    // Only starts the flow; the file is written once the dialog has its answer, so it can be read
    // only after answer() returns.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { export_watchlist_csv(view, cx); });
    auto const path = w.folder.path() / name;
    answer(w, { path });
    return kovex::testing::read_file(path);
}

// With as_new_list the symbols go into a new list named after the file; without it they join the
// selected list. The path is not checked here, so tests can also pass one that does not exist.
void import_file(WatchlistHarness& w, fs::path const& path, bool as_new_list)
{
    w.update(
        [&](WatchlistView& view, gui::Context<WatchlistView>& cx) { import_watchlist_csv(view, as_new_list, cx); });
    answer(w, { path });
}

// The text cut at each CR LF: a text that ends with one ends with an empty piece.
std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    // Left only by the break on the last piece. For "A\r\nB\r\n" the pieces start at 0, 3 and 6; 6
    // is the text's length, where substr still gives a valid empty piece.
    for (std::size_t start = 0;;) {
        auto const end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // Steps over both characters of the line end. A lone LF or CR is not a cut and stays
        // inside its piece.
        start = end + 2;
    }
    return lines;
}

TEST(WatchlistExport, WritesTheListInDisplayOrderAndNamesTheFile)
{
    WatchlistHarness w;
    // Must stand before the export starts, since the save dialog's starting directory is checked
    // against this folder.
    DownloadsFolder downloads(w.folder.path());
    w.lists({ list(1, "Default", { "AAPL" }) });
    auto quote = testing::quote_of("AAPL");
    quote.last_trade = 190.5;
    quote.net_change = -1.25;
    w.quote(quote);
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) {
        // Opened by hand to show that starting an export closes the menu.
        view.list_menu_open = true;
        // Hides everything, then shows NetChange before Price. The file still has Price first,
        // which proves that the stored order counts and not the order of the toggles. Symbol and
        // Name are written even though neither was toggled on.
        apply_watchlist_column_edit(view, kit::column_picker_event::SetAll { false }, cx);
        apply_watchlist_column_edit(
            view, kit::column_picker_event::Toggle<WatchlistColumn> { WatchlistColumn::NetChange }, cx);
        apply_watchlist_column_edit(
            view, kit::column_picker_event::Toggle<WatchlistColumn> { WatchlistColumn::Price }, cx);
    });

    auto const text = export_to(w, "x.csv");
    auto const& dialog = w.harness.test.platform().save_dialogs.back();
    EXPECT_EQ(dialog.suggested_name, "Default.csv");
    EXPECT_EQ(dialog.directory, w.folder.path());
    EXPECT_FALSE(w.read().list_menu_open);
    EXPECT_EQ(w.notice(), "Exported 1 symbol to x.csv");
    EXPECT_THAT(text, StartsWith("Symbol,Name"));
    EXPECT_THAT(lines_of(text), ElementsAre("Symbol,Name,Price,Net Chng", "AAPL,Apple Inc,190.5,-1.25", ""))
        << "the visible columns in their stored order; every line ends with CR LF";
}

TEST(WatchlistExport, FileNamesAndListsWithoutQuotesOrWithoutAList)
{
    // A harness given no lists: the suggested name falls back to Watchlist.csv, and the export
    // still writes the header.
    WatchlistHarness none;
    DownloadsFolder downloads(none.folder.path());
    auto const header_only = export_to(none, "empty.csv");
    EXPECT_EQ(none.harness.test.platform().save_dialogs.back().suggested_name, "Watchlist.csv");
    EXPECT_EQ(lines_of(header_only).size(), 2u) << "the header and its line end";
    EXPECT_EQ(none.notice(), "Exported 0 symbols to empty.csv");

    WatchlistHarness w;
    // The slash and the colon in the list's name each become a dash in the suggested file name.
    // Neither symbol is given a live quote: ZZZQ has nothing at all, and SWPT only the copy kept
    // on the next line.
    w.lists({ list(1, "a/b:c", { "ZZZQ", "SWPT" }) });
    w.keep_copy("SWPT", [](core::Quote& swept) { swept.bid = 4.5; });
    auto const text = export_to(w, "two.csv");
    EXPECT_EQ(w.harness.test.platform().save_dialogs.back().suggested_name, "a-b-c.csv");
    auto const lines = lines_of(text);
    // A header, two rows and the empty piece after the last line end make four. The ASSERT guards
    // the indexing below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[1], StartsWith("ZZZQ,,,,,")) << "no quote anywhere: empty cells";
    EXPECT_THAT(lines[2], HasSubstr(",4.5,")) << "the sweep's copy";
    EXPECT_EQ(w.notice(), "Exported 2 symbols to two.csv");
}

TEST(WatchlistExport, ACancelledDialogWritesNothingAndAFailedWriteSaysSo)
{
    // Created before the flows run, so that it catches their warnings.
    kovex::testing::CapturedLog log("kovex::features::watchlist::csv");
    WatchlistHarness w;
    w.lists({ list(1, "Default", { "AAPL" }) });
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { export_watchlist_csv(view, cx); });
    // No path and no error: the user cancelled, which is answered with silence.
    answer(w, {});
    EXPECT_EQ(w.notice(), std::nullopt);
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { export_watchlist_csv(view, cx); });
    // A dialog that fails by itself gives the user no notice either.
    answer(w, {}, "no dialog");
    EXPECT_EQ(w.notice(), std::nullopt);

    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { export_watchlist_csv(view, cx); });
    // The parent folder does not exist, so opening the file for writing fails after the dialog has
    // been accepted.
    auto const missing = w.folder.path() / "no-such-folder" / "x.csv";
    answer(w, { missing });
    EXPECT_EQ(w.notice(), export_failed_message);
    // One warning over all three tries: the cancelled and the failed dialog logged none.
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_THAT(log.warnings().front(), StartsWith("watchlist export: writing " + missing.string() + " failed: "));
}

TEST(WatchlistImport, AddsTheNewSymbolsOfTheFileToTheSelectedList)
{
    WatchlistHarness w;
    w.lists({ list(1, "Default", { "MSFT" }) });
    // A title line stands before the header, and Symbol is the third column. AAPL and NVDA are
    // new, MSFT is already listed, row 4 has no symbol and row 5 repeats AAPL, which gives the 2,
    // 1, 1 and 1 of the notice.
    auto const path = w.folder.write("picks.csv",
        "Exported by a screener\nRank,Name,Symbol\n1,Apple,aapl\n2,Micro,MSFT\n3,Nvidia,nvda\n4,None,\n5,Again,AAPL\n");
    import_file(w, path, false);
    auto const& dialog = w.harness.test.platform().open_dialogs.back();
    EXPECT_TRUE(dialog.files);
    EXPECT_FALSE(dialog.directories);
    EXPECT_FALSE(dialog.multiple);
    EXPECT_EQ(dialog.prompt, "Import");

    auto const commands = w.commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_THAT(std::get<net::command::SaveWatchlists>(commands.front()).watchlists,
        ElementsAre(list(1, "Default", { "MSFT", "AAPL", "NVDA" })))
        << "the third column of the lines after the header";
    EXPECT_EQ(w.notice(), "Added 2 symbols; skipped 1 already listed, 1 row without a symbol, 1 repeated");
    EXPECT_TRUE(w.store().busy);
    EXPECT_THAT(w.store().lists.front().symbols, ElementsAre("MSFT")) << "the store waits for the server";

    // Plays the server's part in both steps: the new lists arrive, then the save is answered.
    // Without the answer the store stays busy and the second import would be refused.
    w.lists({ list(1, "Default", { "MSFT", "AAPL", "NVDA" }) });
    w.saved();
    import_file(w, path, false);
    EXPECT_THAT(w.commands(), IsEmpty());
    // All three symbols are listed by now. The opening words already say so, and only the other
    // two counts follow.
    EXPECT_EQ(w.notice(), std::string(import_nothing_new_message) + "; skipped 1 row without a symbol, 1 repeated");
}

TEST(WatchlistImport, ANewListTakesTheFilesNameNumberedWhenTaken)
{
    WatchlistHarness w;
    // Both "picks" and "picks 2" are taken, so the new list must become "picks 3".
    w.lists({ list(1, "Default"), list(2, "picks"), list(3, "picks 2") });
    // The file has no header: its first line is already a symbol. TSLA counts as a repeat of tsla
    // because symbols are upper-cased before they are compared.
    import_file(w, w.folder.write("picks.csv", "tsla\nTSLA\nf\n"), true);
    auto const commands = w.commands();
    ASSERT_EQ(commands.size(), 1u);
    auto const& sent = std::get<net::command::SaveWatchlists>(commands.front()).watchlists;
    ASSERT_EQ(sent.size(), 4u);
    // The new list goes out without an id, which the server has yet to give; until then the store
    // remembers it by name, in select_name.
    EXPECT_EQ(sent.back(), (core::Watchlist { std::nullopt, "picks 3", { "TSLA", "F" } }));
    EXPECT_EQ(w.notice(), "Imported 2 symbols into picks 3; skipped 1 repeated");
    EXPECT_EQ(w.store().select_name, "picks 3");

    // A name that is only a leading dot and letters has no extension to strip. Spaces alone fall
    // back to "Imported", and of several dots only the last one starts the extension.
    EXPECT_EQ(imported_list_base_name(".csv"), ".csv");
    EXPECT_EQ(imported_list_base_name("/tmp/   .csv"), "Imported");
    EXPECT_EQ(imported_list_base_name("/tmp/q1.picks.csv"), "q1.picks");
    // The number is added to the whole name and not counted up inside it: "a 2" is taken, then "a
    // 2 2", so the result is "a 2 3".
    EXPECT_EQ(unique_list_name({ list(1, "a"), list(2, "a 2"), list(3, "a 2 2") }, "a 2"), "a 2 3");
}

TEST(WatchlistImport, AFileThatCannotBeReadChangesNothingAndSaysWhy)
{
    kovex::testing::CapturedLog log("kovex::features::watchlist::csv");
    WatchlistHarness w;
    w.lists({ list(1, "Default", { "MSFT" }) });
    // In UTF-8 the byte E9 opens a three-byte character, but a line feed follows. The header takes
    // 12 bytes and "AAPL,Caf" another 8, so the bad byte is at offset 20, counted from zero.
    auto const path = w.folder.write("latin1.csv", "Symbol,Name\nAAPL,Caf\xE9\n");
    import_file(w, path, false);
    EXPECT_EQ(w.notice(), "Couldn't read that file: not UTF-8 text (byte 20)");
    EXPECT_THAT(w.commands(), IsEmpty());
    EXPECT_FALSE(w.store().busy);
    // AAPL stands before the bad byte and is still not added: the file is refused as a whole.
    EXPECT_THAT(w.store().lists, ElementsAre(list(1, "Default", { "MSFT" })));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_THAT(log.warnings().front(), StartsWith("watchlist import: reading " + path.string() + " failed: "));

    // Asked for as a new list, a file that is missing must not leave an empty list behind.
    import_file(w, w.folder.path() / "missing.csv", true);
    EXPECT_EQ(w.notice(), "Couldn't read that file: No such file or directory");
    EXPECT_THAT(w.commands(), IsEmpty());
}

TEST(WatchlistImport, FilesWithoutSymbolsAWidgetWithoutAListAndASaveInFlight)
{
    WatchlistHarness w;
    // No list exists yet, but the message is about the empty file: the file's content is judged
    // before the need for a list.
    import_file(w, w.folder.write("blank.csv", "\r\n , \r\n\r\n"), false);
    EXPECT_EQ(w.notice(), import_empty_message);
    // Three kinds of cell that are not taken as symbols: digits only, signs only, and thirty
    // letters. Each counts as a row without a symbol.
    import_file(w, w.folder.write("rejected.csv", "Symbol\n123\n$$$\n" + std::string(30, 'A') + "\n"), false);
    EXPECT_EQ(w.notice(), std::string(import_empty_message) + "; skipped 3 rows without a symbol");
    import_file(w, w.folder.write("one.csv", "IBM\n"), false);
    EXPECT_EQ(w.notice(), import_without_list_message);
    EXPECT_THAT(w.commands(), IsEmpty());

    w.lists({ list(1, "Default") });
    // Starts a save that stays unanswered for the rest of the test.
    w.update([](WatchlistView& view, gui::Context<WatchlistView>& cx) { add_watchlist_symbol(view, "SPY", cx); });
    // Takes the add's own command off the queue, so that the last check sees only what the import
    // sent.
    w.commands();
    import_file(w, w.folder.write("two.csv", "IBM\n"), true);
    EXPECT_EQ(w.notice(), still_saving_message);
    EXPECT_THAT(w.commands(), IsEmpty());
}

TEST(WatchlistImport, AFileWrittenByPythonsCsvModuleRoundTrips)
{
    WatchlistHarness w;
    w.lists({ list(1, "Default") });
    // The mark at the start must not spoil the header, the comma in "Acme, Inc." must not shift
    // the columns, and " BRKT " is trimmed. The last row repeats ACME and is dropped.
    import_file(w, w.folder.write("python.csv", python_csv), true);
    auto commands = w.commands();
    ASSERT_EQ(commands.size(), 1u);
    auto lists = std::get<net::command::SaveWatchlists>(commands.front()).watchlists;
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists.back(), (core::Watchlist { std::nullopt, "python", { "ACME", "ZETA", "BRKT" } }))
        << "quoted commas and line breaks stay inside their cells";

    // The server's answer; the names carry commas, quotes and a line break of their own.
    lists.back().id = 2;
    w.lists(lists);
    w.saved();
    // Names that need quoting: on export the quotes inside Zeta's name are doubled and the whole
    // cell is quoted, while the line break in BRKT's name is kept as it is.
    std::vector<std::pair<std::string, std::string>> const names { { "ZETA", "Zeta \"Z\" Corp, class A" },
        { "BRKT", "Brack\r\net" } };
    w.harness.read().watchlist_store.update(
        w.app(), [&](app::WatchlistStore& store, auto& cx) { app::learn_symbol_names(store, names, cx); });
    // The export writes the selected list, so the imported one has to be chosen first.
    w.update(
        [](WatchlistView& view, gui::Context<WatchlistView>& cx) { select_watchlist_by_name(view, "python", cx); });
    auto const exported = export_to(w, "python-again.csv");
    EXPECT_THAT(exported, HasSubstr("\r\nZETA,\"Zeta \"\"Z\"\" Corp, class A\","));
    EXPECT_THAT(exported, HasSubstr("\r\nBRKT,\"Brack\r\net\","));
    // Three symbols and no fourth: the line break inside BRKT's name did not start a row of its
    // own.
    EXPECT_THAT(core::parse_watchlist_csv(exported).symbols, ElementsAre("ACME", "ZETA", "BRKT"));

    w.lists(lists);
    import_file(w, w.folder.path() / "python-again.csv", true);
    commands = w.commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<net::command::SaveWatchlists>(commands.front()).watchlists.back(),
        (core::Watchlist { std::nullopt, "python-again", { "ACME", "ZETA", "BRKT" } }));
}

} // namespace
} // namespace kovex::features::watchlist
