// Tests of the chart-state store: loading and its repairs, the set-aside of unreadable files,
// saving, the slot operations and their save requests, sync numbering and the page-data readers.
#include <kovex/storage/chart_state/chart_state_store.h>

#include <kovex/core/accounts/account.h>
#include <kovex/core/clock.h>
#include <kovex/core/log.h>
#include <kovex/storage/chart_state/chart_state_records.h>

#include <kovex/testing/config_home.h>
#include <kovex/testing/scoped_time_zone.h>

#include <kovex/testing/captured_log.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::storage {
namespace {

namespace fs = std::filesystem;
using testing::CapturedLog;
using testing::ConfigHome;
using testing::CreateFolder;
using testing::read_file;
using testing::write_file;
using SyncNumber = std::optional<std::uint8_t>;
using namespace std::string_view_literals;

// A readable file followed by the NUL bytes a crash can leave at its end: unreadable as a whole.
constexpr auto nul_padded = "{\"dock\": {\"symbol\": \"AAPL\"}}\n\0\0\0\0"sv;

// Finds the set-aside copies by the start of their names, so a test need not know the time in
// them. A folder that does not exist gives an empty list. Directory order is not defined, so check
// the count before using the first path.
std::vector<fs::path> set_aside_copies(fs::path const& folder)
{
    std::vector<fs::path> copies;
    if (!fs::is_directory(folder))
        return copies;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("chart_state.json.bad-"))
            copies.push_back(entry.path());
    return copies;
}

// A store on <config home>/kovex-terminal/chart_state.json that counts its save requests and
// local-edit notices.
struct StoreFixture {
    // Members are set up from top to bottom, and `file` is built from `home`, so `home` has to
    // stay first.
    ConfigHome home { "kovex-chart-store", CreateFolder::Yes };
    // The store gets this path through a callback that reads the member at each call, which lets a
    // test point the store at another place after construction.
    fs::path file { home.file("chart_state.json") };
    int save_requests { 0 };
    int local_edits { 0 };
    // A fixed time in milliseconds since the epoch, so that the name of a set-aside copy can be
    // spelled out in a test.
    core::ManualClock clock { 1'700'000'000'000 };
    // Declared last, so the store is destroyed before the path, the counters and the clock that it
    // reaches through its options. The callbacks hold the fixture's address, so a fixture must not
    // be copied or moved.
    ChartStateStore store { ChartStateStoreOptions {
        .file_path = [this] { return std::optional(file); },
        .request_save = [this] { ++save_requests; },
        .local_edit = [this] { ++local_edits; },
        .clock = &clock,
    } };

    // The text is written after the store member has been built. That is early enough because the
    // store reads its file at the first operation and not when it is constructed.
    explicit StoreFixture(std::optional<std::string_view> text = std::nullopt)
    {
        if (text)
            write_file(file, *text);
    }
    // Returns a copy of the whole state. The call loads the file if nothing has done so yet; a
    // test that must not cause a load uses copy_if_loaded instead.
    ChartState state()
    {
        return store.with_state([](ChartState& state) { return state; });
    }
};

// The default record with a symbol and, if given, a sync number. Tests pass a number mainly to
// show what the store makes of one that comes from a caller.
ChartPrefs prefs_with_symbol(std::string symbol, SyncNumber slot = std::nullopt)
{
    auto prefs = default_chart_prefs();
    prefs.symbol = std::move(symbol);
    prefs.slot = slot;
    return prefs;
}

std::string compact(ChartPrefs const& prefs)
{
    return write_compact(chart_prefs_to_json(prefs));
}

// The sync numbers of the charts in walk order.
std::vector<SyncNumber> walk_numbers(ChartState const& state)
{
    std::vector<SyncNumber> numbers;
    // The walk visits the dock, then the extra dock charts, then the canvas charts, both maps in
    // rising number. Cells are not visited. The expected lists in this file follow that order.
    for_each_chart_in_walk_order(state, [&](ChartSlot, ChartPrefs const& prefs) { numbers.push_back(prefs.slot); });
    return numbers;
}

// The state the file at `path` reads back as, or none when it does not read.
std::optional<ChartState> read_back(fs::path const& path)
{
    // Parsing gives out no sync numbers. A comparison with the store's state therefore also shows
    // that the numbers given in memory reached the file.
    auto state = parse_chart_state(read_file(path));
    if (!state)
        return std::nullopt;
    return std::move(*state);
}

// Makes a list readable in a failure message: 1, 2 and no number become "1 2 - ".
std::string describe(std::vector<SyncNumber> const& numbers)
{
    std::string text;
    for (auto const& number : numbers)
        text += number ? std::to_string(*number) + " " : "- ";
    return text;
}

// ---- Loading -----------------------------------------------------------------------------------

TEST(ChartStateStoreLoad, MissingFileGivesTheDefaultRecordForEverySlotSilently)
{
    StoreFixture fixture;
    CapturedLog const log("kovex_storage::chart_state");
    // Has to come before the reads below, as the first of them loads the state for good.
    EXPECT_FALSE(fixture.store.copy_if_loaded()) << "nothing loads before the first operation";
    // The load numbers the dock chart; every other slot answers the default record.
    auto numbered_dock = default_chart_prefs();
    numbered_dock.slot = 1;
    EXPECT_EQ(compact(fixture.store.chart_prefs(dock_chart_slot())), compact(numbered_dock));
    for (auto const slot : { dock_extra_chart_slot(1), canvas_chart_slot(9) })
        EXPECT_EQ(compact(fixture.store.chart_prefs(slot)), compact(default_chart_prefs()))
            << format_chart_slot_key(slot);
    // Equal to a default state with its dock numbered, which also proves that asking for extra
    // chart 1 and canvas 9 above stored no record for them.
    auto expected = default_chart_state();
    normalize_chart_sync_numbers(expected);
    EXPECT_EQ(fixture.store.copy_if_loaded(), expected);
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_FALSE(fs::exists(fixture.file));
    // Giving the dock its number during the load does not count as a change, so no save is asked
    // for and no file appears.
    EXPECT_EQ(fixture.save_requests, 0);
}

