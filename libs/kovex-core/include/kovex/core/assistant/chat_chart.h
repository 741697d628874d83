// Charts inside assistant answers: the chart record and the tolerant reader of chart payloads.
#pragma once

#include <kovex/core/json.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::core {

// A chart holding more values than this (all series, or all surface cells, together) is not
// read: fitting short series or rows to the longest one must not turn a small payload into a
// huge record.
inline constexpr std::size_t max_chat_chart_values = 1'000'000;

struct ChartXAxis {
    struct Labels {
        std::vector<std::string> labels;
        bool operator==(Labels const&) const = default;
    };
    struct Values {
        std::vector<double> values;
        bool operator==(Values const&) const = default;
    };
    std::variant<Labels, Values> points;

    std::size_t size() const;
    bool operator==(ChartXAxis const&) const = default;
};

struct ChartSeries {
    std::string name;
    std::vector<std::optional<double>> values; // an absent value is a gap
    bool operator==(ChartSeries const&) const = default;
};

struct ChartMarker {
    double value { 0 }; // a position on the x axis
    std::string label;
    bool operator==(ChartMarker const&) const = default;
};

struct ChartCandle {
    std::optional<std::int64_t> time_ms;
    std::optional<double> volume;
    std::string label;
    double open { 0 };
    double high { 0 };
    double low { 0 };
    double close { 0 };
    bool operator==(ChartCandle const&) const = default;
};

struct PieSlice {
    std::string label;
    double value { 0 }; // greater than 0
    bool operator==(PieSlice const&) const = default;
};

struct SurfaceLayer {
    std::string name; // "All", "Calls" or "Puts"
    std::vector<std::vector<std::optional<double>>> rows; // each row as long as the surface's x
    bool operator==(SurfaceLayer const&) const = default;
};

struct ChatChart {
    struct Surface {
        std::optional<double> spot;
        std::vector<double> x;
        std::vector<double> y;
        std::vector<SurfaceLayer> layers;
        std::vector<std::string> expiry_labels; // one per row, or empty
        std::string z_label;
        bool operator==(Surface const&) const = default;
    };
    struct Candles {
        std::vector<ChartCandle> candles;
        bool operator==(Candles const&) const = default;
    };
    struct Series {
        ChartXAxis x;
        std::vector<ChartSeries> series;
        std::optional<std::string> x_label;
        std::optional<std::string> y_label;
        std::optional<ChartMarker> marker;
        bool fill { false }; // draw the area under the line
        bool operator==(Series const&) const = default;
    };
    struct Category {
        std::vector<std::string> labels;
        std::vector<ChartSeries> series;
        bool stacked { false };
        bool operator==(Category const&) const = default;
    };
    struct Pie {
        std::vector<PieSlice> slices;
        bool donut { false };
        bool operator==(Pie const&) const = default;
    };

    std::optional<std::string> title;
    std::variant<Surface, Candles, Series, Category, Pie> kind;

    bool operator==(ChatChart const&) const = default;
};

// Labels and values of a list of {time, value} objects, one each per point.
struct TimeValuePoints {
    std::vector<std::string> labels;
    std::vector<std::optional<double>> values;
};

// Category labels and one series per value key.
struct CategoryRows {
    std::vector<std::string> labels;
    std::vector<ChartSeries> series;
};

std::optional<ChatChart> read_chat_chart(Json const& payload);

// A chart tool's result: a JSON object, or a string holding the JSON text of one.
std::optional<ChatChart> chart_from_tool_result(std::string_view tool_name, Json const& result);

// True when the tool (with its known name prefixes removed) returns chart payloads.
bool is_chart_tool(std::string_view tool_name);

std::optional<TimeValuePoints> read_time_value_points(Json const& value);
std::optional<CategoryRows> read_category_rows(Json const& chart, Json const& data);
std::optional<std::vector<ChartCandle>> read_candles(Json const& data);
std::optional<ChartCandle> read_candle(Json const& record);

// The options object may hold "xAxisLabel" and "yAxisLabel".
std::optional<ChatChart::Series> build_series_chart(
    ChartXAxis x, std::vector<ChartSeries> series, bool fill, Json const& options);

} // namespace kovex::core
