// Study outputs per kind, labels, value ranges of study panes and legend values.
#include <kovex/chart/studies.h>

#include <kovex/chart/date_format.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::chart {
namespace {

// Runs chart studies over small hand-made bars and checks the result: series, styles, levels,
// profiles, value ranges and legend entries. study builds a request and bar_at or closes the bars;
// compute_study and compute_study_outputs turn both into StudyOutput values, which names and
// level_values reduce to plain lists for comparison. The range and legend tests build outputs by
// hand with output_of and series_of, so that gaps, infinities and series of unequal length sit
// exactly where a case needs them. The tests share constants and helpers but no mutable state, so
// they can run in any order.
constexpr std::int64_t minute = 60'000;
// Stands for a missing value in expected tables; it converts both to an empty series value and to
// an empty bar colour.
constexpr auto none = std::nullopt;
// The colour given to each test study. An expected blue therefore means the series took the
// study's own colour, while teal or orange means a colour fixed by the kind.
constexpr Rgba blue = study_color(0x2962ff, 1.0f);

// The zone stays at its default here, so a test that depends on local midnight must set it.
// Parameters left out are 0, which a kind such as Vwap reads as no band.
ChartStudy study(StudyKind kind, double param1 = 0, double param2 = 0, double param3 = 0)
{
    ChartStudy s;
    s.key = "0:x";
    s.kind = kind;
    // For cvd the source byte is the reset flag: off unless a test sets it.
    s.source = kind == StudyKind::Cvd ? StudySource { 0 } : StudySource::Close;
    s.param1 = param1;
    s.param2 = param2;
    s.param3 = param3;
    s.color = blue;
    return s;
}

// Open equals close, and high and low lie 1 either side, so open, close, hl2 and hlc3 all equal
// the given price. Expected values can then be worked out from the closes alone. The close is also
// mid-range, which makes an estimated delta 0. Pass nullopt for a bar without volume.
Bar bar_at(std::int64_t time, double close, std::optional<double> volume = 100)
{
    return Bar { volume, time, close, close + 1, close - 1, close };
}

// The time advances before each use, so the first bar opens five minutes after the start value and
// times rise strictly.
std::vector<Bar> closes(std::vector<double> const& prices)
{
    std::vector<Bar> bars;
    std::int64_t time = 1'717'473'600'000;
    for (double price : prices)
        bars.push_back(bar_at(time += 5 * minute, price));
    return bars;
}

// Keeps the output's order, so a comparison checks the order of the series as well as their names.
std::vector<std::string> names(StudyOutput const& output)
{
    std::vector<std::string> out;
    for (auto const& series : output.series)
        out.push_back(series.name);
    return out;
}

std::vector<double> level_values(StudyOutput const& output)
{
    std::vector<double> out;
    for (auto const& level : output.levels)
        out.push_back(level.value);
    return out;
}

TEST(StudyLabel, WritesTheParameters)
{
    // Members are listed in the order the rows below initialise them.
    struct Case {
        ChartStudy study;
        std::string_view label;
    };
    // The array length has to follow the table: an extra row does not compile, but a length that
    // is too large appends default cases. Shares print as whole percentages, rounded: 0.685 is
    // 68.5 and reads 69%. Vwap has two band parameters here, yet its label shows neither.
    for (auto const& [s, label] : std::array<Case, 16> { {
             { study(StudyKind::Sma, 20), "SMA 20" }, { study(StudyKind::Ema, 9), "EMA 9" },
             { study(StudyKind::Wma, 5), "WMA 5" }, { study(StudyKind::Bb, 20, 2), "BB 20 2" },
             { study(StudyKind::Bb, 20, 2.5), "BB 20 2.5" }, { study(StudyKind::Vwap, 1, 2), "VWAP" },
             { study(StudyKind::Rsi, 14), "RSI 14" }, { study(StudyKind::Macd, 12, 26, 9), "MACD 12 26 9" },
             { study(StudyKind::Atr, 14), "ATR 14" }, { study(StudyKind::Stoch, 14, 1, 3), "Stoch 14 1 3" },
             { study(StudyKind::Svp, 24, 0.7), "SVP 24 70%" }, { study(StudyKind::Vpvr, 30, 0.685), "VPVR 30 69%" },
             { study(StudyKind::Delta), "Delta" }, { study(StudyKind::Cvd), "CVD" },
             { study(StudyKind::Sma, 0), "SMA 0" },
             { study(StudyKind::Rsi, -3.7), "RSI 0" }, // a count below 0 reads as 0
         } })
        EXPECT_EQ(study_label(s), label) << label;
}

TEST(ComputeStudy, AssemblesEachKind)
{
    struct Case {
        ChartStudy study;
        std::vector<std::string> series;
        std::vector<double> levels;
        bool overlay;
        bool fixed_range;
    };
    // Periods are shorter than the six bars, so the averages have room to start. The last row
    // casts a number that names no kind: it must still give an output, as an overlay without
    // series or levels. Cvd has no zero level here because study leaves its reset flag off.
    for (auto const& [s, series, levels, overlay, fixed_range] : std::array<Case, 14> { {
             { study(StudyKind::Sma, 3), { "SMA" }, {}, true, false },
             { study(StudyKind::Ema, 3), { "EMA" }, {}, true, false },
             { study(StudyKind::Wma, 3), { "WMA" }, {}, true, false },
             { study(StudyKind::Bb, 3, 2), { "Basis", "Upper", "Lower" }, {}, true, false },
             { study(StudyKind::Vwap, 1, 2), { "VWAP", "Upper 1", "Lower 1", "Upper 2", "Lower 2" }, {}, true, false },
             { study(StudyKind::Rsi, 3), { "RSI" }, { 70, 50, 30 }, false, true },
             { study(StudyKind::Macd, 2, 3, 2), { "Histogram", "MACD", "Signal" }, { 0 }, false, false },
             { study(StudyKind::Atr, 3), { "ATR" }, {}, false, false },
             { study(StudyKind::Stoch, 3, 1, 3), { "%K", "%D" }, { 80, 20 }, false, true },
             { study(StudyKind::Svp, 4, 0.7), {}, {}, true, false },
             { study(StudyKind::Vpvr, 4, 0.7), {}, {}, true, false },
             { study(StudyKind::Delta), { "Delta" }, { 0 }, false, false },
             { study(StudyKind::Cvd), { "CVD" }, {}, false, false },
             { study(static_cast<StudyKind>(40)), {}, {}, true, false },
         } }) {
        // The empty run checks that names, levels and flags depend on the study alone and not on
        // there being bars.
        for (auto const& bars : { closes({ 1, 2, 3, 5, 4, 6 }), std::vector<Bar> {} }) {
            StudyOutput const output = compute_study(s, bars, {});
            std::string const what = study_label(s) + " over " + std::to_string(bars.size());
            EXPECT_EQ(output.label, study_label(s)) << what;
            EXPECT_EQ(names(output), series) << what;
            EXPECT_EQ(level_values(output), levels) << what;
            EXPECT_EQ(output.overlay, overlay) << what;
            EXPECT_EQ(output.fixed_range, fixed_range) << what;
            // The range is 0 to 100 for every kind; only fixed_range tells whether it applies.
            EXPECT_EQ(output.range_min, 0) << what;
            EXPECT_EQ(output.range_max, 100) << what;
            // One value per bar, with gaps held as empty values, keeps the series index equal to
            // the bar index.
            for (auto const& line : output.series)
                EXPECT_EQ(line.values.size(), bars.size()) << what << " " << line.name;
            for (auto const& level : output.levels) {
                EXPECT_EQ(level.color, study_color(0x787b86, 0.8f)) << what;
                EXPECT_TRUE(level.dashed) << what;
            }
            EXPECT_EQ(output.profile_up_color, study_color(0x26a69a, 0.38f));
            EXPECT_EQ(output.poc_color, study_color(0xffd600, 0.9f));
        }
    }
}

TEST(ComputeStudy, StylesTheSeries)
{
    auto const bars = closes({ 1, 2, 3, 5, 4, 6 });
    // Band edges use the study's colour with alpha 0.7, so they follow a change of that colour.
    Rgba const faint { blue.r, blue.g, blue.b, 0.7f };
    struct Case {
        ChartStudy study;
        std::size_t index;
        Rgba color;
        double width;
        SeriesStyle style;
        bool bar_colors;
    };
    // The index counts the series actually produced. Vwap with bands 0 and 2 yields VWAP, Upper 2,
    // Lower 2, so index 2 is the lower edge of the second band. Both histograms are 1.0 wide and
    // ignore the study's blue; Cvd is a line that also carries bar colours.
    for (auto const& [s, index, color, width, style, bar_colors] : std::array<Case, 11> { {
             { study(StudyKind::Sma, 3), 0, blue, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Bb, 3, 2), 0, study_orange, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Bb, 3, 2), 2, faint, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Vwap, 0, 2), 2, faint, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Macd, 2, 3, 2), 0, study_teal, 1.0, SeriesStyle::Histogram, true },
             { study(StudyKind::Macd, 2, 3, 2), 1, blue, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Macd, 2, 3, 2), 2, study_orange, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Stoch, 3, 1, 3), 1, study_orange, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Atr, 3), 0, blue, 1.5, SeriesStyle::Line, false },
             { study(StudyKind::Delta), 0, study_teal, 1.0, SeriesStyle::Histogram, true },
             { study(StudyKind::Cvd), 0, blue, 1.5, SeriesStyle::Line, true },
         } }) {
        StudyOutput const output = compute_study(s, bars, {});
        // Guards the indexing on the next line; a failure here ends the test and skips the
        // remaining cases.
        ASSERT_LT(index, output.series.size()) << output.label;
        StudySeries const& series = output.series[index];
        EXPECT_EQ(series.color, color) << output.label << " " << series.name;
        EXPECT_EQ(series.width, width) << output.label << " " << series.name;
        EXPECT_EQ(series.style, style) << output.label << " " << series.name;
        EXPECT_EQ(series.bar_colors.has_value(), bar_colors) << output.label << " " << series.name;
    }
}