TEST(ChartStateStoreLoad, RepairsSyncNumbersWithoutRewritingTheFile)
{
    // The dock comes first in the walk and keeps 3. Extra chart 2 has 0, which is no valid number,
    // and canvas 4 repeats 3, so both lose theirs. They are then filled in walk order with the
    // lowest free numbers: 1 for the extra chart and 2 for the canvas chart.
    constexpr std::string_view text
        = R"({"dock": {"slot": 3}, "canvas": {"4": {"slot": 3}}, "dock_extra": {"2": {"slot": 0}}})";
    StoreFixture fixture(text);
    EXPECT_EQ(fixture.store.chart_prefs(dock_chart_slot()).slot, SyncNumber(3));
    EXPECT_EQ(fixture.store.chart_prefs(dock_extra_chart_slot(2)).slot, SyncNumber(1));
    EXPECT_EQ(fixture.store.chart_prefs(canvas_chart_slot(4)).slot, SyncNumber(2));
    // The repair lives in memory alone: the file keeps its bytes and no save is requested. Reading
    // the file apart from the store must give the same repaired state.
    EXPECT_EQ(read_file(fixture.file), text);
    EXPECT_EQ(fixture.save_requests, 0);
    EXPECT_EQ(read_chart_state_file(fixture.file), fixture.state());
}

TEST(ChartStateStoreLoad, UnparsableFileWarnsOnceAndGivesTheDefaultState)
{
    // A cut-off object, a root that is a list, a dock of the wrong kind, a byte that is not valid
    // UTF-8, and a good object followed by NUL bytes. The last one holds a readable dock and is
    // still refused as a whole. Views carry their length, so the NUL bytes reach the file and do
    // not end the text early.
    for (std::string_view text : { "{"sv, "[]"sv, R"({"dock": 5})"sv, "\xff{}"sv, nul_padded }) {
        StoreFixture fixture(text);
        CapturedLog const log("kovex_storage::chart_state");
        // Starting fresh still numbers the dock, so the expected state is the default one after
        // normalisation.
        auto expected = default_chart_state();
        normalize_chart_sync_numbers(expected);
        EXPECT_EQ(fixture.state(), expected) << text;
        auto const warnings = log.warnings();
        ASSERT_EQ(warnings.size(), 1u) << text;
        // The start and the end of the warning are fixed; the reason between the brackets depends
        // on the text and is left open.
        EXPECT_TRUE(warnings[0].starts_with("chart_state.json parse failed (")) << warnings[0];
        EXPECT_TRUE(warnings[0].ends_with("); starting fresh")) << warnings[0];
        EXPECT_EQ(read_file(fixture.file), text) << "loading never writes";
    }
}

TEST(ChartStateStoreLoad, UnparsableFileIsSetAsideByTheFirstSaveOnly)
{
    // The copy is named in local time.
    kovex::testing::ScopedTimeZone const zone("UTC0");
    for (std::string_view text : { "{"sv, "[]"sv, R"({"dock": 5})"sv, nul_padded }) {
        StoreFixture fixture(text);
        // This change is what loads the unreadable file and gives the save something new to write.
        // At this point the folder must still hold the original file and no copy.
        fixture.store.switch_chart_state_account("A1");
        EXPECT_TRUE(set_aside_copies(fixture.home.folder()).empty()) << "loading alone keeps no copy: " << text;

        // The first save keeps the old bytes under the dated name and then puts a readable file in
        // place. Checking the copy's text against the original matters most here, since the save
        // replaces the one other place where it stood.
        fixture.store.save_now();
        auto const copies = set_aside_copies(fixture.home.folder());
        ASSERT_EQ(copies.size(), 1u) << text;
        EXPECT_EQ(copies[0].filename(), "chart_state.json.bad-20231114-221320") << "dated by the store's clock";
        EXPECT_EQ(read_file(copies[0]), text);
        auto const reread = parse_chart_state(read_file(fixture.file));
        ASSERT_TRUE(reread) << text;
        EXPECT_EQ(reread->account, std::optional<std::string>("A1")) << text;

        // By now the store's own readable file is on disk, so a second save has nothing to rescue.
        // Two writes went through, hence two local-edit notices.
        fixture.store.switch_chart_state_account("A2");
        fixture.store.save_now();
        EXPECT_EQ(set_aside_copies(fixture.home.folder()).size(), 1u) << "only the first save keeps a copy: " << text;
        EXPECT_EQ(fixture.local_edits, 2) << text;
    }
}

TEST(ChartStateStoreLoad, BadCanvasEntryIsDroppedAloneAndTheFileSetAsideAtTheFirstSave)
{
    // Chart 1 has a number as its symbol and is dropped, while the dock and chart 2 stay. Losing
    // one entry is enough for the file to be set aside, because the next save would wipe that
    // entry out.
    constexpr std::string_view text
        = R"({"dock": {"symbol": "AAPL"}, "canvas": {"1": {"symbol": 5}, "2": {"symbol": "MSFT"}}})";
    StoreFixture fixture(text);
    CapturedLog const log("kovex_storage::chart_state");
    auto const state = fixture.state();
    EXPECT_EQ(state.dock.symbol, std::optional<std::string>("AAPL"));
    EXPECT_FALSE(state.canvas.contains(1));
    ASSERT_TRUE(state.canvas.contains(2));
    EXPECT_EQ(state.canvas.at(2).symbol, std::optional<std::string>("MSFT"));
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_TRUE(set_aside_copies(fixture.home.folder()).empty());

    // Nothing was changed since the load, and save_now writes all the same: a loaded state is
    // enough. The file then holds the kept records with the numbers they were given, 1 for the
    // dock and 2 for canvas 2.
    fixture.store.save_now();
    auto const copies = set_aside_copies(fixture.home.folder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(copies[0]), text);
    EXPECT_EQ(read_back(fixture.file), state);
}

TEST(ChartStateStoreLoad, AChartNumberGivenTwiceKeepsTheLaterRecordWarnsAndIsSetAsideAtTheFirstSave)
{
    // Both records are readable, so no entry is unreadable, yet "AAPL" gives way to "MSFT". That
    // loss is reported and has the file set aside like a dropped entry.
    constexpr std::string_view text = R"({"canvas": {"4": {"symbol": "AAPL"}, "4": {"symbol": "MSFT"}}})";
    StoreFixture fixture(text);
    CapturedLog const log("kovex_storage::chart_state");
    auto const state = fixture.state();
    ASSERT_TRUE(state.canvas.contains(4));
    EXPECT_EQ(state.canvas.at(4).symbol, std::optional<std::string>("MSFT"));
    // Columns count from 1 and point at the opening quote of the second "4": the first record
    // closes at column 35, a comma and a space follow, and the key starts at 38.
    EXPECT_EQ(log.warnings(),
        std::vector<std::string> { "chart_state.json: kept the last value of a repeated key (canvas: the key \"4\" is "
                                   "given more than once at line 1, column 38)" });
    EXPECT_TRUE(set_aside_copies(fixture.home.folder()).empty());

    fixture.store.save_now();
    auto const copies = set_aside_copies(fixture.home.folder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(copies[0]), text);
}

