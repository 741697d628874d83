// The never-throwing JSON helpers: parsing, dumping and typed look-ups by key.
#include <kovex/core/json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;
using namespace std::string_view_literals;
using kovex::Json;

namespace {

// For texts that are known to parse. The error is not looked at here, so tests about refusals call
// json_parse or json_read themselves.
Json json_of(std::string_view text)
{
    return json_parse(text).value();
}

TEST(JsonInteger, TakesIntegersThatFitIn64SignedBits)
{
    struct Case {
        std::string_view json;
        std::optional<std::int64_t> expected;
    };
    // One above INT64_MAX gives nothing instead of wrapping to a negative number. 42.0 is a float
    // by its form although its value is whole, and text is not converted, unlike in
    // json_number_value.
    for (auto [text, expected] : std::array<Case, 6> { {
             { "42", 42 },
             { "-7", -7 },
             { "9223372036854775807", INT64_MAX },
             { "9223372036854775808", std::nullopt },
             { "42.0", std::nullopt },
             { "\"42\"", std::nullopt },
         } })
        EXPECT_EQ(json_integer_value(*json_parse(text)), expected) << text;
}

TEST(JsonParse, DuplicateKeysAreRefusedOrTheLastWins)
{
    // nullopt stands for a refused text; otherwise the field holds the dump of the tree that is
    // expected under that option.
    struct Case {
        std::string_view text;
        std::optional<std::string> refusing;
        std::optional<std::string> last_wins;
    };
    std::string const deepest = std::string(127, '[') + std::string(127, ']');
    std::string const too_deep = std::string(128, '[') + std::string(128, ']');
    // A repeated key keeps its first place and takes its last value, so "a" still comes before "b"
    // in the second case. The same key in two sibling objects is no repeat, whereas one inside a
    // nested object is. 1e999 is refused because it is beyond the range of a double.
    for (auto const& [text, refusing, last_wins] : std::array<Case, 9> { {
             { R"( {"b":1,"a":[true,null,-2,18446744073709551615,1.5,"x"]} )",
                 R"({"b":1,"a":[true,null,-2,18446744073709551615,1.5,"x"]})",
                 R"({"b":1,"a":[true,null,-2,18446744073709551615,1.5,"x"]})" },
             { R"({"a":1,"b":2,"a":{"c":3}})", std::nullopt, R"({"a":{"c":3},"b":2})" },
             { R"([{"a":1},{"a":2}])", R"([{"a":1},{"a":2}])", R"([{"a":1},{"a":2}])" },
             { R"({"o":{"a":1,"a":2}})", std::nullopt, R"({"o":{"a":2}})" },
             { deepest, deepest, deepest },
             { too_deep, std::nullopt, std::nullopt },
             { R"({"a":1} x)", std::nullopt, std::nullopt },
             { R"({"a":1e999})", std::nullopt, std::nullopt },
             { "", std::nullopt, std::nullopt },
         } }) {
        auto const refused = json_parse(text, DuplicateKeys::Refuse);
        // Turning a refusal into nullopt lets one comparison check both whether the text was read
        // and what came out.
        EXPECT_EQ(refused ? std::optional<std::string>(json_dump(*refused)) : std::nullopt, refusing) << text;
        auto const kept = json_parse(text, DuplicateKeys::LastWins);
        EXPECT_EQ(kept ? std::optional<std::string>(json_dump(*kept)) : std::nullopt, last_wins) << text;
    }
}

} // namespace

TEST(JsonParse, BadTextIsAnErrorNamingWhereItFailed)
{
    for (std::string_view text : { "", "{\"a\":", "[1,]", "nul", "{'a':1}", "\"\xFF\"" }) {
        auto parsed = json_parse(text);
        ASSERT_FALSE(parsed) << testing::PrintToString(std::string(text));
        EXPECT_FALSE(parsed.error().message.empty()) << text;
    }
    auto trailing = json_parse("{} x");
    ASSERT_FALSE(trailing);
    // Columns count from 1: the x is the fourth character. JsonError offsets count from 0, so the
    // same text has offset 3 in the test of error kinds below.
    EXPECT_NE(trailing.error().message.find("column 4"), std::string::npos) << trailing.error().message;
}

