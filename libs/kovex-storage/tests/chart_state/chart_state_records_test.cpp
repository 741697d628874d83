// Tests of the chart-state records: slot keys, strict and lenient members, entries and elements
// dropped alone, the written form and its order, and the cell accessor.
#include <kovex/storage/chart_state/chart_state_records.h>

#include <kovex/core/json.h>

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

// What one read gave: the record that was kept, and the paths of what was dropped in the order the
// reader reported them. Tests compare the whole vector, so a path too many, or two paths swapped,
// fails as well.
struct ReadOutcome {
    ChartState state;
    std::vector<std::string> dropped_paths;
};

// Reads a text that is expected to parse. A failed read is noted without ending the test: the
// outcome then holds the default state, so the caller's later checks still have a record to look
// at instead of an empty result.
ReadOutcome read_ok(std::string_view text)
{
    DroppedChartItems dropped;
    auto state = parse_chart_state(text, &dropped);
    EXPECT_TRUE(state) << text << ": " << (state ? "" : state.error().to_string());
    ReadOutcome outcome { state ? std::move(*state) : default_chart_state(), {} };
    for (auto const& item : dropped)
        outcome.dropped_paths.push_back(item.path);
    return outcome;
}

std::string compact(ChartPrefs const& prefs)
{
    return write_compact(chart_prefs_to_json(prefs));
}

TEST(ChartStateRecordsSlotKey, AcceptsOnlyDockAndNumberedKinds)
{
    // A key that is expected to be refused has no slot in `expected`, so accepted and refused
    // spellings run through one comparison.
    struct Case {
        std::string_view key;
        std::optional<ChartSlot> expected;
    };
    // The number may carry a plus sign or leading zeros, so "dockExtra:+5" is 5 and "canvas:007"
    // is 7. 18446744073709551615 is the largest 64-bit unsigned value; the next number up must be
    // refused and not wrap to 0. A kind without digits, a space before the digits, a number after
    // "dock" and another letter case are refused too.
    for (auto const& [key, expected] : std::array<Case, 14> { {
             { "dock", dock_chart_slot() },
             { "dockExtra:+5", dock_extra_chart_slot(5) },
             { "canvas:007", canvas_chart_slot(7) },
             { "canvas:18446744073709551615", canvas_chart_slot(18446744073709551615ull) },
             { "dockExtra:0", dock_extra_chart_slot(0) },
             { "dockextra:5", std::nullopt },
             { "dock:1", std::nullopt },
             { "canvas:-1", std::nullopt },
             { "canvas:18446744073709551616", std::nullopt },
             { "canvas:", std::nullopt },
             { "canvas:+", std::nullopt },
             { "canvas: 1", std::nullopt },
             { "Dock", std::nullopt },
             { "canvas:1:2", std::nullopt },
         } })
        EXPECT_EQ(parse_chart_slot_key(key), expected) << key;
}

TEST(ChartStateRecordsSlotKey, FormatsWithoutSignOrLeadingZeros)
{
    // Several spellings parse to one slot, but formatting gives a single one. The round trip
    // therefore starts from the slot: canvas 7 becomes "canvas:7" and parses back to 7, whereas
    // the text "canvas:007" would not come back unchanged.
    for (auto const slot : { dock_chart_slot(), dock_extra_chart_slot(5), canvas_chart_slot(7) })
        EXPECT_EQ(parse_chart_slot_key(format_chart_slot_key(slot)), slot) << format_chart_slot_key(slot);
    EXPECT_EQ(format_chart_slot_key(dock_chart_slot()), "dock");
    EXPECT_EQ(format_chart_slot_key(dock_extra_chart_slot(5)), "dockExtra:5");
    EXPECT_EQ(format_chart_slot_key(canvas_chart_slot(7)), "canvas:7");
}

TEST(ChartStateRecordsRead, EmptyObjectIsTheDefaultWrittenWithDockAndCanvasOnly)
{
    auto const outcome = read_ok("{}");
    EXPECT_EQ(outcome.state, default_chart_state());
    // An empty dock and an empty canvas are still written, while an absent account and an empty
    // `dock_extra` are left out. The text is indented by two spaces and has no line break at its
    // end.
    EXPECT_EQ(write_chart_state(outcome.state), "{\n  \"dock\": {},\n  \"canvas\": {}\n}");
}