TEST(ComputeStudy, VwapBandsKeepTheirSlotNumbers)
{
    auto const bars = closes({ 1, 2, 3 });
    struct Case {
        double band1;
        double band2;
        std::vector<std::string> series;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // A band is drawn only for a finite multiplier above 0. Dropping the first band must not
    // renumber the second: -1 and 2 give Upper 2 and Lower 2, so a name always points to the same
    // parameter.
    for (auto const& [band1, band2, series] : std::array<Case, 4> { {
             { 0, 0, { "VWAP" } },
             { -1, 2, { "VWAP", "Upper 2", "Lower 2" } },
             { 1.5, nan, { "VWAP", "Upper 1", "Lower 1" } },
             { std::numeric_limits<double>::infinity(), 0, { "VWAP" } },
         } })
        EXPECT_EQ(names(compute_study(study(StudyKind::Vwap, band1, band2), bars, {})), series) << band1 << band2;
}

TEST(ComputeStudy, VwapRestartsAtLocalMidnight)
{
    // Two bars before and two after midnight in New York, hlc3 equal to the close.
    std::int64_t const midnight = 1'717'473'600'000;
    // Volumes weight the second day: (30 × 1 + 50 × 3) / 4 = 45 at the last bar. The first day
    // gives 10, then (10 + 20) / 2 = 15.
    std::vector<Bar> const bars { bar_at(midnight - 10 * minute, 10, 1), bar_at(midnight - 5 * minute, 20, 1),
        bar_at(midnight, 30, 1), bar_at(midnight + 5 * minute, 50, 3) };
    ChartStudy s = study(StudyKind::Vwap, 2);
    s.zone = resolve_time_zone("America/New_York");
    StudyOutput const output = compute_study(s, bars, {});
    ASSERT_EQ(output.series.size(), 3u);
    // A break marks the first bar of a new period, not the first bar of the data. The bands carry
    // the same breaks as the average, so none of the three lines joins across midnight.
    std::vector<bool> const starts { false, false, true, false };
    for (auto const& series : output.series)
        EXPECT_EQ(series.breaks, starts) << series.name;
    EXPECT_EQ(output.series[0].values, (Series { 10.0, 15.0, 30.0, 45.0 }));
    // Deviation 5 before midnight: the upper band lies 2 × 5 above.
    EXPECT_EQ(output.series[1].values[1], 25.0);
    // The lower edge mirrors the upper one: 15 − 2 × 5.
    EXPECT_EQ(output.series[2].values[1], 5.0);
}

TEST(ComputeStudy, ColoursTheMacdHistogramByGrowth)
{
    // fast 1, slow 2, signal 2: histogram ≈ 0.167, −0.019, −0.142, −0.315, 0.028, 0.387 from bar 2.
    auto const bars = closes({ 1, 2, 4, 5, 5, 3, 3, 6 });
    // The slow average starts at bar 1 and the signal needs two MACD values, 0.5 and 0.833, so bar
    // 2 is the first with a histogram: 0.833 less their mean 0.667 is 0.167.
    StudyOutput const output = compute_study(study(StudyKind::Macd, 1, 2, 2), bars, {});
    ASSERT_FALSE(output.series.empty());
    ASSERT_TRUE(output.series[0].bar_colors);
    // The sign picks teal or red, and the distance from zero picks the shade: full when it grows,
    // light when it shrinks. Bar 3 at −0.019 is nearer zero than 0.167 before it, hence light red;
    // bar 6 at 0.028 is nearer than −0.315, hence light teal although the value rose. The first
    // value has nothing before it and takes the full shade.
    std::vector<std::optional<Rgba>> const expected { none, none, study_teal, study_light_red, study_red, study_red,
        study_light_teal, study_teal };
    EXPECT_EQ(*output.series[0].bar_colors, expected);
}

TEST(ComputeStudy, ReadsTheSource)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The second bar lacks a usable open, so only the sources that read the open may lose their
    // value there.
    std::vector<Bar> const bars { Bar { 1, 0, 1, 4, 0, 3 }, Bar { 1, 1, nan, 4, 0, 3 } };
    struct Case {
        std::uint8_t code;
        Series values;
    };
    // Bar 0 has open 1, high 4, low 0 and close 3, which gives hl2 = 2, hlc3 = 7/3 and ohlc4 = 2.
    // Codes 0 and 6 read the open, so their second value is a gap, not a NaN, which would never
    // compare equal.
    for (auto const& [code, values] : std::array<Case, 8> { {
             { 0, { 1.0, none } }, { 1, { 4.0, 4.0 } }, { 2, { 0.0, 0.0 } }, { 3, { 3.0, 3.0 } }, { 4, { 2.0, 2.0 } },
             { 5, { 7.0 / 3, 7.0 / 3 } }, { 6, { 2.0, none } }, { 200, { 2.0, 2.0 } }, // unknown codes read as hl2
         } }) {
        EXPECT_EQ(source_series(bars, static_cast<StudySource>(code)), values) << int(code);
        // An average over one bar repeats its input, so the same expected values show that
        // compute_study reads the source the same way.
        ChartStudy s = study(StudyKind::Sma, 1);
        s.source = static_cast<StudySource>(code);
        EXPECT_EQ(compute_study(s, bars, {}).series[0].values, values) << int(code);
    }
}

