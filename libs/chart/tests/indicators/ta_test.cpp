// The indicator formulas: warm-ups, gaps, anchor periods, VWAP, oscillators and volume delta.
#include <kovex/chart/indicators/ta.h>

#include <kovex/chart/date_format.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace kovex::chart {
namespace {

// Checks the indicator formulas against values worked out by hand. A Series holds one optional per
// bar, and the formulas return a series as long as their input, with an absent value wherever
// warm-up or a gap leaves nothing to show. expect_series therefore compares presence as strictly
// as numbers. Later tests build on earlier rules: Bollinger bands on average and deviation, MACD
// on exponential averages, and cumulative delta on the volume delta of each bar. Where bars are
// needed, small helpers fill them with just the fields that matter.
constexpr std::int64_t minute = 60'000;
constexpr std::int64_t day = 86'400'000;
constexpr auto none = std::nullopt;

// The ASSERT checks return from this helper alone; the calling test goes on with its next series.
// Comparing sizes first keeps the indexing valid, and comparing presence before the value keeps an
// absent optional from being read. The text in what names the failing case.
void expect_series(Series const& actual, Series const& expected, std::string_view what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].has_value(), expected[i].has_value()) << what << " at " << i;
        if (actual[i]) {
            EXPECT_NEAR(*actual[i], *expected[i], 1e-9) << what << " at " << i;
        }
    }
}

// Builds a series without gaps; cases that need an absent value write out a Series with none
// instead.
Series values(std::initializer_list<double> list)
{
    return Series(list.begin(), list.end());
}

// The order here is high, low, close, and the open is set to the close.
Bar priced(double high, double low, double close, std::optional<double> volume, std::int64_t time = 0)
{
    return Bar { volume, time, close, high, low, close };
}

std::int64_t utc_ms(std::int64_t year, std::int32_t month, std::int32_t day_of_month, std::int64_t hour = 0)
{
    return days_from_civil(year, month, day_of_month) * day + hour * 3'600'000;
}

// A gap empties the window, and a full length of values is needed again: in the gap series the
// value after 3 is absent, and the next average appears at 6 as (4 + 5 + 6) / 3 = 5. The
// exponential average starts from the plain average 2 and then moves by 2 / (3 + 1), so 4 gives 3.
// rma moves by 1 / 3 instead. wma weighs the newest value most: (1·1 + 2·2 + 3·3) / 6. The
// deviation divides by the full count: squares summing to 32 over 8 values give 2.
TEST(MovingAverages, WarmUpAndRestartAfterGaps)
{
    Series const gap { 1.0, 2.0, 3.0, none, 4.0, 5.0, 6.0 };
    struct Case {
        std::string_view name;
        Series actual;
        Series expected;
    };
    for (auto const& [name, actual, expected] : std::array<Case, 10> { {
             { "ema 1..4", ema(values({ 1, 2, 3, 4 }), 3), { none, none, 2.0, 3.0 } },
             { "ema gap", ema(gap, 3), { none, none, 2.0, none, none, none, 5.0 } },
             { "rma", rma(values({ 1, 2, 3, 6 }), 3), { none, none, 2.0, 2.0 * 2 / 3 + 6.0 / 3 } },
             { "sma", sma(values({ 1, 2, 3, 4, 5 }), 3), { none, none, 2.0, 3.0, 4.0 } },
             { "sma gap", sma(gap, 3), { none, none, 2.0, none, none, none, 5.0 } },
             { "sma 1", sma(values({ 4, 7 }), 1), { 4.0, 7.0 } },
             { "wma", wma(values({ 1, 2, 3, 4 }), 3), { none, none, 14.0 / 6, 20.0 / 6 } },
             { "wma gap", wma(gap, 2), { none, 5.0 / 3, 8.0 / 3, none, none, 14.0 / 3, 17.0 / 3 } },
             { "stdev", rolling_stdev(values({ 2, 4, 4, 4, 5, 5, 7, 9 }), 8),
                 { none, none, none, none, none, none, none, 2.0 } },
             { "stdev flat", rolling_stdev(values({ 3, 3 }), 2), { none, 0.0 } },
         } })
        expect_series(actual, expected, name);
}

