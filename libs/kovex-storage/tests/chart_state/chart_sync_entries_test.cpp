// Tests of the desktop-charts sync entries: the entries built from the numbered charts, the
// all-or-nothing apply on a state, and the apply on a store with its immediate write.
#include <kovex/storage/chart_state/chart_sync_entries.h>

#include <kovex/testing/file_io.h>
#include <kovex/testing/temp_folder.h>

#include <kovex/storage/chart_state/chart_state_writer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kovex::storage {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Bad text therefore
// fails the test but still yields a default Value, and the caller carries on.
Value json(std::string_view text)
{
    auto value = read_value_text(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : Value();
}

// Sets the symbol and number on a plainly constructed ChartPrefs, not on default_chart_prefs().
// Without a slot the chart counts as unnumbered.
ChartPrefs chart(std::string symbol, std::optional<std::uint8_t> slot = std::nullopt)
{
    ChartPrefs prefs;
    prefs.symbol = std::move(symbol);
    prefs.slot = slot;
    return prefs;
}

ChartPrefs unnumbered_default()
{
    return default_chart_prefs();
}

// The form a dock is expected to take after losing its number to a received chart: reset to the
// default preferences, then numbered again.
ChartPrefs numbered_default(std::uint8_t slot)
{
    auto prefs = default_chart_prefs();
    prefs.slot = slot;
    return prefs;
}

// Gives failure messages a readable state; the comparisons themselves work on the ChartState
// values.
std::string text_of(ChartState const& state)
{
    return write_compact(chart_state_to_json(state));
}

// An entry for `number` holding the entry object written as JSON text, or nothing.
ReceivedChartEntry entry(std::uint8_t number, std::optional<std::string_view> text = std::nullopt)
{
    // No text and the text "null" differ: the first is an empty number, which removes the chart
    // holding it, the second is an entry holding a JSON null, which is rejected.
    return ReceivedChartEntry { number, text ? std::optional<Value>(json(*text)) : std::nullopt };
}

// Ten charts numbered 1 to 10: the dock and canvas windows 1 to 9.
ChartState ten_numbered_charts()
{
    ChartState state;
    state.dock = chart("D", 1);
    // Window n holds number n + 1, so number 4 belongs to canvas 3. The cases below that free
    // number 4 rely on this offset. The sum is an int and has to be cast back.
    for (std::uint8_t n = 1; n <= 9; ++n)
        state.canvas[n] = chart("C" + std::to_string(n), static_cast<std::uint8_t>(n + 1));
    return state;
}

// ---- Building ---------------------------------------------------------------------------------

TEST(ChartSyncEntriesBuild, SendsNumberedChartsInWalkOrderUnderTheirNumbers)
{
    struct Case {
        std::string_view name;
        ChartState state;
        std::string_view expected;
    };
    ChartState dock_and_canvas;
    // The account and the other keys are set to show that they stay out of the entries.
    dock_and_canvas.account = "A1";
    dock_and_canvas.other_keys = json(R"({"theme":"dark"})");
    dock_and_canvas.dock = chart("D", 1);
    dock_and_canvas.canvas[4] = chart("C", 2);

    // Numbers are normalised on a copy first: the repeated 1 of canvas 2 is taken away and the
    // unnumbered charts get the lowest free numbers in walk order.
    ChartState needs_numbers;
    // Numbers validly held are kept first, even by charts later in the walk: the dock has 1 and
    // canvas 4 has 2. Dock extra 7 then gets 3 and canvas 2 gets 4, which gives the order 1, 3, 4,
    // 2 in the expected text.
    needs_numbers.dock = chart("D", 1);
    needs_numbers.dock_extra[7] = chart("X");
    needs_numbers.canvas[2] = chart("C", 1);
    needs_numbers.canvas[4] = chart("E", 2);

    // All ten numbers are taken, so neither X nor Y receives one and neither appears in the
    // result.
    auto eleven_charts = ten_numbered_charts();
    eleven_charts.dock_extra[5] = chart("X");
    eleven_charts.canvas[10] = chart("Y");

    // The order of the keys matters, since the comparison is on the text. The number is carried by
    // the key and is left out of the prefs.
    for (auto const& [name, state, expected] : std::array<Case, 4> { {
             { "dock and canvas", dock_and_canvas,
                 R"({"slot1":{"chart":"dock","prefs":{"symbol":"D"}},)"
                 R"("slot2":{"chart":"canvas:4","prefs":{"symbol":"C"}}})" },
             { "numbers repaired on a copy", needs_numbers,
                 R"({"slot1":{"chart":"dock","prefs":{"symbol":"D"}},)"
                 R"("slot3":{"chart":"dockExtra:7","prefs":{"symbol":"X"}},)"
                 R"("slot4":{"chart":"canvas:2","prefs":{"symbol":"C"}},)"
                 R"("slot2":{"chart":"canvas:4","prefs":{"symbol":"E"}}})" },
             { "default state", default_chart_state(), R"({"slot1":{"chart":"dock","prefs":{}}})" },
             { "eleventh chart left without a number", eleven_charts,
                 R"({"slot1":{"chart":"dock","prefs":{"symbol":"D"}},)"
                 R"("slot2":{"chart":"canvas:1","prefs":{"symbol":"C1"}},)"
                 R"("slot3":{"chart":"canvas:2","prefs":{"symbol":"C2"}},)"
                 R"("slot4":{"chart":"canvas:3","prefs":{"symbol":"C3"}},)"
                 R"("slot5":{"chart":"canvas:4","prefs":{"symbol":"C4"}},)"
                 R"("slot6":{"chart":"canvas:5","prefs":{"symbol":"C5"}},)"
                 R"("slot7":{"chart":"canvas:6","prefs":{"symbol":"C6"}},)"
                 R"("slot8":{"chart":"canvas:7","prefs":{"symbol":"C7"}},)"
                 R"("slot9":{"chart":"canvas:8","prefs":{"symbol":"C8"}},)"
                 R"("slot10":{"chart":"canvas:9","prefs":{"symbol":"C9"}}})" },
         } }) {
        auto const before = state;
        // Comparing compact text checks the order of the entries, which a comparison of JSON
        // objects might not.
        EXPECT_EQ(write_compact(build_chart_sync_entries(state)), expected) << name;
        EXPECT_EQ(state, before) << name << ": the argument is not changed";
    }
}

TEST(ChartSyncEntriesBuild, SendsZazoHoldingOneJsonValueAsThatValue)
{
    struct Case {
        std::string_view zazo;
        std::string_view expected_prefs;
    };
    // Text that is one complete JSON value, apart from the whitespace JSON allows around it, is
    // sent as that value. Anything after the value, such as "x" or a second object, keeps the
    // whole as text. So does a form feed, which is not JSON whitespace, and an empty text, which
    // holds no value.
    for (auto const& [zazo, expected_prefs] : std::array<Case, 11> { {
             { R"({"panes":[1,2]})", R"({"interval":"5","zazo":{"panes":[1,2]}})" },
             { " {\"a\" : 1}\n\t\r ", R"({"interval":"5","zazo":{"a":1}})" },
             { "[true,null]", R"({"interval":"5","zazo":[true,null]})" },
             { "42", R"({"interval":"5","zazo":42})" },
             { "not json", R"({"interval":"5","zazo":"not json"})" },
             { R"({"a":1} x)", R"({"interval":"5","zazo":"{\"a\":1} x"})" },
             { R"({"a":1}{})", R"({"interval":"5","zazo":"{\"a\":1}{}"})" },
             { "{\"a\":1}\f", R"({"interval":"5","zazo":"{\"a\":1}\f"})" },
             { "", R"({"interval":"5","zazo":""})" },
             // A JSON string or null travels as the text, so the receiver stores the same text.
             { R"("abc")", R"({"interval":"5","zazo":"\"abc\""})" },
             { "null", R"({"interval":"5","zazo":"null"})" },
         } }) {
        ChartState state;
        state.dock.interval = "5";
        // Fixes the number so that the entry is found under slot1.
        state.dock.slot = 1;
        state.dock.zazo = std::string(zazo);
        auto const entries = build_chart_sync_entries(state);
        // Has to stop the test, because the lookups below read a constant object and need the key
        // to exist.
        ASSERT_TRUE(entries.contains("slot1")) << zazo;
        EXPECT_EQ(write_compact(entries["slot1"]["prefs"]), expected_prefs) << zazo;
    }
}