TEST(ComputeStudy, DeltaAndCvdReadTheFlow)
{
    std::int64_t const midnight = 1'717'473'600'000;
    std::vector<Bar> const bars { bar_at(midnight - 5 * minute, 10, 100), bar_at(midnight, 10, 100),
        bar_at(midnight + 5 * minute, 10, 100) };
    FlowPrints flow;
    // Each print carries the open time of its bar and is counted in that bar.
    add_flow_print(flow, bars[0].time, 10, 100, FlowSide::Buy);
    add_flow_print(flow, bars[1].time, 10, 100, FlowSide::Sell);

    ChartStudy delta = study(StudyKind::Delta);
    ChartStudy cvd = study(StudyKind::Cvd);
    ChartStudy cvd_reset = study(StudyKind::Cvd);
    // For Cvd the source byte 1 turns on the reset at local midnight, which in the zone set below
    // falls on bar 1.
    cvd_reset.source = static_cast<StudySource>(1);
    cvd_reset.zone = resolve_time_zone("America/New_York");
    std::vector<ChartStudy> const studies { delta, cvd, cvd_reset };
    auto const outputs = compute_study_outputs(bars, studies, flow);
    ASSERT_EQ(outputs.size(), 3u);

    // Bar 2 has no prints; its close sits mid-range, so its estimated delta is 0.
    EXPECT_EQ(outputs[0].series[0].values, (Series { 100.0, -100.0, 0.0 }));
    // The delta histogram shades like the MACD one: −100 is as far from zero as 100 and keeps the
    // full red, while 0 counts as positive but smaller and turns light teal.
    EXPECT_EQ(*outputs[0].series[0].bar_colors,
        (std::vector<std::optional<Rgba>> { study_teal, study_red, study_light_teal }));

    Rgba const faded { blue.r, blue.g, blue.b, 0.45f };
    EXPECT_EQ(outputs[1].series[0].values, (Series { 100.0, 0.0, 0.0 }));
    EXPECT_TRUE(outputs[1].series[0].breaks.empty());
    // Only the bar whose delta was estimated gets a colour of its own, the study's at alpha 0.45;
    // bars with prints keep the series colour.
    EXPECT_EQ(*outputs[1].series[0].bar_colors, (std::vector<std::optional<Rgba>> { none, none, faded }));
    EXPECT_TRUE(outputs[1].levels.empty());

    // The sum restarts at bar 1, so −100 stands alone instead of cancelling the 100 before it. The
    // reset also adds a zero level, which the running total does without.
    EXPECT_EQ(outputs[2].series[0].values, (Series { 100.0, -100.0, -100.0 }));
    EXPECT_EQ(outputs[2].series[0].breaks, (std::vector<bool> { false, true, false }));
    EXPECT_EQ(level_values(outputs[2]), std::vector<double> { 0 });

    // Without prints every bar is estimated.
    auto const unprinted = compute_study_outputs(bars, studies, {});
    EXPECT_EQ(unprinted[0].series[0].values, (Series { 0.0, 0.0, 0.0 }));
}

