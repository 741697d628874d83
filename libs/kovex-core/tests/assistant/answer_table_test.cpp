// Table payloads of assistant answers written as markdown tables.
#include <kovex/core/assistant/answer_table.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kovex::core;

namespace {

// A parse failure is reported here with its text, and the null returned in its place lets the
// remaining cases run.
kovex::Json json(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

} // namespace

TEST(AnswerTableMarkdown, WritesCaptionHeaderAlignmentAndRows)
{
    // The title is trimmed before it is set in bold. The null cell is written empty and does not
    // count against its column, so "Chg %" is still right-aligned on the strength of "+1.25%".
    auto const payload = json(R"({"type": "table", "title": "  Movers ", "data": {
        "headers": ["Symbol", "Last", "Chg %"], "rows": [["AAPL", 190.5, "+1.25%"], ["MSFT", 410.0, null]]}})");
    EXPECT_EQ(table_markdown(payload),
        "**Movers**\n\n"
        "| Symbol | Last | Chg % |\n"
        "|---|---:|---:|\n"
        "| AAPL | 190.50 | +1.25% |\n"
        "| MSFT | 410.00 |  |");
}

TEST(AnswerTableMarkdown, FitsRowsToTheHeaderAndSkipsRowsThatAreNotArrays)
{
    // A title of spaces gives no caption. The object and the 7 are skipped, ["x"] gains an empty
    // cell and the third value of the last row is cut. The empty cell in B does not hinder its
    // right alignment, while "x" keeps A on the left.
    auto const payload = json(R"({"type": "table", "title": "   ", "data": {
        "headers": ["A", "B"], "rows": [["x"], {"A": 1}, [1, 2, "extra text"], 7]}})");
    EXPECT_EQ(table_markdown(payload), "| A | B |\n|---|---:|\n| x |  |\n| 1 | 2 |");
}

TEST(AnswerTableMarkdown, ATableWithoutRowsIsValid)
{
    // With no rows there is nothing to judge a column by, so it gets the plain "---".
    EXPECT_EQ(table_markdown(json(R"({"type": "table", "data": {"headers": ["A"], "rows": []}})")), "| A |\n|---|");
}

TEST(AnswerTableMarkdown, RefusesPayloadsThatAreNotTables)
{
    // The type is matched by exact case, and headers and rows must both be arrays inside "data",
    // with at least one header. Rows may be empty but not absent.
    for (auto text : {
             R"({"type": "Table", "data": {"headers": ["A"], "rows": []}})",
             R"({"type": "table", "data": {"headers": [], "rows": [["x"]]}})",
             R"({"type": "table", "data": {"headers": ["A"]}})",
             R"({"type": "table", "data": {"headers": "A", "rows": []}})",
             R"({"type": "table", "data": [["A"]]})",
             R"({"type": "table", "headers": ["A"], "rows": []})",
             R"({"type": "line", "data": {"headers": ["A"], "rows": []}})",
             R"(["table"])",
         })
        EXPECT_EQ(table_markdown(json(text)), std::nullopt) << text;
}

TEST(AnswerTableMarkdown, RefusesATableThatWouldHoldTooManyCells)
{
    // 1,001 columns by 1,000 empty rows: a few kilobytes of payload, a million cells when fitted.
    std::string text = R"({"type": "table", "data": {"headers": [)";
    // The headers alone set the width that rows are fitted to, so 1,001 headers and 1,000 empty
    // rows count as 1,001,000 cells.
    for (int i = 0; i < 1001; ++i)
        text += i == 0 ? "0" : ",0";
    text += R"(], "rows": [)";
    for (int i = 0; i < 1000; ++i)
        text += i == 0 ? "[]" : ",[]";
    text += "]}}";
    EXPECT_EQ(table_markdown(json(text)), std::nullopt);
}

TEST(AnswerTableCell, WritesValuesAsTextsThatKeepTheTableIntact)
{
    struct Case {
        std::string_view json;
        std::string_view expected;
    };
    // Naming the binding "text" keeps the helper json() reachable; a binding called json would
    // hide it. Whole numbers stay as they are, while 2.0 gets two decimals and 0.1, being below
    // one, gets four. A bare pipe would end the cell and a line break would end the row, so they
    // become "\|" and "<br>", with \r\n counted as one break. Arrays and objects are written as
    // compact JSON and then escaped in the same way.
    for (auto [text, expected] : std::array<Case, 11> { {
             { "null", "" },
             { "42", "42" },
             { "-7", "-7" },
             { "2.0", "2.00" },
             { "0.1", "0.1000" },
             { "true", "true" },
             { R"("a|b")", R"(a\|b)" },
             { R"("one\ntwo")", "one<br>two" },
             { R"("one\r\ntwo\rthree")", "one<br>two<br>three" },
             { R"([1, "x"])", R"([1,"x"])" },
             { R"({"k": "a|b"})", R"({"k":"a\|b"})" },
         } })
        EXPECT_EQ(table_cell_text(json(text)), expected) << text;
}

