// Profit and loss series: reading, merging, New York session rules and the chart's points and axis.
#include <kovex/core/accounts/pnl.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace kovex::core {

// Lets a failed comparison show the points.
void PrintTo(PnlPoint const& point, std::ostream* out)
{
    *out << '{' << point.time << ", " << point.value << '}';
}

} // namespace kovex::core

using namespace kovex::core;

namespace {

using Points = std::vector<PnlPoint>;

// A text that fails to parse marks the test as failed and yields a default Json, so the caller
// still runs to its end.
kovex::Json parsed(std::string_view text)
{
    auto value = json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : kovex::Json();
}

// New York wall-clock times of the week of Wednesday 2025-03-05 (EST, UTC-5).
constexpr std::int64_t tue_1600 = 1741122000;
// Midnight in New York is 05:00 UTC here, and the other Wednesday times are offsets from it: 04:00
// is 14400 seconds later.
constexpr std::int64_t wed_0000 = 1741150800;
constexpr std::int64_t wed_0359 = 1741165140;
constexpr std::int64_t wed_0400 = 1741165200;
constexpr std::int64_t wed_0930 = 1741185000;
constexpr std::int64_t wed_1600 = 1741208400;
constexpr std::int64_t wed_2000 = 1741222800;
constexpr std::int64_t thu_1000 = 1741273200;
constexpr std::int64_t sat_1200 = 1741453200;
constexpr std::int64_t minute = 60;
constexpr std::int64_t day = 86400;

} // namespace

TEST(ReadPnlSeries, PairsTimesAndValuesByTheirSourcePosition)
{
    struct Case {
        std::string_view json;
        Points expected;
    };
    // A time beyond the 64-bit range, such as 1e300, is held at this limit instead of overflowing.
    auto const max = std::numeric_limits<std::int64_t>::max();
    // Pairs are made by index before bad entries are dropped: with times 1, null, 3 the value 20
    // goes with the null, and 3 keeps 30. Surplus entries of the longer array are ignored. Times
    // are cut toward zero, so -1.9 becomes -1, and then sorted; equal times both stay, in source
    // order.
    for (auto const& [json, expected] : std::array<Case, 10> { {
             { R"({"t":[1,2,3],"c":[10,20]})", { { 1, 10 }, { 2, 20 } } },
             { R"({"t":["1","2.0"],"c":[10,"-2.5"]})", { { 1, 10 }, { 2, -2.5 } } },
             { R"({"t":[1,null,3],"c":[10,20,30]})", { { 1, 10 }, { 3, 30 } } },
             { R"({"t":[1,2,3],"c":[10,"x",30]})", { { 1, 10 }, { 3, 30 } } },
             { R"({"t":["inf",2,"nan"],"c":[10,20,30]})", { { 2, 20 } } },
             { R"({"t":[1.9,-1.9,1e300],"c":[1,2,3]})", { { -1, 2 }, { 1, 1 }, { max, 3 } } },
             { R"({"t":[3,1,3],"c":[1,2,3]})", { { 1, 2 }, { 3, 1 }, { 3, 3 } } },
             { R"({"t":[1,2],"c":{"0":1}})", {} },
             { R"({"c":[1,2]})", {} },
             { R"([1,2])", {} },
         } })
        EXPECT_EQ(read_pnl_series(parsed(json)).points, expected) << json;
}

TEST(ReadPnlSeries, AcceptsOnlyTheExactIntervalTexts)
{
    struct Case {
        std::string_view json;
        std::optional<PnlInterval> interval;
    };
    // Case counts and a number is no interval, so "15M", "1D" and 1 leave the interval absent.
    for (auto [json, interval] : std::array<Case, 6> { {
             { R"({"interval":"15m"})", PnlInterval::FifteenMinutes },
             { R"({"interval":"1h"})", PnlInterval::OneHour },
             { R"({"interval":"1d"})", PnlInterval::OneDay },
             { R"({"interval":"15M"})", std::nullopt },
             { R"({"interval":"1D"})", std::nullopt },
             { R"({"interval":1})", std::nullopt },
         } })
        EXPECT_EQ(read_pnl_series(parsed(json)).interval, interval) << json;
}