TEST(ComputeStudy, SessionProfilesPerAnchorPeriod)
{
    std::int64_t const midnight = 1'717'473'600'000;
    std::vector<Bar> const bars { bar_at(midnight - 10 * minute, 10, 100), bar_at(midnight - 5 * minute, 12, 100),
        bar_at(midnight, 20, std::nullopt), bar_at(midnight + 5 * minute, 22, std::nullopt),
        bar_at(midnight + 86'400'000, 30, 50) };
    ChartStudy s = study(StudyKind::Svp, 4, 0.7);
    // The zone decides the grouping: bars 0 and 1 fall on one local date, 2 and 3 on the next, and
    // bar 4 on the one after.
    s.zone = resolve_time_zone("America/New_York");
    StudyOutput const output = compute_study(s, bars, {});
    // The second day has no volume and yields no profile.
    ASSERT_EQ(output.profiles.size(), 2u);
    // Bar indices count from the start of the whole bar list and include the last bar.
    EXPECT_EQ(output.profiles[0].first_bar, 0u);
    EXPECT_EQ(output.profiles[0].last_bar, 1u);
    EXPECT_EQ(output.profiles[0].rows.size(), 4u);
    // The two bars span 9 to 11 and 11 to 13, so the profile starts at 9 and its four rows are 1
    // high.
    EXPECT_DOUBLE_EQ(output.profiles[0].base_price, 9);
    EXPECT_EQ(output.profiles[1].first_bar, 4u);
    EXPECT_EQ(output.profiles[1].last_bar, 4u);
    EXPECT_TRUE(output.series.empty());
    EXPECT_FALSE(output.visible_profile);

    StudyOutput const visible = compute_study(study(StudyKind::Vpvr, 24, 0.7), bars, {});
    // Which bars are in view is not known here, so the study only passes on the row count and the
    // value-area share; draw_visible_range_profile builds the profile when drawing.
    EXPECT_EQ(visible.visible_profile, (VisibleProfileRequest { 24, 0.7 }));
    EXPECT_TRUE(visible.profiles.empty());
}

