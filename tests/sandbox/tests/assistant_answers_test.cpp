// The assistant's answers tell the sandbox's own market on the day they are given: their dates
// are sessions up to today (an option's expiry lies ahead), their changes are the changes since
// the previous close a watchlist computes from the quote, and their texts, tables and charts
// agree.
#include "new_york_clock.h"
#include "running.h"
#include "sandbox_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace kovex::sandbox {
namespace {

std::vector<std::string> const prompts { "Get AAPL quote", "Market movers today", "Analyze TSLA ownership",
    "What's the S&P 500 doing?", "Show unusual options activity", "Compare BRKT and TAPE", "Show me a chart of KVXA",
    "Top gainer this week", "A quote table and a chart" };

// An answer as the stream gives it: its tools' results by name and its text.
struct Answer {
    std::map<std::string, Json> results;
    std::string text;
    // The one table among the results.
    Json const& table() const
    {
        for (auto const& [name, result] : results)
            if (result.contains("table"))
                return result["table"]["data"];
        return none;
    }
    // The one chart among the results.
    Json const& chart() const
    {
        for (auto const& [name, result] : results)
            if (!result.contains("table"))
                return result;
        return none;
    }
    inline static Json const none = Json::object();
};

Answer ask(Running& sandbox, std::string const& token, std::string const& question)
{
    auto const stream = sandbox.post("/v1/chat/stream", Json { { "user_message", question } }, token).body;
    Answer answer;
    for (std::size_t at = 0; (at = stream.find("data: ", at)) != std::string::npos;) {
        auto const end = stream.find('\n', at);
        auto const frame = Json::parse(stream.substr(at + 6, end - at - 6));
        if (frame["type"] == "tool_end")
            answer.results[frame["tool_name"]] = frame["result"];
        if (frame["type"] == "done")
            answer.text = frame["response"];
        at = end;
    }
    return answer;
}

// Every text in a JSON value, the member names aside.
void texts_in(Json const& value, std::vector<std::string>& out)
{
    if (value.is_string())
        out.push_back(value.get<std::string>());
    for (auto const& element : value.is_structured() ? value : Json::array())
        texts_in(element, out);
}

std::vector<std::string> dates_in(std::string const& text)
{
    static std::regex const date(R"(\b(\d{4}-\d\d-\d\d)\b)");
    std::vector<std::string> dates;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), date); it != std::sregex_iterator(); ++it)
        dates.push_back((*it)[1]);
    return dates;
}

// A percentage as the tables write it ("+1.25%").
std::string signed_percent(double percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f%%", std::round(percent * 100) / 100 + 0.0);
    return text;
}

// The change since the previous close as a watchlist computes it from the last price and the net
// change.
std::string watchlist_change(Json const& quote)
{
    double const last = quote["last"].get<double>();
    double const change = quote["netChange"].get<double>();
    return signed_percent(change / (last - change) * 100);
}

double price(Json const& cell)
{
    return std::stod(cell.get<std::string>());
}

class AssistantAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        token = sign_in(sandbox).access;
        // The session has moved away from its open, so that a change has a sign.
        sandbox.post("/__sandbox/feed/step", Json { { "steps", 600 } });
    }

    Running sandbox { 3 };
    std::string token;
};

TEST_F(AssistantAnswers, EveryDateIsASessionUpToTodayAndAnOptionsExpiryLiesAhead)
{
    for (auto const& prompt : prompts) {
        auto const answer = ask(sandbox, token, prompt);
        ASSERT_FALSE(answer.results.empty()) << prompt;
        std::vector<std::string> texts { answer.text };
        for (auto const& [name, result] : answer.results)
            texts_in(result, texts);
        auto const today = date_text(new_york_day(std::chrono::system_clock::now()));
        std::size_t dated = 0;
        for (auto const& text : texts) {
            for (auto const& date : dates_in(text)) {
                ++dated;
                if (prompt == "Show unusual options activity")
                    EXPECT_GE(date, today) << prompt << ": an expiry in " << text;
                else
                    EXPECT_LE(date, today) << prompt << ": " << text;
            }
        }
        // The daily series end today, on no weekend before it.
        auto const chart = answer.chart();
        if (chart.contains("data") && chart["data"].is_array() && chart["data"][0].contains("time")
            && !dates_in(chart["data"][0]["time"].get<std::string>()).empty()) {
            EXPECT_EQ(chart["data"].back()["time"], today) << prompt;
            for (auto const& point : chart["data"]) {
                auto const day
                    = std::chrono::weekday { *new_york_day_of(point["time"].get<std::string>() + "T12:00:00Z") };
                EXPECT_TRUE(point["time"] == today || (day != std::chrono::Saturday && day != std::chrono::Sunday))
                    << prompt << ": " << point["time"];
            }
        }
        bool const undated = prompt == "Market movers today" || prompt == "Analyze TSLA ownership"
            || prompt == "What's the S&P 500 doing?";
        EXPECT_EQ(dated == 0, undated) << prompt;
    }
}

