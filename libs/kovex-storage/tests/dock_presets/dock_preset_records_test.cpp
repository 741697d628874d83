// Tests of the dock-preset records: the file root, one preset with its content, and the
// written form with its order and omissions.
#include <kovex/storage/dock_presets/dock_preset_records.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

// Checks how dock-preset JSON becomes records and returns to text, in two stages.
// read_presets_file judges the root and hands out the list elements as raw values;
// read_dock_preset then turns one value into a DockPreset or an error. Most record tests skip the
// first stage through read_preset_text. For the way back, dock_preset_to_json builds the value,
// and write_compact or write_presets_file makes the text that is compared. Everything happens in
// memory, with no state shared between tests.
Value json(std::string_view text)
{
    return Value::parse(text);
}

// The text must be well-formed JSON for a single preset; broken syntax is tested through
// read_presets_file, which takes the text itself.
ReadResult<DockPreset> read_preset_text(std::string_view text)
{
    return read_dock_preset(json(text));
}

TEST(DockPresetFile, EmptyFormsGiveNoPresets)
{
    // The root may also be an array that holds the list as its one element: [[]] is an empty list,
    // while [] leaves the list out, just as {} does. Unknown root members such as version are
    // ignored.
    for (std::string_view text : { "{}", "[]", R"({"presets": []})", R"([[]])", R"({"version": 3, "presets": []})" }) {
        auto file = read_presets_file(text);
        ASSERT_TRUE(file) << text << ": " << file.error().to_string();
        EXPECT_TRUE(file->presets.empty()) << text;
    }
}

TEST(DockPresetFile, BadRootOrPresetsFailsTheWholeFile)
{
    // Leaving presets out is allowed, but null is not a list. An array root with two elements is
    // refused, and so is a root that names presets twice.
    for (std::string_view text : { R"({"presets": null})", R"({"presets": {}})", "3", R"("x")", R"([[], []])",
             R"({"presets": [], "presets": []})", "{" })
        EXPECT_FALSE(read_presets_file(text)) << text;
}

TEST(DockPresetFile, ElementsAreKeptUnreadAndFailOneByOne)
{
    auto file = read_presets_file(R"({"presets": [1, null, "text", {}]})");
    ASSERT_TRUE(file);
    // All four elements arrive, which shows that the root reader does not judge them. A caller can
    // therefore drop one bad element and keep the others.
    ASSERT_EQ(file->presets.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        auto preset = read_dock_preset(file->presets[i]);
        ASSERT_FALSE(preset) << i;
        EXPECT_EQ(preset.error().kind, ReadErrorKind::WrongType) << i;
        EXPECT_NE(preset.error().message.find("DockPreset"), std::string::npos) << preset.error().message;
    }
    // An empty object has the right type, so it passes the check that stopped the other three and
    // fails on its missing id.
    auto empty = read_dock_preset(file->presets[3]);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, ReadErrorKind::MissingKey);
    EXPECT_NE(empty.error().to_string().find("id"), std::string::npos) << empty.error().to_string();
}

TEST(DockPresetRecord, LayoutIsRequiredButMayBeNull)
{
    auto missing = read_preset_text(R"({"id": "a", "name": "n"})");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ReadErrorKind::MissingKey);
    EXPECT_NE(missing.error().to_string().find("layout"), std::string::npos) << missing.error().to_string();

    auto null_layout = read_preset_text(R"({"id": "a", "name": "n", "layout": null})");
    ASSERT_TRUE(null_layout) << null_layout.error().to_string();
    EXPECT_TRUE(null_layout->content.layout.is_null());
    // The null has to be written out: a record without layout would be refused when it is read
    // again.
    EXPECT_NE(write_compact(dock_preset_to_json(*null_layout)).find("\"layout\":null"), std::string::npos);
}

