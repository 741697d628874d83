// The answer content pass: hidden blocks, payloads as tables and chart anchors, callouts.
#include <kovex/core/assistant/answer_content.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

using namespace kovex::core;

namespace {

// Copied into a std::string so the expected texts below can be joined with +, which a plain view
// may not allow.
std::string const anchor_mark(chart_anchor_mark);

// Holds two points because a line payload with a single point gives no chart, as the hidden
// one-point block further down shows. It sits on one line, so it is also recognised without a
// fence around it.
std::string const line_chart
    = R"({"type": "line", "data": [{"time": "2024-03-01", "value": 1}, {"time": "2024-03-02", "value": 2}]})";
std::string const bar_chart = R"({"type": "barChart", "data": [{"name": "a", "v": 1}]})";
std::string const table = R"({"type": "table", "data": {"headers": ["A"], "rows": [[1]]}})";
// What the one-cell table above turns into: the cell 1 is a number, so its column is right-aligned
// with "---:".
std::string const table_markdown_text = "| A |\n|---:|\n| 1 |";

} // namespace

// The fence lines and the payload are replaced by one anchor line, the mark followed by the
// chart's index in content.charts, with a blank line on either side of it.
TEST(AnswerContentCharts, AClosedVizBlockBecomesAnAnchorLineAndAChart)
{
    auto const content = build_answer_content("Here is the chart:\n```viz\n" + line_chart + "\n```\nThat is all.");
    EXPECT_EQ(content.text, "Here is the chart:\n\n" + anchor_mark + "0\n\nThat is all.");
    ASSERT_EQ(content.charts.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ChatChart::Series>(content.charts[0].kind));
}

// Follows one answer as it streams in: a half-written payload must not flash up as raw JSON, so
// the text stops at the open fence.
TEST(AnswerContentCharts, AnUnclosedVizBlockIsHiddenUntilItCloses)
{
    // Thirty characters cut the payload in the middle of its object.
    std::string const streaming = "Before\n```viz\n" + line_chart.substr(0, 30);
    auto const partial = build_answer_content(streaming);
    EXPECT_EQ(partial.text, "Before");
    EXPECT_TRUE(partial.charts.empty());

    // Here the payload is complete but its fence is not. Everything from the fence to the end
    // stays hidden, the later line "After" included.
    auto const whole_but_unclosed = build_answer_content("Before\n```viz\n" + line_chart + "\nAfter");
    EXPECT_EQ(whole_but_unclosed.text, "Before");
    EXPECT_TRUE(whole_but_unclosed.charts.empty());

    // The closing fence counts even as the last line with no newline after it. The blank line that
    // would follow the anchor is trimmed at the end of the text.
    auto const closed = build_answer_content("Before\n```viz\n" + line_chart + "\n```");
    EXPECT_EQ(closed.text, "Before\n\n" + anchor_mark + "0");
    EXPECT_EQ(closed.charts.size(), 1u);
}

// A fenced chart and a bare single-line one share one count, so anchor n refers to charts[n]
// whichever way the payload was written.
TEST(AnswerContentCharts, TwoChartsGetAnchorsInTheirOrder)
{
    auto const content = build_answer_content("```json\n" + bar_chart + "\n```\ntext\n" + line_chart);
    EXPECT_EQ(content.text, anchor_mark + "0\n\ntext\n\n" + anchor_mark + "1");
    ASSERT_EQ(content.charts.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ChatChart::Category>(content.charts[0].kind));
    EXPECT_TRUE(std::holds_alternative<ChatChart::Series>(content.charts[1].kind));
}

// A mark typed by the answer would otherwise read as an anchor to a chart that does not exist;
// here "0" would point into an empty list.
TEST(AnswerContentCharts, AnchorMarksInTheAnswerItselfAreDropped)
{
    // The title carries the mark as a JSON escape, which becomes the character once the payload is
    // parsed. Dropping marks from the raw answer alone would miss it; the expected caption is a
    // plain "1".
    auto const content = build_answer_content(anchor_mark + "0\n```json\n{\"type\": \"table\", \"title\": \"\\ufffc1\","
        + " \"data\": {\"headers\": [\"A\"], \"rows\": []}}\n```");
    EXPECT_EQ(content.text, "0\n**1**\n\n| A |\n|---|");
    EXPECT_TRUE(content.charts.empty());
}

