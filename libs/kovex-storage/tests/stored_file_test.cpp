// The shared steps of the stores' loads: the scanner that finds an object's members without
// parsing it, values parsed alone with the positions of the whole text, the caps, the keys
// given twice, and the object built member by member.
#include <kovex/storage/stored_file.h>

#include <gtest/gtest.h>
#include <kovex/testing/temp_folder.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::storage {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A depth of 2 gives `[[]]`: the depth counts the brackets open at the innermost point.
std::string nested_arrays(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// "key=value" for each member, "value" for each element, as the scanner cut them.
std::vector<std::string> items_of(std::string_view text, ScannedContainer const& container)
{
    std::vector<std::string> items;
    // The items hold spans and not copies, so `text` has to be the same text that was scanned. A
    // key's span includes its quotes and leaves its escapes undecoded, which is why the expected
    // items read `"a"=1`.
    for (auto const& item : container.items) {
        auto const value = std::string(item.value.of(text));
        items.push_back(container.kind == ScannedKind::Object ? std::string(item.key.of(text)) + "=" + value : value);
    }
    return items;
}

TEST(ScanContainer, CutsMembersAndElementsFollowingStringsAndBrackets)
{
    struct Case {
        std::string_view text;
        std::optional<ScannedKind> kind; // none: the scanner cannot follow it
        std::vector<std::string> items;
    };
    // The scanner only finds the cuts, so `tru` and a raw 0xFF byte pass as items. A trailing
    // comma leaves an empty last element in an array, but in an object a key has to follow it. The
    // text with a NUL byte needs its `sv` suffix, since a plain literal would be measured only up
    // to that byte.
    std::vector<Case> const cases {
        { " {} ", ScannedKind::Object, {} },
        { "[ ]", ScannedKind::Array, {} },
        { R"({"a": 1, "b" : [1, {"c": "}]"}] })", ScannedKind::Object, { R"("a"=1)", R"("b"=[1, {"c": "}]"}])" } },
        { R"({"a\"b": "x,y\\", "c": {}})", ScannedKind::Object, { R"("a\"b"="x,y\\")", R"("c"={})" } },
        { "[1, tru , \"s\", ]", ScannedKind::Array, { "1", "tru", "\"s\"", "" } },
        { "{\"a\": [1\xFF], \"b\": \"\0\"}"sv, ScannedKind::Object, { "\"a\"=[1\xFF]", "\"b\"=\"\0\""s } },
        // Brackets are counted, not matched: the reader of the item refuses the wrong one.
        { R"({"a": [1}, "b": 2})", ScannedKind::Object, { R"("a"=[1})", R"("b"=2)" } },
        { R"({"a": 1)", std::nullopt, {} },
        { R"({"a": 1} x)", std::nullopt, {} },
        { R"({"a" 1})", std::nullopt, {} },
        { R"({1: 2})", std::nullopt, {} },
        { R"({"a": 1,})", std::nullopt, {} },
        { R"({"a": "open})", std::nullopt, {} },
        { R"("text")", std::nullopt, {} },
        { "", std::nullopt, {} },
    };
    for (auto const& [text, kind, items] : cases) {
        auto const scanned = scan_container(text, TextSpan { 0, text.size() });
        // Checked before `*kind` is read below: past this line either both are present or both are
        // missing, and in the second case nothing is left to compare.
        ASSERT_EQ(scanned.has_value(), kind.has_value()) << text;
        if (!scanned)
            continue;
        EXPECT_EQ(scanned->kind, *kind) << text;
        EXPECT_EQ(items_of(text, *scanned), items) << text;
    }
}

TEST(ScanContainer, ItemsKnowWhereTheyStandAndWhereTheyNestTooDeep)
{
    std::string_view const text = "{\n  \"a\": 1,\n  \"deep\": [\n"
                                  "[x]]}";
    auto const scanned = scan_container(text, TextSpan { 0, text.size() });
    ASSERT_TRUE(scanned);
    ASSERT_EQ(scanned->items.size(), 2u);
    // Lines and columns count from 1. In the second line two spaces put the key at column 3, and
    // its three characters, the colon and a space put the value at column 8.
    EXPECT_EQ(scanned->position, (TextPosition { 1, 1 }));
    EXPECT_EQ(scanned->items[0].key_position, (TextPosition { 2, 3 }));
    EXPECT_EQ(scanned->items[0].value_position, (TextPosition { 2, 8 }));
    EXPECT_EQ(scanned->items[1].value_position, (TextPosition { 3, 11 }));
    // Parsed alone, a value's error names the line and column of the whole text.
    auto const alone = parse_scanned_value(text, scanned->items[1]);
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error().position, (TextPosition { 4, 2 })) << alone.error().to_string();

    // Within the root object a value may nest 126 levels; the 127th bracket is the one the
    // whole text's reader refuses.
    for (std::size_t const depth : { 126u, 127u }) {
        auto const deep = "{\"a\": " + nested_arrays(depth) + "}";
        auto const items = scan_container(deep, TextSpan { 0, deep.size() });
        ASSERT_TRUE(items);
        auto const whole = parse_document(deep);
        auto const value = parse_scanned_value(deep, items->items[0]);
        // The root object is a level too, so 127 levels pass in all and 128 do not. Parsed alone,
        // the value has lost that outer level, and the limit has to allow for it, or the two
        // readers would disagree at a depth of 127.
        EXPECT_EQ(value.has_value(), depth == 126) << depth;
        EXPECT_EQ(whole.has_value(), depth == 126) << depth;
        if (!whole) {
            EXPECT_EQ(value.error().to_string(), whole.error().to_string());
        }
    }
}