TEST(ChartStateStoreLoad, AnEntryIsJudgedAlikeWhetherOrNotTheRestOfTheFileParses)
{
    // The second text does not parse whole ("junk" is no JSON), so its members are read one by one.
    for (std::string_view const rest : { "", R"(, "junk": tru)" }) {
        auto const text
            = R"({"canvas": {"1": {"symbol": "AAPL"}, "2": {"symbol": "A", "symbol": "B"}})" + std::string(rest) + "}";
        // With the extra member the text breaks off at `tru`, but canvas 1 must survive in both
        // forms. Canvas 2 gives `symbol` twice and is refused in both; taking the later value
        // would make the outcome depend on how the rest of the file was read.
        StoreFixture fixture(text);
        CapturedLog const log("kovex_storage::chart_state");
        auto const state = fixture.state();
        EXPECT_TRUE(state.canvas.contains(1)) << text;
        EXPECT_FALSE(state.canvas.contains(2)) << text << ": a known key given twice refuses the entry";
        auto const warnings = log.warnings();
        // One warning for canvas.2 and, in the broken text, a second one for `junk`. The canvas
        // warning comes first, as the members are reported in file order.
        ASSERT_EQ(warnings.size(), rest.empty() ? 1u : 2u) << text << ": " << ::testing::PrintToString(warnings);
        EXPECT_TRUE(warnings[0].starts_with("chart_state.json: dropped unreadable entry (canvas.2")) << warnings[0];
        if (!rest.empty()) {
            EXPECT_TRUE(warnings[1].starts_with("chart_state.json: dropped unreadable entry (junk: ")) << warnings[1];
        }
    }
}

TEST(ChartStateStoreLoad, MissingOrReadableFileIsNotSetAside)
{
    for (bool const with_file : { false, true }) {
        StoreFixture fixture(
            with_file ? std::optional<std::string_view>(R"({"dock": {"symbol": "X"}})") : std::nullopt);
        // Loads and changes the state, so the save below really writes. For the run without a
        // file, this save is also what creates it.
        fixture.store.switch_chart_state_account("A1");
        fixture.store.save_now();
        EXPECT_TRUE(fs::exists(fixture.file)) << with_file;
        EXPECT_TRUE(set_aside_copies(fixture.home.folder()).empty()) << with_file;
    }
}

TEST(ChartStateStoreLoad, PathIsTheChartStateFileOfTheConfigFolder)
{
    ConfigHome const home { "kovex-chart-path" };
    // The function takes no argument and finds the folder by itself, so the config home has to be
    // alive during the call.
    EXPECT_EQ(chart_state_path(), std::optional(home.file("chart_state.json")));
}

// ---- Saving ------------------------------------------------------------------------------------

TEST(ChartStateStoreSave, NeverLoadedStoreWritesNothing)
{
    for (bool const with_file : { false, true }) {
        // The text "{" is one that a loaded store would set aside and replace. Finding it
        // untouched shows that save_now on a store that was never used neither reads nor writes
        // the file.
        StoreFixture fixture(with_file ? std::optional<std::string_view>("{") : std::nullopt);
        fixture.store.save_now();
        EXPECT_EQ(fs::exists(fixture.file), with_file);
        if (with_file) {
            EXPECT_EQ(read_file(fixture.file), "{");
        }
        EXPECT_TRUE(set_aside_copies(fixture.home.folder()).empty()) << with_file;
        EXPECT_EQ(fixture.local_edits, 0) << with_file;
        EXPECT_FALSE(fixture.store.copy_if_loaded()) << "saving never loads";
    }
}

TEST(ChartStateStoreSave, WithoutAPathKeepsTheStateInMemoryOnly)
{
    using PathLookup = std::function<std::optional<fs::path>()>;
    // There are two ways to have no path: no lookup function at all, and a lookup that answers
    // none. Both must behave alike.
    for (bool const no_function : { false, true }) {
        int requests = 0;
        int edits = 0;
        core::ManualClock const clock;
        ChartStateStore store({
            .file_path = no_function ? PathLookup() : PathLookup([] { return std::optional<fs::path>(); }),
            .request_save = [&] { ++requests; },
            .local_edit = [&] { ++edits; },
            .clock = &clock,
        });
        // The change is accepted and asks for a save even though there is nowhere to write.
        // save_now then writes nothing, so no local-edit notice is sent, and the symbol stays
        // readable from memory.
        EXPECT_TRUE(store.update_chart_prefs(dock_chart_slot(), [](ChartPrefs& prefs) { prefs.symbol = "AAPL"; }));
        store.save_now();
        EXPECT_EQ(store.chart_prefs(dock_chart_slot()).symbol, std::optional<std::string>("AAPL")) << no_function;
        EXPECT_EQ(requests, 1) << no_function;
        EXPECT_EQ(edits, 0) << no_function;
    }
}

TEST(ChartStateStoreSave, WritesTheIndentedFormThatReadsBackEqual)
{
    StoreFixture fixture(R"({"theme": "dark", "dock": {"symbol": "AAPL"}})");
    // One update that touches three members asks for one save, and the account switch below asks
    // for the second. The single save_now then sends a single notice.
    fixture.store.update_chart_prefs(canvas_chart_slot(7), [](ChartPrefs& prefs) {
        prefs.interval = "1h";
        prefs.appearance["candles.upColor"] = "#00ff00";
        // Asking for cell 2 on a record without cells adds two of them. The first stays a default
        // record and has to survive the trip through the file as an empty object, otherwise "MSFT"
        // would come back as cell 1.
        chart_cell_prefs_mut(prefs, 2).symbol = "MSFT";
    });
    fixture.store.switch_chart_state_account("A1");
    fixture.store.save_now();

    auto const state = fixture.store.copy_if_loaded();
    ASSERT_TRUE(state);
    auto const text = read_file(fixture.file);
    // The file holds exactly the text of write_chart_state for the state in memory. The unknown
    // root member `theme` is checked on its own below because no typed member carries it.
    EXPECT_EQ(text, write_chart_state(*state));
    EXPECT_EQ(read_back(fixture.file), *state) << text;
    EXPECT_EQ(state->other_keys, Value::parse(R"({"theme": "dark"})")) << text;
    EXPECT_EQ(fixture.local_edits, 1);
    EXPECT_EQ(fixture.save_requests, 2);
}

