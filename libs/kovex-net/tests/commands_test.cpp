// The commands that answer from the REST interface, against the sandbox with a signed-in
// service: symbol search and names, shared layouts, the chart pages' proxy, history pages whose
// dates cannot add query parameters, and the assistant's answers to the prompts it offers.
#include "signed_in_service.h"

#include <kovex/core/assistant/answer_content.h>
#include <kovex/core/assistant/chat_chart_kind.h>

#include <gmock/gmock.h>

#include <regex>

namespace kovex::net {
namespace {

using namespace net::testing;
using ::testing::ElementsAre;

TEST_F(SignedIn, SymbolSearchAndNames)
{
    // The ASSERT lines guard what follows: `answer` has to have delivered the event before it is
    // dereferenced, and the list has to hold an entry before front() is called, since front() of
    // an empty vector is undefined.
    auto results = answer<event::SymbolSearchResults>(command::SearchSymbols { "KVXA" });
    ASSERT_TRUE(results);
    EXPECT_EQ(results->query, "KVXA");
    ASSERT_FALSE(results->results.empty());
    EXPECT_EQ(results->results.front().symbol, "KVXA");

    // Five symbols go out in one command and four come back. NOSUCHSYM is left out of the answer
    // rather than listed with an empty name or failing the whole request, so a caller has to cope
    // with a shorter list than it asked for.
    auto names
        = answer<event::SymbolNames>(command::ResolveSymbolNames { { "KVXA", "BRKT", "NOSUCHSYM", "LMTD", "PNNY" } });
    ASSERT_TRUE(names);
    std::vector<std::string> symbols;
    for (auto const& [symbol, name] : names->names) {
        symbols.push_back(symbol);
        EXPECT_FALSE(name.empty());
    }
    // ElementsAre compares position by position, so sorting first keeps the test from depending on
    // the order in which the names arrive.
    std::sort(symbols.begin(), symbols.end());
    EXPECT_THAT(symbols, ElementsAre("BRKT", "KVXA", "LMTD", "PNNY"));
}

TEST_F(SignedIn, SharedLayoutsByCode)
{
    // A malformed code and an unknown one fail with the same event type, so the message alone
    // tells them apart. "short" has five characters and gets the format message.
    auto bad = answer<event::LayoutImportFailed>(command::ImportLayoutByCode { "short" });
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->message, "Share code must be 8 letters or digits");
    auto layout = answer<event::LayoutImported>(command::ImportLayoutByCode { "morning1" });
    ASSERT_TRUE(layout);
    EXPECT_TRUE(core::json_parse(layout->body));
    // Eight letters and digits, so the code is well formed and fails only because no layout has
    // it. The check asks for some message without fixing its wording.
    auto missing = answer<event::LayoutImportFailed>(command::ImportLayoutByCode { "NOSUCH00" });
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->message.empty());
}

TEST_F(SignedIn, ChartProxyAllowsOnlyTheChartPagesCalls)
{
    struct Case {
        std::string method;
        std::string path;
        std::string error;
    };
    // Three rows start with /v1/chart/ and still have to be refused: one steps out through "..",
    // one hides the same step as %2E%2E, its percent-encoded form, and one has an empty segment.
    // The POST row shows that the method counts as well as the path, and the last row that method
    // names are case-sensitive, with an error of their own.
    for (auto const& [method, path, error] : std::vector<Case> {
             { "GET", "/v1/users/me/accounts", "path not allowed: /v1/users/me/accounts" },
             { "GET", "/v1/chart/../users/me/accounts", "path not allowed: /v1/chart/../users/me/accounts" },
             { "GET", "/v1/chart/%2E%2E/x", "path not allowed: /v1/chart/%2E%2E/x" },
             { "GET", "/v1/chart//history", "path not allowed: /v1/chart//history" },
             { "POST", "/v1/chart/history", "path not allowed: /v1/chart/history" },
             { "GET", "/chart/history", "path not allowed: /chart/history" },
             { "get", "/v1/chart/history", "invalid HTTP method: get" },
         }) {
        // The 3 and the 9 are the view and request ids. A refusal has to carry them back like any
        // other answer, so that the page that asked can match it to its request.
        auto response
            = answer<event::ChartHttpResponse>(command::ChartHttpRequest { method, path, std::nullopt, 3, 9 });
        ASSERT_TRUE(response) << path;
        EXPECT_FALSE(response->ok);
        EXPECT_EQ(response->body, error);
        EXPECT_EQ(response->reach, ChartRequestReach::NotSent);
        EXPECT_EQ(response->view_id, 3u);
        EXPECT_EQ(response->request_id, 9u);
    }
    // One byte over the limit: 1 << 20 is 1,048,576, so the body holds 1,048,577 spaces. The
    // expected error speaks of the size, not of the path.
    auto big = answer<event::ChartHttpResponse>(
        command::ChartHttpRequest { "POST", "/v1/orders", std::string((1 << 20) + 1, ' '), 3, 10 });
    ASSERT_TRUE(big);
    EXPECT_EQ(big->body, "request body too large");
}

