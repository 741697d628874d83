// Chat history readers, stored exchanges for the panel and the text functions applied to answers.
#include <kovex/core/assistant/chat_records.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

// Lets a failed comparison show the sources.
void PrintTo(Source const& source, std::ostream* out)
{
    *out << "{n=" << source.n << " title=\"" << source.title << "\" url=\"" << source.url
         << "\" domain=" << (source.domain ? "\"" + *source.domain + "\"" : std::string("none")) << '}';
}

} // namespace kovex::core

using namespace kovex::core;
using kovex::Json;

namespace {

// The title is always empty here; tests that need one build the Source directly.
Source source(std::uint32_t n, std::string url, std::optional<std::string> domain = std::nullopt)
{
    return Source { n, "", std::move(url), std::move(domain) };
}

} // namespace

TEST(ChatRecordsChatsPage, ReadsPagesAndRefusesMisfits)
{
    struct Case {
        std::string_view json;
        bool readable;
        std::size_t chats;
        bool has_more;
    };
    // Absent and null fields read as defaults, and unknown keys are ignored. One unreadable chat
    // refuses the whole page rather than being skipped, and a key given twice is refused at both
    // levels instead of letting one value win.
    for (auto const& [json, readable, chats, has_more] : std::array<Case, 14> { {
             { R"({})", true, 0, false },
             { R"({"chats":null,"has_more":null})", true, 0, false },
             { R"({"chats":[{"chat_id":"a"},{"chat_id":"b","title":"T"}],"has_more":true,"extra":1})", true, 2, true },
             { R"({"chats":[{"title":"no id"}]})", false, 0, false },
             { R"({"chats":[{"chat_id":null}]})", false, 0, false },
             { R"({"chats":[{"chat_id":7}]})", false, 0, false },
             { R"({"chats":[{"chat_id":"a","preview":false}]})", false, 0, false },
             { R"({"chats":{"chat_id":"a"}})", false, 0, false },
             { R"({"chats":["a"]})", false, 0, false },
             { R"({"has_more":"yes"})", false, 0, false },
             { R"({"chats":[],"chats":[]})", false, 0, false },
             { R"({"chats":[{"chat_id":"a","chat_id":"b"}]})", false, 0, false },
             { R"([])", false, 0, false },
             { R"({"chats":[)", false, 0, false },
         } }) {
        auto page = read_chats_page(json);
        // This is an ASSERT because the page is dereferenced below. A refused row that was
        // expected leaves the loop body early, so its count and flag in the table are not
        // compared.
        ASSERT_EQ(page.has_value(), readable) << json;
        if (!page)
            continue;
        EXPECT_EQ(page->chats.size(), chats) << json;
        EXPECT_EQ(page->has_more, has_more) << json;
    }
}

TEST(ChatRecordsChatsPage, KeepsTheSummaryFieldsAndNamesTheFaultyKey)
{
    // A null title is the same as an absent one. The time stays the text it was, including its
    // fraction of a second.
    auto page = read_chats_page(
        R"({"chats":[{"chat_id":"c1","title":null,"updated_at":"2024-05-01T12:00:00.5Z","preview":"Hello"}]})");
    ASSERT_TRUE(page) << page.error().message;
    ASSERT_EQ(page->chats.size(), 1u);
    EXPECT_EQ(page->chats[0], (ChatSummary { "c1", std::nullopt, "2024-05-01T12:00:00.5Z", "Hello" }));

    auto missing = read_chats_page(R"({"chats":[{"chat_id":"a"},{"title":"x"}]})");
    ASSERT_FALSE(missing);
    // The message gives the path to the fault, with the index counted from zero: the second chat
    // is "chats"[1].
    EXPECT_EQ(missing.error().message, R"(chats page: "chats"[1]: "chat_id" is missing)");

    auto twice = read_chats_page(R"({"has_more":true,"has_more":false})");
    ASSERT_FALSE(twice);
    // Only this part of the message is checked, so the text around it may change.
    EXPECT_NE(twice.error().message.find(R"("has_more" is given twice)"), std::string::npos) << twice.error().message;
}