TEST(ScanContainer, MembersParseAloneWithTheirKeysOnTheirPaths)
{
    std::string_view const text = R"({"a": {"x": 1, "x": 2}, "b\u0041": tru, "\q": 1})";
    auto const scanned = scan_container(text, TextSpan { 0, text.size() });
    ASSERT_TRUE(scanned);
    ASSERT_EQ(scanned->items.size(), 3u);
    std::vector<ReadError> repeats;

    // A key repeated inside the value does not fail the member: the later value wins and the
    // repeat is appended to `repeats`, with the member's key as its path and the place of the
    // second `x`.
    auto const a = parse_scanned_member(text, scanned->items[0], repeats);
    ASSERT_TRUE(a) << a.error().to_string();
    EXPECT_EQ(a->key, "a");
    EXPECT_EQ(write_compact(a->value.value()), R"({"x":2})");
    ASSERT_EQ(repeats.size(), 1u);
    EXPECT_EQ(repeats[0].to_string(), R"(a: the key "x" is given more than once at line 1, column 16)");

    auto const b = parse_scanned_member(text, scanned->items[1], repeats);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().path, "bA");
    auto const bad_key = parse_scanned_member(text, scanned->items[2], repeats);
    ASSERT_FALSE(bad_key);
    // With no decoded key there is nothing to put on the path, so it stays empty.
    EXPECT_EQ(bad_key.error().path, "");
    EXPECT_EQ(scanned_item_name(text, scanned->items[1]), "bA");
    // The name falls back to the key's raw text, quotes included, so that a message can still
    // point at the member.
    EXPECT_EQ(scanned_item_name(text, scanned->items[2]), R"("\q")");
}

TEST(ParseDocument, PositionsFromAnOriginCountFromThere)
{
    auto const first_line = parse_document("[1, x]", TextPosition { 3, 5 });
    ASSERT_FALSE(first_line);
    // On the first line both columns count from 1, so the `x` in column 5 lands in column 5 + 5 -
    // 1 = 9.
    EXPECT_EQ(first_line.error().position, (TextPosition { 3, 9 }));
    auto const later_line = parse_document("[1,\n x]", TextPosition { 3, 5 });
    ASSERT_FALSE(later_line);
    // After a line break only the line is shifted, 3 + 2 - 1 = 4; the column is that of the text
    // itself.
    EXPECT_EQ(later_line.error().position, (TextPosition { 4, 2 }));
}

TEST(StoredLimits, AnObjectOrArrayPastTheCapIsRefusedAtItsBracketWithoutBeingParsed)
{
    // Joins the entries with commas and adds none at the end, so an empty entry gives a run of
    // count - 1 commas.
    auto const entries = [](std::size_t count, std::string_view entry) {
        std::string text(entry);
        for (std::size_t i = 1; i < count; ++i)
            text.append(",").append(entry);
        return text;
    };
    struct Case {
        std::string name;
        std::string text;
        std::optional<std::string> error;
    };
    // The cap itself is allowed and one more is refused, at the bracket that opens the container.
    // Members are counted as written, so the same key `k` repeated still goes over. If the escaped
    // quote were taken for the end of its string, the commas after it would count as elements. The
    // last text is malformed as well, yet the size is what gets reported.
    std::vector<Case> const cases {
        { "an array at the cap", "[" + entries(max_stored_members, "0") + "]", std::nullopt },
        { "an array past it", "{\"a\":\n [" + entries(max_stored_members + 1, "0") + "]}",
            "more than 100000 elements at line 2, column 2" },
        { "an object past it", "[1, {" + entries(max_stored_members + 1, "\"k\": 1") + "}]",
            "more than 100000 members at line 1, column 5" },
        { "commas in texts do not count", "[\"" + entries(max_stored_members + 1, "") + "\"]", std::nullopt },
        { "nor an escaped quote", "[\"\\\"" + entries(max_stored_members + 1, "") + "\"]", std::nullopt },
        { "a text that does not parse is counted too", "{\"a\": [" + entries(max_stored_members + 1, "x") + "}",
            "more than 100000 elements at line 1, column 7" },
    };
    for (auto const& [name, text, error] : cases) {
        auto const beyond = beyond_stored_limits(text);
        ASSERT_EQ(beyond.has_value(), error.has_value()) << name;
        if (beyond) {
            EXPECT_EQ(beyond->kind, ReadErrorKind::TooLarge) << name;
            EXPECT_EQ(beyond->to_string(), *error) << name;
        }
    }
}