TEST(AnswerContentPayloads, FenceLanguagesThatOpenPayloadBlocks)
{
    struct Case {
        std::string_view fence;
        bool payload;
    };
    // The language is matched without regard to case or surrounding spaces, but as a whole word,
    // so json5 does not pass for json. Four backticks or an empty language do not open a payload
    // block either.
    for (auto [fence, payload] : std::array<Case, 8> { {
             { "```viz", true },
             { "```JSON", true },
             { "```  viz  ", true },
             { "  ```Viz-Json", true },
             { "```json5", false },
             { "```sql", false },
             { "````viz", false },
             { "```", false },
         } }) {
        auto const content = build_answer_content(std::string(fence) + "\n" + table + "\n```");
        // The table is written in both cases, since a single-line object is converted wherever it
        // stands. What differs is the fence: a payload block loses its fence lines, while another
        // block keeps them around the table.
        if (payload)
            EXPECT_EQ(content.text, table_markdown_text) << fence;
        else
            EXPECT_EQ(content.text, std::string(fence) + "\n" + table_markdown_text + "\n```") << fence;
    }
}

// A viz or viz-json block that cannot be read is hidden whatever it holds. A json block may be
// ordinary content, so it stays unless it looks like a payload.
TEST(AnswerContentPayloads, UnreadBlocksAreHiddenOrShownByTheirLanguage)
{
    struct Case {
        std::string_view answer;
        std::string_view expected;
    };
    // {"price": 1} has no type and is shown, while an object with a type and data is hidden even
    // if no chart comes of it, such as a line with one point. Invalid JSON is shown as well. Text
    // after a closing fence does not keep the block open, but it is dropped: "``` trailing" comes
    // back as "```". An unclosed json block is hidden to the end, because its content cannot be
    // judged yet.
    for (auto [answer, expected] : std::array<Case, 9> { {
             { "a\n```json\n{\"price\": 1}\n```\nb", "a\n```json\n{\"price\": 1}\n```\nb" },
             { "a\n```json\n{\"price\": 1}\n``` trailing\nb", "a\n```json\n{\"price\": 1}\n```\nb" },
             { "a\n```json\n{\"type\": \"scatter\", \"data\": []}\n```\nb", "a\nb" },
             { "a\n```json\n{\"type\":\"line\", \"data\": [{\"time\": 1, \"value\": 1}]}\n```\nb", "a\nb" },
             { "a\n```json\n[\"type\": \"line\"]\n```\nb", "a\n```json\n[\"type\": \"line\"]\n```\nb" },
             { "a\n```json\n{\"price\": 1}", "a" },
             { "a\n```viz\nnot json\n```\nb", "a\nb" },
             { "a\n```viz-json\n{\"price\": 1}\n```\nb", "a\nb" },
             { "a\n```viz\n\n```", "a" },
         } })
        EXPECT_EQ(build_answer_content(answer).text, expected) << answer;
}

TEST(AnswerContentPayloads, SingleLineObjectsBecomeTablesAndChartsAnywhere)
{
    // Spaces around the object are ignored and disappear with it, while the sql fence stays.
    auto const in_sql = build_answer_content("```sql\n  " + table + "  \n```");
    EXPECT_EQ(in_sql.text, "```sql\n" + table_markdown_text + "\n```");

    struct Case {
        std::string answer;
        std::string expected;
    };
    // These lines stay exactly as written: a type without data, broken JSON, and a valid table
    // followed by other text. The "x" line put in front protects the leading spaces of the last
    // case, which would be trimmed at the start of an answer.
    for (auto const& [answer, expected] : std::array<Case, 4> { {
             { R"({"type": "scatter"})", R"({"type": "scatter"})" },
             { R"({"type": "line", broken)", R"({"type": "line", broken)" },
             { R"({ "type": "table"})", R"({ "type": "table"})" },
             { "  " + table + " trailing", "  " + table + " trailing" },
         } })
        EXPECT_EQ(build_answer_content("x\n" + answer).text, "x\n" + expected) << answer;
}