TEST(ChartStateStoreSave, FailedWriteSendsNoNoticeAndLaterSavesRecover)
{
    StoreFixture fixture;
    // The parent folder does not exist, so the load finds no file and gives the default state, and
    // the later write fails. The path is swapped before the first operation, so the whole life of
    // this store runs on it.
    fixture.file = fixture.home.folder() / "missing" / "chart_state.json";
    fixture.store.switch_chart_state_account("A1");
    CapturedLog const log("kovex_storage::chart_state");
    fixture.store.save_now();
    EXPECT_FALSE(fs::exists(fixture.file));
    // A notice stands for a write that succeeded, so the failed one sends none and leaves a single
    // warning.
    EXPECT_EQ(fixture.local_edits, 0);
    auto const warnings = log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("failed to write chart_state.json: ")) << warnings[0];

    fs::create_directories(fixture.file.parent_path());
    // The failed save lost nothing: the state is still in memory, and once the folder exists the
    // same call writes it without a new change.
    fixture.store.save_now();
    EXPECT_EQ(read_back(fixture.file), fixture.store.copy_if_loaded());
    EXPECT_EQ(fixture.local_edits, 1);
}

// ---- Changes and their save requests --------------------------------------------------------------

TEST(ChartStateStoreUpdate, RequestsASaveExactlyWhenTheRecordChanged)
{
    // `file` is what the store loads before the edit, so `changed` is judged against the loaded
    // and repaired record and not against an empty one.
    struct Case {
        std::string_view name;
        std::string_view file;
        ChartSlot slot;
        std::function<void(ChartPrefs&)> edit;
        bool changed;
    };
    auto const noop = [](ChartPrefs&) {};
    // An edit is judged by the record it leaves behind, not by having run. Clearing the sync
    // number is no change, because the stored 4 is put back before the comparison. Merely asking
    // for cell 1 is one, because the list of cells grows from none to one.
    std::vector<Case> const cases {
        { "new symbol on the dock", "{}", dock_chart_slot(), [](ChartPrefs& p) { p.symbol = "AAPL"; }, true },
        { "edit that changes nothing", "{}", dock_chart_slot(), noop, false },
        { "same symbol again", R"({"dock": {"symbol": "AAPL"}})", dock_chart_slot(),
            [](ChartPrefs& p) { p.symbol = "AAPL"; }, false },
        { "symbol removed", R"({"dock": {"symbol": "AAPL"}})", dock_chart_slot(),
            [](ChartPrefs& p) { p.symbol.reset(); }, true },
        { "sync number cleared keeps the stored one", R"({"dock": {"slot": 4}})", dock_chart_slot(),
            [](ChartPrefs& p) { p.slot.reset(); }, false },
        { "cell 2 of an extra chart", "{}", dock_extra_chart_slot(3),
            [](ChartPrefs& p) { chart_cell_prefs_mut(p, 2).interval = "5m"; }, true },
        { "cell touched without a change still grows the cells", "{}", canvas_chart_slot(2),
            [](ChartPrefs& p) { chart_cell_prefs_mut(p, 1); }, true },
        { "unlinked on an existing canvas chart", R"({"canvas": {"2": {}}})", canvas_chart_slot(2),
            [](ChartPrefs& p) { p.unlinked = true; }, true },
        { "appearance value equal", R"({"canvas": {"2": {"appearance": {"a": 1}}}})", canvas_chart_slot(2),
            [](ChartPrefs& p) { p.appearance["a"] = 1; }, false },
        { "appearance value changed", R"({"canvas": {"2": {"appearance": {"a": 1}}}})", canvas_chart_slot(2),
            [](ChartPrefs& p) { p.appearance["a"] = 2; }, true },
    };
    for (auto const& test : cases) {
        StoreFixture fixture(test.file);
        // The return value and the save request have to agree: true goes with exactly one request,
        // false with none.
        EXPECT_EQ(fixture.store.update_chart_prefs(test.slot, test.edit), test.changed) << test.name;
        EXPECT_EQ(fixture.save_requests, test.changed ? 1 : 0) << test.name;
    }
}

TEST(ChartStateStoreUpdate, UnchangedEditOfAnUnknownCanvasWindowStillStoresItsRecord)
{
    StoreFixture fixture;
    // The edit works on a default record and leaves it as it was, so the answer is false and no
    // save is requested. The record for canvas 5 is stored nonetheless, without a number, since
    // numbers are given out when something changes.
    EXPECT_FALSE(fixture.store.update_chart_prefs(canvas_chart_slot(5), [](ChartPrefs&) {}));
    EXPECT_EQ(fixture.save_requests, 0);
    auto const state = fixture.state();
    ASSERT_TRUE(state.canvas.contains(5));
    EXPECT_EQ(state.canvas.at(5), default_chart_prefs());
    EXPECT_TRUE(fixture.store.chart_slot_unsynced(canvas_chart_slot(5)));

    // The next change renumbers, and the save writes the record.
    EXPECT_TRUE(fixture.store.update_chart_prefs(dock_chart_slot(), [](ChartPrefs& p) { p.symbol = "AAPL"; }));
    // Changing the dock numbered the waiting record as well: the dock has 1, so canvas 5 gets 2.
    // Its record reaches the file with the save that the dock's change asked for.
    EXPECT_EQ(fixture.store.chart_prefs(canvas_chart_slot(5)).slot, SyncNumber(2));
    fixture.store.save_now();
    auto const reread = parse_chart_state(read_file(fixture.file));
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->canvas.contains(5));
}

TEST(ChartStateStoreUpdate, ReadingASlotStoresNothing)
{
    StoreFixture fixture;
    // The answers are of no interest here, just what the calls leave behind: looking up an unknown
    // slot must not add a record, unlike the unchanged edit in the test above.
    fixture.store.chart_prefs(canvas_chart_slot(5));
    fixture.store.chart_slot_unsynced(dock_extra_chart_slot(5));
    auto const state = fixture.state();
    EXPECT_TRUE(state.canvas.empty());
    EXPECT_TRUE(state.dock_extra.empty());
}

