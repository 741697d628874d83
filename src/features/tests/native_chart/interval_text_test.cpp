// Interval texts, typed timeframes, cell layout codes, the strip's interval list and the
// interval of a new cell.
#include <kovex/features/native_chart/interval_list.h>
#include <kovex/features/native_chart/interval_text.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovex::features::native_chart {
namespace {

constexpr ChartInterval minutes(std::uint32_t n)
{
    return { n, IntervalUnit::Minutes };
}

TEST(ChartIntervalText, WritesAndReadsBack)
{
    // 1440 minutes must come back as minutes and not as one day: the two are different intervals
    // although they last equally long.
    for (auto const interval : { minutes(1), minutes(1440), ChartInterval { 1, IntervalUnit::Days },
             ChartInterval { 2, IntervalUnit::Weeks }, ChartInterval { 12, IntervalUnit::Months } })
        EXPECT_EQ(parse_chart_interval(format_chart_interval(interval)), interval) << format_chart_interval(interval);
    // Months take a capital M and minutes are written as a bare number, which keeps the two apart.
    EXPECT_EQ(format_chart_interval(ChartInterval { 3, IntervalUnit::Months }), "3M");
    EXPECT_EQ(format_chart_interval(minutes(240)), "240");
}

TEST(ChartIntervalText, TheTolerantReader)
{
    struct Case {
        char const* text;
        std::optional<ChartInterval> want;
    };
    // Spaces around the text, leading zeros and a capital H are accepted; an inner space, a sign,
    // a fraction, a zero count and a capital MIN are not. A bare unit counts as one. Hours become
    // minutes in 32 bits: 71582788 * 60 = 4294967280 still fits, while one hour more would pass
    // 4294967295 and is refused.
    for (auto const& c : std::vector<Case> {
             { " 15 ", minutes(15) },
             { "007", minutes(7) },
             { "0D", std::nullopt },
             { "1.5h", std::nullopt },
             { "3 h", std::nullopt },
             { "5MIN", std::nullopt },
             { "5min", minutes(5) },
             { "5H", minutes(300) },
             { "71582788h", minutes(4294967280u) },
             { "71582789h", std::nullopt },
             { "4294967296", std::nullopt },
             { "D", ChartInterval { 1, IntervalUnit::Days } },
             { "M", ChartInterval { 1, IntervalUnit::Months } },
             { "", minutes(1) },
             { "+5", std::nullopt },
         })
        EXPECT_EQ(parse_chart_interval(c.text), c.want) << c.text;
}

TEST(ChartIntervalText, TheTypedTimeframe)
{
    struct Case {
        char const* text;
        std::optional<ChartInterval> want;
    };
    // Typed text is read more strictly than stored text: no leading zeros, no bare unit and no
    // "min". Minutes end at 1440, so 24h passes while 25h (1500) and 1441 fail. The case of the
    // letter decides between 3m, three minutes, and 3M, three months. Of the longer units, 1W and
    // 3M pass, 2D and 4M do not.
    for (auto const& c : std::vector<Case> {
             { "24h", minutes(1440) },
             { "25h", std::nullopt },
             { "3m", minutes(3) },
             { "3M", ChartInterval { 3, IntervalUnit::Months } },
             { "99999", std::nullopt },
             { "2", minutes(2) },
             { "1W", ChartInterval { 1, IntervalUnit::Weeks } },
             { "0", std::nullopt },
             { "05", std::nullopt },
             { "1441", std::nullopt },
             { "2D", std::nullopt },
             { "4M", std::nullopt },
             { "D", std::nullopt },
             { "5min", std::nullopt },
             { "123456", std::nullopt },
             { "3 h", std::nullopt },
         })
        EXPECT_EQ(parse_timeframe_entry(c.text), c.want) << c.text;
}

TEST(ChartIntervalText, CellLayoutCodes)
{
    // An absent code and an unknown one both give layout 0. Codes are matched exactly, so "2H" and
    // " 2h" are unknown, while "3h" and "g1x3" name the same layout.
    EXPECT_EQ(parse_chart_cell_layout(std::nullopt), 0u);
    for (auto const& [text, index] : std::vector<std::pair<char const*, std::size_t>> { { "1", 0 }, { "2h", 1 },
             { "2v", 2 }, { "3h", 3 }, { "g1x3", 3 }, { "1+2", 4 }, { "4", 5 }, { "2H", 0 }, { " 2h", 0 } })
        EXPECT_EQ(parse_chart_cell_layout(std::string_view(text)), index) << text;
    // Layout 0 has no code, which mirrors the reader: an absent code reads back as 0.
    EXPECT_EQ(chart_cell_layout_code(0), std::nullopt);
    EXPECT_EQ(chart_cell_layout_code(4), "1+2");
}

TEST(ChartIntervalList, SavedTimeframesJoinTheStripInLengthOrder)
{
    // 2D and 4M are dropped as they are when typed, but the bare W is accepted here as one week
    // and appears once in the result.
    std::vector<std::string> const saved { "2", "10", "2D", "W", "3M", "4M" };
    auto const list = merge_sorted_pairs(standard_chart_intervals(), saved);
    std::vector<ChartInterval> const want { minutes(1), minutes(2), minutes(5), minutes(10), minutes(15), minutes(30),
        minutes(60), minutes(240), ChartInterval { 1, IntervalUnit::Days }, ChartInterval { 1, IntervalUnit::Weeks },
        ChartInterval { 3, IntervalUnit::Months } };
    EXPECT_EQ(list, want);

    // The built-in list is out of order on purpose of the check: the result is sorted by length. A
    // day and 1440 minutes tie in length but are not duplicates, so both stay, the day first.
    std::vector<ChartInterval> const built_in { minutes(5), ChartInterval { 1, IntervalUnit::Days }, minutes(1) };
    std::vector<std::string> const day_in_minutes { "1440" };
    EXPECT_EQ(merge_sorted_pairs(built_in, day_in_minutes),
        (std::vector<ChartInterval> {
            minutes(1), minutes(5), ChartInterval { 1, IntervalUnit::Days }, minutes(1440) }));
}

TEST(ChartIntervalList, ANewCellTakesAnIntervalNoCellShows)
{
    ChartInterval const day { 1, IntervalUnit::Days };
    EXPECT_EQ(new_cell_interval({}), day);
    // With the day and the hour shown, 15 minutes is next in preference. Five minutes alone leaves
    // the day free, so the day is chosen.
    std::vector<ChartInterval> const day_and_hour { day, minutes(60) };
    EXPECT_EQ(new_cell_interval(day_and_hour), minutes(15));
    std::vector<ChartInterval> const five { minutes(5) };
    EXPECT_EQ(new_cell_interval(five), day);
    // Once each of these seven intervals is shown, the choice returns to the day, so a new cell
    // still gets an interval.
    std::vector<ChartInterval> const all { day, minutes(60), minutes(15), minutes(5), minutes(1), minutes(240),
        minutes(30) };
    EXPECT_EQ(new_cell_interval(all), day);
}

} // namespace
} // namespace kovex::features::native_chart