TEST(ChartStateRecordsRead, KeepsUnknownRootKeysAndWritesThemLast)
{
    // The members are read as theme, dock_extra, account but written as account, dock, canvas,
    // dock_extra, theme. Known members have a fixed order whatever the input had, and the unknown
    // one follows them with its value unchanged.
    auto const outcome = read_ok(R"({"theme": "dark", "dock_extra": {"3": {}}, "account": "A1"})");
    EXPECT_EQ(outcome.state.account, "A1");
    EXPECT_EQ(write_compact(chart_state_to_json(outcome.state)),
        R"({"account":"A1","dock":{},"canvas":{},"dock_extra":{"3":{}},"theme":"dark"})");
}

TEST(ChartStateRecordsRead, RefusesStrictMembersAndRepeatedKeys)
{
    // Each of these makes the whole read fail. A bad member directly in the dock has no entry
    // around it that could be dropped alone, so 300, -1 and 2.5 for `slot`, or a number for
    // `symbol`, refuse the text. The same faults inside a map entry or list element cost just that
    // item, as the tests below show.
    for (std::string_view const text : {
             R"({"dock": {"unlinked": null}})",
             R"({"dock": {"slot": 300}})",
             R"({"dock": {"slot": -1}})",
             R"({"dock": {"slot": 2.5}})",
             R"({"dock": {"symbol": 5}})",
             R"({"dock": {"zazo": {}}})",
             R"({"dock": {}, "dock": {}})",
             R"({"dock": {"symbol": "A", "symbol": "B"}})",
             R"({"canvas": []})",
             R"([])",
             R"({)",
         }) {
        // Handing in a sink must not soften the result: these faults stay errors and are not
        // turned into dropped items.
        DroppedChartItems dropped;
        EXPECT_FALSE(parse_chart_state(text, &dropped)) << text;
    }
    // The error must tell a repeated key apart from other read errors and name the key, so both
    // the kind and the message are checked.
    auto const repeated = parse_chart_state(R"({"dock": {}, "dock": {}})");
    ASSERT_FALSE(repeated);
    EXPECT_EQ(repeated.error().kind, ReadErrorKind::RepeatedKey);
    EXPECT_NE(repeated.error().to_string().find("dock"), std::string::npos) << repeated.error().to_string();
}

TEST(ChartStateRecordsRead, SlotNullIsAbsent)
{
    // A null `slot` counts as not given, unlike a null `unlinked`, which the table above refuses.
    // 255 is the top of the 8-bit range and reads as it stands; reading does not limit the number
    // to 1 to 10, that is left to normalize_chart_sync_numbers.
    EXPECT_EQ(read_ok(R"({"dock": {"slot": null, "symbol": "SPY"}})").state.dock.slot, std::nullopt);
    EXPECT_EQ(read_ok(R"({"dock": {"slot": 255}})").state.dock.slot, 255);
}

TEST(ChartStateRecordsRead, BadMapEntryIsDroppedAlone)
{
    struct Case {
        std::string_view text;
        std::string_view dropped_path;
    };
    // Each text puts one bad entry beside a good entry 8. The map key "01" is refused, although
    // the slot-key parser accepts "canvas:007". The path goes down to the member at fault, so a
    // slot of 300 in chart 7 is reported as "canvas.7.slot", yet the whole of entry 7 is dropped.
    for (auto const& [text, dropped_path] : std::array<Case, 7> { {
             { R"({"canvas": {"abc": {}, "8": {"symbol": "SPY"}}})", "canvas.abc" },
             { R"({"canvas": {"-1": {}, "8": {"symbol": "SPY"}}})", "canvas.-1" },
             { R"({"canvas": {"1.0": {}, "8": {"symbol": "SPY"}}})", "canvas.1.0" },
             { R"({"canvas": {"01": {}, "8": {"symbol": "SPY"}}})", "canvas.01" },
             { R"({"canvas": {"7": {"slot": 300}, "8": {"symbol": "SPY"}}})", "canvas.7.slot" },
             { R"({"dock_extra": {"7": {"unlinked": 1}, "8": {"symbol": "SPY"}}})", "dock_extra.7.unlinked" },
             { R"({"dock_extra": {"7": "x", "8": {"symbol": "SPY"}}})", "dock_extra.7" },
         } }) {
        auto const outcome = read_ok(text);
        // A text fills one of the two maps, so an empty canvas means that the surviving entry is
        // in `dock_extra`.
        auto const& map = outcome.state.canvas.empty() ? outcome.state.dock_extra : outcome.state.canvas;
        ASSERT_EQ(map.size(), 1u) << text;
        EXPECT_EQ(map.begin()->first, 8u) << text;
        EXPECT_EQ(map.begin()->second.symbol, "SPY") << text;
        EXPECT_EQ(outcome.dropped_paths, std::vector<std::string> { std::string(dropped_path) }) << text;
    }
}