TEST(ChartStateStoreRetain, RequestsASaveExactlyWhenAnEntryIsDropped)
{
    struct Case {
        std::vector<std::uint64_t> open;
        std::vector<std::uint64_t> kept;
    };
    constexpr std::string_view file
        = R"({"dock_extra": {"1": {}, "2": {}, "3": {}}, "canvas": {"1": {}, "2": {}, "3": {}}})";
    // `open` lists the charts to keep. Its order does not matter, and a number without a record,
    // such as 9, creates none. An empty list drops all three.
    std::vector<Case> const cases {
        { { 1, 2, 3 }, { 1, 2, 3 } },
        { { 3, 2, 1, 9 }, { 1, 2, 3 } },
        { { 1, 3 }, { 1, 3 } },
        { {}, {} },
        { { 9 }, {} },
    };
    for (bool const canvas : { false, true }) {
        for (auto const& [open, kept] : cases) {
            StoreFixture fixture(file);
            if (canvas)
                fixture.store.retain_canvas_charts(open);
            else
                fixture.store.retain_dock_extra_charts(open);
            // The map that was not named must keep its three charts, even though both maps use the
            // same numbers 1 to 3.
            auto const state = fixture.state();
            auto const& map = canvas ? state.canvas : state.dock_extra;
            auto const& other = canvas ? state.dock_extra : state.canvas;
            std::vector<std::uint64_t> got;
            for (auto const& [number, prefs] : map)
                got.push_back(number);
            EXPECT_EQ(got, kept) << "canvas " << canvas << ", open " << ::testing::PrintToString(open);
            EXPECT_EQ(other.size(), 3u) << "the other map is untouched";
            // One request covers a call however many entries it drops: keeping none of the three
            // asks for one save, just as dropping a single one does.
            EXPECT_EQ(fixture.save_requests, kept.size() == 3 ? 0 : 1)
                << "canvas " << canvas << ", open " << ::testing::PrintToString(open);
        }
    }
}

TEST(ChartStateStoreRetain, EleventhChartTakesTheNumberFreedByADroppedChart)
{
    constexpr std::string_view file = R"({"dock": {}, "dock_extra": {"1": {}, "2": {}, "3": {}, "4": {}, "5": {}},
        "canvas": {"1": {}, "2": {}, "3": {}, "4": {}, "5": {}}})";
    // Eleven charts for ten numbers. In walk order the dock takes 1, the extra charts 2 to 6 and
    // canvas 1 to 4 take 7 to 10, so canvas 5 is left without one.
    StoreFixture fixture(file);
    std::vector<SyncNumber> expected;
    for (std::uint8_t number = 1; number <= 10; ++number)
        expected.push_back(number);
    expected.push_back(std::nullopt);
    EXPECT_EQ(walk_numbers(fixture.state()), expected) << describe(walk_numbers(fixture.state()));
    EXPECT_TRUE(fixture.store.chart_slot_unsynced(canvas_chart_slot(5)));
    EXPECT_FALSE(fixture.store.chart_slot_unsynced(canvas_chart_slot(4)));

    // Leaving out canvas 2 frees number 8, and canvas 5 takes it at once, within the same call.
    // The other charts keep what they have; the numbers are not closed up.
    std::vector<std::uint64_t> const open { 1, 3, 4, 5 };
    fixture.store.retain_canvas_charts(open);
    EXPECT_EQ(fixture.store.chart_prefs(canvas_chart_slot(5)).slot, SyncNumber(8));
    EXPECT_FALSE(fixture.store.chart_slot_unsynced(canvas_chart_slot(5)));
    EXPECT_EQ(fixture.save_requests, 1);
}

TEST(ChartStateStoreUnsynced, TrueOnlyForAStoredRecordWithoutANumber)
{
    StoreFixture fixture(R"({"dock": {"slot": 1}, "canvas": {"4": {}}})");
    // Fill every number so that canvas 4 cannot get one.
    fixture.store.with_state([](ChartState& state) {
        // Extra charts 1 to 9 get 2 to 10 and the dock has 1, so all ten are in use. The load had
        // given canvas 4 the number 2, which is why it is cleared here.
        for (std::uint64_t instance = 1; instance <= 9; ++instance)
            state.dock_extra[instance].slot = static_cast<std::uint8_t>(instance + 1);
        state.canvas[4].slot.reset();
    });
    EXPECT_FALSE(fixture.store.chart_slot_unsynced(dock_chart_slot()));
    EXPECT_FALSE(fixture.store.chart_slot_unsynced(dock_extra_chart_slot(3)));
    // Chart 42 has no record in either map. The default record it would read as has no number
    // either, but a chart that is not stored does not count as unsynced.
    EXPECT_FALSE(fixture.store.chart_slot_unsynced(dock_extra_chart_slot(42)));
    EXPECT_FALSE(fixture.store.chart_slot_unsynced(canvas_chart_slot(42)));
    EXPECT_TRUE(fixture.store.chart_slot_unsynced(canvas_chart_slot(4)));
    // Writing through with_state does not ask for a save, even if the state was changed; a caller
    // that needs one has to see to it.
    EXPECT_EQ(fixture.save_requests, 0);
}

TEST(ChartStateStoreReplace, EqualRecordsChangeNothingAndSyncNumbersGivenAreIgnored)
{
    StoreFixture fixture(R"({"dock": {"symbol": "A", "slot": 1}, "dock_extra": {"1": {"symbol": "B", "slot": 2}},
        "canvas": {"9": {"symbol": "C", "slot": 3}}, "account": "X"})");
    auto const before = fixture.state();
    // The numbers 7 here and 9 for the dock differ from the stored 2 and 1. The stored ones are
    // put in their place before the comparison, so records with equal symbols count as unchanged.
    std::map<std::uint64_t, ChartPrefs> extra { { 1, prefs_with_symbol("B", 7) } };
    EXPECT_FALSE(fixture.store.replace_dock_charts(prefs_with_symbol("A", 9), extra));
    EXPECT_EQ(fixture.state(), before);
    EXPECT_EQ(fixture.save_requests, 0);
}