TEST(ChatRecordsChatsPage, RefusesNestingDeeperThanTheParserLimit)
{
    // The brackets balance and "x" is an unknown key, which would otherwise be ignored, so the
    // depth alone causes the refusal. The 200 arrays lie inside three further levels.
    std::string deep = R"({"chats":[{"chat_id":"a","x":)";
    for (int i = 0; i < 200; ++i)
        deep += '[';
    for (int i = 0; i < 200; ++i)
        deep += ']';
    deep += "}]}";
    EXPECT_FALSE(read_chats_page(deep));
}

TEST(ChatRecordsSource, ReadsTheNumberUrlTitleAndDomain)
{
    struct Case {
        std::string_view json;
        std::optional<Source> expected;
    };
    // The number must be a whole JSON number in the unsigned 32-bit range: 4294967295 reads, while
    // 4294967296 is refused and not wrapped to 0. The url must be present but may be empty. A null
    // title becomes an empty text, whereas a null domain stays absent and differs from the domain
    // "".
    for (auto const& [json, expected] : std::array<Case, 12> { {
             { R"({"n":1,"url":"https://a/x"})", Source { 1, "", "https://a/x", std::nullopt } },
             { R"({"n":4294967295,"title":"T","url":"u","domain":"d"})", Source { 4294967295u, "T", "u", "d" } },
             { R"({"n":3,"title":null,"url":"u","domain":null})", Source { 3, "", "u", std::nullopt } },
             { R"({"n":0,"url":"","domain":""})", Source { 0, "", "", "" } },
             { R"({"n":2.5,"url":"u"})", std::nullopt },
             { R"({"n":-1,"url":"u"})", std::nullopt },
             { R"({"n":4294967296,"url":"u"})", std::nullopt },
             { R"({"n":"1","url":"u"})", std::nullopt },
             { R"({"n":1})", std::nullopt },
             { R"({"url":"u"})", std::nullopt },
             { R"({"n":1,"url":"u","title":5})", std::nullopt },
             { R"([1])", std::nullopt },
         } }) {
        auto value = json_parse(json);
        ASSERT_TRUE(value) << json;
        auto read = read_source(*value);
        // The result is turned into an optional so that it can be compared with the table; the
        // error's own text plays no part here.
        EXPECT_EQ(read ? std::optional<Source>(*read) : std::nullopt, expected) << json;
    }
}

TEST(ChatRecordsMessagesPage, ReadsConversationsWithTheirMetadata)
{
    // The second conversation has nothing but a null metadata field, so it shows the defaults:
    // empty texts, no metadata and no suggestions.
    auto page = read_messages_page(R"({"conversations":[
        {"query":"Q","response":"R","metadata":{"sources":[{"n":1,"url":"https://x"}],
            "tool_calls":[{"tool_name":"t","result":{"a":1}},{"tool_name":"u","result":null},{}]},
         "suggestions":[{"text":"More?"}]},
        {"metadata":null}]})");
    ASSERT_TRUE(page) << page.error().message;
    ASSERT_EQ(page->conversations.size(), 2u);
    auto const& first = page->conversations[0];
    EXPECT_EQ(first.query, "Q");
    EXPECT_EQ(first.response, "R");
    ASSERT_TRUE(first.metadata);
    EXPECT_EQ(first.metadata->sources, (std::vector<Source> { source(1, "https://x") }));
    ASSERT_EQ(first.metadata->tool_calls.size(), 3u);
    EXPECT_EQ(first.metadata->tool_calls[0].tool_name, "t");
    ASSERT_TRUE(first.metadata->tool_calls[0].result);
    EXPECT_EQ(json_dump(*first.metadata->tool_calls[0].result), R"({"a":1})");
    // A null result counts as no result, the same as when the key is absent.
    EXPECT_FALSE(first.metadata->tool_calls[1].result);
    // An empty tool call is kept under an empty name, so the calls keep their count and order.
    EXPECT_EQ(first.metadata->tool_calls[2].tool_name, "");
    EXPECT_EQ(first.suggestions, (std::vector<Suggestion> { { "More?" } }));
    auto const& second = page->conversations[1];
    EXPECT_EQ(second.query, "");
    EXPECT_FALSE(second.metadata);
    EXPECT_TRUE(second.suggestions.empty());
}