TEST(MergePnlPoints, ReplacesEqualTimesAndInsertsInOrder)
{
    PnlSeries series { { { 10, 1 }, { 20, 2 } }, PnlInterval::OneHour };
    // The incoming points need not be sorted. Time 20 changes its value from 2 to 5, 5 goes in
    // before 10, and of the two points at 15 the later one wins with 4.
    merge_pnl_points(series, { { 20, 5 }, { 5, 0 }, { 15, 3 }, { 15, 4 }, { 30, 6 } });
    EXPECT_EQ(series.points, (Points { { 5, 0 }, { 10, 1 }, { 15, 4 }, { 20, 5 }, { 30, 6 } }));
}

TEST(PnlSessionDate, IsTheNewYorkDateOfWeekdaysFromFourToEight)
{
    auto const wednesday
        = std::chrono::year_month_day { std::chrono::year { 2025 }, std::chrono::March, std::chrono::day { 5 } };
    struct Case {
        std::int64_t time;
        bool in_session;
    };
    // The session includes the whole minute of 20:00, so 59 seconds past is inside and 60 is
    // outside. Saturday noon fails by its weekday, and the largest time must give no date instead
    // of overflowing.
    for (auto [time, in_session] : std::array<Case, 7> { {
             { wed_0359, false },
             { wed_0400, true },
             { wed_2000, true },
             { wed_2000 + 59, true },
             { wed_2000 + minute, false },
             { sat_1200, false },
             { std::numeric_limits<std::int64_t>::max(), false },
         } }) {
        auto const date = pnl_session_date(time);
        EXPECT_EQ(date.has_value(), in_session) << time;
        // The presence check has already reported any mismatch; this condition keeps an absent
        // date from being dereferenced.
        if (date && in_session) {
            EXPECT_EQ(*date, wednesday) << time;
        }
    }
}

TEST(DailyPnlPointDue, FromFourHoursAfterAWeekdayPoint)
{
    struct Case {
        std::int64_t point;
        std::int64_t now;
        bool due;
    };
    auto const min = std::numeric_limits<std::int64_t>::min();
    auto const max = std::numeric_limits<std::int64_t>::max();
    // The wait is 14400 seconds, so a 16:00 point is due at 20:00 and not a second earlier. A
    // Saturday point is not due even ten days later. In the last row now minus point does not fit
    // 64 bits, and the answer must still be false.
    for (auto [point, now, due] : std::array<Case, 6> { {
             { wed_1600, wed_1600 + 14399, false },
             { wed_1600, wed_1600 + 14400, true },
             { sat_1200, sat_1200 + 10 * day, false },
             { wed_1600, wed_1600 - 1, false },
             { wed_1600, max, true },
             { min, max, false },
         } })
        EXPECT_EQ(daily_pnl_point_due(point, now), due) << point << " at " << now;
}

TEST(PnlChartSeries, SelectsSessionPointsUpToNow)
{
    // The last point falls on a Tuesday afternoon in New York, within session hours, so only its
    // being later than now keeps it out. The first is a minute early and the third is on a
    // Saturday.
    Points const points { { wed_0359, 1 }, { wed_0400, 1 }, { wed_2000, 2 }, { sat_1200, 3 },
        { sat_1200 + 3 * day, 4 } };
    auto const chart = pnl_chart_series(points, PnlInterval::FifteenMinutes, std::nullopt, sat_1200 + 2 * day);
    EXPECT_EQ(chart.points, (Points { { wed_0400, 1 }, { wed_2000, 2 } }));
    EXPECT_EQ(chart.start, wed_0400);
    EXPECT_EQ(chart.end, wed_2000);
    // With no window given, the axis runs from the first kept point to the last and fits the data.
    EXPECT_TRUE(chart.fit_to_data);
}

TEST(PnlChartSeries, StartsAtTheFirstNonzeroValue)
{
    double const nan = std::nan("");
    Points const points { { wed_0930, 0 }, { wed_0930 + 15 * minute, 0 }, { wed_0930 + 30 * minute, 5 },
        { wed_0930 + 45 * minute, 0 } };
    auto const chart = pnl_chart_series(points, PnlInterval::FifteenMinutes, std::nullopt, thu_1000);
    // Only the zeros before the first nonzero value are dropped; the zero after the 5 stays.
    EXPECT_EQ(chart.points, (Points { { wed_0930 + 30 * minute, 5 }, { wed_0930 + 45 * minute, 0 } }));

    auto const with_nan
        = pnl_chart_series({ { wed_0930, 0 }, { wed_1600, nan } }, PnlInterval::OneHour, std::nullopt, thu_1000);
    // NaN counts as nonzero, so the series starts there. The size and time are checked separately
    // because NaN never equals itself and comparing whole points would fail.
    ASSERT_EQ(with_nan.points.size(), 1u);
    EXPECT_EQ(with_nan.points[0].time, wed_1600);
}