TEST(DockPresetRecord, MissingTimesAreZeroAndWrittenBack)
{
    auto preset = read_preset_text(R"({"id": "a", "name": "n", "layout": null})");
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->created, 0);
    EXPECT_EQ(preset->updated, 0);
    // Zero times are written although the input had none, unlike the optional members, which are
    // left out when empty.
    EXPECT_EQ(write_compact(dock_preset_to_json(*preset)),
        R"({"id":"a","name":"n","createdAt":0,"updatedAt":0,"layout":null})");
}

TEST(DockPresetRecord, TimesMustBeSigned64BitIntegers)
{
    struct Case {
        std::string_view created;
        std::optional<ReadErrorKind> error;
    };
    // 1.7e12 is a whole number but is written as a floating-point one, so its type is wrong.
    // 9223372036854775808 is an integer, one above the largest signed 64-bit value, so the type
    // passes and the value is refused. Negative times are accepted.
    for (auto [created, error] : std::array<Case, 4> { {
             { "1.7e12", ReadErrorKind::WrongType },
             { "-5", std::nullopt },
             { "9223372036854775808", ReadErrorKind::InvalidValue },
             { "\"1\"", ReadErrorKind::WrongType },
         } }) {
        auto preset = read_preset_text(
            std::string(R"({"id": "a", "name": "n", "layout": null, "createdAt": )") + std::string(created) + "}");
        if (!error) {
            ASSERT_TRUE(preset) << created;
            // The literal fits because "-5" is the only row without an error.
            EXPECT_EQ(preset->created, -5);
        } else {
            ASSERT_FALSE(preset) << created;
            EXPECT_EQ(preset.error().kind, *error) << created;
        }
    }
}

TEST(DockPresetRecord, ExtraChartsReadInNumericOrderWithStrictKeys)
{
    // The input puts "10" first, which is also the order of the keys as strings. Finding "2" first
    // in the output therefore shows that the keys are ordered as numbers.
    auto preset = read_preset_text(R"({"id": "a", "name": "n", "layout": null,
        "extraCharts": {"10": {}, "2": {}}})");
    ASSERT_TRUE(preset) << preset.error().to_string();
    ASSERT_EQ(preset->content.extra_charts.size(), 2u);
    auto written = write_compact(dock_preset_to_json(*preset));
    EXPECT_LT(written.find("\"2\""), written.find("\"10\"")) << written;

    for (std::string_view key : { "x", "-1" })
        EXPECT_FALSE(read_preset_text(std::string(R"({"id": "a", "name": "n", "layout": null, "extraCharts": {")")
            + std::string(key) + R"(": {}}})"))
            << key;
    // Null does not stand for an empty map here, although a null dockChart or symbol reads as
    // absent.
    EXPECT_FALSE(read_preset_text(R"({"id": "a", "name": "n", "layout": null, "extraCharts": null})"));
}

TEST(DockPresetRecord, EmptyOrNullOptionalMembersAreNotWrittenBack)
{
    // Null and empty members both vanish on writing, and the unknown member pinned is not carried
    // along. The result equals that of a preset with just id, name and layout.
    auto preset = read_preset_text(R"({"id": "a", "name": "n", "layout": null, "dockChart": null,
        "extraCharts": {}, "news": {}, "symbol": null, "pinned": true})");
    ASSERT_TRUE(preset) << preset.error().to_string();
    EXPECT_FALSE(preset->content.dock_chart);
    EXPECT_FALSE(preset->content.symbol);
    EXPECT_EQ(write_compact(dock_preset_to_json(*preset)),
        R"({"id":"a","name":"n","createdAt":0,"updatedAt":0,"layout":null})");
}