TEST(ChartStateStoreReplace, ChangesRequestASaveAndNewChartsTakeTheLowestFreeNumber)
{
    struct Case {
        std::string_view name;
        ChartPrefs dock;
        std::map<std::uint64_t, ChartPrefs> extra;
        std::vector<SyncNumber> numbers; // walk order after the replace
    };
    // In the first case the new chart 4 comes with number 2, which is ignored; 1, 2 and 3 are
    // taken, so it gets 4. Dropping extra chart 1 leaves canvas 9 on 3 and does not move it down.
    // Under another instance the old chart is gone and its 2 is free again, so the new chart takes
    // it.
    std::vector<Case> const cases {
        { "one more extra chart", prefs_with_symbol("A"),
            { { 1, prefs_with_symbol("B") }, { 4, prefs_with_symbol("D", 2) } }, { 1, 2, 4, 3 } },
        { "extra chart dropped", prefs_with_symbol("A"), {}, { 1, 3 } },
        { "dock symbol changed", prefs_with_symbol("Z"), { { 1, prefs_with_symbol("B") } }, { 1, 2, 3 } },
        { "extra chart under another instance", prefs_with_symbol("A"), { { 2, prefs_with_symbol("B") } },
            { 1, 2, 3 } },
    };
    for (auto const& test : cases) {
        StoreFixture fixture(R"({"dock": {"symbol": "A", "slot": 1}, "dock_extra": {"1": {"symbol": "B", "slot": 2}},
            "canvas": {"9": {"symbol": "C", "slot": 3}}, "account": "X"})");
        EXPECT_TRUE(fixture.store.replace_dock_charts(test.dock, test.extra)) << test.name;
        EXPECT_EQ(fixture.save_requests, 1) << test.name;
        auto const state = fixture.state();
        EXPECT_EQ(walk_numbers(state), test.numbers) << test.name << ": " << describe(walk_numbers(state));
        EXPECT_EQ(state.dock.symbol, test.dock.symbol) << test.name;
        std::vector<std::uint64_t> instances;
        for (auto const& [instance, prefs] : state.dock_extra) {
            instances.push_back(instance);
            // Looking the instance up with at() throws for one that was not passed in. Together
            // with the count below, this proves that the stored instances are exactly the given
            // ones.
            EXPECT_EQ(prefs.symbol, test.extra.at(instance).symbol) << test.name;
        }
        EXPECT_EQ(instances.size(), test.extra.size()) << test.name;
        // The replacement covers the dock and the extra charts; the canvas chart and the account
        // must come through untouched.
        EXPECT_EQ(state.canvas.at(9).symbol, std::optional<std::string>("C")) << test.name;
        EXPECT_EQ(state.account, std::optional<std::string>("X")) << test.name;
    }
}

TEST(ChartStateStoreAccount, SwitchRequestsASaveOnlyForAnotherId)
{
    struct Case {
        std::string_view file;
        std::string_view id;
        int requests;
    };
    // Ids are compared byte for byte, so "a1" and "A1 " with a trailing space both differ from
    // "A1". Going from no account to an empty id is a change too, because none and "" are
    // different values.
    for (auto const& [file, id, requests] : std::vector<Case> {
             { "{}", "A1", 1 },
             { R"({"account": "A1"})", "A1", 0 },
             { R"({"account": "A1"})", "a1", 1 },
             { R"({"account": "A1"})", "A1 ", 1 },
             { R"({"account": ""})", "", 0 },
             { "{}", "", 1 },
         }) {
        StoreFixture fixture(file);
        fixture.store.switch_chart_state_account(id);
        EXPECT_EQ(fixture.save_requests, requests) << file << " <- \"" << id << "\"";
        // Holds whether or not a save was requested: the id given last is the one remembered, down
        // to its case and spaces.
        EXPECT_EQ(fixture.store.saved_chart_account(), std::optional<std::string>(id)) << file;
    }
}

TEST(ChartStateStoreAccount, SavedAccountIsNoneWithoutOne)
{
    StoreFixture fixture;
    EXPECT_EQ(fixture.store.saved_chart_account(), std::nullopt);
    EXPECT_EQ(fixture.save_requests, 0);
}

TEST(ChartStateStoreAccount, FindSavedAccountNeedsAByteEqualId)
{
    // The first account has no id and must not be found by a saved "", and "B2" must be found
    // although its status is CLOSED. When the saved id matches no account, the answer is none,
    // with no fallback to another account.
    std::vector<core::Account> const accounts {
        { std::nullopt, "OPEN", false },
        { "A1", "OPEN", false },
        { "B2", "CLOSED", true },
    };
    struct Case {
        std::optional<std::string> saved;
        std::optional<std::string> found;
    };
    for (auto const& [saved, found] : std::vector<Case> {
             { std::nullopt, std::nullopt },
             { "B2", "B2" },
             { "A1", "A1" },
             { "a1", std::nullopt },
             { "", std::nullopt },
             { "C3", std::nullopt },
         })
        EXPECT_EQ(find_saved_account(accounts, saved), found) << saved.value_or("(none)");
    EXPECT_EQ(find_saved_account({}, std::optional<std::string>("A1")), std::nullopt);
}

// ---- Sync numbers and the operations on a given state ---------------------------------------------

