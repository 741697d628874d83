// The chart's live bar and the custom-interval fold, in New York local time.
#include <kovex/features/widget_helpers/chart_bar_resample.h>
#include <kovex/features/widget_helpers/live_chart_bars.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kovex::features::chart_bars {
namespace {

// Sets the process time zone for each test, since the code under test turns timestamps into local
// dates through it, and puts the earlier setting back afterwards.
class NewYork : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied because setenv may invalidate the pointer that getenv returned. An
        // empty m_old records that TZ wasn't set, so TearDown removes it instead of setting it to
        // an empty value.
        if (char const* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", "America/New_York", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // 2024-03-04 (EST, UTC-5) at a local hour and minute.
    static std::int64_t at(int hour, int minute, int day = 4)
    {
        std::int64_t const midnight_utc = 1'709'510'400'000; // 2024-03-04T00:00:00Z
        // Five hours are added to go from New York to UTC: 10:00 becomes 15:00 UTC, or 900 minutes
        // past midnight. The fixed offset holds up to 9 March, as daylight saving time starts on
        // the 10th.
        return midnight_utc + (day - 4) * 86'400'000LL + ((hour + 5) * 60 + minute) * 60'000LL;
    }

private:
    std::optional<std::string> m_old;
};

// A flat bar, with open, high, low and close all at the one price. A nullopt volume stands for a
// bar that came without one.
chart::Bar bar_at(std::int64_t time, double price = 10, std::optional<double> volume = 100)
{
    return { volume, time, price, price, price, price };
}

TEST_F(NewYork, ATickPastTheBucketOpensTheNextBar)
{
    LiveBarState state;
    state.interval = { 5, IntervalUnit::Minutes };
    state.live_bar = bar_at(at(10, 0));
    // 10:03 lies in the bucket from 10:00 to 10:05 and updates its bar; 10:07 belongs to the next
    // bucket, whose bar is stamped 10:05 and not with the tick's time. The calls share state, so
    // their order matters.
    auto const updated = fold_live_tick(state, { .price = 11, .size = 1, .time = at(10, 3) });
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->time, at(10, 0));
    auto const opened = fold_live_tick(state, { .price = 12, .size = 1, .time = at(10, 7) });
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->time, at(10, 5));
    EXPECT_FALSE(state.backfill_gap);
}

TEST_F(NewYork, AHoleAfterTheHistoryIsNoted)
{
    LiveBarState state;
    state.interval = { 1, IntervalUnit::Minutes };
    state.live_bar = bar_at(at(10, 0));
    // History ends with the 10:00 bar and the next tick opens 10:05, so the bars from 10:01 to
    // 10:04 are missing. The gap is noted as the pair of history end and new bar start.
    state.history_end = at(10, 0);
    auto const opened = fold_live_tick(state, { .price = 11, .size = 1, .time = at(10, 5) });
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->time, at(10, 5));
    ASSERT_TRUE(state.backfill_gap);
    EXPECT_EQ(*state.backfill_gap, (std::pair { at(10, 0), at(10, 5) }));

    // The copy brings along the gap just noted, so it is cleared and the bar set back before
    // trying 10:01, which follows 10:00 directly and leaves no hole.
    LiveBarState next_minute = state;
    next_minute.backfill_gap.reset();
    next_minute.live_bar = bar_at(at(10, 0));
    fold_live_tick(next_minute, { .price = 11, .size = 1, .time = at(10, 1) });
    EXPECT_FALSE(next_minute.backfill_gap);
}

TEST_F(NewYork, TicksWaitForTheFirstBarAndReplayIntoIt)
{
    LiveBarState state;
    state.interval = { 5, IntervalUnit::Minutes };
    // With no live bar there is nothing to fold into, so ticks are queued and nothing is returned.
    // The queue stops growing at pending_tick_limit, however long the first bar takes.
    for (int i = 0; i < 5000; ++i)
        EXPECT_FALSE(fold_live_tick(state, { .price = 1, .size = 1, .time = at(10, 0) }));
    EXPECT_EQ(state.pending_ticks.size(), pending_tick_limit);
    state.pending_ticks
        = { { .price = 11, .size = 100, .time = at(10, 2) }, { .price = 12, .size = 50, .time = at(10, 6) } };
    // The 10:02 tick moves this bar's close to 11, but its size of 100 isn't counted: the absent
    // volume becomes 0. The 10:06 tick opens the 10:05 bar, which does take its size of 50.
    state.live_bar = bar_at(at(10, 0), 10, std::nullopt);
    auto const bars = replay_pending_ticks(state);
    ASSERT_EQ(bars.size(), 2U);
    EXPECT_EQ(bars[0].close, 11);
    EXPECT_EQ(bars[0].volume, 0);
    EXPECT_EQ(bars[1].time, at(10, 5));
    EXPECT_EQ(bars[1].volume, 50);
    EXPECT_TRUE(state.pending_ticks.empty());
}