TEST(ChartSyncEntriesBuild, EntriesApplyBackToTheSameCharts)
{
    // The three charts cover the forms a zazo travels in: an object, text that is not JSON, and a
    // quoted JSON string. The object is written compactly, because the receiver stores compact
    // text and spaces would not survive the round trip.
    ChartState state;
    state.dock = chart("D", 2);
    state.dock.zazo = R"({"a":[1,2]})";
    state.dock.cells = { chart("cell"), chart("cell2") };
    state.dock_extra[3] = chart("X", 1);
    state.dock_extra[3].zazo = "plain text";
    state.canvas[8] = chart("C", 3);
    state.canvas[8].zazo = R"("quoted")";

    std::vector<ReceivedChartEntry> received;
    auto const entries = build_chart_sync_entries(state);
    // Dropping the four letters of "slot" leaves the number, so "slot2" gives 2.
    for (auto const& [name, value] : entries.items())
        received.push_back(ReceivedChartEntry { static_cast<std::uint8_t>(std::stoi(name.substr(4))), value });
    // The receiving state starts with other numbers and without dock extra 3, so equality shows
    // that charts are replaced, renumbered and added.
    ChartState applied;
    applied.dock = chart("old dock", 1);
    applied.canvas[8] = chart("old canvas", 4);
    ASSERT_TRUE(apply_chart_sync_entries(applied, received));
    EXPECT_EQ(applied, state) << text_of(applied) << "\n" << write_compact(entries);
}