TEST(ChatRecordsMessagesPage, RefusesAPageWithOneUnreadableRecord)
{
    // Each page has a single fault at a different depth, and each time the whole page is refused.
    // The last row shows that the check for repeated keys also reaches into a tool result, whose
    // content is otherwise free.
    for (std::string_view json : {
             R"({"conversations":[{"suggestions":[{"label":"no text"}]}]})",
             R"({"conversations":[{"metadata":{"sources":[{"n":1}]}}]})",
             R"({"conversations":[{"metadata":{"tool_calls":[{"tool_name":1}]}}]})",
             R"({"conversations":[{"metadata":[]}]})",
             R"({"conversations":[{"query":["a"]}]})",
             R"({"conversations":[{"metadata":{"tool_calls":[{"result":{"a":1,"a":2}}]}}]})",
         })
        EXPECT_FALSE(read_messages_page(json)) << json;
}

TEST(ChatRecordsTermsStatus, ReadsDefaultsAndValues)
{
    struct Case {
        std::string_view json;
        std::optional<TermsStatus> expected;
    };
    // Whether the terms are up to date has three states: true, false and not stated, so an absent
    // or null field must not turn into false. Acceptance has no such third state and defaults to
    // false. The number 1 is not taken for true.
    for (auto const& [json, expected] : std::array<Case, 5> { {
             { R"({})", TermsStatus { false, std::nullopt, std::nullopt } },
             { R"({"accepted":true,"up_to_date":false,"current_version":"2.1"})", TermsStatus { true, false, "2.1" } },
             { R"({"accepted":null,"up_to_date":null})", TermsStatus { false, std::nullopt, std::nullopt } },
             { R"({"accepted":1})", std::nullopt },
             { R"({"current_version":2})", std::nullopt },
         } }) {
        auto read = read_terms_status(json);
        EXPECT_EQ(read ? std::optional<TermsStatus>(*read) : std::nullopt, expected) << json;
    }
}

TEST(ChatRecordsExchanges, SkipsEmptyAndVoiceCallQuestions)
{
    MessagesPage page;
    // The voice call marker is compared with the whole trimmed question, so "  [voice call] " is
    // skipped and "[voice call] later" is kept. All the conversations lack metadata, which is why
    // the sources, tables and charts checked below are empty.
    for (std::string query : { "  [voice call] ", "   ", "", "[voice call] later", "Why? [Chart]" })
        page.conversations.push_back(Conversation { query, "See [Chart] below", std::nullopt, {} });
    auto const exchanges = chat_exchanges_from_page(std::move(page));
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].query, "[voice call] later");
    // Tags are stripped from the question as well as from the answer. The space before the tag
    // remains, as the result is not trimmed.
    EXPECT_EQ(exchanges[1].query, "Why? ");
    EXPECT_EQ(exchanges[1].response, "See below");
    EXPECT_TRUE(exchanges[1].sources.empty());
    EXPECT_TRUE(exchanges[1].tables.empty());
    EXPECT_TRUE(exchanges[1].charts.empty());
}

TEST(ChatRecordsExchanges, MakesTablesAndChartsFromToolResults)
{
    // The five calls cover the ways a result can count: canvas_action gives no table, the next
    // call gives one, the third has no result, and the last two hold the same line data under a
    // chart tool and another tool. One table and one chart must come out.
    auto page = read_messages_page(R"({"conversations":[{"query":"Q","response":"R",
        "metadata":{"sources":[{"n":1,"url":"https://x"}],"tool_calls":[
          {"tool_name":"canvas_action","result":{"table":{"type":"table","data":{"headers":["A"],"rows":[]}}}},
          {"tool_name":"screen","result":{"table":{"type":"table","data":{"headers":["A"],"rows":[["x"]]}}}},
          {"tool_name":"screen"},
          {"tool_name":"kovexweb_get_historical_bars","result":{"type":"line",
             "data":[{"time":"2024-01-02","value":1},{"time":"2024-01-03","value":2}]}},
          {"tool_name":"get_quote","result":{"type":"line",
             "data":[{"time":"2024-01-02","value":1},{"time":"2024-01-03","value":2}]}}]},
        "suggestions":[{"text":"Next?"}]}]})");
    ASSERT_TRUE(page) << page.error().message;
    auto const exchanges = chat_exchanges_from_page(std::move(*page));
    ASSERT_EQ(exchanges.size(), 1u);
    auto const& exchange = exchanges[0];
    // Tables are stored as Markdown text, ready to be shown like the rest of an answer.
    EXPECT_EQ(exchange.tables, (std::vector<std::string> { "| A |\n|---|\n| x |" }));
    ASSERT_EQ(exchange.charts.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ChatChart::Series>(exchange.charts[0].kind));
    EXPECT_EQ(exchange.sources, (std::vector<Source> { source(1, "https://x") }));
    EXPECT_EQ(exchange.suggestions, (std::vector<Suggestion> { { "Next?" } }));
}