TEST(PnlChartSeries, OneDayWindowSpansTheLastSessionDay)
{
    Points const points { { tue_1600, 1 }, { wed_0930, 2 }, { wed_1600, 3 } };
    // Tuesday 16:00 lies exactly one day before the last point, so a plain distance test would
    // keep it. It is dropped because a window of one day means the session date of the last point.
    auto const chart = pnl_chart_series(points, PnlInterval::FifteenMinutes, day, thu_1000);
    EXPECT_EQ(chart.points, (Points { { wed_0930, 2 }, { wed_1600, 3 } }));
    // The axis covers 24 hours from 04:00 of that date, whatever times the points have, which is
    // why it does not fit the data.
    EXPECT_EQ(chart.start, wed_0000 + 4 * 3600);
    EXPECT_EQ(chart.end, wed_0000 + 4 * 3600 + day);
    EXPECT_FALSE(chart.fit_to_data);
}

TEST(PnlChartSeries, LongerWindowKeepsThePointsWithinItOfTheLast)
{
    Points const points { { wed_1600 - 8 * day, 1 }, { wed_1600 - 7 * day, 2 }, { wed_0930, 3 }, { wed_1600, 4 } };
    // The window is measured back from the last point, not from now, and includes its edge:
    // exactly seven days back stays, eight days back goes.
    auto const week = pnl_chart_series(points, PnlInterval::FifteenMinutes, 7 * day, thu_1000);
    EXPECT_EQ(week.points, (Points { { wed_1600 - 7 * day, 2 }, { wed_0930, 3 }, { wed_1600, 4 } }));
    EXPECT_EQ(week.start, wed_1600 - 7 * day);
    EXPECT_EQ(week.end, wed_1600);
    EXPECT_TRUE(week.fit_to_data);

    EXPECT_EQ(pnl_chart_series(points, PnlInterval::FifteenMinutes, std::nullopt, thu_1000).points, points);
}

TEST(PnlChartSeries, DailySeriesUsesDuePointsAndIsNeverOneSessionDay)
{
    Points const points { { tue_1600, 1 }, { wed_1600, 2 }, { sat_1200, 3 } };
    // The Saturday point is long past four hours old and is left out for its weekday. Tuesday
    // stays although the window is one day, since a daily series goes by distance and its edge,
    // exactly 86400 seconds back, is included.
    auto const chart = pnl_chart_series(points, PnlInterval::OneDay, day, wed_1600 + 14400 + 10 * day);
    EXPECT_EQ(chart.points, (Points { { tue_1600, 1 }, { wed_1600, 2 } }));
    EXPECT_TRUE(chart.fit_to_data);

    // Now is one second short of four hours after Wednesday's point, so only Tuesday's is due.
    auto const early = pnl_chart_series(points, PnlInterval::OneDay, std::nullopt, wed_1600 + 14399);
    EXPECT_EQ(early.points, (Points { { tue_1600, 1 } }));
}

TEST(PnlChartSeries, IsEmptyWhenNothingIsSelected)
{
    // The zero goes as a leading zero and the Saturday point as outside any session. An empty
    // chart has zero bounds and does not fit the data, even though no window was given.
    auto const chart
        = pnl_chart_series({ { wed_0930, 0 }, { sat_1200, 5 } }, PnlInterval::OneHour, std::nullopt, thu_1000);
    EXPECT_TRUE(chart.points.empty());
    EXPECT_EQ(chart.start, 0);
    EXPECT_EQ(chart.end, 0);
    EXPECT_FALSE(chart.fit_to_data);
    // The point itself is due by Thursday, so the negative window alone empties the chart: even
    // the last point, at distance 0 from itself, lies outside it.
    EXPECT_TRUE(pnl_chart_series({ { tue_1600, 1 } }, PnlInterval::OneDay, -1, thu_1000).points.empty());
}