// ---- Applying to a state ---------------------------------------------------------------------

TEST(ChartSyncEntriesApply, StoresReceivedZazoAsText)
{
    struct Case {
        std::string_view prefs;
        std::optional<std::string> expected_zazo;
    };
    // A JSON value is stored as compact text with its keys in the order received, "b" before "a"
    // here. A JSON string is stored as its contents, unchanged even if they do not parse. Null and
    // a missing key both leave no zazo.
    for (auto const& [prefs, expected_zazo] : std::array<Case, 6> { {
             { R"({"zazo":{"b": [1, 2], "a": "x"}})", R"({"b":[1,2],"a":"x"})" },
             { R"({"zazo":"  {not json"})", "  {not json" },
             { R"({"zazo":null})", std::nullopt },
             { R"({"zazo":[true, null]})", "[true,null]" },
             { R"({"zazo":7.5})", "7.5" },
             { R"({})", std::nullopt },
         } }) {
        auto state = default_chart_state();
        // Wraps the prefs in an entry for the dock, so each case has to spell out just the part it
        // tests.
        auto const text = R"({"chart":"dock","prefs":)" + std::string(prefs) + "}";
        auto const entries = std::array { entry(1, text) };
        ASSERT_TRUE(apply_chart_sync_entries(state, entries)) << prefs;
        EXPECT_EQ(state.dock.zazo, expected_zazo) << prefs;
    }
}

TEST(ChartSyncEntriesApply, ReceivedNumbersReplaceTheChartsHoldingThem)
{
    struct Case {
        std::string_view name;
        ChartState before;
        std::vector<ReceivedChartEntry> entries;
        ChartState expected;
    };
    std::vector<Case> cases;

    {
        Case c;
        c.name = "an empty number removes the canvas chart holding it";
        c.before.account = "A1";
        c.before.other_keys = json(R"({"theme":"dark"})");
        c.before.dock = chart("D", 1);
        c.before.canvas[5] = chart("C5", 2);
        c.before.canvas[9] = chart("C9", 3);
        c.entries = { entry(3) };
        // Starting from the state before shows that the account, the other keys and the remaining
        // charts come through untouched.
        c.expected = c.before;
        c.expected.canvas.erase(9);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "the dock holding the number is reset and numbered again";
        c.before.dock = chart("D", 3);
        c.before.canvas[1] = chart("C1", 1);
        c.entries = { entry(3, R"({"chart":"canvas:9","prefs":{"symbol":"R"}})") };
        // The dock is a fixed part of the state and cannot be removed like a canvas chart. With 1
        // held by C1 and 3 by the received chart, 2 is the lowest free number.
        c.expected.dock = numbered_default(2);
        c.expected.canvas[1] = chart("C1", 1);
        c.expected.canvas[9] = chart("R", 3);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "the named dock takes the number; its old number goes to the next unnumbered chart";
        c.before.dock = chart("D", 5);
        c.before.dock_extra[1] = chart("X1", 1);
        c.before.dock_extra[2] = chart("X2", 2);
        c.before.canvas[1] = chart("C1", 3);
        c.before.canvas[2] = chart("C2", 4);
        c.before.canvas[3] = chart("C3");
        // The slot of 9 inside the prefs has no effect; the number of the entry decides.
        c.entries = { entry(3, R"({"chart":"dock","prefs":{"symbol":"R","slot":9}})") };
        // The dock moves from 5 to 3, which removes C1, the holder of 3. Numbers 1 to 4 are then
        // in use, so C3 gets the 5 the dock gave up.
        c.expected.dock = chart("R", 3);
        c.expected.dock_extra[1] = chart("X1", 1);
        c.expected.dock_extra[2] = chart("X2", 2);
        c.expected.canvas[2] = chart("C2", 4);
        c.expected.canvas[3] = chart("C3", 5);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "a number above ten is replaced by the lowest free one";
        c.before.dock = chart("D", 1);
        // Numbers run from 1 to 10, so 12 is treated as no number. The dock holds 1, which makes 2
        // the lowest free one.
        c.entries = { entry(12, R"({"chart":"dockExtra:2","prefs":{"symbol":"R"}})") };
        c.expected.dock = chart("D", 1);
        c.expected.dock_extra[2] = chart("R", 2);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "a number above ten gets none while ten are in use";
        c.before = ten_numbered_charts();
        c.entries = { entry(12, R"({"chart":"dockExtra:2","prefs":{"symbol":"R"}})") };
        c.expected = ten_numbered_charts();
        // The chart is still stored; it merely stays without a number.
        c.expected.dock_extra[2] = chart("R");
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "an unnumbered chart named by an entry takes it; other unnumbered charts stay";
        c.before = ten_numbered_charts();
        c.before.canvas[20] = chart("U20");
        c.before.canvas[21] = chart("U21");
        c.entries = { entry(4, R"({"chart":"canvas:20","prefs":{"symbol":"R"}})") };
        c.expected = ten_numbered_charts();
        // Canvas 3 held number 4 and is removed. R takes that number, so ten are in use again and
        // U21 finds none free.
        c.expected.canvas.erase(3);
        c.expected.canvas[20] = chart("R", 4);
        c.expected.canvas[21] = chart("U21");
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "a freed number goes to an unnumbered chart";
        c.before = ten_numbered_charts();
        c.before.canvas[20] = chart("U20");
        c.entries = { entry(4) };
        c.expected = ten_numbered_charts();
        c.expected.canvas.erase(3);
        // Removing canvas 3 leaves 4 as the one free number. No entry claims it, so normalising
        // hands it to U20.
        c.expected.canvas[20] = chart("U20", 4);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "a later entry for the same chart wins";
        c.before.dock = chart("D", 1);
        c.entries = {
            entry(2, R"({"chart":"canvas:6","prefs":{"symbol":"first"}})"),
            entry(3, R"({"chart":"canvas:6","prefs":{"symbol":"second"}})"),
        };
        c.expected.dock = chart("D", 1);
        // The chart ends with the number of the later entry as well as its prefs, and number 2 is
        // left unused.
        c.expected.canvas[6] = chart("second", 3);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "two entries swap the numbers of two local charts";
        c.before.dock = chart("D", 1);
        c.before.canvas[1] = chart("C1", 2);
        c.entries = {
            entry(1, R"({"chart":"canvas:1","prefs":{"symbol":"C1 new"}})"),
            entry(2, R"({"chart":"dock","prefs":{"symbol":"D new"}})"),
        };
        // Each number was held by the chart the other entry names. Both charts must survive with
        // their received prefs, neither removed nor left reset.
        c.expected.dock = chart("D new", 2);
        c.expected.canvas[1] = chart("C1 new", 1);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "no entries only normalises";
        c.before.dock = chart("D");
        // Zero lies outside the range and counts as no number, just like an unset slot. The walk
        // starts at the dock, so it gets 1 and the canvas chart 2.
        c.before.canvas[1] = chart("C1", 0);
        c.expected.dock = chart("D", 1);
        c.expected.canvas[1] = chart("C1", 2);
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "an empty number held by nobody changes nothing";
        c.before.dock = chart("D", 1);
        c.before.dock_extra[4] = unnumbered_default();
        // Numbers 1 and 2 are already valid, so normalising has nothing to change either.
        c.before.dock_extra[4].slot = 2;
        c.entries = { entry(7) };
        c.expected = c.before;
        cases.push_back(std::move(c));
    }

    for (auto& [name, before, entries, expected] : cases) {
        // Works on a copy so that the case's own data stays as written.
        auto state = before;
        auto const applied = apply_chart_sync_entries(state, entries);
        ASSERT_TRUE(applied) << name << ": " << applied.error().message;
        EXPECT_EQ(state, expected) << name << "\n  got      " << text_of(state) << "\n  expected " << text_of(expected);
    }
}

TEST(ChartSyncEntriesApply, BadEntryRejectsTheWholeListAndChangesNothing)
{
    constexpr std::string_view no_key = "slot without a chart key";
    struct Case {
        std::string_view bad_entry;
        std::string_view expected_error;
    };
    // The first nine entries fail on the chart key: it must be text, match in letter case, carry
    // no index for the dock and no negative one for a canvas. The rest have a good key and fail on
    // the prefs. A slot of 300 is rejected because it does not fit the 8-bit field, although a
    // slot that fits would be overridden by the entry's number.
    for (auto const& [bad_entry, expected_error] : std::array<Case, 14> { {
             { R"([1])", no_key },
             { R"("dock")", no_key },
             { R"(null)", no_key },
             { R"({"prefs":{}})", no_key },
             { R"({"chart":null,"prefs":{}})", no_key },
             { R"({"chart":5,"prefs":{}})", no_key },
             { R"({"chart":"dock:1","prefs":{}})", no_key },
             { R"({"chart":"Dock","prefs":{}})", no_key },
             { R"({"chart":"canvas:-1","prefs":{}})", no_key },
             { R"({"chart":"canvas:2"})", "expected ChartPrefs (an object or an array), found null" },
             { R"({"chart":"canvas:2","prefs":null})", "expected ChartPrefs (an object or an array), found null" },
             { R"({"chart":"canvas:2","prefs":"text"})", "expected ChartPrefs (an object or an array), found text" },
             { R"({"chart":"canvas:2","prefs":{"symbol":5}})", "symbol: expected text, found integer" },
             { R"({"chart":"canvas:2","prefs":{"slot":300}})",
                 "slot: integer 300 is out of range for unsigned 8-bit integer" },
         } }) {
        // Each good entry would leave a trace if applied: the first would replace the dock and
        // remove C2, the second would remove C3 and the last would add canvas 8.
        ChartState state;
        state.account = "A1";
        state.dock = chart("D", 1);
        state.canvas[2] = chart("C2", 2);
        state.canvas[3] = chart("C3", 3);
        auto const before = state;
        // Good entries on both sides of the bad one: none of them may land.
        auto const entries = std::array {
            entry(2, R"({"chart":"dock","prefs":{"symbol":"R"}})"),
            entry(3),
            entry(1, bad_entry),
            entry(4, R"({"chart":"canvas:8","prefs":{}})"),
        };
        auto const applied = apply_chart_sync_entries(state, entries);
        ASSERT_FALSE(applied) << bad_entry;
        // The message has to be that of the bad entry, which shows that the good ones were
        // accepted as far as they were read.
        EXPECT_EQ(applied.error().message, expected_error) << bad_entry;
        EXPECT_EQ(state, before) << bad_entry << ": " << text_of(state);
    }
}

TEST(ChartSyncEntriesApply, TenEntriesWithTheSeventhKeyedDockColonOneFailAndChangeNothing)
{
    auto state = ten_numbered_charts();
    state.account = "A1";
    state.dock_extra[2] = chart("X", std::nullopt);
    auto const before = state;

    std::vector<ReceivedChartEntry> entries;
    for (std::uint8_t n = 1; n <= 10; ++n) {
        // The keys run from canvas:101 to canvas:110, none of them in the state, with the seventh
        // replaced. Six valid entries therefore come before the bad one and three after it.
        auto const key = n == 7 ? std::string("dock:1") : "canvas:" + std::to_string(100 + n);
        entries.push_back(entry(n, R"({"chart":")" + key + R"(","prefs":{"symbol":"R"}})"));
    }
    auto const applied = apply_chart_sync_entries(state, entries);
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().message, "slot without a chart key");
    EXPECT_EQ(state, before) << text_of(state);
}