TEST_F(SignedIn, HistoryPagesCarryTheirCursor)
{
    auto page = answer<event::OrderHistoryPage>(command::FetchOrderHistory { "2020-01-01", "2030-01-01", 4, 0 });
    ASSERT_TRUE(page);
    EXPECT_EQ(page->generation, 4u);
    EXPECT_EQ(page->orders.size(), 100u);
    EXPECT_EQ(page->next_cursor, 100u);
    // Starts at 200, beyond the 100 that the first page pointed to. A next_cursor of 0 can't point
    // forward, as 0 is where the first page starts, so it stands for the end of the history.
    auto next = answer<event::OrderHistoryPage>(command::FetchOrderHistory { "2020-01-01", "2030-01-01", 4, 200 });
    ASSERT_TRUE(next);
    EXPECT_EQ(next->cursor, 200u);
    EXPECT_EQ(next->next_cursor, 0u);
}

TEST_F(SignedIn, HistoryDatesHoldingQuerySeparatorsAddNoParameter)
{
    // Sent as they are, the "&limit=1" would cut the page to one order and the "#" would end
    // the query before the other dates.
    auto page
        = answer<event::OrderHistoryPage>(command::FetchOrderHistory { "2020-01-01&limit=1=#x y", "2030-01-01", 5, 0 });
    ASSERT_TRUE(page);
    EXPECT_EQ(page->generation, 5u);
    // The same full page that a plain start date gives; had the text after the "&" been read as a
    // parameter of its own, this would be 1.
    EXPECT_EQ(page->orders.size(), 100u);
    EXPECT_EQ(page->next_cursor, 100u);
}

// What the assistant panel draws of a chart: "snapshot" for candles that all have times (the
// native chart's), otherwise the chart's kind.
std::string chart_kind(core::ChatChart const& chart)
{
    auto const* candles = std::get_if<core::ChatChart::Candles>(&chart.kind);
    // One candle without a time is enough to fall through to the kind's name. An empty candle list
    // counts as a snapshot, because all_of is true for an empty range.
    if (candles && std::all_of(candles->candles.begin(), candles->candles.end(), [](core::ChartCandle const& candle) {
            return candle.time_ms.has_value();
        }))
        return "snapshot";
    return std::string(core::chat_chart_kind_name(chart));
}

TEST_F(SignedIn, EveryOfferedPromptIsAnsweredWithAChartOfItsKindAndATableOfReadableNumbers)
{
    // Steps of a cent add up to binary noise in the feed's doubles.
    m_sandbox.post("/__sandbox/feed/step", Json { { "steps", 41 } });
    struct Case {
        std::string_view prompt;
        std::string_view kind;
    };
    // Raised before each use, so the first prompt runs as turn 101 with "key-101". Each prompt
    // having its own id lets the loop below notice an event that belongs to another turn.
    std::uint64_t turn = 100;
    for (auto const [prompt, kind] : std::array<Case, 8> { {
             { "Get AAPL quote", "snapshot" },
             { "Market movers today", "bar" },
             { "Analyze TSLA ownership", "pie" },
             { "What's the S&P 500 doing?", "candles" },
             { "Show unusual options activity", "surface" },
             { "Compare BRKT and TAPE", "series" },
             { "Show me a chart of KVXA", "line" },
             { "Top gainer this week", "line" },
         } }) {
        ++turn;
        send_net_command(
            m_net, command::SendChatMessage { std::string(prompt), "key-" + std::to_string(turn), {}, {}, turn });
        std::vector<core::ChatChart> charts;
        std::vector<std::string> tables;
        std::optional<core::chat_turn::Done> done;
        // Reads the stream up to the turn's Done. A missing event, one of another turn or an Error
        // ends the test at once instead of going on with half an answer.
        while (!done) {
            auto event = wait_for<event::ChatStreamEvent>(m_net.events());
            ASSERT_TRUE(event) << prompt;
            ASSERT_EQ(event->turn_id, turn);
            ASSERT_FALSE(std::holds_alternative<core::chat_turn::Error>(event->event)) << prompt;
            if (auto const* end = std::get_if<core::chat_turn::ToolEnd>(&event->event)) {
                if (end->chart)
                    charts.push_back(*end->chart);
                if (end->table)
                    tables.push_back(*end->table);
            } else if (auto const* last = std::get_if<core::chat_turn::Done>(&event->event)) {
                done = *last;
            }
        }
        // A chart can come with a finished tool call or inside the text of the final answer. Both
        // sources go into one list, so the size check below also fails when a chart is delivered
        // both ways.
        for (auto& chart : core::build_answer_content(done->response.value_or("")).charts)
            charts.push_back(std::move(chart));
        ASSERT_EQ(charts.size(), 1u) << prompt;
        EXPECT_EQ(chart_kind(charts[0]), kind) << prompt;
        ASSERT_EQ(tables.size(), 1u) << prompt;
        // Matches a digit, a dot and at least five decimals: 0.1 + 0.2 printed in full as
        // 0.30000000000000004 is caught, 12.3456 is not.
        static std::regex const noise(R"([0-9]\.[0-9]{5,})");
        EXPECT_FALSE(std::regex_search(tables[0], noise)) << prompt << ":\n" << tables[0];
        EXPECT_EQ(done->suggestions.size(), 2u) << prompt;
    }
}

} // namespace
} // namespace kovex::net