TEST(ChatRecordsToolResult, ReadsObjectsAndJsonTextsAlike)
{
    std::string const table = R"({"table":{"type":"table","data":{"headers":["A"],"rows":[["x"]]}}})";
    std::string const line
        = R"({"type":"line","data":[{"time":"2024-01-02","value":1},{"time":"2024-01-03","value":2}]})";
    struct Case {
        std::string_view tool;
        Json result;
        bool table;
        bool chart;
    };
    // Json::parse gives an object, while Json of a std::string gives a JSON string holding the
    // text, and both forms must read alike. Space around the text is allowed, but a trailing "x"
    // is not. The row with added quotes is not valid JSON, since the quotes inside it are not
    // escaped. The tool name still decides: canvas_action gives no table and get_quote no chart,
    // whatever the content.
    for (auto const& [tool, result, has_table, has_chart] : std::array<Case, 9> { {
             { "screen", Json::parse(table), true, false },
             { "screen", Json(" " + table + "\n"), true, false },
             { "canvas_action", Json(table), false, false },
             { "screen", Json("\"" + table + "\""), false, false },
             { "screen", Json(table + "x"), false, false },
             { "get_historical_bars", Json::parse(line), false, true },
             { "kovexweb_get_historical_bars", Json(line), false, true },
             { "get_quote", Json(line), false, false },
             { "get_historical_bars", Json(R"({"structuredContent":)" + line + "}"), false, true },
         } }) {
        auto const content = tool_result_content(tool, result);
        EXPECT_EQ(content.table.has_value(), has_table) << tool << ' ' << json_dump(result);
        EXPECT_EQ(content.chart.has_value(), has_chart) << tool << ' ' << json_dump(result);
    }
    // Having a table in both cases is not enough; the two forms must give the same Markdown.
    EXPECT_EQ(
        tool_result_content("screen", Json(table)).table, tool_result_content("screen", Json::parse(table)).table);
}

TEST(ChatRecordsBracketTags, RemovesTagsAndKeepsEverythingElse)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // A tag starts with a capital and holds letters and spaces, 24 at most: the row with 24
    // letters is removed and the one with 25 stays. Digits keep a bracket in place, which protects
    // citation markers such as [S1], and so does a following parenthesis, which makes it a
    // Markdown link. "[Sources]" is an exception. Spaces after a removed tag go with it, but a tab
    // does not. Removal is not repeated, so "[[Chart]]" ends as "[]".
    for (auto [text, expected] : std::array<Case, 13> { {
             { "See [Chart] below", "See below" },
             { "[Data Table]   next", "next" },
             { "a [Chart]\tb", "a \tb" },
             { "[Sources]", "[Sources]" },
             { "[AAPL2]", "[AAPL2]" },
             { "[a]", "[a]" },
             { "[Go](x)", "[Go](x)" },
             { "[Abcdefghijklmnopqrstuvwxy]", "[Abcdefghijklmnopqrstuvwxy]" },
             { "[Abcdefghijklmnopqrstuvwx]!", "!" },
             { "[]", "[]" },
             { "[Chart", "[Chart" },
             { "[[Chart]]", "[]" },
             { "x [S1] y", "x [S1] y" },
         } })
        EXPECT_EQ(strip_bracket_tags(text), expected) << text;
}

TEST(ChatRecordsCitations, LinksTwoAdjacentMarkers)
{
    std::vector<Source> const sources { source(1, "https://www.h1/a"), source(3, "https://u3/b", "D3") };
    EXPECT_EQ(link_citations("Growth was strong [S1][S3].", sources),
        "Growth was strong [h1](https://www.h1/a) [D3](https://u3/b).");
}

TEST(ChatRecordsCitations, KeepsAFileUrlCitationPlain)
{
    std::vector<Source> const sources { source(1, "file:///etc/passwd", "Local") };
    // The source exists, but its url is not http or https, so the marker stays as text instead of
    // being removed like one with an unknown number.
    EXPECT_EQ(link_citations("Read this [S1].", sources), "Read this [S1].");
}