// ---- Applying to a store ---------------------------------------------------------------------

struct StoreUnderTest {
    // Members are built in this order and destroyed in reverse, so the folder, path and counters
    // outlive the store that uses them.
    kovex::testing::TempFolder folder { "kovex-chart-sync" };
    std::filesystem::path path = folder.path() / "chart_state.json";
    // Counts requests for a delayed write. No writer is attached, so such a request would not
    // reach the file.
    int save_requests = 0;
    int local_edits = 0;
    // The callbacks capture this, so an object of this type has to stay where it was built.
    ChartStateStore store { ChartStateStoreOptions {
        .file_path = [this]() -> std::optional<std::filesystem::path> { return path; },
        .request_save = [this] { ++save_requests; },
        .local_edit = [this] { ++local_edits; },
        .clock = &core::system_clock(),
    } };
};

ChartState stored_state()
{
    ChartState state;
    state.account = "A1";
    state.other_keys = json(R"({"theme":"dark"})");
    // The numbers 1 to 3 are distinct and in range, so normalising this state changes nothing and
    // the tests can compare against it directly.
    state.dock = chart("D", 1);
    state.canvas[9] = chart("C9", 3);
    state.canvas[4] = chart("C4", 2);
    return state;
}

std::string file_text(std::filesystem::path const& path)
{
    return kovex::testing::read_file(path);
}