TEST(StoredLimits, WhatIsReadPastStaysWithinTheCap)
{
    // Each member brings its own leading comma because the text already holds a first one, `x`.
    auto const members = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += ", \"k" + std::to_string(i) + "\": 0";
        return text;
    };
    // A stray bracket takes the count out of the object; the scanner still counts its members.
    for (std::size_t const count : { max_stored_members - 1, max_stored_members }) {
        auto const text = "{\"x\": ]" + members(count) + "}";
        auto const scanned = object_to_read_past(text, ReadError { ReadErrorKind::MalformedJson, "", {}, {} });
        EXPECT_EQ(scanned.has_value(), count < max_stored_members) << count;
    }
    // A value read alone is held to the cap, at the position of the whole text.
    std::string text = "{\n \"a\": [0";
    // The array starts with one element, so this loop brings it to one more than the cap.
    for (std::size_t i = 0; i < max_stored_members; ++i)
        text += ",0";
    text += "]}";
    auto const scanned = scan_container(text, TextSpan { 0, text.size() });
    // The scan succeeds because the root object has a single member; the size of the array inside
    // matters only once that value is parsed.
    ASSERT_TRUE(scanned);
    auto const value = parse_scanned_value(text, scanned->items[0]);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().to_string(), "more than 100000 elements at line 2, column 7");
}

TEST(ReadStoredFile, RepairsInvalidUtf8AndSaysWhereTheFirstBadSequenceStarts)
{
    kovex::testing::TempFolder const folder("kovex-stored-file");
    struct Case {
        std::string_view bytes;
        std::string_view text;
        std::optional<TextPosition> repaired_at;
    };
    // The first text holds a complete two-byte character and stays untouched. In the last, the two
    // bytes of the cut character become one U+FFFD together, and the `x` after them survives. A
    // letter from a to f in its place would be taken into the hex escape before it.
    for (auto const& [bytes, text, repaired_at] : std::array<Case, 3> { {
             { "{\"a\": \"\xC3\xA9\"}", "{\"a\": \"\xC3\xA9\"}", std::nullopt },
             // U+FFFD starts with the same bytes as these cut characters.
             { "{\n \"a\": \"\xEF\"}", "{\n \"a\": \"\xEF\xBF\xBD\"}", TextPosition { 2, 8 } },
             { "{\"a\": \"\xEF\xBFx\"}", "{\"a\": \"\xEF\xBF\xBDx\"}", TextPosition { 1, 8 } },
         } }) {
        auto const path = folder.write("prefs.json", bytes);
        LoadReport report(StoredFile { "prefs.json", "kovex_storage::prefs", "using defaults" }, Warnings::Silent);
        auto const stored = read_stored_file(path, report);
        ASSERT_TRUE(stored) << bytes;
        EXPECT_EQ(stored->text, text) << bytes;
        // The text before the first bad sequence is unchanged, so the position holds for the
        // file's bytes and for the repaired text alike.
        EXPECT_EQ(stored->repaired_at, repaired_at) << bytes;
    }
}

TEST(StoredRepeats, EveryKeyGivenTwiceIsFoundOnItsPathInTextOrder)
{
    std::string_view const text = R"({"a": {"x": 1, "x": 2}, "b": [{"y": 1, "y": 2}], "c": 1, "c": 2})";
    auto const document = parse_stored_document(text);
    ASSERT_TRUE(document);
    auto const found = [&](Depth depth) {
        std::vector<ReadError> repeats;
        // Starts from an empty list on each call, since the search adds to the vector it is given.
        find_repeated_keys(document->root(), repeats, depth);
        std::vector<std::string> texts;
        for (auto const& repeat : repeats)
            texts.push_back(repeat.to_string());
        return texts;
    };
    // An object's own repeats come before those nested in its members, so `c` at column 58
    // precedes `x` at column 16. The nested ones follow in the order of the text, with array
    // indexes on their paths.
    EXPECT_EQ(found(Depth::Everywhere),
        (std::vector<std::string> {
            R"(the key "c" is given more than once at line 1, column 58)",
            R"(a: the key "x" is given more than once at line 1, column 16)",
            R"(b[0]: the key "y" is given more than once at line 1, column 40)",
        }));
    EXPECT_EQ(found(Depth::ThisObject),
        (std::vector<std::string> { R"(the key "c" is given more than once at line 1, column 58)" }));
}

TEST(ObjectBuilder, AKeyGivenAgainKeepsItsPlaceAndTakesTheLaterValue)
{
    ObjectBuilder object;
    EXPECT_TRUE(object.add("b", 1));
    EXPECT_TRUE(object.add("a", 2));
    // False means that the key was already there and only its value was replaced, so the size
    // stays at 2.
    EXPECT_FALSE(object.add("b", 3));
    EXPECT_EQ(object.size(), 2u);
    // `take` is called on the builder as an rvalue and gives up its contents, so the size is
    // checked before it.
    EXPECT_EQ(write_compact(std::move(object).take()), R"({"b":3,"a":2})");
}

} // namespace
} // namespace kovex::storage