TEST(ChartStateRecordsRead, WithoutASinkKeepsTheSameRecordAsWithOne)
{
    // Holds a loss at both levels: the map key "x" is no number, and the first indicator has no
    // `kind`. Chart 2 with its single "sma" indicator is what must remain on each route.
    std::string_view const text = R"({"canvas": {"x": {}, "2": {"indicators": [{}, {"kind": "sma"}]}}})";
    auto const logged = parse_chart_state(text);
    ASSERT_TRUE(logged) << logged.error().to_string();
    EXPECT_EQ(*logged, read_ok(text).state);
    // The third route starts from a value that was parsed beforehand. It can be compared with the
    // others because this text repeats no key, and a repeat is something a parsed value can no
    // longer show.
    auto const from_value = chart_state_from_json(Value::parse(text));
    ASSERT_TRUE(from_value);
    EXPECT_EQ(*from_value, *logged);
    ASSERT_EQ(logged->canvas.size(), 1u);
    EXPECT_EQ(logged->canvas.at(2).indicators.size(), 1u);
}

TEST(ChartStateRecordsRead, RepeatedMapNumberKeepsTheLaterRecord)
{
    // A number given twice in a map keeps the later record, "B" here. The same repetition among
    // the root members or among the dock's own members fails the read instead.
    auto const outcome = read_ok(R"({"canvas": {"7": {"symbol": "A"}, "7": {"symbol": "B"}}})");
    ASSERT_EQ(outcome.state.canvas.size(), 1u);
    EXPECT_EQ(outcome.state.canvas.at(7).symbol, "B");
}

TEST(ChartStateRecordsRead, BadListElementIsDroppedAlone)
{
    struct Case {
        std::string_view dock;
        std::string_view written;
        std::vector<std::string> dropped_paths;
    };
    // `written` is the dock after reading, and the index in a path is the position in the list as
    // read: in [{"kind": "sma"}, {"inputs": {}}] the second element has no `kind` and is reported
    // as indicators[1]. A script needs its `script` text, while an absent name becomes "" and is
    // written out. A value of another kind in place of the indicators list reads as an empty list
    // and is not reported.
    for (auto const& [dock, written, dropped_paths] : std::array<Case, 10> { {
             { R"({"indicators": {}, "symbol": "SPY"})", R"({"symbol":"SPY"})", {} },
             { R"({"indicators": null})", "{}", {} },
             { R"({"indicators": [{"kind": "sma"}, {"inputs": {}}]})", R"({"indicators":[{"kind":"sma"}]})",
                 { "dock.indicators[1]" } },
             { R"({"scripts": [{"script": "x"}]})", R"({"scripts":[{"name":"","script":"x"}]})", {} },
             { R"({"scripts": [{"name": "a"}, {"script": "y"}]})", R"({"scripts":[{"name":"","script":"y"}]})",
                 { "dock.scripts[0]" } },
             // An array form without the kind or the script goes.
             { R"({"indicators": [[], {"kind": "sma"}]})", R"({"indicators":[{"kind":"sma"}]})",
                 { "dock.indicators[0]" } },
             { R"({"scripts": [["only a name"]]})", "{}", { "dock.scripts[0]" } },
             { R"({"cells": [{"symbol": 1}, {"symbol": "B"}]})", R"({"cells":[{"symbol":"B"}]})",
                 { "dock.cells[0].symbol" } },
             // What was dropped inside a dropped element is not reported on its own.
             { R"({"cells": [{"indicators": [{}], "slot": -1}]})", "{}", { "dock.cells[0].slot" } },
             { R"({"cells": [{"indicators": [{}, {"kind": "ema"}]}]})",
                 R"({"cells":[{"indicators":[{"kind":"ema"}]}]})", { "dock.cells[0].indicators[0]" } },
         } }) {
        auto const text = R"({"dock": )" + std::string(dock) + "}";
        auto const outcome = read_ok(text);
        EXPECT_EQ(compact(outcome.state.dock), written) << text;
        EXPECT_EQ(outcome.dropped_paths, dropped_paths) << text;
    }
}

