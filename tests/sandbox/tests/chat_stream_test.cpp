// The sandbox's assistant stream over a real loopback socket: the chat stream's scenarios, its
// charts, tables and suggestions, and the numbers of its tables.
#include "running.h"
#include "sandbox_session.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace kovex::sandbox {
namespace {

// The object of each server-sent event, in order.
std::vector<Json> stream_frames(std::string const& stream)
{
    std::vector<Json> frames;
    // The scan resumes at each line's end, so a "data: " inside a payload is not taken for another
    // event. A last line without a line feed still parses: end is then npos, substr stops at the
    // text's end, and the next find gives npos and ends the loop.
    for (std::size_t at = 0; (at = stream.find("data: ", at)) != std::string::npos;) {
        auto const end = stream.find('\n', at);
        // The payload begins past the six characters of "data: ". In "data: {}\n" the line feed is
        // at 8, so two characters are read from 6. A payload that is not JSON throws and fails the
        // test.
        frames.push_back(Json::parse(stream.substr(at + 6, end - at - 6)));
        at = end;
    }
    return frames;
}

// The "type" of each server-sent event, in order.
std::vector<std::string> event_types(std::string const& stream)
{
    std::vector<std::string> types;
    for (auto const& frame : stream_frames(stream))
        types.push_back(frame["type"]);
    return types;
}

// The results of the stream's finished tool calls, in order.
std::vector<Json> tool_results(std::string const& stream)
{
    std::vector<Json> results;
    for (auto const& frame : stream_frames(stream)) {
        // The frame is kept whole, tool_name included, so a test can check which tool gave which
        // result.
        if (frame["type"] == "tool_end")
            results.push_back(frame);
    }
    return results;
}

TEST(ChatStream, AScenarioGivesItsEventsInOrderWithOneDoneAndTheNoDoneFaultStopsShort)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const answer = sandbox.post("/v1/chat/stream",
        Json { { "user_message", "A quote and a chart of KVXA" }, { "idempotency_key", "k-1" } }, session.access);
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto const types = event_types(answer.body);
    // Eight is meta, agent_phase, the four tool events, at least one more event and done. As an
    // assertion it also keeps the indexes below within the vector.
    ASSERT_GE(types.size(), 8u);
    EXPECT_EQ(types[0], "meta");
    EXPECT_EQ(types[1], "agent_phase");
    // The second tool starts only after the first has ended, so the results below can be told
    // apart by position.
    EXPECT_EQ((std::vector<std::string>(types.begin() + 2, types.begin() + 6)),
        (std::vector<std::string> { "tool_start", "tool_end", "tool_start", "tool_end" }));
    // A count of one would still allow events after done, so the last event is checked as well.
    EXPECT_EQ(std::count(types.begin(), types.end(), "done"), 1);
    EXPECT_EQ(types.back(), "done");
    // The results carry a table payload and a line chart of time and value points.
    auto const results = tool_results(answer.body);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["result"]["table"]["type"], "table");
    EXPECT_EQ(results[0]["result"]["table"]["data"]["headers"].size(),
        results[0]["result"]["table"]["data"]["rows"][0].size());
    EXPECT_EQ(results[1]["tool_name"], "get_historical_bars");
    EXPECT_EQ(results[1]["result"]["type"], "line");
    EXPECT_TRUE(results[1]["result"]["data"][0].contains("time") && results[1]["result"]["data"][0].contains("value"));
    // This is counted before the further questions below, which name no chat either and could
    // change the number.
    EXPECT_EQ(sandbox.get("/v1/chats?limit=20&offset=0", session.access).json()["chats"].size(), 2u) << "a new chat";

    // The marker in the message's own text asks for the fault, so no control call has to set it.
    auto const cut = sandbox.post("/v1/chat/stream", Json { { "user_message", "tell me [no-done]" } }, session.access);
    auto const cut_types = event_types(cut.body);
    EXPECT_EQ(std::count(cut_types.begin(), cut_types.end(), "done"), 0);
    EXPECT_EQ(cut_types.back(), "token");
    EXPECT_EQ(
        event_types(sandbox.post("/v1/chat/stream", Json { { "user_message", "error" } }, session.access).body).back(),
        "error");
    EXPECT_EQ(sandbox.post("/v1/chat/stream", Json { { "user_message", "hi" } }).status, 401);
}

