// A chart's studies as the host hands them over, what the engine computes for each, and the
// value ranges and legend values read from those outputs.
#pragma once

#include <kovex/chart/bar.h>
#include <kovex/chart/color.h>
#include <kovex/chart/indicators/flow.h>
#include <kovex/chart/indicators/study_colors.h>
#include <kovex/chart/indicators/ta.h>
#include <kovex/chart/time_zone.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kovex::chart {

// The values are the indicator numbers the host uses.
enum class StudyKind : std::uint8_t {
    Sma = 0,
    Ema = 1,
    Wma = 2,
    Bb = 3,
    Vwap = 4,
    Rsi = 5,
    Macd = 6,
    Atr = 7,
    Stoch = 8,
    Svp = 9,
    Vpvr = 10,
    Delta = 11,
    Cvd = 12,
};

// Kinds above stoch read the chart's order-flow prints.
bool is_tick_study(StudyKind kind);

// The price of a bar a study reads; any other code reads as hl2.
enum class StudySource : std::uint8_t {
    Open = 0,
    High = 1,
    Low = 2,
    Close = 3,
    Hl2 = 4,
    Hlc3 = 5,
    Ohlc4 = 6,
};

// The chosen price of a bar and of every bar; a price that is not finite is missing.
std::optional<double> source_price(Bar const& bar, StudySource source);
Series source_series(std::span<Bar const> bars, StudySource source);

// A parameter slot read as a count: the whole part, 0 for negative and NaN, saturated above.
std::uint64_t study_count_param(double value);

// A MACD histogram column: teal or red by sign, full when it grew against the bar before,
// light when it shrank.
std::optional<Rgba> macd_histogram_color(SeriesView values, std::size_t i);

struct ChartStudy {
    // Identifies the study to the host only.
    std::string key;
    StudyKind kind { StudyKind::Sma };
    // For cvd a flag: non-zero restarts the running total at each anchor period.
    StudySource source { StudySource::Close };
    ZoneId zone { no_zone };
    // Read per kind as a count (whole part, negative and NaN as 0) or as a double.
    double param1 { 0 };
    double param2 { 0 };
    double param3 { 0 };
    Rgba color;
    // A hidden study is still computed but gets no pane and is not drawn.
    bool visible { true };

    bool operator==(ChartStudy const&) const = default;
};

enum class SeriesStyle : std::uint8_t { Line = 0, Histogram = 1 };

struct StudySeries {
    std::string name;
    Series values;
    // Where set, the line is not joined from the bar before; empty for most series.
    std::vector<bool> breaks;
    // Where present and set for a bar, replaces `color` for that bar.
    std::optional<std::vector<std::optional<Rgba>>> bar_colors;
    Rgba color;
    double width { 1.5 };
    SeriesStyle style { SeriesStyle::Line };

    bool operator==(StudySeries const&) const = default;
};

struct StudyLevel {
    double value { 0 };
    Rgba color;
    bool dashed { true };

    bool operator==(StudyLevel const&) const = default;
};

// Rows count and value-area fraction of a profile computed over the bars in view.
struct VisibleProfileRequest {
    std::uint64_t rows { 0 };
    double value_area_fraction { 0 };

    bool operator==(VisibleProfileRequest const&) const = default;
};

struct StudyOutput {
    // When set the study's pane always spans range_min..range_max.
    bool fixed_range { false };
    double range_min { 0 };
    double range_max { 100 };
    std::optional<VisibleProfileRequest> visible_profile;
    std::string label;
    std::vector<StudySeries> series;
    std::vector<StudyLevel> levels;
    // Session profiles, one per anchor period.
    std::vector<VolumeProfile> profiles;
    Rgba profile_up_color { study_color(0x26a69a, 0.38f) };
    Rgba profile_down_color { study_color(0xef5350, 0.38f) };
    Rgba poc_color { study_color(0xffd600, 0.9f) };
    // Longest row bar of a session profile as a share of its period's width.
    double profile_band_width { 0.45 };
    // Longest row bar of the visible-range profile as a share of the plot width.
    double profile_edge_width { 0.25 };
    // Alpha factor of rows outside the value area.
    float profile_outside_alpha { 0.45f };
    // Drawn in the main price pane rather than in a pane of its own.
    bool overlay { false };

    bool operator==(StudyOutput const&) const = default;
};

std::string study_label(ChartStudy const& study);

// One study over all bars; flow is the per-bar footprint list (empty without prints).
StudyOutput compute_study(ChartStudy const& study, std::span<Bar const> bars, FlowPerBar flow);

// Every study's output in study order, from scratch.
std::vector<StudyOutput> compute_study_outputs(
    std::span<Bar const> bars, std::span<ChartStudy const> studies, FlowPrints const& flow_prints);

struct StudyValueRange {
    double min { 0 };
    double max { 0 };

    bool operator==(StudyValueRange const&) const = default;
};

// The range of the series (histograms include 0) over bars first..last, with the finite
// level values when include_levels; nothing when no value was found.
std::optional<StudyValueRange> study_value_range(
    StudyOutput const& output, std::size_t first_bar, std::size_t last_bar, bool include_levels);

// The low and high of a study's own pane over the visible bars (inclusive indices; none when
// there is no valid visible range), widened by its margin.
StudyValueRange study_pane_value_range(
    StudyOutput const& output, std::optional<std::pair<std::size_t, std::size_t>> visible_bars);

struct StudyLegendValue {
    std::optional<double> value;
    std::string name;
    Rgba color;

    bool operator==(StudyLegendValue const&) const = default;
};

// Each series' value, name and colour at one bar, for the legend.
std::vector<StudyLegendValue> study_legend_values(StudyOutput const& output, std::size_t bar_index);

} // namespace kovex::chart