TEST(ChartSyncEntriesStore, SuccessWritesTheFileAtOnceAndTellsCloudSyncOnce)
{
    StoreUnderTest test;
    // The file is written before the store is first used, so the apply has to load it.
    test.folder.write("chart_state.json", write_chart_state(stored_state()));

    // Number 3 belongs to canvas 9 and number 2 to canvas 4. The first entry removes canvas 9 in
    // favour of dock extra 5, the second removes canvas 4, and no canvas chart is left.
    auto const entries = std::array {
        entry(3, R"({"chart":"dockExtra:5","prefs":{"symbol":"R","zazo":{"k":1}}})"),
        entry(2),
    };
    auto const applied = apply_synced_chart_slots(entries, test.store);
    ASSERT_TRUE(applied) << applied.error().message;

    auto expected = stored_state();
    expected.canvas.clear();
    expected.dock_extra[5] = chart("R", 3);
    expected.dock_extra[5].zazo = R"({"k":1})";
    // The result is checked three ways: the state in memory, the state read back from the file,
    // and the exact text of the file.
    EXPECT_EQ(test.store.copy_if_loaded(), expected);
    EXPECT_EQ(read_chart_state_file(test.path), expected) << file_text(test.path);
    EXPECT_EQ(file_text(test.path), write_chart_state(expected));
    EXPECT_EQ(test.local_edits, 1);
    // The apply writes the file itself, so it must not ask for a delayed write as well.
    EXPECT_EQ(test.save_requests, 0);
}