TEST(JsonParse, RefusesNestingDeeperThan127Levels)
{
    auto nested = [](std::size_t levels, char open, char close) {
        return std::string(levels, open) + std::string(levels, close);
    };
    auto deepest = json_parse(nested(127, '[', ']'));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(json_dump(*deepest), nested(127, '[', ']'));
    EXPECT_FALSE(json_parse(nested(128, '[', ']')));
    // Arrays and objects count towards the same limit: 126 arrays and 2 objects make 128 levels.
    EXPECT_FALSE(json_parse(std::string(126, '[') + R"({"a":{}})" + std::string(126, ']')));
    // With this many levels, a reader that recursed once per level without a limit could run out
    // of stack instead of returning an error.
    EXPECT_FALSE(json_parse(nested(200'000, '[', ']')));
    // Brackets inside a string are not nesting. The escaped quote does not end the string, so the
    // brace after it is text as well.
    EXPECT_TRUE(json_parse(R"({"text":")" + std::string(200, '[') + R"(\"{"})"));
}

TEST(JsonRead, ANulByteAnywhereIsAnError)
{
    // The offset is that of the NUL byte itself, counted from 0.
    struct Case {
        std::string_view text;
        JsonErrorKind kind;
        std::size_t offset;
    };
    // {"a":1} takes bytes 0 to 6, so the NUL after it is at 7, and the broken text behind it does
    // not change the error. The same kind is expected between tokens, within a word and within a
    // string.
    for (auto const& [text, kind, offset] : std::array<Case, 8> { {
             { "{\"a\":1}\0xyz{{{"sv, JsonErrorKind::NulByte, 7 },
             { "{\"a\":1}\n\0\0\0\0"sv, JsonErrorKind::NulByte, 8 },
             { "\0"sv, JsonErrorKind::NulByte, 0 },
             { "12\0"sv, JsonErrorKind::NulByte, 2 },
             { "{\"a\":\0}"sv, JsonErrorKind::NulByte, 5 },
             { "[tr\0ue]"sv, JsonErrorKind::NulByte, 3 },
             { "\"ab\0c\""sv, JsonErrorKind::NulByte, 3 },
             // An error before the NUL byte is the one found first.
             { "[1 x\0"sv, JsonErrorKind::Syntax, 3 },
         } }) {
        auto const shown = testing::PrintToString(std::string(text));
        auto const read = json_read(text);
        ASSERT_FALSE(read) << shown;
        EXPECT_EQ(read.error().kind, kind) << shown << ": " << read.error().to_string();
        EXPECT_EQ(read.error().offset, offset) << shown << ": " << read.error().to_string();
        EXPECT_FALSE(json_parse(text)) << shown;
    }
    // The message counts bytes from 1, so offset 7 is reported as byte 8.
    EXPECT_EQ(json_parse("{\"a\":1}\0xyz{{{"sv).error().message, "json: unexpected NUL byte at byte 8");
    // An escaped NUL is a character of the text like any other.
    auto const escaped = json_read(R"({"k\u0000":"\u0000"})");
    ASSERT_TRUE(escaped) << escaped.error().to_string();
    // The dump writes the character as an escape again, in the key as well as in the value.
    EXPECT_EQ(json_dump(*escaped), R"({"k\u0000":"\u0000"})");
}

TEST(JsonRead, ErrorsHaveAKindAByteAndTheirText)
{
    // Only the start of the message is compared, which leaves out the rest of the wording that
    // comes from the JSON library.
    struct Case {
        std::string text;
        DuplicateKeys duplicates;
        JsonErrorKind kind;
        std::size_t offset;
        std::string_view text_start;
    };
    // Two spaces and 127 allowed brackets put the 128th at offset 129, which the message calls
    // byte 130. In the third case the "a" inside "b" belongs to another object, so the repeat is
    // the key at offset 21.
    for (auto const& [text, duplicates, kind, offset, text_start] : std::array<Case, 5> { {
             { "{} x", DuplicateKeys::LastWins, JsonErrorKind::Syntax, 3,
                 "json: [json.exception.parse_error.101] parse error at line 1, column 4: syntax error" },
             { "  " + std::string(128, '['), DuplicateKeys::LastWins, JsonErrorKind::NestedTooDeep, 129,
                 "json: nesting deeper than 127 levels at byte 130" },
             { R"({"a":1, "b":{"a":2}, "a":3})", DuplicateKeys::Refuse, JsonErrorKind::RepeatedKey, 21,
                 R"(json: the key "a" is given twice)" },
             // The first failure in the text is the error: a syntax error before too deep a nesting...
             { "[x" + std::string(200, '['), DuplicateKeys::LastWins, JsonErrorKind::Syntax, 1,
                 "json: [json.exception" },
             // ...and too deep a nesting before a syntax error.
             { std::string(200, '[') + "x", DuplicateKeys::LastWins, JsonErrorKind::NestedTooDeep, 127,
                 "json: nesting deeper than 127 levels at byte 128" },
         } }) {
        auto const read = json_read(text, JsonReadOptions { duplicates, NegativeZero::Integer, nullptr });
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().kind, kind) << text << ": " << read.error().to_string();
        EXPECT_EQ(read.error().offset, offset) << text << ": " << read.error().to_string();
        EXPECT_TRUE(read.error().to_string().starts_with(text_start)) << text << ": " << read.error().to_string();
        // A JsonError converts to the general Error with its full text as the message. json_parse
        // must give this same error, so callers of either function see the same wording.
        kovex::Error const passed_on = read.error();
        EXPECT_EQ(passed_on.message, read.error().to_string()) << text;
        EXPECT_EQ(json_parse(text, duplicates).error(), passed_on) << text;
    }
}

namespace {

// Each value as its offset and an object member as "key offset:value offset", the elements or
// members of a container in brackets, and the repeats of an object's keys after a bar; "!"
// marks positions shaped unlike the tree.
std::string outline(Json const& value, JsonPositions const& positions)
{
    // The value's own offset comes first; a member's key offset is put in front of it by the
    // caller, since only the parent knows whether it is an object.
    std::string text = std::to_string(positions.offset);
    // A scalar must have no child positions, and a container one for each element or member.
    if (positions.children.size() != (value.is_structured() ? value.size() : 0))
        text += "!";
    // Scalars and empty containers end here without brackets, so [] at the start of a text gives
    // just "0". An empty object has no repeats to lose.
    if (!value.is_structured() || value.empty())
        return text;
    text += "(";
    std::size_t index = 0;
    // items() walks arrays and objects alike. The positions are matched by index and not by key,
    // so they must stand in the same order as the tree's members.
    for (auto const& [key, item] : value.items()) {
        auto const& child = positions.children.at(index);
        text += (index++ ? " " : "") + (value.is_object() ? std::to_string(child.key_offset) + ":" : "");
        text += outline(item, child);
    }
    for (auto const& repeat : positions.repeats)
        text += " | " + repeat.key + "@" + std::to_string(repeat.offset);
    return text + ")";
}

} // namespace

TEST(JsonRead, RecordsWhereValuesKeysAndRepeatsStood)
{
    struct Case {
        std::string_view text;
        std::string_view value;
        std::string_view outline;
    };
    // In the first text the array opens at 2, the 1 is at 3 and the object at 6; its key is at 7,
    // that key's value at 12 and true at 13, and "s" is at 21. In the second, "a" stays at key
    // offset 1 with the value at 40, and its third appearance at 35 is not listed. Line ends and
    // tabs count as one byte each.
    for (auto const& [text, value, expected] : std::array<Case, 5> { {
             { R"(  [1, {"k": [true]}, "s"] )", R"([1,{"k":[true]},"s"])", "2(3 6(7:12(13)) 21)" },
             // A key given again keeps its first place and key, takes the last value, and is
             // remembered once, at its first repeat.
             { R"({"a": [1], "b": 2, "a": 3, "b": 4, "a": 5})", R"({"a":5,"b":4})", "0(1:40 11:32 | a@19 | b@27)" },
             { "{\n \"x\":\r\n\t{}\n}", R"({"x":{}})", "0(3:10)" },
             { "[]", "[]", "0" },
             { R"("text")", R"("text")", "0" },
         } }) {
        // Fresh positions for each text, so nothing recorded for an earlier case can show up in
        // the outline.
        JsonPositions positions;
        auto const read
            = json_read(text, JsonReadOptions { DuplicateKeys::LastWins, NegativeZero::Integer, &positions });
        ASSERT_TRUE(read) << text << ": " << read.error().to_string();
        EXPECT_EQ(json_dump(*read), value) << text;
        EXPECT_EQ(outline(*read, positions), expected) << text;
        EXPECT_EQ(json_read(text).value(), *read) << "the same tree without positions: " << text;
    }
}

TEST(JsonRead, NegativeZeroIsAnIntegerOrAFloatThatKeepsItsSign)
{
    auto const integer = json_read("[-0, 0]").value();
    EXPECT_TRUE(integer[0].is_number_integer());
    EXPECT_EQ(integer[0].get<std::int64_t>(), 0);
    auto const floating
        = json_read("[-0, 0]", JsonReadOptions { DuplicateKeys::LastWins, NegativeZero::Float, nullptr }).value();
    ASSERT_TRUE(floating[0].is_number_float());
    // -0.0 compares equal to 0.0, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(floating[0].get<double>()));
    EXPECT_TRUE(floating[1].is_number_unsigned()) << "0 without a sign stays an integer";
}

TEST(JsonParse, KeepsInsertionOrder)
{
    // The keys are not in alphabetical order, so an object type that sorts its keys would fail
    // here.
    EXPECT_EQ(json_dump(json_of(R"({"z":1,"a":[true,null],"m":"x"})")), R"({"z":1,"a":[true,null],"m":"x"})");
}

TEST(JsonDump, ReplacesInvalidUtf8InsteadOfThrowing)
{
    Json value = Json::object();
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. \xFF can never occur in UTF-8.
    value["bad"] = std::string("a\xFF"
                               "b");
    // \xC3 opens a two-byte character whose second byte is missing.
    value["cut"] = std::string("\xC3");
    std::string text;
    EXPECT_NO_THROW(text = json_dump(value));
    // Each broken byte becomes one U+FFFD, and the b after the first is kept.
    EXPECT_EQ(text, "{\"bad\":\"a\uFFFDb\",\"cut\":\"\uFFFD\"}");
}

TEST(JsonGetString, GivesOnlyAStringMemberOfAnObject)
{
    auto object = json_of(R"({"s":"text","e":"","n":5,"z":null,"o":{"s":"inner"}})");
    EXPECT_EQ(json_get_string(object, "s"), "text");
    // An empty string is a value and differs from a missing member; only the non-empty variant
    // below treats the two alike.
    EXPECT_EQ(json_get_string(object, "e"), "");
    EXPECT_EQ(json_get_string(object, "n"), std::nullopt);
    EXPECT_EQ(json_get_string(object, "z"), std::nullopt);
    EXPECT_EQ(json_get_string(object, "o"), std::nullopt);
    EXPECT_EQ(json_get_string(object, "missing"), std::nullopt);
    EXPECT_EQ(json_get_non_empty_string(object, "s"), "text");
    EXPECT_EQ(json_get_non_empty_string(object, "e"), std::nullopt);
    for (auto text : { R"(["s"])", R"("s")", "null", "3" })
        EXPECT_EQ(json_get_string(json_of(text), "s"), std::nullopt) << text;
}

TEST(JsonFind, FindsMembersOfObjectsOnly)
{
    auto object = json_of(R"({"a":null,"b":0})");
    // A member that is null is still found: the pointer leads to a JSON null, and nullptr means
    // that there is no such key. json_has_non_null below gives false for both.
    ASSERT_NE(json_find(object, "a"), nullptr);
    EXPECT_TRUE(json_find(object, "a")->is_null());
    EXPECT_EQ(json_find(object, "c"), nullptr);
    // An element equal to the key is not a member, so an array finds nothing.
    EXPECT_EQ(json_find(json_of(R"(["a"])"), "a"), nullptr);
    EXPECT_FALSE(json_has_non_null(object, "a"));
    EXPECT_TRUE(json_has_non_null(object, "b"));
    EXPECT_FALSE(json_has_non_null(object, "c"));
}

TEST(JsonSameMembers, ComparesObjectsInAnyOrderAndOtherValuesWithEquality)
{
    struct Case {
        std::string_view left;
        std::string_view right;
        bool same;
    };
    // Order is ignored only among the outermost members. Nested objects are compared with ==,
    // where order counts, so {"x":1,"y":2} and {"y":2,"x":1} inside "a" differ. An array index is
    // not a key either, so {"0":1} is unlike [1].
    for (auto [left, right, same] : std::array<Case, 12> { {
             { R"({})", R"({})", true },
             { R"({"a":1,"b":[2],"c":"x"})", R"({"a":1,"b":[2],"c":"x"})", true },
             { R"({"a":1,"b":[2],"c":"x"})", R"({"c":"x","a":1,"b":[2]})", true },
             { R"({"a":1,"b":2,"c":3,"d":4})", R"({"a":1,"b":2,"d":4,"c":3})", true },
             { R"({"a":1,"b":2})", R"({"a":1,"b":3})", false },
             { R"({"a":1,"b":2,"c":3})", R"({"a":1,"c":3,"b":4})", false },
             { R"({"a":1,"b":2})", R"({"a":1,"c":2})", false },
             { R"({"a":1,"b":2})", R"({"a":1})", false },
             { R"({"a":{"x":1,"y":2}})", R"({"a":{"y":2,"x":1}})", false },
             { R"([1,2])", R"([1,2])", true },
             { R"([1,2])", R"([2,1])", false },
             { R"({"0":1})", R"([1])", false },
         } }) {
        EXPECT_EQ(json_same_members(json_of(left), json_of(right)), same) << left << " / " << right;
        // The swapped call catches a comparison that looks only for the left side's members, which
        // would accept a right side with more of them.
        EXPECT_EQ(json_same_members(json_of(right), json_of(left)), same) << right << " / " << left;
    }
}

TEST(JsonSameMembers, WideObjectsInReverseOrderAreTheSame)
{
    Json forward = Json::object();
    Json reverse = Json::object();
    constexpr int count = 3000;
    // Each i is used once, so every appended key is new to its object. One object runs from k0 to
    // k2999 and the other from k2999 to k0, so nearly every member stands at a different place in
    // the two.
    for (int i = 0; i < count; ++i) {
        json_append_new_member(forward, "k" + std::to_string(i), i);
        json_append_new_member(reverse, "k" + std::to_string(count - 1 - i), count - 1 - i);
    }
    EXPECT_TRUE(json_same_members(forward, reverse));
    // k7 is already there, so this replaces its value and the two objects still have equally many
    // members.
    reverse["k7"] = -1;
    EXPECT_FALSE(json_same_members(forward, reverse));
}

TEST(JsonNumber, AcceptsNumbersAndCompleteNumericText)
{
    struct Case {
        std::string_view json;
        std::optional<double> expected;
    };
    // Text counts only if all of it is the number, so a space before or after it refuses the
    // whole. 18446744073709551615 has no exact double; the expected value is rounded in the same
    // way.
    for (auto [json, expected] : std::array<Case, 10> { {
             { "18446744073709551615", 18446744073709551615.0 },
             { "-7", -7.0 },
             { "2.5", 2.5 },
             { R"("12.75")", 12.75 },
             { R"("-1e2")", -100.0 },
             { R"(" 1")", std::nullopt },
             { R"("1 ")", std::nullopt },
             { R"("")", std::nullopt },
             { "true", std::nullopt },
             { "null", std::nullopt },
         } }) {
        EXPECT_EQ(json_number_value(json_of(json)), expected) << json;
        // A JSON text that starts with a quote is a string, from which json_plain_number must give
        // nothing even when it spells a number.
        bool const is_text = json.starts_with('"');
        EXPECT_EQ(json_plain_number(json_of(json)), is_text ? std::nullopt : expected) << "numbers only: " << json;
    }
}

TEST(JsonFirst, TriesKeysInOrderByKind)
{
    auto object = json_of(R"({"n":null,"e":"","t":"text","x":"abc","num":4,"numtext":"5"})");
    // Null, empty and non-string members are passed over, so the number 4 under "num" is not
    // turned into text.
    EXPECT_EQ(json_first_non_empty_string(object, { "n", "e", "num", "t", "x" }), "text");
    EXPECT_EQ(json_first_non_empty_string(object, { "n", "e", "missing" }), std::nullopt);
    // Here an empty string is good enough and ends the search before "t" is reached.
    EXPECT_EQ(json_first_string(object, { "n", "num", "e", "t" }), "");
    EXPECT_EQ(json_first_string(object, { "n", "num" }), std::nullopt);
    // Null, "abc" and the empty text give no number, so the search goes on to "5". It wins over
    // the plain 4 because the order of the keys decides, not the kind of value.
    EXPECT_EQ(json_first_number(object, { "n", "x", "e", "numtext", "num" }), 5.0);
    EXPECT_EQ(json_first_number(object, { "t", "num" }), 4.0);
    EXPECT_EQ(json_first_number(object, { "t", "x" }), std::nullopt);
    // The key "0" does not pick the first element of an array.
    EXPECT_EQ(json_first_number(json_of("[4]"), { "0" }), std::nullopt);
}

TEST(JsonGetTrue, IsTrueOnlyForTheValueTrue)
{
    auto object = json_of(R"({"t":true,"f":false,"s":"true","one":1,"z":null})");
    EXPECT_TRUE(json_get_true(object, "t"));
    // No other value is taken as true, neither the text "true" nor the number 1, and a missing key
    // gives false and not an error.
    for (auto key : { "f", "s", "one", "z", "missing" })
        EXPECT_FALSE(json_get_true(object, key)) << key;
    EXPECT_FALSE(json_get_true(json_of("[true]"), "0"));
}
