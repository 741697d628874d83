// The chart history answer read straight from simdjson's document gives what the value tree's
// reader gives, and refuses what the tree reader refuses with its error.
#include <kovex/core/market/history_answer.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>

using namespace kovex::core;
using namespace std::string_view_literals;

namespace {

// Uses the tree route as the yardstick for read_history_answer: each text goes through both, and
// no expected bars are written down. The first test requires that the text parses as JSON and that
// both replies are equal; the second requires that the tree parser refuses it and that the direct
// reader passes on the same error. many_bars supplies long answers in rising or falling time
// order, next to short texts with odd columns, types and numbers.
std::string many_bars(int count, bool newest_first)
{
    std::string t, o, h, l, c, v;
    for (int k = 0; k < count; ++k) {
        // Position and bar number are kept apart: with three bars newest first, k runs 0, 1, 2
        // while i runs 2, 1, 0. The separator depends on k, so no comma leads the list in either
        // direction.
        int const i = newest_first ? count - 1 - k : k;
        auto const sep = k ? "," : "";
        // The sum is done in int, which with 32 bits leaves room for about 7.4 million bars.
        t += sep + std::to_string(1'700'000'000 + 60 * i);
        // The decimals are appended as text, so bar 0 opens at exactly "100.25" without any
        // rounding from formatting a double.
        o += sep + std::to_string(100 + i) + ".25";
        h += sep + std::to_string(101 + i) + ".5";
        l += sep + std::to_string(99 + i) + ".75";
        c += sep + std::to_string(100 + i) + ".5";
        v += sep + std::to_string(1000 * i);
    }
    return R"({"s":"ok","t":[)" + t + "],\"o\":[" + o + "],\"h\":[" + h + "],\"l\":[" + l + "],\"c\":[" + c
        + "],\"v\":[" + v + "]}";
}

} // namespace

TEST(HistoryAnswer, ReadsAsTheTreeReaderDoes)
{
    // Both strings need names because the loop only holds views of them.
    std::string const sorted = many_bars(300, false);
    std::string const reversed = many_bars(300, true);
    for (std::string_view text : {
             std::string_view(sorted),
             std::string_view(reversed),
             // Rows without a time or close are skipped and the other columns stay in line.
             R"({"s":"ok","t":[3,1,1,"2",null],"c":[30,10,11,20,5],"o":[29],"v":[1,2,"x",4,5]})"sv,
             R"({"t":[1,2,3],"c":[1,null,"3.5"],"o":"x","h":[9,9,9,9],"l":{"0":1},"v":[true,2]})"sv,
             R"({"s":"ok","t":[1.5,-2,1e300,-1e300],"c":[1,2,3,4]})"sv,
             R"({"s":"ok","t":[" 7 ","0x10","",[1],{}],"c":["1e2",2,3,4,5]})"sv,
             R"({"s":"ok","t":[1,2]})"sv,
             R"({"s":"ok","c":[1,2]})"sv,
             R"({"s":"no_data","t":[1],"c":[1],"nextTime":1700000000})"sv,
             R"({"s":"no_data","nextTime":"1700000000.5"})"sv,
             R"({"s":"no_data","nextTime":-5})"sv,
             R"({"s":"ok","t":[],"nextTime":1e30})"sv,
             R"({"s":"ok","t":{}})"sv,
             R"({"s":"error","errmsg":"bad symbol","t":[1],"c":[1]})"sv,
             R"({"s":"error","errmsg":7})"sv,
             R"({"s":"error"})"sv,
             R"({"s":5,"t":[1],"c":[1]})"sv,
             R"([{"s":"ok","t":[1],"c":[1]}])"sv,
             "12"sv,
             "null"sv,
             "{}"sv,
             // Repeated keys and a negative zero go the tree's way.
             R"({"s":"ok","t":[1],"c":[1],"c":[2]})"sv,
             R"({"s":"ok","t":[-0,1],"c":[-0,2]})"sv,
             // A number simdjson cannot hold.
             R"({"s":"ok","t":[18446744073709551616,2],"c":[1,2]})"sv,
         }) {
        auto const tree = json_parse(text);
        ASSERT_TRUE(tree) << text;
        EXPECT_EQ(read_history_answer(text), history_reply_from_json(*tree)) << text;
    }
}

TEST(HistoryAnswer, RefusesWhatTheTreeReaderRefusesWithItsError)
{
    // The sv suffix takes the literal's full length, so the NUL after the closing brace is part of
    // the text and must be refused as trailing content. In the raw string, \x01 is a backslash and
    // three characters, an escape JSON does not have. 1e999 is well formed but too large for a
    // double.
    for (std::string_view text : {
             "not json"sv,
             ""sv,
             R"({"s":"ok","t":[1,],"c":[1]})"sv,
             R"({"s":"ok"} x)"sv,
             "{\"s\":\"ok\"}\0"sv,
             R"({"s":"ok","t":[1],"c":[01]})"sv,
             R"({"s":"ok\x01"})"sv,
             "{\"s\":\"\xff\"}"sv,
             R"({"s":NaN})"sv,
             R"({"s":"ok","t":[1e999,2],"c":[1,2]})"sv,
         }) {
        auto const tree = json_read(text);
        // PrintToString keeps a failure message readable for texts with a NUL or invalid UTF-8.
        ASSERT_FALSE(tree) << testing::PrintToString(std::string(text));
        auto const answer = read_history_answer(text);
        auto const* error = std::get_if<HistoryError>(&answer);
        ASSERT_NE(error, nullptr) << testing::PrintToString(std::string(text));
        // The parser's message is kept word for word behind the "history: " prefix, so a change to
        // either part shows here.
        EXPECT_EQ(error->message, "history: " + tree.error().message);
    }
}