TEST(ChartSyncNumbers, NormalisationKeepsTheFirstValidNumberAndFillsTheLowestFree)
{
    // The two lists stand for charts numbered from 1 upwards, and `expected` names the dock first,
    // then the extra charts, then the canvas.
    struct Case {
        std::string_view name;
        std::vector<SyncNumber> dock_extra; // instances 1, 2, …
        std::vector<SyncNumber> canvas; // windows 1, 2, …
        SyncNumber dock;
        std::vector<SyncNumber> expected; // walk order
    };
    auto const none = SyncNumber();
    // Valid numbers are 1 to 10. All the numbers to keep are settled before any gap is filled:
    // with the dock on 1 and extra chart 2 on 2, the unnumbered extra chart 1 gets 3 and not 2,
    // and the canvas chart 4. Of equal numbers the first in walk order stays, so in the 255 case
    // the second canvas chart loses its 1 to the dock and ends with 3.
    std::vector<Case> const cases {
        { "all unnumbered", { none, none }, { none }, none, { 1, 2, 3, 4 } },
        { "valid numbers kept", { 7 }, { 2 }, 5, { 5, 7, 2 } },
        { "zero and eleven removed", { 0 }, { 11 }, 4, { 4, 1, 2 } },
        { "repeat loses its number", { 3 }, { 3 }, 3, { 3, 1, 2 } },
        { "255 removed", {}, { 255, 1 }, 1, { 1, 2, 3 } },
        { "gaps filled in walk order", { none, 2 }, { none }, 1, { 1, 3, 2, 4 } },
        { "eleventh stays unnumbered", { none, none, none, none, none }, { none, none, none, none, none }, none,
            { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, none } },
        { "all ten taken", { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, { none }, 10, { 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, none } },
    };
    for (auto const& test : cases) {
        auto state = default_chart_state();
        state.dock.slot = test.dock;
        // The lists count from 0 and the chart numbers from 1. Indexing the map creates the
        // record, so an entry without a number still makes a chart that has to be numbered.
        for (std::size_t i = 0; i < test.dock_extra.size(); ++i)
            state.dock_extra[i + 1].slot = test.dock_extra[i];
        for (std::size_t i = 0; i < test.canvas.size(); ++i)
            state.canvas[i + 1].slot = test.canvas[i];
        normalize_chart_sync_numbers(state);
        EXPECT_EQ(walk_numbers(state), test.expected) << test.name << ": " << describe(walk_numbers(state));
    }
}

TEST(ChartSyncNumbers, CellsAreNeverNumbered)
{
    auto state = default_chart_state();
    state.dock.cells = { default_chart_prefs(), default_chart_prefs() };
    // 0 would be cleared on a chart, so finding it unchanged shows that cells are skipped and
    // neither repaired nor numbered.
    state.dock.cells[1].slot = 0;
    normalize_chart_sync_numbers(state);
    EXPECT_EQ(state.dock.slot, SyncNumber(1));
    EXPECT_EQ(state.dock.cells[0].slot, std::nullopt);
    EXPECT_EQ(state.dock.cells[1].slot, SyncNumber(0)) << "cells are left as they are";
}

TEST(ChartSyncNumbers, StoredRecordWithoutANumberKeepsTheStoredOne)
{
    auto state = default_chart_state();
    state.canvas[4] = prefs_with_symbol("A", 6);
    // The given record has no number and takes over the stored 6, so the change lies in the symbol
    // alone. Passing it again is then no change, whether it comes without a number or with the
    // same 6.
    EXPECT_TRUE(set_chart_prefs_for_slot(state, canvas_chart_slot(4), prefs_with_symbol("B")));
    EXPECT_EQ(state.canvas.at(4).slot, SyncNumber(6));
    EXPECT_EQ(state.canvas.at(4).symbol, std::optional<std::string>("B"));
    EXPECT_FALSE(set_chart_prefs_for_slot(state, canvas_chart_slot(4), prefs_with_symbol("B")));
    EXPECT_FALSE(set_chart_prefs_for_slot(state, canvas_chart_slot(4), prefs_with_symbol("B", 6)));
}

TEST(ChartSyncNumbers, StoringANewRecordNumbersEveryUnnumberedChart)
{
    auto state = default_chart_state();
    // The default state starts with an unnumbered dock. Storing extra chart 3 numbers both, the
    // dock with 1 as the first in the walk and the new chart with 2.
    EXPECT_TRUE(set_chart_prefs_for_slot(state, dock_extra_chart_slot(3), prefs_with_symbol("A")));
    EXPECT_EQ(walk_numbers(state), (std::vector<SyncNumber> { 1, 2 })) << describe(walk_numbers(state));
    // Storing a default record under an unknown number answers false, yet the chart appears in the
    // walk without a number. The store test on an unchanged edit of an unknown canvas window rests
    // on this.
    EXPECT_FALSE(set_chart_prefs_for_slot(state, canvas_chart_slot(8), default_chart_prefs()));
    EXPECT_EQ(walk_numbers(state), (std::vector<SyncNumber> { 1, 2, std::nullopt })) << "no change, no renumbering";
}

TEST(ChartSyncNumbers, CellAccessGrowsTheCellsUpToTheLastCell)
{
    struct Case {
        std::size_t cell;
        std::size_t cells_after;
    };
    // Index 7 ends at three cells: a record has at most three, and a higher index is held to the
    // last one. The call must therefore hand back cells[2], not fail and not grow the list to
    // seven.
    for (auto const& [cell, cells_after] : std::vector<Case> { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 7, 3 } }) {
        auto prefs = prefs_with_symbol("A");
        // The reference points into the list of cells, which may move when it grows. Finish with
        // it before asking for a further cell of the same record.
        auto& target = chart_cell_prefs_mut(prefs, cell);
        target.symbol = "cell";
        ASSERT_EQ(prefs.cells.size(), cells_after) << cell;
        EXPECT_EQ(prefs.cells.back().symbol, std::optional<std::string>("cell")) << cell;
        EXPECT_EQ(prefs.symbol, std::optional<std::string>("A")) << cell;
    }
    auto prefs = prefs_with_symbol("A");
    // Index 0 is the record itself and not a copy of it, hence the comparison of addresses; the
    // list of cells stays empty.
    EXPECT_EQ(&chart_cell_prefs_mut(prefs, 0), &prefs);
    EXPECT_TRUE(prefs.cells.empty());

    // Never shrinks: a short index on three cells leaves all three.
    prefs.cells.resize(3);
    chart_cell_prefs_mut(prefs, 1).symbol = "first";
    EXPECT_EQ(prefs.cells.size(), 3u);
    EXPECT_EQ(prefs.cells[0].symbol, std::optional<std::string>("first"));
}

// ---- Page data ------------------------------------------------------------------------------------

Value page_script(std::string name, std::string script = "plot(close)")
{
    // The JSON library turns a braced list of pairs that each start with a text into an object, so
    // this is {"name": ..., "script": ...} and not a list of lists.
    return Value { { "name", std::move(name) }, { "script", std::move(script) } };
}

std::vector<std::string> script_names(std::vector<ChartScript> const& scripts)
{
    std::vector<std::string> names;
    for (auto const& script : scripts)
        names.push_back(script.name);
    return names;
}

std::vector<std::string> numbered(std::string_view prefix, std::size_t count)
{
    // Counts from 0, so the prefix "s" with 32 gives s0 to s31.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(std::string(prefix) + std::to_string(i));
    return names;
}

TEST(PageChartScripts, ListKeepsTheFirst32AcceptedScripts)
{
    Value valid_only = Value::array();
    Value rejected_first = Value::array();
    // Five values that are refused, one of them a script made up of white space. They stand ahead
    // of the good ones to show that the limit counts accepted scripts: the list still yields s0 to
    // s31, and not s0 to s26.
    for (auto const& rejected : { Value(5), Value("x"), page_script("blank", "  \n\t "), Value::object(), Value() })
        rejected_first.push_back(rejected);
    for (auto const& name : numbered("s", 40)) {
        valid_only.push_back(page_script(name));
        rejected_first.push_back(page_script(name));
    }
    EXPECT_EQ(script_names(read_page_chart_scripts(valid_only)), numbered("s", 32));
    EXPECT_EQ(script_names(read_page_chart_scripts(rejected_first)), numbered("s", 32));
    // Anything but a list gives no scripts. That includes the text "[]", which is not parsed, and
    // a single script object, which is not treated as a list of one.
    for (auto const& other : { Value(), Value::object(), Value("[]"), Value(3), page_script("one") })
        EXPECT_TRUE(read_page_chart_scripts(other).empty()) << other.dump();
}