TEST(ChatStream, EachOfferedPromptGetsOneChartOfItsKindATableAndTheNextTwoPromptsAsSuggestions)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    // One offered prompt and the chart it must bring. An empty time_shape leaves the times
    // unchecked, which is so for every chart but the candles.
    struct Case {
        std::string prompt;
        std::string chart_tool; // empty: the chart rides in the answer's text
        std::string chart_type;
        std::string time_shape; // of a candle chart's times: a date or a clock time
    };
    // In the order the suggestions walk through them.
    std::vector<Case> const cases {
        { "Get AAPL quote", "get_historical_bars", "candlestick", R"(\d{4}-\d\d-\d\d)" },
        { "Market movers today", "get_stocks_aggregates", "bar", "" },
        { "Analyze TSLA ownership", "", "pie", "" },
        { "What's the S&P 500 doing?", "get_indices_chart_bars", "candlestick", R"(\d\d:[03]0)" },
        { "Show unusual options activity", "get_volatility_surface", "3d_surface", "" },
        { "Compare BRKT and TAPE", "get_historical_bars", "multi_line", "" },
        { "Show me a chart of KVXA", "get_historical_bars", "line", "" },
        { "Top gainer this week", "get_historical_bars", "area", "" },
    };
    // The index is needed beside the case, because the expected suggestions are the prompts of the
    // next two rows.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto const& c = cases[i];
        // Letter case and blanks around the prompt do not matter.
        auto const asked = i == 0 ? "  GET aapl Quote " : c.prompt;
        auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", asked } }, session.access).body;
        std::size_t tables = 0;
        std::vector<Json> charts;
        for (auto const& result : tool_results(stream)) {
            // Whatever has no table counts as a chart, so a tool result of some other kind breaks
            // the chart count below.
            if (result["result"].contains("table")) {
                ++tables;
                EXPECT_EQ(result["result"]["table"]["type"], "table") << c.prompt;
            } else {
                charts.push_back(result);
            }
        }
        EXPECT_EQ(tables, 1u) << c.prompt;
        auto const done = stream_frames(stream).back();
        ASSERT_EQ(done["type"], "done") << c.prompt;
        if (c.chart_tool.empty()) {
            EXPECT_TRUE(charts.empty()) << c.prompt;
            auto const text = done["response"].get<std::string>();
            auto const open = text.find("```viz\n");
            ASSERT_NE(open, std::string::npos) << text;
            // The opening fence with its line feed is 7 characters, and the closing one is sought
            // only after them. With the opening at 10 and the closing at 40, the JSON starts at 17
            // and is 40 - 7 - 10 = 23 long.
            auto const payload = Json::parse(text.substr(open + 7, text.find("\n```", open + 7) - open - 7));
            EXPECT_EQ(payload["type"], c.chart_type) << text;
        } else {
            ASSERT_EQ(charts.size(), 1u) << c.prompt;
            EXPECT_EQ(charts[0]["tool_name"], c.chart_tool) << c.prompt;
            EXPECT_EQ(charts[0]["result"]["type"], c.chart_type) << c.prompt;
            if (!c.time_shape.empty()) {
                // The whole time must match, not a part of it: "09:30" fits \d\d:[03]0 and "09:15"
                // does not, so the index's candles stand on the half hour.
                for (auto const& candle : charts[0]["result"]["data"])
                    EXPECT_TRUE(std::regex_match(candle["time"].get<std::string>(), std::regex(c.time_shape)))
                        << c.prompt << ": " << candle["time"];
            }
        }
        // The list wraps round: the eighth prompt (i = 7) suggests rows 8 % 8 = 0 and 9 % 8 = 1.
        // The arrays are compared whole, so a third suggestion or another order fails too.
        EXPECT_EQ(done["suggestions"],
            Json::array({ Json { { "text", cases[(i + 1) % cases.size()].prompt } },
                Json { { "text", cases[(i + 2) % cases.size()].prompt } } }))
            << c.prompt;
    }
}

