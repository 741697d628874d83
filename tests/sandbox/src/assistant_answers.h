// The assistant's scripted answers: each prompt the terminal offers (its starter chips and the
// follow-ups suggested here) gets the tools it calls with their results, one kind of chart and
// a table, the answer's text and the next suggestions; any other question a quote table and a
// line chart by its words. The numbers of the tables are written as a broker's service writes
// them: prices as text on their grid, changes as signed percentages, counts as whole numbers.
#pragma once

#include "feed.h"
#include "http.h"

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

// The answer to an offered prompt (letter case and surrounding blanks aside); otherwise by the
// question's words: "quote" or "table" a quote tool whose result carries a table, "chart" a
// chart tool whose result is a line of time and value points.
AssistantAnswer assistant_answer(std::string const& question, PriceFeed const& feed);

// The offered prompts, in the order their suggestions walk through them: each answer suggests
// the next two.
std::vector<std::string> const& answered_prompts();

// A price as text on its grid ("187.40", "0.4821"); a change as signed text ("+1.25%").
std::string price_text(double price);
std::string percent_text(double percent);

} // namespace kovex::sandbox