// Numbers with a fraction or exponent are written as prices, while texts are merely cleaned and
// keep their own form.
TEST(AnswerTableCell, NumbersArePricesOnTheirGridAndTextsLoseTheirNoise)
{
    struct Case {
        std::string_view json;
        std::string_view expected;
    };
    // Numbers are grouped and large ones keep 15 significant digits: 12345678901234.56 has 14
    // before the point, leaving room for one decimal, .6. Negative zero loses its sign. Texts lose
    // the noise of doubles but get no grouping, and keep a leading plus and the final zero of
    // "187.40". The integer of 20 digits is untouched in both forms, since it did not pass through
    // a double.
    for (auto [text, expected] : std::array<Case, 19> { {
             { "187.42000000000002", "187.42" },
             { "41.660000000000004", "41.66" },
             { "-0.30000000000000004", "-0.3000" },
             { "1.0000000000000002", "1.00" },
             { "183.947065", "183.95" },
             { "1e-7", "0.0000" },
             { "1e12", "1,000,000,000,000.00" },
             { "1e21", "1,000,000,000,000,000,000,000" },
             { "123456789012345678901.5", "123,456,789,012,346,000,000" },
             { "-1234567890123456.7", "-1,234,567,890,123,460" },
             { "999999999999999.9", "1,000,000,000,000,000" },
             { "12345678901234.56", "12,345,678,901,234.6" },
             { R"("123456789012345678901.5")", "123456789012346000000" },
             { "-0.0", "0.0000" },
             { R"("187.42000000000002")", "187.42" },
             { R"("+41.660000000000004")", "+41.66" },
             { R"("187.40")", "187.40" },
             { R"("12345678901234567890")", "12345678901234567890" },
             { "12345678901234567890", "12345678901234567890" },
         } })
        EXPECT_EQ(table_cell_text(json(text)), expected) << text;
}

TEST(AnswerTableMarkdown, AQuoteTableOfNoisyDoublesReadsAsPrices)
{
    // The Bid column mixes a noisy text with a number; both come out with two decimals and the
    // column still aligns as numeric.
    auto const payload = json(R"({"type": "table", "data": {"headers": ["Symbol", "Last", "Bid"],
        "rows": [["KVXA", 187.42000000000002, "187.41000000000003"], ["BRKT", 41.660000000000004, 41.65]]}})");
    EXPECT_EQ(table_markdown(payload),
        "| Symbol | Last | Bid |\n"
        "|---|---:|---:|\n"
        "| KVXA | 187.42 | 187.41 |\n"
        "| BRKT | 41.66 | 41.65 |");
}

TEST(AnswerTableRowLine, FitsCellsToTheColumnCount)
{
    // Three cells are tried against several column counts: extra cells are cut and absent ones are
    // written empty, so a row has as many cells as the table has columns.
    std::vector<std::string> const cells { "a", "b", "c" };
    EXPECT_EQ(table_row_line(std::span(cells).first(2), 2), "| a | b |");
    EXPECT_EQ(table_row_line(cells, 2), "| a | b |");
    EXPECT_EQ(table_row_line(std::span(cells).first(1), 3), "| a |  |  |");
}

TEST(AnswerTableColumnAlign, RightAlignsColumnsOfNumbersOnly)
{
    struct Case {
        std::vector<std::string> cells;
        std::string_view expected;
    };
    // One cell that is not a number puts the whole column on the left. Currency signs, percent, K
    // and B suffixes, outer spaces and the Unicode minus are accepted, as are cells that are empty
    // or hold just a sign. A space before the percent is not, nor are "nan" and "inf", which
    // common number parsers would take. The minus is a separate literal because "\x92" followed by
    // "3" would be read as one longer hex escape.
    for (auto const& [cells, expected] : std::array<Case, 9> { {
             { { "$1,234.50",
                   "\xE2\x88\x92"
                   "3.2%",
                   "12.5B", "+7", " -$4K " },
                 "---:" },
             { { "1,234.50 USD" }, "---" },
             { { "12", "n/a" }, "---" },
             { { "", "$", "%" }, "---:" },
             { { "1e3" }, "---:" },
             { { "nan" }, "---" },
             { { "inf" }, "---" },
             { { "5 %" }, "---" },
             { { "a\\|b" }, "---" },
         } }) {
        std::vector<std::vector<std::string>> rows;
        // Each cell becomes a row of its own, so the list forms column 0.
        for (auto const& cell : cells)
            rows.push_back({ cell });
        EXPECT_EQ(table_column_align(rows, 0), expected) << testing::PrintToString(cells);
    }
}

TEST(AnswerTableColumnAlign, ColumnsWithoutCellsAreNumericUnlessThereAreNoRows)
{
    // Both rows are too short for column 1, which counts like a column of empty cells. Without any
    // rows the answer is the plain "---" instead.
    std::vector<std::vector<std::string>> const rows { { "x" }, {} };
    EXPECT_EQ(table_column_align(rows, 1), "---:");
    EXPECT_EQ(table_column_align(std::vector<std::vector<std::string>> {}, 0), "---");
}

// A tool may hand over its result as an object or as a string holding the JSON of that object;
// both must give the same table.
TEST(AnswerTableFromToolResult, ReadsTheTableMemberOfAnObjectOrOfItsJsonText)
{
    auto const object = json(R"({"table": {"type": "table", "data": {"headers": ["A"], "rows": [[1]]}}})");
    auto const expected = std::optional<std::string>("| A |\n|---:|\n| 1 |");
    EXPECT_EQ(table_markdown_from_tool_result(object), expected);
    // The string is parsed even with white space around it.
    EXPECT_EQ(table_markdown_from_tool_result(kovex::Json(" " + json_dump(object) + "\n")), expected);
    EXPECT_EQ(table_markdown_from_tool_result(kovex::Json("{not json")), std::nullopt);
    // An object that is itself of type table is not enough: the payload is looked for under the
    // "table" member.
    EXPECT_EQ(table_markdown_from_tool_result(json(R"({"type": "table"})")), std::nullopt);
    EXPECT_EQ(table_markdown_from_tool_result(json("[1]")), std::nullopt);
}