TEST(MovingAverages, SmaResumsToShakeOffRoundingDrift)
{
    // 1e16 swallows the small values in the running sum; the exact re-summation when the run
    // reaches a multiple of the length brings the average back.
    Series const spike = values({ 1e16, 1, 1, 1, 1, 1, 1, 1 });
    Series const averages = sma(spike, 3);
    // The check starts at index 5, the sixth value and so the second multiple of 3. Indexes 3 and
    // 4 already have windows of ones, but their running sum can still carry the error.
    for (std::size_t i = 5; i < spike.size(); ++i)
        EXPECT_EQ(averages[i], 1.0) << i;
}

// A length of zero must neither divide by zero nor shorten the result: the series keeps its size
// and each value is absent. For macd just the fast length is zero, and that is enough to empty the
// line and its histogram.
TEST(Indicators, LengthZeroGivesNothing)
{
    Series const source = values({ 1, 2, 3, 4, 5 });
    Series const missing(source.size());
    auto const bands = bollinger(source, 0, 2);
    auto const lines = macd(source, 0, 3, 2);
    auto const stoch = stochastic(source, source, source, 0, 1, 1);
    for (auto const& [name, actual] : std::array<std::pair<std::string_view, Series>, 13> { {
             { "sma", sma(source, 0) },
             { "ema", ema(source, 0) },
             { "rma", rma(source, 0) },
             { "wma", wma(source, 0) },
             { "stdev", rolling_stdev(source, 0) },
             { "bb basis", bands.basis },
             { "bb upper", bands.upper },
             { "rsi", rsi(source, 0) },
             { "macd", lines.macd },
             { "macd histogram", lines.histogram },
             { "max", rolling_max(source, 0) },
             { "min", rolling_min(source, 0) },
             { "stoch", stoch.k },
         } })
        expect_series(actual, missing, name);
}

TEST(Bollinger, BandsAroundTheBasis)
{
    // The mean is 5 and the deviation 2, so a factor of 2.5 puts the bands 5 above and below.
    auto const bands = bollinger(values({ 2, 4, 4, 4, 5, 5, 7, 9 }), 8, 2.5);
    expect_series(bands.basis, { none, none, none, none, none, none, none, 5.0 }, "basis");
    expect_series(bands.upper, { none, none, none, none, none, none, none, 10.0 }, "upper");
    expect_series(bands.lower, { none, none, none, none, none, none, none, 0.0 }, "lower");
}