TEST(ComputeStudyOutputs, OnePerStudyVisibleOrNot)
{
    auto const bars = closes({ 1, 2, 3, 4 });
    ChartStudy hidden = study(StudyKind::Rsi, 2);
    hidden.visible = false;
    std::vector<ChartStudy> const studies { study(StudyKind::Sma, 2), hidden, study(StudyKind::Delta) };
    auto const outputs = compute_study_outputs(bars, studies, {});
    ASSERT_EQ(outputs.size(), 3u);
    // A hidden study is computed in full and keeps its place, so outputs can be matched to studies
    // by index.
    EXPECT_EQ(outputs[1], compute_study(hidden, bars, {}));
    // A period of 2 needs two price changes, so values start at bar 2; closes that only rise have
    // no losses and give 100.
    EXPECT_EQ(outputs[1].series[0].values, (Series { none, none, 100.0, 100.0 }));
    EXPECT_TRUE(compute_study_outputs(bars, {}, {}).empty());
}

// Leaves every other field at its default, including the 0 to 100 range and fixed_range off.
StudyOutput output_of(std::vector<StudySeries> series, std::vector<double> levels = {})
{
    StudyOutput output;
    output.series = std::move(series);
    for (double value : levels)
        output.levels.push_back({ value, study_level_grey, true });
    return output;
}

