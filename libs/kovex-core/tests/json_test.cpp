// The never-throwing JSON helpers: parsing, dumping and typed look-ups by key.
#include <kovex/core/json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

using namespace kovex::core;
using kovex::Json;

namespace {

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
    struct Case {
        std::string_view text;
        std::optional<std::string> refusing;
        std::optional<std::string> last_wins;
    };
    std::string const deepest = std::string(127, '[') + std::string(127, ']');
    std::string const too_deep = std::string(128, '[') + std::string(128, ']');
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
    EXPECT_FALSE(json_parse(std::string(126, '[') + R"({"a":{}})" + std::string(126, ']')));
    EXPECT_FALSE(json_parse(nested(200'000, '[', ']')));
    EXPECT_TRUE(json_parse(R"({"text":")" + std::string(200, '[') + R"(\"{"})"));
}

TEST(JsonParse, KeepsInsertionOrder)
{
    EXPECT_EQ(json_dump(json_of(R"({"z":1,"a":[true,null],"m":"x"})")), R"({"z":1,"a":[true,null],"m":"x"})");
}

TEST(JsonDump, ReplacesInvalidUtf8InsteadOfThrowing)
{
    Json value = Json::object();
    value["bad"] = std::string("a\xFF"
                               "b");
    value["cut"] = std::string("\xC3");
    std::string text;
    EXPECT_NO_THROW(text = json_dump(value));
    EXPECT_EQ(text, "{\"bad\":\"a\uFFFDb\",\"cut\":\"\uFFFD\"}");
}

TEST(JsonGetString, GivesOnlyAStringMemberOfAnObject)
{
    auto object = json_of(R"({"s":"text","e":"","n":5,"z":null,"o":{"s":"inner"}})");
    EXPECT_EQ(json_get_string(object, "s"), "text");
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
    ASSERT_NE(json_find(object, "a"), nullptr);
    EXPECT_TRUE(json_find(object, "a")->is_null());
    EXPECT_EQ(json_find(object, "c"), nullptr);
    EXPECT_EQ(json_find(json_of(R"(["a"])"), "a"), nullptr);
    EXPECT_FALSE(json_has_non_null(object, "a"));
    EXPECT_TRUE(json_has_non_null(object, "b"));
    EXPECT_FALSE(json_has_non_null(object, "c"));
}

TEST(JsonNumber, AcceptsNumbersAndCompleteNumericText)
{
    struct Case {
        std::string_view json;
        std::optional<double> expected;
    };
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
         } })
        EXPECT_EQ(json_number_value(json_of(json)), expected) << json;
}

TEST(JsonFirst, TriesKeysInOrderByKind)
{
    auto object = json_of(R"({"n":null,"e":"","t":"text","x":"abc","num":4,"numtext":"5"})");
    EXPECT_EQ(json_first_non_empty_string(object, { "n", "e", "num", "t", "x" }), "text");
    EXPECT_EQ(json_first_non_empty_string(object, { "n", "e", "missing" }), std::nullopt);
    EXPECT_EQ(json_first_string(object, { "n", "num", "e", "t" }), "");
    EXPECT_EQ(json_first_string(object, { "n", "num" }), std::nullopt);
    EXPECT_EQ(json_first_number(object, { "n", "x", "e", "numtext", "num" }), 5.0);
    EXPECT_EQ(json_first_number(object, { "t", "num" }), 4.0);
    EXPECT_EQ(json_first_number(object, { "t", "x" }), std::nullopt);
    EXPECT_EQ(json_first_number(json_of("[4]"), { "0" }), std::nullopt);
}

TEST(JsonGetTrue, IsTrueOnlyForTheValueTrue)
{
    auto object = json_of(R"({"t":true,"f":false,"s":"true","one":1,"z":null})");
    EXPECT_TRUE(json_get_true(object, "t"));
    for (auto key : { "f", "s", "one", "z", "missing" })
        EXPECT_FALSE(json_get_true(object, key)) << key;
    EXPECT_FALSE(json_get_true(json_of("[true]"), "0"));
}