// The spacing of the bars decides the period: intraday bars restart by day, daily bars by month
// and weekly bars by year. Keys are the day number, year × 12 + month counted from zero, and the
// year. The zone decides which day a time belongs to, so the same five times give two keys in New
// York and one in UTC.
TEST(AnchorKeys, CutByLocalDayMonthOrYear)
{
    ZoneId const new_york = resolve_time_zone("America/New_York");
    ZoneId const tokyo = resolve_time_zone("Asia/Tokyo");
    auto const bars_at = [](std::vector<std::int64_t> const& times) {
        std::vector<Bar> bars;
        for (auto time : times)
            bars.push_back(priced(1, 1, 1, 1, time));
        return bars;
    };
    // 2024-06-03 23:50 New York is 2024-06-04 03:50 UTC; local midnight is 04:00 UTC.
    std::int64_t const before_midnight = utc_ms(2024, 6, 4, 3) + 50 * minute;
    std::vector<std::int64_t> five_minutes;
    for (int i = 0; i < 5; ++i)
        five_minutes.push_back(before_midnight + i * 5 * minute);
    std::int64_t const june_3 = days_from_civil(2024, 6, 3);
    // January counts as month 0, so this is the key of January and adding 1 gives February.
    std::int64_t const jan_2024 = 2024 * 12;

    struct Case {
        std::string_view name;
        std::vector<std::int64_t> times;
        ZoneId zone;
        std::vector<std::int64_t> keys;
    };
    for (auto const& [name, times, zone, keys] :
        std::array<Case, 7> { {
            { "5 minutes, New York", five_minutes, new_york, { june_3, june_3, june_3 + 1, june_3 + 1, june_3 + 1 } },
            { "5 minutes, UTC", five_minutes, no_zone, { june_3 + 1, june_3 + 1, june_3 + 1, june_3 + 1, june_3 + 1 } },
            { "daily, UTC",
                { utc_ms(2024, 1, 30), utc_ms(2024, 1, 31), utc_ms(2024, 2, 1), utc_ms(2024, 2, 2),
                    utc_ms(2024, 2, 5) },
                no_zone, { jan_2024, jan_2024, jan_2024 + 1, jan_2024 + 1, jan_2024 + 1 } },
            // 20:00 UTC on Jan 31 is already Feb 1 in Tokyo.
            { "daily, Tokyo", { utc_ms(2024, 1, 29, 20), utc_ms(2024, 1, 30, 20), utc_ms(2024, 1, 31, 20) }, tokyo,
                { jan_2024, jan_2024, jan_2024 + 1 } },
            { "weekly", { utc_ms(2023, 12, 18), utc_ms(2023, 12, 25), utc_ms(2024, 1, 1), utc_ms(2024, 1, 8) }, no_zone,
                { 2023, 2023, 2024, 2024 } },
            // Bars days apart, but two on one day: still by day.
            { "irregular", { utc_ms(2024, 3, 1, 1), utc_ms(2024, 3, 1, 2), utc_ms(2024, 3, 6), utc_ms(2024, 3, 11) },
                no_zone,
                { days_from_civil(2024, 3, 1), days_from_civil(2024, 3, 1), days_from_civil(2024, 3, 6),
                    days_from_civil(2024, 3, 11) } },
            { "empty", {}, new_york, {} },
        } })
        EXPECT_EQ(anchor_keys(bars_at(times), zone), keys) << name;

    // A single bar has no gaps and anchors by month.
    EXPECT_EQ(anchor_keys(bars_at({ utc_ms(1969, 12, 31) }), no_zone), std::vector<std::int64_t> { 1969 * 12 + 11 });
}

// The first element is not flagged although a period begins there, because nothing precedes it to
// differ from. A return to an earlier key counts as a change.
TEST(PeriodStarts, FlagChangedKeys)
{
    std::vector<std::int64_t> const keys { 4, 4, 5, 5, 4 };
    EXPECT_EQ(period_starts(keys), (std::vector<bool> { false, false, true, false, true }));
    EXPECT_TRUE(period_starts({}).empty());
}

// Sums restart whenever the key changes. A bar without volume or with a NaN price adds nothing and
// repeats the running value, but before the first volume of a period there is nothing to repeat
// and the value stays absent.
TEST(Vwap, AccumulatesPerPeriodAndRepeatsOnBarsWithoutVolume)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Bar> const bars {
        priced(7, 7, 7, std::nullopt), // nothing yet
        priced(10, 10, 10, 1), priced(20, 20, 20, 3), priced(30, 30, 30, std::nullopt), // repeats the running value
        priced(nan, 30, 30, 5), // no price: repeats too
        priced(6, 4, 5, 2), // new period
        priced(9, 9, 9, 0), // new period, no volume yet
    };
    std::vector<std::int64_t> const keys { 0, 0, 0, 0, 0, 1, 2 };
    auto const lines = vwap(bars, keys);
    // The mean is (10·1 + 20·3) / 4 = 17.5. The deviation is the root of the weighted mean square
    // 325 minus 306.25, about 4.33.
    double const deviation = std::sqrt((100.0 + 1200.0) / 4 - 17.5 * 17.5);
    expect_series(lines.vwap, { none, 10.0, 17.5, 17.5, 17.5, 5.0, none }, "vwap");
    expect_series(lines.deviation, { none, 0.0, deviation, deviation, deviation, 0.0, none }, "deviation");
}