TEST(ChartSyncEntriesStore, SuccessWithoutAFileLoadsTheDefaultAndWritesIt)
{
    StoreUnderTest test;
    auto const entries = std::array { entry(1, R"({"chart":"canvas:2","prefs":{"symbol":"R"}})") };
    ASSERT_TRUE(apply_synced_chart_slots(entries, test.store));

    ChartState expected;
    // The default dock held number 1, which the received chart takes. The dock is reset and gets
    // 2.
    expected.dock = numbered_default(2);
    expected.canvas[2] = chart("R", 1);
    EXPECT_EQ(read_chart_state_file(test.path), expected) << file_text(test.path);
    EXPECT_EQ(test.local_edits, 1);
    EXPECT_EQ(test.save_requests, 0);
}

TEST(ChartSyncEntriesStore, FailureChangesAndWritesNothing)
{
    StoreUnderTest test;
    auto const original = write_chart_state(stored_state());
    test.folder.write("chart_state.json", original);

    // The valid entry comes first, so a store that applied entries one by one would show a change
    // here.
    auto const entries = std::array {
        entry(3, R"({"chart":"dockExtra:5","prefs":{"symbol":"R"}})"),
        entry(2, R"({"chart":"dock:1","prefs":{}})"),
    };
    auto const applied = apply_synced_chart_slots(entries, test.store);
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().message, "slot without a chart key");
    // The failed apply has loaded the file, so the store holds a state, and it must equal what was
    // stored.
    EXPECT_EQ(test.store.copy_if_loaded(), stored_state());
    // Compares the text as written, so a rewrite with different formatting would show too.
    EXPECT_EQ(file_text(test.path), original);
    EXPECT_EQ(test.local_edits, 0);
    EXPECT_EQ(test.save_requests, 0);

    // With no file at all, a failed apply creates none.
    StoreUnderTest empty;
    // The same entries fail on a store that has nothing to load.
    ASSERT_FALSE(apply_synced_chart_slots(entries, empty.store));
    EXPECT_FALSE(std::filesystem::exists(empty.path));
    EXPECT_EQ(empty.local_edits, 0);
}

