// A symbol's daily history as the sandbox keeps it: a session every weekday before today, each
// closing where a walk back from the previous session's close puts it, and today's session as
// the feed has it so far (its open, high, low, last and volume). The past sessions depend only
// on the seed, the symbol and their date, so every answer of a day tells the same history.
#pragma once

#include "feed.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kovex::sandbox {

struct DailyBar {
    std::chrono::sys_days date; // New York
    double open { 0 };
    double high { 0 };
    double low { 0 };
    double close { 0 };
    std::int64_t volume { 0 };
};

// The last `count` sessions up to and with today's (New York's date), oldest first; the one
// before today closes at the feed's previous close. None for a symbol the feed does not quote.
std::vector<DailyBar> daily_bars(
    PriceFeed const& feed, std::string const& symbol, std::chrono::sys_days today, int count);

// The sessions of the 52 weeks to today, with it.
inline constexpr int sessions_a_year = 260;

struct YearRange {
    double high { 0 };
    double low { 0 };
};

// The highest high and the lowest low of the year's sessions; none for a symbol the feed does
// not quote.
std::optional<YearRange> year_range(PriceFeed const& feed, std::string const& symbol, std::chrono::sys_days today);

} // namespace kovex::sandbox