TEST(ChatRecordsCitations, LinksMarkersToTheirSources)
{
    // Number 2 is absent on purpose, to test markers without a source, and number 1 appears twice
    // to show that the first entry wins. Sources 4 and 6 have schemes that are not linked, 5 needs
    // escaping in its label and url, and 7 has its scheme in capitals.
    std::vector<Source> const sources {
        source(1, "https://www.h1/a"),
        source(3, "https://u3/page", "D3"),
        source(4, "file:///etc/passwd", "Local"),
        source(5, "https://e.com/a b)c", "x]y"),
        source(6, "javascript:alert(1)", "J"),
        source(7, "HTTPS://Up.example/x"),
        source(1, "https://second-with-1"),
    };
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // A link gets a space before it when the marker touches a word, but not at the start of a
    // line. A marker with an unknown number is removed, while one that is malformed or has more
    // than three digits stays; "[S003]" is number 3. In "[S1+S4]" each part is handled alone, so
    // S4 remains as its own marker. Code spans and fenced blocks are left untouched, and a fence
    // that is not closed runs to the end of the text.
    for (auto [text, expected] : std::array<Case, 22> { {
             { "Growth was strong [S1][S3].", "Growth was strong [h1](https://www.h1/a) [D3](https://u3/page)." },
             { "strong[S1]", "strong [h1](https://www.h1/a)" },
             { "[S1] first", "[h1](https://www.h1/a) first" },
             { "a\n[S3] b\n", "a\n[D3](https://u3/page) b\n" },
             { "both [S1+S3]", "both [h1](https://www.h1/a) [D3](https://u3/page)" },
             { "twice [S3+S3]", "twice [D3](https://u3/page) [D3](https://u3/page)" },
             { "x[S2]", "x" },
             { "x [S2][S3]", "x [D3](https://u3/page)" },
             { "[S1+2]", "[S1+2]" },
             { "[S]", "[S]" },
             { "[S1234]", "[S1234]" },
             { "[S003] lead", "[D3](https://u3/page) lead" },
             { "[S3][S1234]", "[D3](https://u3/page)[S1234]" },
             { "`[S1]` and [S3]", "`[S1]` and [D3](https://u3/page)" },
             { "```\n[S1]\n```\n[S3]", "```\n[S1]\n```\n[D3](https://u3/page)" },
             { "  ```py\n[S1]", "  ```py\n[S1]" },
             { "See [S4].", "See [S4]." },
             { "See [S1+S4]", "See [h1](https://www.h1/a) [S4]" },
             { "See [S6]", "See [S6]" },
             { "See [S5]", "See [x\\]y](https://e.com/a%20b%29c)" },
             { "See [S7]", "See [Up.example](HTTPS://Up.example/x)" },
             { "[S1", "[S1" },
         } })
        EXPECT_EQ(link_citations(text, sources), expected) << text;
}

TEST(ChatRecordsCitations, KeepsUnsafeUrlsOutOfLinks)
{
    struct Case {
        std::string url;
        std::string_view expected;
    };
    for (auto const& [url, expected] : std::array<Case, 7> { {
             { "file:///C:/secret.txt", "[S1]" },
             { "http://", "[S1]" },
             { " https://lead.space", "[S1]" },
             { "data:text/html,x", "[S1]" },
             { "https://a/b\\", "[L](https://a/b%5C)" },
             { "https://a/\nb(c)<d>", "[L](https://a/%0Ab%28c%29%3Cd%3E)" },
             { "http://plain/", "[L](http://plain/)" },
         } }) {
        std::vector<Source> const sources { source(1, url, "L") };
        EXPECT_EQ(link_citations("[S1]", sources), expected) << url;
    }
    // In the label, brackets, backticks and backslashes get a backslash in front. The line break
    // becomes a space so that the link stays on one line.
    std::vector<Source> const odd_label { source(1, "https://a", "a[b`c\\d\ne") };
    EXPECT_EQ(link_citations("[S1]", odd_label), "[a\\[b\\`c\\\\d e](https://a)");
}