TEST(Rsi, FollowsGainsAndLosses)
{
    Series rising;
    Series flat;
    for (int i = 0; i < 20; ++i) {
        rising.emplace_back(i);
        flat.emplace_back(5.0);
    }
    Series const rising_rsi = rsi(rising, 14);
    Series const flat_rsi = rsi(flat, 14);
    // Fourteen changes need fifteen values, so index 14 is the first with a result.
    EXPECT_FALSE(rising_rsi[13]);
    for (std::size_t i = 14; i < rising.size(); ++i) {
        EXPECT_EQ(rising_rsi[i], 100.0) << i;
        // Without gains or losses the ratio would be 0 / 0; the result is the neutral 50. With
        // gains alone it is 100.
        EXPECT_EQ(flat_rsi[i], 50.0) << i;
    }
    // With length 2 over 1, 3, 2: gains 2, 0 and losses 0, 1 average to 1 and 0.5.
    expect_series(rsi(values({ 1, 3, 2 }), 2), { none, none, 100 - 100 / (1 / 0.5 + 1) }, "mixed");
    // The value after the gap has no predecessor and so no change. The next change is 2 to 1, a
    // pure loss, which gives 0.
    expect_series(rsi(Series { 1.0, none, 2.0, 1.0 }, 1), { none, none, none, 0.0 }, "gap");
}

// An average of length 1 is the value itself, and one of length 3 trails this steady rise by 1, so
// the line is 1 from index 2 on. The signal of length 2 counts from there and not from the start
// of the series, which puts its first value at index 3. The histogram is line minus signal.
TEST(Macd, SignalWarmsUpFromTheFirstMacdValue)
{
    auto const lines = macd(values({ 1, 2, 3, 4, 5, 6 }), 1, 3, 2);
    expect_series(lines.macd, { none, none, 1.0, 1.0, 1.0, 1.0 }, "macd");
    expect_series(lines.signal, { none, none, none, 1.0, 1.0, 1.0 }, "signal");
    expect_series(lines.histogram, { none, none, none, 0.0, 0.0, 0.0 }, "histogram");
}

// Index 1 spans just 4..5, but the previous close of 2 stretches it to 5 − 2 = 3. Index 2 reaches
// from low 2 up to the close 4.5. Without a previous close, at index 0 and after the gap, high
// minus low is used. A missing high leaves no value.
TEST(TrueRange, ReachesToThePreviousClose)
{
    Series const high { 3.0, 5.0, 4.0, 6.0, none };
    Series const low { 1.0, 4.0, 2.0, 5.0, 1.0 };
    Series const close { 2.0, 4.5, none, 5.5, 1.0 };
    expect_series(true_range(high, low, close), { 2.0, 3.0, 2.5, 1.0, none }, "true range");
}

// The gap at index 3 also empties index 4, whose window of two still contains it.
TEST(RollingExtremes, NeedFullWindows)
{
    Series const source { 3.0, 1.0, 4.0, none, 5.0, 9.0, 2.0 };
    expect_series(rolling_max(source, 2), { none, 3.0, 4.0, none, none, 9.0, 9.0 }, "max");
    expect_series(rolling_min(source, 2), { none, 1.0, 1.0, none, none, 5.0, 2.0 }, "min");
}

TEST(Stochastic, PlacesTheCloseInTheRange)
{
    // At index 1 the range of two bars is 0..4 and the close 3 gives 75. At index 2 it is 1..4 and
    // the close 2 gives 100 / 3. The last argument averages those two into %D.
    auto const lines = stochastic(values({ 2, 4, 3 }), values({ 0, 1, 2 }), values({ 1, 3, 2 }), 2, 1, 2);
    expect_series(lines.k, { none, 75.0, 100.0 / 3 }, "%K");
    expect_series(lines.d, { none, none, (75.0 + 100.0 / 3) / 2 }, "%D");

    // A range of zero height would divide by zero; the close counts as being in the middle.
    auto const flat = stochastic(values({ 5, 5 }), values({ 5, 5 }), values({ 5, 5 }), 1, 1, 1);
    expect_series(flat.k, { 50.0, 50.0 }, "flat %K");
    // Smoothing over 2 delays the first %K by one bar and gives the same mean that %D had above.
    auto const smoothed = stochastic(values({ 2, 4, 3 }), values({ 0, 1, 2 }), values({ 1, 3, 2 }), 2, 2, 1);
    expect_series(smoothed.k, { none, none, (75.0 + 100.0 / 3) / 2 }, "smoothed %K");
}