TEST(PageChartScripts, ScriptTextMustBeNonBlankAndAtMost200000Bytes)
{
    struct Case {
        std::string_view name;
        Value value;
        bool accepted;
    };
    // The length limit is inclusive and counted in bytes. Blank is meant in the Unicode sense, so
    // a text of ideographic, no-break and line-separator spaces is refused like one of plain
    // spaces.
    std::vector<Case> const cases {
        { "plain", page_script("n"), true },
        { "200000 bytes", page_script("n", std::string(MAX_SCRIPT_CHARS, 'x')), true },
        { "200001 bytes", page_script("n", std::string(MAX_SCRIPT_CHARS + 1, 'x')), false },
        { "only spaces", page_script("n", "     "), false },
        { "only Unicode white space", page_script("n", "\u3000\u00a0\u2028"), false },
        { "empty", page_script("n", ""), false },
        { "missing script", Value { { "name", "n" } }, false },
        { "script not a text", Value { { "script", 1 } }, false },
        { "not an object", Value::array({ "script", "x" }), false },
        { "text", Value("plot(close)"), false },
    };
    for (auto const& test : cases)
        EXPECT_EQ(read_page_chart_script(test.value).has_value(), test.accepted) << test.name;

    // White space counts for deciding whether a script is blank, but it is not trimmed from what
    // is kept.
    auto const untrimmed = read_page_chart_script(page_script("n", "  plot(close)\n"));
    ASSERT_TRUE(untrimmed);
    EXPECT_EQ(untrimmed->script, "  plot(close)\n") << "kept as received";
}

TEST(PageChartScripts, NameIsCutTo200CharactersAndDefaultsToEmpty)
{
    // This character takes two bytes in UTF-8, so 300 of them are 600 bytes. The name is cut by
    // characters, which leaves 200 of them or 400 bytes; a cut after 200 bytes would keep only
    // half as many. An absent name, or one that is no text, becomes "" and does not cost the
    // script.
    std::string accented;
    for (int i = 0; i < 300; ++i)
        accented += "\u00e9";
    struct Case {
        std::string_view name;
        Value value;
        std::string expected;
    };
    std::vector<Case> const cases {
        { "300 ASCII characters", page_script(std::string(300, 'n')), std::string(200, 'n') },
        { "300 two-byte characters", page_script(accented), accented.substr(0, 400) },
        { "200 characters kept whole", page_script(std::string(200, 'n')), std::string(200, 'n') },
        { "absent", Value { { "script", "x" } }, "" },
        { "not a text", Value { { "script", "x" }, { "name", 7 } }, "" },
    };
    for (auto const& test : cases) {
        auto const script = read_page_chart_script(test.value);
        ASSERT_TRUE(script) << test.name;
        EXPECT_EQ(script->name, test.expected) << test.name;
    }
}

TEST(PageChartScripts, InputsAndPropsKeepOnlyScalarsWithAKey)
{
    auto value = page_script("n");
    // Four of the eight members stay: a number, a text, a boolean and a fraction. The empty key
    // goes although its value is fine, and the list, the null and the object go for their values.
    value["inputs"] = Value::parse(
        R"({"length": 14, "source": "close", "on": true, "ratio": 0.5, "": 1, "list": [1], "none": null, "obj": {}})");
    value["props"] = Value::parse(R"({"color": "#fff", "nested": {"a": 1}})");
    value["hidden"] = true;
    auto const script = read_page_chart_script(value);
    ASSERT_TRUE(script);
    EXPECT_EQ(
        script->inputs, (ChartValueMap { { "length", 14 }, { "on", true }, { "ratio", 0.5 }, { "source", "close" } }));
    EXPECT_EQ(script->props, (ChartValueMap { { "color", "#fff" } }));
    EXPECT_TRUE(script->hidden);

    // Just the JSON value true hides a script. A text, the number 1 and null all read as false,
    // and none of them makes the script unreadable.
    for (auto const& hidden : { Value("yes"), Value(1), Value() }) {
        auto other = page_script("n");
        other["hidden"] = hidden;
        other["inputs"] = Value::array();
        auto const read = read_page_chart_script(other);
        ASSERT_TRUE(read) << hidden.dump();
        EXPECT_FALSE(read->hidden) << hidden.dump();
        EXPECT_TRUE(read->inputs.empty()) << "inputs that are no object give an empty map";
    }
}

// An object whose keys run from "k<count - 1>" down to "k000", after `skipped` null members.
Value descending_object(std::size_t count, std::size_t skipped = 0)
{
    Value object = Value::object();
    for (std::size_t i = 0; i < skipped; ++i)
        object["null" + std::to_string(i)] = nullptr;
    // The test sits on the value before the decrement, so the body sees count - 1 down to 0 and
    // the unsigned counter does not wrap inside the loop.
    for (std::size_t i = count; i-- > 0;) {
        auto key = std::to_string(i);
        // Padding to three digits makes the order of the names match the order of the numbers: 7
        // becomes "k007". It holds for a count of up to 1000; a four-digit key would make 3 -
        // key.size() wrap to a huge length.
        object["k" + std::string(3 - key.size(), '0') + key] = i;
    }
    return object;
}

TEST(PageChartScripts, MapsKeepTheFirst256EntriesInDocumentOrder)
{
    for (std::size_t const skipped : { 0u, 10u }) {
        // Of 300 entries from k299 downwards the first 256 end at k044, since 300 - 256 = 44, and
        // k043 is the first one left out. Taking them in sorted order would keep k000 to k255
        // instead. The ten nulls in front are dropped without using up the limit, so both rounds
        // give the same map.
        auto const map = json_object_to_ordered_map(descending_object(300, skipped));
        ASSERT_EQ(map.size(), MAX_PAGE_MAP_ENTRIES) << skipped;
        EXPECT_TRUE(map.contains("k299")) << skipped;
        EXPECT_TRUE(map.contains("k044")) << skipped;
        EXPECT_FALSE(map.contains("k043")) << skipped;

        auto script = page_script("n");
        // A script's inputs go through the same limit and the same order, so for plain numbers the
        // result must equal the map made directly from the object.
        script["inputs"] = descending_object(300, skipped);
        auto const read = read_page_chart_script(script);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->inputs, map) << skipped;
    }
}

TEST(PageChartScripts, ObjectToMapDropsNullsAndEmptyKeysOnly)
{
    // Unlike a script's inputs, this map keeps lists and objects as values, and they are taken
    // over whole: the null inside "a" stays, while the null directly under "n" is dropped.
    auto const map = json_object_to_ordered_map(
        Value::parse(R"({"b": [1, 2], "a": {"x": null}, "": 1, "n": null, "s": "t", "f": false})"));
    EXPECT_EQ(map,
        (ChartValueMap {
            { "a", Value::parse(R"({"x": null})") }, { "b", Value::parse("[1, 2]") }, { "f", false }, { "s", "t" } }));
    // A value that is no object gives an empty map. The text "{}" is such a value, as it is not
    // parsed.
    for (auto const& other : { Value(), Value::array({ 1 }), Value("{}"), Value(1) })
        EXPECT_TRUE(json_object_to_ordered_map(other).empty()) << other.dump();
}

} // namespace
} // namespace kovex::storage