TEST(ChatRecordsSourceDomain, UsesTheDomainOrTheUrlHost)
{
    struct Case {
        std::string url;
        std::optional<std::string> domain;
        std::string_view expected;
    };
    for (auto const& [url, domain, expected] : std::array<Case, 8> { {
             { "https://www.h1/a", std::nullopt, "h1" },
             { "https://x/a", "Given", "Given" },
             { "https://x/a", "", "x" },
             { "h/path", std::nullopt, "h" },
             { "https://www.www.h:8080/a", std::nullopt, "h:8080" },
             { "a://b://c", std::nullopt, "b" },
             { "https://WWW.Case/", std::nullopt, "WWW.Case" },
             { "", std::nullopt, "" },
         } })
        EXPECT_EQ(source_domain(Source { 1, "", url, domain }), expected) << url;
}

TEST(ChatRecordsChartAnchor, ReadsTheChartPosition)
{
    struct Case {
        std::string_view line;
        std::optional<std::uint64_t> expected;
    };
    // An anchor is U+FFFC, here as its three UTF-8 bytes, followed by a decimal number, with space
    // allowed around the whole. A plus sign is accepted and a minus is not. The largest unsigned
    // 64-bit value reads, and one more gives nothing instead of wrapping. The literals are split
    // before a digit because a hex escape would take it in.
    for (auto [line, expected] : std::array<Case, 10> { {
             { " \xEF\xBF\xBC"
               "12 ",
                 12 },
             { "\xEF\xBF\xBC", std::nullopt },
             { "\xEF\xBF\xBC-1", std::nullopt },
             { "\xEF\xBF\xBC+", std::nullopt },
             { "\xEF\xBF\xBC+3", 3 },
             { "\xEF\xBF\xBC"
               "18446744073709551615",
                 18446744073709551615ull },
             { "\xEF\xBF\xBC"
               "18446744073709551616",
                 std::nullopt },
             { "\xEF\xBF\xBC"
               "1 2",
                 std::nullopt },
             { "x\xEF\xBF\xBC"
               "1",
                 std::nullopt },
             { "12", std::nullopt },
         } })
        EXPECT_EQ(parse_chart_anchor(line), expected) << line;
}

TEST(ChatRecordsPlainText, DropsChartAnchorsAndTrims)
{
    struct Case {
        std::string_view answer;
        std::string_view expected;
    };
    // A chart block leaves the text but its line remains empty, so "Intro" and "Outro" end up with
    // two blank lines between them. Both the "viz" and the "json" fence count when they hold a
    // chart. The third row shows that the answer goes through the same formatting as the panel,
    // which sets the "Note:" lead in bold.
    for (auto [answer, expected] :
        std::array<Case, 4> { {
            { "Intro\n```viz\n{\"type\":\"bar\",\"data\":[{\"name\":\"A\",\"v\":1}]}\n```\nOutro", "Intro\n\n\nOutro" },
            { "See:\n```json\n{\"type\":\"line\",\"data\":[{\"time\":\"2024-01-02\",\"value\":1},"
              "{\"time\":\"2024-01-03\",\"value\":2}]}\n```",
                "See:" },
            { "Note: prices are delayed\n", "**Note:** prices are delayed" },
            { " \n ", "" },
        } })
        EXPECT_EQ(answer_plain_text(answer), expected) << answer;
}

TEST(ChatRecordsTitle, TrimsAndCutsAtFortyCharacters)
{
    std::string const forty(40, 'a');
    // Each of these characters takes two bytes, so 41 of them make 82 bytes. A cut counted in
    // bytes would keep only 20 characters.
    std::string accented;
    for (int i = 0; i < 41; ++i)
        accented += "\xC3\xA9";
    struct Case {
        std::string title;
        std::string expected;
    };
    // Exactly 40 characters stay whole, and the 41st brings the cut. The dots are added after the
    // 40 kept characters, so a shortened title is 43 long. For the accented title the 40
    // characters are the first 80 bytes. A title that is empty after trimming gets the default
    // name.
    for (auto const& [title, expected] : std::array<Case, 6> { {
             { "  ", "New Chat" },
             { "", "New Chat" },
             { "  Short  ", "Short" },
             { forty, forty },
             { forty + "b", forty + "..." },
             { accented, accented.substr(0, 80) + "..." },
         } })
        EXPECT_EQ(chat_title_text(title), expected) << title;
}