TEST(DockPresetRecord, WritesEveryMemberInItsOrder)
{
    // The members are given out of order, so the order checked below can only come from the
    // writer.
    auto preset = read_preset_text(R"({"symbol": "SPY", "news": {"dock:3": ["B"], "dock": ["A", "C"]},
        "dockChart": {}, "layout": {"b": 1, "a": [2.5, -3]}, "updatedAt": 7, "createdAt": 5, "name": "n", "id": "a"})");
    ASSERT_TRUE(preset) << preset.error().to_string();
    auto written = dock_preset_to_json(*preset);
    std::vector<std::string> keys;
    for (auto const& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "id", "name", "createdAt", "updatedAt", "layout", "dockChart", "news", "symbol" }));
    // The layout keeps its own member order, "b" before "a". The news views are sorted by key
    // instead, which moves "dock" ahead of "dock:3", while the symbols within a view stay in
    // place.
    EXPECT_EQ(write_compact(written["layout"]), R"({"b":1,"a":[2.5,-3]})");
    EXPECT_EQ(write_compact(written["news"]), R"({"dock":["A","C"],"dock:3":["B"]})");
    auto again = read_dock_preset(written);
    ASSERT_TRUE(again);
    // A second pass through reading and writing must give the same text, so that saving an
    // unchanged preset does not alter it.
    EXPECT_EQ(write_compact(dock_preset_to_json(*again)), write_compact(written));
}

TEST(DockPresetRecord, ItsSymbolPassesTheRuleOfEveryOutsideSymbol)
{
    struct Case {
        std::string symbol;
        std::optional<std::string> kept;
    };
    // Spaces and an exchange prefix are removed and letters become uppercase: "nasdaq:kvxa" gives
    // "KVXA". A text that breaks the symbol rule only loses the symbol; the preset still reads.
    for (auto const& [symbol, kept] :
        std::vector<Case> { { " spy ", "SPY" }, { "nasdaq:kvxa", "KVXA" }, { "$spx", "$SPX" },
            { "KVXA\r\n" + std::string(10'000, 'X'), std::nullopt }, { "=1+2", std::nullopt }, { "", std::nullopt } }) {
        Json text = Json::parse(R"({"id": "a", "name": "n", "layout": null})");
        // Setting the member on a parsed object leaves the escaping to dump(), which the line
        // break in one of the cases needs.
        text["symbol"] = symbol;
        auto const preset = read_preset_text(text.dump());
        ASSERT_TRUE(preset) << preset.error().to_string();
        EXPECT_EQ(preset->content.symbol, kept) << symbol.substr(0, 40);
    }
}

TEST(DockPresetRecord, RepeatedNameInTextKeepsTheLast)
{
    // Within a preset a repeated name is no error and the later value wins, whereas a repeated
    // presets member at the root fails the whole file.
    auto file = read_presets_file(R"({"presets": [{"id": "a", "name": "first", "name": "second", "layout": null}]})");
    ASSERT_TRUE(file);
    auto preset = read_dock_preset(file->presets.at(0));
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->name, "second");
}

TEST(DockPresetRecord, IdAndNameMustBeTexts)
{
    // The third row lacks the name; the others hold a value of the wrong type. A numeric symbol
    // fails the preset, unlike a text that is merely not a valid symbol, which reads as none.
    for (std::string_view text :
        { R"({"id": 1, "name": "n", "layout": null})", R"({"id": "a", "name": null, "layout": null})",
            R"({"id": "a", "layout": null})", R"({"id": "a", "name": "n", "layout": null, "news": {"dock": [1]}})",
            R"({"id": "a", "name": "n", "layout": null, "symbol": 3})" })
        EXPECT_FALSE(read_preset_text(text)) << text;
}

TEST(DockPresetFile, WrittenIndentedWithoutFinalLineBreak)
{
    // The empty braces are the content. Its layout starts as null, which is why the expected text
    // contains a null layout.
    DockPreset preset { "a", "n", {}, 1, 2 };
    auto text = write_presets_file({ dock_preset_to_json(preset) });
    EXPECT_EQ(text,
        "{\n  \"presets\": [\n    {\n      \"id\": \"a\",\n      \"name\": \"n\",\n      \"createdAt\": 1,\n"
        "      \"updatedAt\": 2,\n      \"layout\": null\n    }\n  ]\n}");
}

} // namespace
} // namespace kovex::storage