// A number's decimals in a cell's text ("$3.45B", "+1.25%", "187.40"); none when it holds none.
std::optional<std::size_t> decimals_in(std::string const& text)
{
    // One sign or dollar mark, digits with commas, a fraction and one unit letter are allowed, and
    // the whole text must fit. A symbol or a phrase does not match and so has no decimals to
    // judge.
    static std::regex const number(R"(^[$+-]?[0-9,]+(\.([0-9]+))?[%BMx]?$)");
    std::smatch found;
    if (!std::regex_match(text, found, number))
        return std::nullopt;
    // Group 2 is the digits after the point: "45" in "$3.45B" gives 2. In "187" the group takes no
    // part and its length is 0, which differs from no number at all.
    return found[2].length();
}

TEST(ChatStream, TheNumbersOfItsTablesAreCountsOrTextsOnTheirIncrement)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    // Steps of a cent add up to binary noise in the feed's doubles (187.42000000000002).
    sandbox.post("/__sandbox/feed/step", Json { { "steps", 37 } });
    std::vector<std::string> questions { "A quote table" };
    for (auto const* prompt : { "Get AAPL quote", "Market movers today", "Analyze TSLA ownership",
             "What's the S&P 500 doing?", "Show unusual options activity", "Compare BRKT and TAPE",
             "Show me a chart of KVXA", "Top gainer this week" })
        questions.emplace_back(prompt);
    for (auto const& question : questions) {
        auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", question } }, session.access);
        for (auto const& result : tool_results(stream.body)) {
            if (!result["result"].contains("table"))
                continue;
            for (auto const& row : result["result"]["table"]["data"]["rows"]) {
                for (auto const& cell : row) {
                    // A number cell must be held as an integer; even 3.0 kept as a double fails.
                    // Anything with a fraction therefore has to come as text, already rounded.
                    if (cell.is_number()) {
                        EXPECT_TRUE(cell.is_number_integer()) << question << ": " << cell.dump();
                    } else if (auto const decimals = decimals_in(cell.get<std::string>())) {
                        EXPECT_LE(*decimals, 4u) << question << ": " << cell.dump();
                    }
                }
            }
        }
    }

    // The quote's prices are the feed's, on its grid of cents.
    auto const quote = sandbox.get("/__sandbox/quote/KVXA").json();
    // The question names AAPL, but the first row is compared with KVXA's quote. The feed is not
    // stepped between the two requests, so both should show the same prices.
    auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", "Get AAPL quote" } }, session.access);
    auto const row = tool_results(stream.body)[0]["result"]["table"]["data"]["rows"][0];
    for (auto const& [column, key] :
        std::array<std::pair<std::size_t, char const*>, 3> { { { 1, "last" }, { 2, "bid" }, { 3, "ask" } } }) {
        auto const text = row[column].get<std::string>();
        // A text that is no plain number gives an empty optional, which is not equal to 2 and
        // fails here.
        EXPECT_EQ(decimals_in(text), 2u) << text;
        // stod stops at the first character it cannot use, so a thousands comma would cut the
        // value short and fail the comparison. The tolerance only absorbs the rounding of doubles
        // and is far below a cent.
        EXPECT_NEAR(std::stod(text), quote[key].get<double>(), 1e-9) << key;
    }
}

} // namespace
} // namespace kovex::sandbox
