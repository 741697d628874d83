// The default session, the session of a bar and the shaded runs of an intraday chart.
#include <kovex/chart/session.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kovex::chart {
namespace {

constexpr std::int64_t minute = 60'000;
constexpr std::int64_t day = 86'400'000;
// 2024-06-04 00:00 New York (daylight time, UTC-4).
constexpr std::int64_t new_york_midnight = 1'717'473'600'000;

std::int64_t at(int hour, int minute_of_hour)
{
    return new_york_midnight + (hour * 60 + minute_of_hour) * minute;
}

TEST(DefaultSession, IsUnitedStatesEquityHours)
{
    auto const session = default_session();
    EXPECT_EQ(session.regular_open, 570);
    EXPECT_EQ(session.regular_close, 960);
    EXPECT_EQ(session.extended_open, 240);
    EXPECT_EQ(session.extended_close, 1200);
    EXPECT_EQ(session.pre_market_color, (Rgba { 1, 152 / 255.0f, 0, 0.08f }));
    EXPECT_EQ(session.after_hours_color, (Rgba { 41 / 255.0f, 98 / 255.0f, 1, 0.08f }));
    EXPECT_EQ(session.zone, resolve_time_zone("America/New_York"));
    EXPECT_NE(session.zone, no_zone);
}

TEST(BarSession, FollowsTheLocalMinute)
{
    auto const session = default_session();
    struct Case {
        std::int64_t time;
        BarSession expected;
    };
    for (auto const& [time, expected] : std::array<Case, 11> { {
             { at(3, 59), BarSession::Outside },
             { at(4, 0), BarSession::PreMarket },
             { at(9, 25), BarSession::PreMarket },
             { at(9, 30), BarSession::Regular },
             { at(15, 55), BarSession::Regular },
             { at(16, 0), BarSession::AfterHours },
             { at(19, 55), BarSession::AfterHours },
             { at(20, 0), BarSession::Outside },
             { at(23, 59), BarSession::Outside },
             // Winter: 2024-01-16 09:30 New York is 14:30 UTC.
             { 1'705'415'400'000, BarSession::Regular },
             // 1969-12-31 10:00 New York: before 1970 the local day still starts at local midnight.
             { -9 * 3'600'000, BarSession::Regular },
         } })
        EXPECT_EQ(bar_session(session, time), expected) << time;

    auto utc_session = session;
    utc_session.zone = no_zone;
    EXPECT_EQ(bar_session(utc_session, at(13, 0)), BarSession::AfterHours); // 17:00 UTC
}

TEST(BarEndTime, DailyBarsEndAtTheRegularCloseOfTheirLastDate)
{
    auto const session = default_session();
    // 2024-06-04 00:00 UTC: the daily bar of Tuesday 4 June.
    constexpr std::int64_t june_4 = 1'717'459'200'000;
    // 2024-01-02 00:00 UTC: the daily bar of 2 January, in standard time.
    constexpr std::int64_t january_2 = 1'704'153'600'000;
    struct Case {
        std::int64_t interval;
        std::int64_t open;
        std::optional<ChartSession> session;
        std::int64_t expected;
    };
    for (auto const& [interval, open, with, expected] : std::array<Case, 6> { {
             { day, june_4 + 15 * 60 * minute, session, at(16, 0) }, // stamped later on its date
             { day, june_4, session, at(16, 0) }, // 20:00 UTC
             { day, january_2, session, january_2 + 21 * 60 * minute }, // 16:00 EST
             { 7 * day, june_4, session, at(16, 0) + 6 * day }, // the week's last date
             { minute, at(9, 30), session, at(9, 31) },
             { day, june_4, std::nullopt, june_4 + day },
         } })
        EXPECT_EQ(bar_end_time(interval, open, with), expected) << interval << " " << open;
}

TimeScale scale_over(std::vector<std::int64_t> const& times, double plot_width, double spacing, double offset)
{
    return { .bar_times = times,
        .plot_width = plot_width,
        .bar_spacing = spacing,
        .right_offset = offset,
        .bar_interval = times.size() > 1 ? times[1] - times[0] : 0 };
}

TEST(SessionShades, GiveOneRunPerExtendedStretch)
{
    auto const session = default_session();
    // Two days of 5-minute bars from 04:00 to 19:55: 192 bars a day.
    std::vector<std::int64_t> times;
    for (int d = 0; d < 2; ++d)
        for (int i = 0; i < 192; ++i)
            times.push_back(at(4, 0) + d * day + i * 5 * minute);
    // All 384 bars in view: 2 px per bar, the last bar 0 slots from the right edge.
    auto const scale = scale_over(times, 768, 2, 0.5);
    auto const shades = session_shades(scale, 300, session);
    ASSERT_EQ(shades.size(), 4u);
    // Bar i spans x 2i to 2i + 2. Pre-market bars 0…65 (04:00–09:25), after-hours 144…191.
    EXPECT_EQ(shades[0], (SessionShade { 0, 132, session.pre_market_color }));
    EXPECT_EQ(shades[1], (SessionShade { 288, 384, session.after_hours_color }));
    EXPECT_EQ(shades[2], (SessionShade { 384, 516, session.pre_market_color }));
    EXPECT_EQ(shades[3], (SessionShade { 672, 768, session.after_hours_color }));
}

TEST(SessionShades, ClipAtThePlotAndSkipUnshadedCharts)
{
    auto const session = default_session();
    std::vector<std::int64_t> times;
    for (int i = 0; i < 40; ++i)
        times.push_back(at(8, 0) + i * 5 * minute);
    // 10 px per bar, bars 10.3 to 30.3 in view: the plot's left edge falls inside the pre-market
    // run of bars 0 to 17 (08:00 to 09:25).
    auto const scale = scale_over(times, 200, 10, -8.7);
    auto const shades = session_shades(scale, 100, session);
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_EQ(shades[0], (SessionShade { 0, 72, session.pre_market_color }));

    std::vector<std::int64_t> daily;
    for (int i = 0; i < 10; ++i)
        daily.push_back(at(4, 0) + i * day);
    EXPECT_TRUE(session_shades(scale_over(daily, 200, 10, 0), 100, session).empty());
    EXPECT_TRUE(session_shades(scale, 0, session).empty());
    EXPECT_TRUE(session_shades(scale_over(times, 0, 10, 0), 100, session).empty());
    EXPECT_TRUE(session_shades(scale_over(times, 200, 0, 0), 100, session).empty());
    // Scrolled far into the future: no bar in view.
    EXPECT_TRUE(session_shades(scale_over(times, 200, 10, -100), 100, session).empty());
}

} // namespace
} // namespace kovex::chart