TEST(ChartStateRecordsRead, AppearanceOfAnotherKindIsEmpty)
{
    // The dock's `appearance` is a lenient member: a text, null or a list gives an empty map and
    // the read goes on, whereas a `symbol` of the wrong kind would refuse the whole text.
    for (std::string_view const text : {
             R"({"dock": {"appearance": "dark"}})",
             R"({"dock": {"appearance": null}})",
             R"({"dock": {"appearance": [1]}})",
         })
        EXPECT_TRUE(read_ok(text).state.dock.appearance.empty()) << text;
}

TEST(ChartStateRecordsRead, RepeatedKeyInsideListElementTakesTheLaterValue)
{
    // Inside a list element the later of two equal keys wins, so the cell's symbol is "B". Written
    // directly in the dock, the same pair of keys is refused as a repeat.
    auto const outcome = read_ok(R"({"dock": {"cells": [{"symbol": "A", "symbol": "B"}]}})");
    ASSERT_EQ(outcome.state.dock.cells.size(), 1u);
    EXPECT_EQ(outcome.state.dock.cells[0].symbol, "B");
}

TEST(ChartStateRecordsRead, AcceptsTheArrayFormOfRecords)
{
    // A record may also be a list whose values go to the members by position: "SPY" is the symbol,
    // "5" the interval and the sixth value the indicators. An indicator can take that form as
    // well, with its kind first and its inputs second. The null, {} and [] in between give
    // defaults, which are not written.
    auto const prefs = chart_prefs_from_json(Value::parse(R"(["SPY", "5", null, {}, [], [["sma", {"n": 9}]]])"));
    ASSERT_TRUE(prefs) << prefs.error().to_string();
    EXPECT_EQ(compact(*prefs), R"({"symbol":"SPY","interval":"5","indicators":[{"kind":"sma","inputs":{"n":9}}]})");

    // Twelve values, one more than the eleven members that the round-trip test below fills in, so
    // the last has nowhere to go. The eighth is false because `unlinked` does not accept null.
    auto const too_long
        = chart_prefs_from_json(Value::parse(R"([null,null,null,null,null,null,null,false,null,null,null,1])"));
    EXPECT_FALSE(too_long);
    EXPECT_FALSE(chart_prefs_from_json(Value(nullptr)));
}

TEST(ChartStateRecordsWrite, OrdersMapsAndLeavesOutDefaults)
{
    // Chart 10 is stored before chart 2 and must still be written after it; comparing the keys as
    // text would put "10" first. Setting names go by byte value, so the capital "B" comes before
    // "a".
    ChartState state;
    state.canvas[10] = {};
    state.canvas[2] = {};
    state.dock.appearance = { { "b", 1 }, { "B", 2 }, { "a", 3 } };
    EXPECT_EQ(write_compact(chart_state_to_json(state)),
        R"({"dock":{"appearance":{"B":2,"a":3,"b":1}},"canvas":{"2":{},"10":{}}})");

    // An `unlinked` of false equals the default and leaves no trace in the text, so the record is
    // written as an empty object.
    ChartPrefs only_linked;
    only_linked.unlinked = false;
    EXPECT_EQ(compact(only_linked), "{}");
}