// Printed volume counts as buy minus sell. Any rest is split by where the close lies in the range,
// limited to the range, so a close of 12 over a high of 10 still gives the full 100. In the partly
// covered case the rest of 100 closes in the middle and adds 0 to 600 − 300. The light colours
// mark bars with an estimated share, and a delta of zero takes the teal side.
TEST(VolumeDelta, MeasuresPrintsAndEstimatesTheRest)
{
    struct Case {
        std::string_view name;
        Bar bar;
        std::optional<std::pair<double, double>> prints; // buy, sell
        double delta;
        Rgba color;
    };
    for (auto const& [name, bar, prints, delta, color] : std::array<Case, 8> { {
             { "close at high", priced(10, 0, 10, 1000), none, 1000, study_light_teal },
             { "close at low", priced(10, 0, 0, 1000), none, -1000, study_light_red },
             { "close above high", priced(10, 0, 12, 100), none, 100, study_light_teal },
             { "covered", priced(10, 0, 0, 1000), std::pair(600.0, 400.0), 200, study_teal },
             { "sold", priced(10, 0, 10, 1000), std::pair(100.0, 900.0), -800, study_red },
             { "partly covered", priced(10, 0, 5, 1000), std::pair(600.0, 300.0), 300, study_light_teal },
             { "flat bar", priced(5, 5, 5, 10), none, 0, study_light_teal },
             { "no volume", priced(10, 0, 10, std::nullopt), none, 0, study_teal },
         } }) {
        std::vector<Bar> const bars { bar };
        // It is declared outside the if because flow keeps a pointer to it until volume_delta has
        // run.
        FlowBar footprint;
        std::vector<FlowBar const*> flow;
        if (prints) {
            footprint.buy_volume = prints->first;
            footprint.sell_volume = prints->second;
            flow.push_back(&footprint);
        }
        auto const result = volume_delta(bars, flow);
        ASSERT_EQ(result.delta.size(), 1u) << name;
        EXPECT_EQ(result.delta[0], delta) << name;
        EXPECT_EQ(result.colors[0], color) << name;
    }
}

TEST(CumulativeDelta, RunsAndRestartsAtFlags)
{
    std::vector<Bar> const bars {
        priced(10, 0, 10, 100), // +100, estimated
        priced(10, 0, 10, 100), // +50 measured, +50 estimated
        priced(10, 0, 0, 100), // −100 measured
        priced(10, 0, 10, 30), // +30, estimated
    };
    FlowBar half;
    half.buy_volume = 50;
    FlowBar sold;
    sold.sell_volume = 100;
    // The list is one shorter than the bars. The last bar is then treated like one with a null
    // entry, as having no prints.
    std::vector<FlowBar const*> const flow { nullptr, &half, &sold };
    Rgba const faded { 0, 0, 1, 0.45f };

    auto const running = cumulative_delta(bars, flow, {}, faded);
    expect_series(running.cvd, { 100.0, 200.0, 100.0, 130.0 }, "running");
    // The faded colour marks bars with any estimated part, including the half-measured second one;
    // a fully measured bar gets no colour of its own.
    EXPECT_EQ(running.colors, (std::vector<std::optional<Rgba>> { faded, faded, none, faded }));

    // The sum is cleared before the flagged bar is added, so index 2 shows that bar's own −100 and
    // the next one −70.
    auto const restarted = cumulative_delta(bars, flow, { false, false, true, false }, faded);
    expect_series(restarted.cvd, { 100.0, 200.0, -100.0, -70.0 }, "restarted");
}

} // namespace
} // namespace kovex::chart
