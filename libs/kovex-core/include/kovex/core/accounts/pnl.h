// The account's profit and loss over time: series by interval, their merge, and the points and
// time axis of the chart drawn from a series.
#pragma once

#include <kovex/core/enum_names.h>
#include <kovex/core/json.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kovex::core {

struct PnlPoint {
    std::int64_t time { 0 }; // Unix seconds
    double value { 0 };

    bool operator==(PnlPoint const&) const = default;
};

// A series of an absent interval is taken as FifteenMinutes by its users.
enum class PnlInterval : std::uint8_t { FifteenMinutes = 0, OneHour = 1, OneDay = 2 };

inline constexpr EnumNames<PnlInterval, 3> pnl_interval_names { {
    { PnlInterval::FifteenMinutes, "15m" },
    { PnlInterval::OneHour, "1h" },
    { PnlInterval::OneDay, "1d" },
} };

// "15m", "1h", "1d".
std::string_view wire_text(PnlInterval interval);

struct PnlSeries {
    std::vector<PnlPoint> points; // ascending by time
    std::optional<PnlInterval> interval;
};

struct PnlChartSeries {
    std::vector<PnlPoint> points;
    std::int64_t start { 0 };
    std::int64_t end { 0 };
    bool fit_to_data { false }; // false when the axis spans one fixed session day
};

// "t" and "c" pair by position; a position whose time or value cannot be read is dropped.
PnlSeries read_pnl_series(Json const& value);

// A new point replaces the value of the point with its time, else is inserted in time order.
void merge_pnl_points(PnlSeries& series, std::vector<PnlPoint> const& points);

// The New York date of a time on a weekday between 04:00 and 20:00 (20:00:59 included).
std::optional<std::chrono::year_month_day> pnl_session_date(std::int64_t time);

// A daily point of a weekday is shown from 4 hours after its time.
bool daily_pnl_point_due(std::int64_t point_time, std::int64_t now);

// `points` ascending; `window` in seconds, none for the whole series; `now` in Unix seconds.
PnlChartSeries pnl_chart_series(
    std::vector<PnlPoint> const& points, PnlInterval interval, std::optional<std::int64_t> window, std::int64_t now);

} // namespace kovex::core