TEST(AnswerContentHidden, RemovesThinkingAndCitationBlocks)
{
    struct Case {
        std::string_view answer;
        std::string_view expected;
    };
    // Tags are matched by exact case. An opening tag without its end hides the rest of the answer,
    // as happens while it streams, and a closing tag without a start is left as text.
    for (auto [answer, expected] : std::array<Case, 5> { {
             { "<thinking>plan</thinking>Answer<citations>[1]</citations> done", "Answer done" },
             { "a<thinking>x</thinking>b<thinking>y</thinking>c", "abc" },
             { "Visible <thinking>still thinking", "Visible" },
             { "a<Thinking>x</Thinking>b", "a<Thinking>x</Thinking>b" },
             { "a</thinking>b", "a</thinking>b" },
         } })
        EXPECT_EQ(build_answer_content(answer).text, expected) << answer;
    // Blocks do not nest: the first closing tag ends the block opened by the first "<t>", so
    // "b<t>c" goes, and "d</t>e" remains with its stray closing tag.
    EXPECT_EQ(strip_tag_blocks("a<t>b<t>c</t>d</t>e", "t"), "ad</t>e");
}

TEST(AnswerContentCallouts, BoldsTheLabelOfCalloutLines)
{
    struct Case {
        std::string_view answer;
        std::string_view expected;
    };
    // The label must start the line, match its case and be followed at once by the colon, so "
    // Note:", "Notes:" and "Note :" are left alone. A space after the colon is not needed. Lines
    // inside fences are treated too, including those of a json block that is shown because it
    // could not be read.
    for (auto [answer, expected] : std::array<Case, 11> { {
             { "Note: prices are delayed", "**Note:** prices are delayed" },
             { "Note:", "**Note:**" },
             { "x\nKey:value", "x\n**Key:**value" },
             { "x\n Note: x", "x\n Note: x" },
             { "Notes: x", "Notes: x" },
             { "Note : x", "Note : x" },
             { "note: x", "note: x" },
             { "Note", "Note" },
             { "Tip: a\r\nb", "**Tip:** a\r\nb" },
             { "```sql\nWarning: x\n```", "```sql\n**Warning:** x\n```" },
             { "```json\n{}\nResult: 1\n```", "```json\n{}\n**Result:** 1\n```" },
         } })
        EXPECT_EQ(build_answer_content(answer).text, expected) << answer;
}

TEST(AnswerContentText, TrimsAndKeepsOtherLinesAsWritten)
{
    struct Case {
        std::string_view answer;
        std::string_view expected;
    };
    // Outer white space is trimmed, including the em space U+2003 of the first case, while inner
    // blank lines and carriage returns stay. Invalid UTF-8 becomes U+FFFD: \xFF and \xC3 give one
    // each, but the three bytes of a cut-off four-byte character give one together.
    for (auto [answer, expected] : std::array<Case, 5> { {
             { " \n\t\xE2\x80\x83 ", "" },
             { "", "" },
             { "\n\n  indented\r\n\nlast\n", "indented\r\n\nlast" },
             { "ok \xFF\xC3 end", "ok \xEF\xBF\xBD\xEF\xBF\xBD end" },
             { "\xF0\x9F\x98", "\xEF\xBF\xBD" },
         } })
        EXPECT_EQ(build_answer_content(answer).text, expected) << answer;
    EXPECT_TRUE(build_answer_content("   ").charts.empty());
}

TEST(AnswerContentText, DeeplyNestedPayloadsAreNotRead)
{
    // The brackets balance, so the text is well-formed and its depth of 5,000 arrays is what is
    // put to the test. The block must vanish and must not bring the reader down.
    std::string const deep = "{\"type\": \"table\", \"x\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    auto const content = build_answer_content("```json\n" + deep + "\n```");
    EXPECT_EQ(content.text, "");
    EXPECT_TRUE(content.charts.empty());
}