TEST_F(AssistantAnswers, EachTextStatesTheChangesOfItsTableAndTheChangeIsTheWatchlists)
{
    // Every signed percentage of a text is one of its table's.
    for (auto const& prompt : prompts) {
        auto const answer = ask(sandbox, token, prompt);
        std::vector<std::string> cells;
        texts_in(answer.table()["rows"], cells);
        static std::regex const change(R"([+-]\d+\.\d\d%)");
        for (auto it = std::sregex_iterator(answer.text.begin(), answer.text.end(), change);
             it != std::sregex_iterator(); ++it)
            EXPECT_NE(std::find(cells.begin(), cells.end(), it->str()), cells.end())
                << prompt << ": " << it->str() << " of \"" << answer.text << "\" is not in its table";
    }

    auto const kvxa = sandbox.get("/__sandbox/quote/KVXA").json();
    auto const spx = sandbox.get("/__sandbox/quote/$SPX").json();
    ASSERT_NE(watchlist_change(kvxa), "+0.00%");

    // The quote: the watchlist's change, the daily candles ending at the last price after the
    // previous close.
    auto const quote = ask(sandbox, token, "Get AAPL quote");
    EXPECT_EQ(quote.table()["rows"][0][4], watchlist_change(kvxa));
    auto const daily = quote.chart()["data"];
    EXPECT_EQ(daily.back()["close"], kvxa["last"]);
    EXPECT_EQ(daily.back()["open"], kvxa["open"]);
    EXPECT_EQ(daily[daily.size() - 2]["close"], kvxa["previousClose"]);

    // The index: its table's change and open, and candles from that open to the last price
    // within the session's range.
    auto const index = ask(sandbox, token, "What's the S&P 500 doing?");
    auto const spx_row = index.table()["rows"][0];
    EXPECT_EQ(spx_row[4], watchlist_change(spx));
    EXPECT_EQ(price(spx_row[2]), spx["open"].get<double>());
    auto const candles = index.chart()["data"];
    EXPECT_EQ(candles.front()["open"], spx["open"]);
    EXPECT_EQ(candles.back()["close"], spx["last"]);
    for (auto const& candle : candles) {
        EXPECT_LE(candle["high"].get<double>(), spx["high"].get<double>()) << candle.dump();
        EXPECT_GE(candle["low"].get<double>(), spx["low"].get<double>()) << candle.dump();
        EXPECT_GE(candle["high"].get<double>(), std::max(candle["open"].get<double>(), candle["close"].get<double>()));
        EXPECT_LE(candle["low"].get<double>(), std::min(candle["open"].get<double>(), candle["close"].get<double>()));
    }

    // The movers: a change on its price's grid, of the sign of its percentage.
    auto const movers = ask(sandbox, token, "Market movers today");
    for (auto const& row : movers.table()["rows"]) {
        auto const change = row[2].get<std::string>();
        auto const decimals = change.size() - change.find('.') - 1;
        EXPECT_EQ(decimals, price(row[1]) >= 1 ? 2u : 4u) << row.dump();
        EXPECT_EQ(change.front() == '-', row[3].get<std::string>().front() == '-') << row.dump();
    }

    // The comparison: the table's change is the series' last point; the chart of KVXA's closes
    // ends with today's change.
    auto const compare = ask(sandbox, token, "Compare BRKT and TAPE");
    for (std::size_t i = 0; i < 2; ++i) {
        auto const& series = compare.chart()["series"][i];
        EXPECT_EQ(compare.table()["rows"][i][2], signed_percent(series["data"].back()["value"].get<double>()))
            << series.dump();
    }
    auto const chart = ask(sandbox, token, "Show me a chart of KVXA");
    EXPECT_EQ(chart.table()["rows"].back()[2], watchlist_change(kvxa));
    EXPECT_EQ(chart.chart()["data"].back()["value"], kvxa["last"]);

    // The week's leader: its area ends at its last price.
    auto const gainer = ask(sandbox, token, "Top gainer this week");
    EXPECT_EQ(price(gainer.table()["rows"][0][1]), gainer.chart()["data"].back()["value"].get<double>());
}

} // namespace
} // namespace kovex::sandbox