// Thousands of entries: chart maps are written in numeric order, settings in byte order and the
// kept root members in the order read; the text reads back as the same state and the same text.
TEST(ChartStateRecordsWrite, ManyEntriesKeepTheirOrderAndReadBack)
{
    // 7919 shares no factor with 3000, so i * 7919 % 3000 hits each number from 0 to 2999 exactly
    // once, in scattered order: 0, 1919, 838 and so on. A change of `count` must keep that
    // property, or numbers repeat and the expected key lists no longer match. The largest product
    // is below 24 million and fits an int.
    constexpr int count = 3000;
    ChartState state;
    std::vector<std::string> root_keys { "dock", "canvas" };
    for (int i = 0; i < count; ++i) {
        // Inserted in an order that is neither numeric nor the keys' text order.
        auto const number = (i * 7919) % count;
        ChartPrefs chart;
        chart.symbol = "S" + std::to_string(number);
        state.canvas.emplace(static_cast<std::uint64_t>(number), chart);
        state.dock.appearance.emplace("color." + std::to_string(number), number);
        root_keys.push_back("x" + std::to_string(number));
        // The key just added to `root_keys` is used again, so the expected list and the kept
        // members grow in the same order.
        core::json_append_new_member(state.other_keys, root_keys.back(), number);
    }
    auto const text = write_chart_state(state);
    auto const written = read_value_text(text);
    ASSERT_TRUE(written) << written.error().to_string();
    // Lists the keys in the order in which the value holds them. The checks below depend on the
    // parsed value keeping the order of the text; a value that sorted its keys would hide a writer
    // that got the order wrong.
    auto const keys_of = [](Value const& object) {
        std::vector<std::string> keys;
        for (auto const& [key, member] : object.items())
            keys.push_back(key);
        return keys;
    };
    EXPECT_EQ(keys_of(*written), root_keys);
    std::vector<std::string> canvas_keys;
    for (int number = 0; number < count; ++number)
        canvas_keys.push_back(std::to_string(number));
    EXPECT_EQ(keys_of(written->at("canvas")), canvas_keys);
    std::vector<std::string> appearance_keys;
    // The expected order is that of the map itself, which sorts "color.10" before "color.2"
    // because names are compared as text. The canvas list above is built by counting, since there
    // the numbers decide.
    for (auto const& [key, setting] : state.dock.appearance)
        appearance_keys.push_back(key);
    EXPECT_EQ(keys_of(written->at("dock").at("appearance")), appearance_keys);

    auto const outcome = read_ok(text);
    EXPECT_EQ(outcome.state, state);
    EXPECT_TRUE(outcome.dropped_paths.empty());
    EXPECT_EQ(write_chart_state(outcome.state), text);
}

TEST(ChartStateRecordsWrite, ReadingWhatWasWrittenGivesTheSameState)
{
    // The dock gets a value other than the default for each member, as a member equal to its
    // default is left out and its loss would not show. The dock goes into `dock_extra` too and the
    // cell into the canvas, so both maps are covered.
    ChartPrefs cell;
    cell.symbol = "QQQ";
    cell.interval = "1D";
    ChartPrefs dock;
    dock.symbol = "SPY";
    dock.interval = "5";
    dock.style = "candles";
    dock.appearance = { { "candles.upColor", "#00ff00" }, { "scale", 1.5 } };
    dock.scripts = { ChartScript { "Mine", "plot(close)", { { "len", 14 } }, { { "color", "red" } }, true } };
    dock.indicators = { ChartIndicator { "sma", { { "length", 20 } }, "#2962ff", true } };
    dock.layout = "2h";
    dock.unlinked = true;
    dock.cells = { cell };
    dock.slot = 3;
    // The value is a text that itself looks like JSON. Its quotes have to be escaped on writing,
    // and it must come back as a text, not as an object.
    dock.zazo = R"({"charts":[]})";
    ChartState state;
    state.account = "ACC-1";
    state.dock = dock;
    state.canvas[4] = cell;
    state.dock_extra[1] = dock;
    state.other_keys["theme"] = "dark";
    state.other_keys["n"] = -5;

    auto const text = write_chart_state(state);
    EXPECT_FALSE(text.ends_with('\n'));
    auto const outcome = read_ok(text);
    EXPECT_EQ(outcome.state, state) << text;
    EXPECT_TRUE(outcome.dropped_paths.empty());

    // The written text must give the same state through a parsed value as through the text reader,
    // and a single record must survive the trip without a state around it.
    auto const from_value = chart_state_from_json(Value::parse(text));
    ASSERT_TRUE(from_value);
    EXPECT_EQ(*from_value, state);
    auto const prefs = chart_prefs_from_json(chart_prefs_to_json(dock));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(*prefs, dock);
}

TEST(ChartStateRecordsCells, GivesTheRecordAnEntryOrTheDefault)
{
    ChartPrefs prefs;
    prefs.symbol = "SPY";
    ChartPrefs cell;
    cell.symbol = "QQQ";
    prefs.cells = { cell };
    // Index 0 stands for the record itself, its list of cells included, and index n for cells[n -
    // 1]. With one cell stored, index 1 finds "QQQ" and index 2 lies past the end and gives the
    // default record.
    EXPECT_EQ(chart_cell_prefs(prefs, 0), prefs);
    EXPECT_EQ(chart_cell_prefs(prefs, 1), cell);
    EXPECT_EQ(chart_cell_prefs(prefs, 2), default_chart_prefs());
}

} // namespace
} // namespace kovex::storage