// No bar colours are set, and the values may be shorter than those of a neighbouring series.
StudySeries series_of(Series values, SeriesStyle style = SeriesStyle::Line)
{
    StudySeries series;
    series.name = "x";
    series.values = std::move(values);
    series.style = style;
    return series;
}

TEST(StudyValueRange, CoversSeriesHistogramZeroAndLevels)
{
    double const inf = std::numeric_limits<double>::infinity();
    // An infinity sits among the values and another among the levels; neither may reach the
    // computed range.
    StudyOutput const lines = output_of({ series_of({ 5.0, none, 7.0, inf, 2.0 }), series_of({ 6.5 }) }, { 20, -inf });
    StudyOutput const columns = output_of({ series_of({ 3.0, 4.0 }, SeriesStyle::Histogram) });
    StudyOutput const empty_columns = output_of({ series_of({}, SeriesStyle::Histogram) });
    struct Case {
        std::string_view name;
        // A reference, so the outputs have to be named variables that outlive the table.
        StudyOutput const& output;
        std::size_t first;
        std::size_t last;
        bool levels;
        std::optional<StudyValueRange> range;
    };
    // Both ends are included and a last index past the data is cut off. Bars 1 to 3 hold a gap, 7
    // and an infinity, leaving 7 to 7. A histogram counts 0 even with no values, whereas lines
    // without a finite value in the window give no range at all.
    for (auto const& [name, output, first, last, levels, range] : std::array<Case, 8> { {
             { "all", lines, 0, 4, false, StudyValueRange { 2, 7 } },
             { "middle", lines, 1, 3, false, StudyValueRange { 7, 7 } },
             { "past the end", lines, 2, 99, false, StudyValueRange { 2, 7 } },
             { "with levels", lines, 0, 4, true, StudyValueRange { 2, 20 } },
             { "gap only", lines, 1, 1, false, std::nullopt },
             { "beyond every series", lines, 10, 20, false, std::nullopt },
             { "histogram", columns, 0, 1, false, StudyValueRange { 0, 4 } },
             { "empty histogram", empty_columns, 0, 5, false, StudyValueRange { 0, 0 } },
         } })
        EXPECT_EQ(study_value_range(output, first, last, levels), range) << name;
}

