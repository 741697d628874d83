// The assistant's scripted answers: each prompt the terminal offers (its starter chips and the
// follow-ups suggested here) gets the tools it calls with their results, one kind of chart and
// a table, the answer's text and the next suggestions; any other question a quote table and a
// line chart by its words. The figures come from the feed and the daily history on the day the
// answer is given: every date is a session up to today (an option's expiry excepted, which lies
// ahead), a change is the change since the previous close as a quote's net change gives it, and
// the text's figures are those of its table. The numbers of the tables are written as a broker's
// service writes them: prices as text on their grid, changes as signed percentages, counts as
// whole numbers.
#pragma once

#include "feed.h"
#include "http.h"

#include <chrono>
#include <string>
#include <vector>

namespace kovex::sandbox {

struct ToolCall {
    std::string name;
    Json result;
};

struct AssistantAnswer {
    std::vector<ToolCall> tools;
    std::string text;
    std::vector<std::string> suggestions;
};

// The answer at `now` to an offered prompt (letter case and surrounding blanks aside);
// otherwise by the question's words: "quote" or "table" a quote tool whose result carries a
// table, "chart" a chart tool whose result is a line of time and value points.
AssistantAnswer assistant_answer(
    std::string const& question, PriceFeed const& feed, std::chrono::system_clock::time_point now);

} // namespace kovex::sandbox