TEST_F(NewYork, DayAndLongerBarsStampedAtUtcMidnightTakeTheTicksOfTheirNewYorkDates)
{
    std::int64_t const hour = 3'600'000;
    std::int64_t const new_year = 1'798'761'600'000; // Friday 2027-01-01 00:00 UTC
    // A week is counted from its anchor's weekday, here Thursday to Wednesday. Six days and 28
    // hours on is Wednesday 23:00 in New York, still the same week; seven days and 6 hours on is
    // Thursday 01:00, the next one.
    std::int64_t const thursday = new_year - day_ms; // 2026-12-31
    std::int64_t const february = new_year + 31 * day_ms;
    std::int64_t const new_york_midnight = new_year + 5 * hour;
    struct Case {
        ChartInterval interval;
        std::int64_t anchor;
        std::int64_t tick;
        std::int64_t expected;
    };
    // UTC midnight on 1 January is 19:00 on 31 December in New York, so reading the anchor as
    // local time would put the bar a day early. The anchor's date is therefore taken in UTC and
    // the tick's date in New York.
    for (auto const& c :
        std::array<Case, 9> { {
            { { 1, IntervalUnit::Days }, new_year, new_year + 8 * hour, new_year }, // 03:00 New York
            { { 1, IntervalUnit::Days }, new_year, new_year + 28 * hour, new_year }, // 23:00
            { { 1, IntervalUnit::Days }, new_year, new_year + 29 * hour, new_year + day_ms }, // 00:00 Saturday
            { { 1, IntervalUnit::Weeks }, thursday, thursday + 6 * day_ms + 28 * hour, thursday },
            { { 1, IntervalUnit::Weeks }, thursday, thursday + 7 * day_ms + 6 * hour, thursday + 7 * day_ms },
            { { 1, IntervalUnit::Months }, new_year, february + 3 * hour, new_year }, // 31 January 22:00
            { { 1, IntervalUnit::Months }, new_year, february + 15 * hour, february },
            // A bar stamped at New York midnight keeps its wall time.
            { { 1, IntervalUnit::Days }, new_york_midnight, new_york_midnight + 20 * hour, new_york_midnight },
            { { 1, IntervalUnit::Days }, new_york_midnight, new_york_midnight + 25 * hour, new_york_midnight + day_ms },
        } })
        EXPECT_EQ(calendar_period_start(c.interval, c.anchor, c.tick, false), c.expected)
            << static_cast<int>(c.interval.unit) << " from " << c.anchor << " at " << c.tick;
}

TEST_F(NewYork, AnUnchangedTickChangesNothing)
{
    LiveBarState state;
    state.live_bar = bar_at(at(10, 0));
    // The same price with no size leaves the bar as it was, so nothing is returned and the caller
    // has nothing to redraw. Size alone is a change: 100 + 10 = 110. A NaN price is refused even
    // with a size.
    EXPECT_FALSE(fold_live_tick(state, { .price = 10, .size = 0, .time = at(10, 0) }));
    auto const raised = fold_live_tick(state, { .price = 10, .size = 10, .time = at(10, 0) });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->volume, 110);
    EXPECT_FALSE(fold_live_tick(state, { .price = std::nan(""), .size = 10, .time = at(10, 0) }));
}

TEST_F(NewYork, CustomIntervalsFoldFromACoarserBase)
{
    // The base must divide the interval evenly: 120 is 2 x 60 and 45 is 3 x 15, while 7 is left
    // with single minutes.
    EXPECT_EQ(resample_base_minutes(120), 60U);
    EXPECT_EQ(resample_base_minutes(45), 15U);
    EXPECT_EQ(resample_base_minutes(7), 1U);
    std::vector<chart::Bar> const hourly { bar_at(at(10, 0), 1), bar_at(at(11, 0), 2), bar_at(at(12, 0), 3) };
    // The bars of 10:00 and 11:00 share a bucket, giving the later close of 2 and a volume of 100
    // + 100 = 200. The 12:00 bar stands alone in the next.
    auto const folded = resample_chart_bars(hourly, 120, false);
    ASSERT_EQ(folded.size(), 2U);
    EXPECT_EQ(folded[0].close, 2);
    EXPECT_EQ(folded[0].volume, 200);
    EXPECT_EQ(folded[1].time, at(12, 0));
    // All three bars come back unfolded, here because of the interval of 240 and on the next line
    // because of the last argument.
    EXPECT_EQ(resample_chart_bars(hourly, 240, false).size(), 3U);
    EXPECT_EQ(resample_chart_bars(hourly, 120, true).size(), 3U);
    // A first partial day is dropped when a later day follows.
    std::vector<chart::Bar> const two_days { bar_at(at(10, 15), 1), bar_at(at(10, 30), 1), bar_at(at(9, 30, 5), 2) };
    // The first day begins at 10:15, partway through, so its two bars go and only the 9:30 bar
    // remains. The hourly bars above also begin late but are kept, having no later day after them.
    auto const trimmed = resample_chart_bars(two_days, 45, false);
    ASSERT_EQ(trimmed.size(), 1U);
    EXPECT_EQ(trimmed[0].time, at(9, 30, 5));
}

} // namespace
} // namespace kovex::features::chart_bars