TEST(ChartSyncEntriesStore, AppliesWhileTheWriterThreadSavesLeaveTheNewestStateWhole)
{
    kovex::testing::TempFolder const folder { "kovex-chart-sync" };
    auto const path = folder.path() / "chart_state.json";
    // Atomic because both the editing thread and the test's thread can raise it.
    std::atomic<int> local_edits { 0 };
    // The store is built before the writer its callback submits to, so the pointer is filled in
    // below, before the first edit.
    ChartStateWriter* writer = nullptr;
    auto const& clock = core::system_clock();
    ChartStateStore store { ChartStateStoreOptions {
        .file_path = [&]() -> std::optional<std::filesystem::path> { return path; },
        .request_save = [&] { writer->submit(); },
        .local_edit = [&] { ++local_edits; },
        .clock = &clock,
    } };
    // Every request written at once, so the thread's writes meet the applies' writes.
    ChartStateWriter thread_writer(ChartStateWriterOptions {
        .save = [&] { store.save_now(); },
        .timing = { std::chrono::nanoseconds(0), std::chrono::nanoseconds(0) },
        .clock = &clock,
    });
    // Must be set before either thread touches the store, since an edit submits through this
    // pointer.
    writer = &thread_writer;

    // This thread edits canvas 7 while the loop below applies entries to the dock. As they touch
    // different charts, the last value of each has to survive whatever the interleaving.
    std::thread editing([&] {
        for (int i = 0; i < 100; ++i)
            store.update_chart_prefs(
                canvas_chart_slot(7), [&](ChartPrefs& prefs) { prefs.symbol = "W" + std::to_string(i); });
    });
    for (int i = 0; i < 100; ++i) {
        auto const text = R"({"chart":"dock","prefs":{"symbol":"S)" + std::to_string(i) + R"("}})";
        // Number 1 stays with the dock throughout, so the applies do not take the number of canvas
        // 7 and remove it.
        auto const entries = std::array { entry(1, text) };
        ASSERT_TRUE(apply_synced_chart_slots(entries, store));
    }
    // Joined before the flush, so that the last edit has been submitted and the flush covers it.
    editing.join();
    thread_writer.flush();

    auto const on_disk = parse_chart_state(file_text(path));
    ASSERT_TRUE(on_disk) << on_disk.error().to_string();
    // An older state written late, by the thread or by an apply, would show up as a difference
    // between the file and the store.
    EXPECT_EQ(*on_disk, store.copy_if_loaded());
    EXPECT_EQ(on_disk->dock.symbol, std::optional<std::string>("S99"));
    EXPECT_EQ(on_disk->canvas.at(7).symbol, std::optional<std::string>("W99"));
    // A lower bound: the 100 applies count once each, and the edits of the other thread may add to
    // them.
    EXPECT_GE(local_edits, 100);
}

} // namespace
} // namespace kovex::storage