TEST(StudyPaneValueRange, WidensByItsMargin)
{
    using Bars = std::optional<std::pair<std::size_t, std::size_t>>;
    // The value 500 lies far outside 0 to 100 and shows that a fixed range ignores the data.
    StudyOutput fixed = output_of({ series_of({ 500.0 }) });
    fixed.fixed_range = true;
    struct Case {
        std::string_view name;
        StudyOutput output;
        Bars bars;
        StudyValueRange range;
    };
    // A fixed range gets 5% on each side, a computed one 10%: levels 30 and 70 span 40, so 4 is
    // added at each end. A flat range has no span to take a share of, so it opens by 0.5 at 50 and
    // by 1 at 0. Without visible bars or any value the result is 0 to 1 with no margin, even for a
    // fixed range.
    for (auto const& [name, output, bars, range] : std::array<Case, 7> { {
             { "no visible bars", fixed, std::nullopt, { 0, 1 } },
             { "fixed", fixed, Bars { { 0, 0 } }, { -5, 105 } },
             { "values", output_of({ series_of({ 0.0, 10.0 }) }), Bars { { 0, 1 } }, { -1, 11 } },
             { "levels count", output_of({ series_of({ 50.0 }) }, { 70, 30 }), Bars { { 0, 0 } }, { 26, 74 } },
             { "flat at 50", output_of({ series_of({ 50.0, 50.0 }) }), Bars { { 0, 1 } }, { 49.5, 50.5 } },
             { "flat at 0", output_of({ series_of({ 0.0 }) }), Bars { { 0, 0 } }, { -1, 1 } },
             { "nothing", output_of({ series_of({ none }) }), Bars { { 0, 0 } }, { 0, 1 } },
         } })
        EXPECT_EQ(study_pane_value_range(output, bars), range) << name;

    // A delta histogram of positive values still shows its zero line.
    StudyOutput const delta = compute_study(study(StudyKind::Delta), closes({ 1, 2 }), {});
    EXPECT_LT(study_pane_value_range(delta, Bars { { 0, 1 } }).min, 0);
}

TEST(StudyLegendValues, ReadOneBar)
{
    StudySeries coloured = series_of({ 1.0, 2.0, none });
    coloured.name = "Histogram";
    coloured.color = study_teal;
    // One entry shorter than the values, so that bar 2 asks for a colour past the end.
    coloured.bar_colors = std::vector<std::optional<Rgba>> { study_red, none };
    StudySeries plain = series_of({ 4.0 });
    plain.name = "Signal";
    plain.color = study_orange;
    StudyOutput const output = output_of({ coloured, plain });

    struct Case {
        std::size_t bar;
        std::vector<StudyLegendValue> values;
    };
    // There is one entry per series at any bar, so the legend keeps its layout: a bar past a
    // series' end gives an empty value, not a missing entry. The colour falls back to the series
    // colour when the bar has none, whether the entry is empty, as at bar 1, or absent, as at bars
    // 2 and 7.
    for (auto const& [bar, values] : std::array<Case, 4> { {
             { 0, { { 1.0, "Histogram", study_red }, { 4.0, "Signal", study_orange } } },
             { 1, { { 2.0, "Histogram", study_teal }, { none, "Signal", study_orange } } },
             { 2, { { none, "Histogram", study_teal }, { none, "Signal", study_orange } } },
             { 7, { { none, "Histogram", study_teal }, { none, "Signal", study_orange } } },
         } })
        EXPECT_EQ(study_legend_values(output, bar), values) << bar;
}

TEST(IsTickStudy, MarksTheOrderFlowKinds)
{
    // Compares raw numbers instead of enumerators, which ties the test to the numbering: 9 to 12
    // are tick studies, 0 to 8 are not. Renumbering kinds can therefore make it fail.
    for (int tag = 0; tag <= 12; ++tag)
        EXPECT_EQ(is_tick_study(static_cast<StudyKind>(tag)), tag > 8) << tag;
}

} // namespace
} // namespace kovex::chart
