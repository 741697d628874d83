// Profit and loss series from the account socket and the chart drawn from them.
#include <kovex/core/accounts/pnl.h>

#include <kovex/core/new_york_time.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kovex::core {

namespace {

using std::chrono::seconds;

// Both the times and the values of a series pass through here, so no NaN or infinity reaches the
// cast in truncated_seconds.
std::optional<double> finite_number(Json const& value)
{
    auto const number = json_number_value(value);
    if (number && std::isfinite(*number))
        return number;
    return std::nullopt;
}

// Drops the fraction toward zero and clamps times beyond 64 bits, since casting those would be
// undefined. The input must not be NaN, which would slip past both comparisons.
std::int64_t truncated_seconds(double time)
{
    // 2^63 is exact as a double; every finite double strictly between -2^63 and 2^63 converts.
    constexpr double limit = 9223372036854775808.0;
    if (time >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (time <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(time);
}

// Far beyond the years the zone database covers, and small enough to count in milliseconds.
constexpr std::int64_t largest_convertible_time = 1'000'000'000'000'000;

// The bound is tested before the time becomes milliseconds: 10^15 seconds is 10^18 milliseconds,
// still below the 64-bit limit of about 9.2 * 10^18. Times beyond it have no New York time, and
// the callers treat them as outside every session.
std::optional<NewYorkMs> new_york_time_of(std::int64_t time)
{
    if (time > largest_convertible_time || time < -largest_convertible_time)
        return std::nullopt;
    auto const local = new_york_local_time(UtcMs { seconds { time } });
    if (!local)
        return std::nullopt;
    return *local;
}

bool is_weekday(std::chrono::local_days day)
{
    std::chrono::weekday const weekday { day };
    return weekday != std::chrono::Saturday && weekday != std::chrono::Sunday;
}

// A subtraction overflows only when the operands have opposite signs, so the sign of b tells the
// direction: taking away a negative b went past the maximum, a positive one past the minimum.
std::int64_t saturating_difference(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace

std::string_view wire_text(PnlInterval interval)
{
    return enum_name(interval, pnl_interval_names);
}

// Without both arrays the series has no points, but the interval is still read. When the arrays
// differ in length, the surplus of the longer one is ignored.
PnlSeries read_pnl_series(Json const& value)
{
    PnlSeries series;
    auto const* times = json_find(value, "t");
    auto const* values = json_find(value, "c");
    if (times && values && times->is_array() && values->is_array()) {
        // Pairs stay on their position, so an unreadable element never moves later values onto
        // the wrong time.
        std::size_t const count = std::min(times->size(), values->size());
        for (std::size_t i = 0; i < count; ++i) {
            auto const time = finite_number((*times)[i]);
            auto const number = finite_number((*values)[i]);
            if (time && number)
                series.points.push_back({ truncated_seconds(*time), *number });
        }
        // Ascending time is what the binary search in merge_pnl_points relies on. The stable sort
        // keeps points with equal times in the order they were sent.
        std::stable_sort(series.points.begin(), series.points.end(),
            [](PnlPoint const& a, PnlPoint const& b) { return a.time < b.time; });
    }
    if (auto interval = json_get_string(value, "interval"))
        series.interval = enum_from_name(*interval, pnl_interval_names);
    return series;
}

// The stored points must already ascend by time; the new ones may come in any order. A point at a
// known time replaces the value there, another is inserted at its place, so the order holds after
// each step.
void merge_pnl_points(PnlSeries& series, std::vector<PnlPoint> const& points)
{
    for (auto const& point : points) {
        auto at = std::lower_bound(series.points.begin(), series.points.end(), point.time,
            [](PnlPoint const& stored, std::int64_t time) { return stored.time < time; });
        if (at != series.points.end() && at->time == point.time)
            at->value = point.value;
        else
            series.points.insert(at, point);
    }
}

// The New York calendar day whose session holds the time, or nothing on a weekend or outside 04:00
// to 20:00.
std::optional<std::chrono::year_month_day> pnl_session_date(std::int64_t time)
{
    auto const local = new_york_time_of(time);
    if (!local)
        return std::nullopt;
    auto const day = std::chrono::floor<std::chrono::days>(*local);
    if (!is_weekday(day))
        return std::nullopt;
    // 240 is 04:00 and 1200 is 20:00. Seconds are dropped first, so 20:00:59 still belongs to the
    // session and 20:01:00 does not.
    auto const minute_of_day = std::chrono::floor<std::chrono::minutes>(*local - day).count();
    if (minute_of_day < 240 || minute_of_day > 1200)
        return std::nullopt;
    return std::chrono::year_month_day { day };
}

// A daily point must fall on a New York weekday and be at least four hours (14400 seconds) old:
// one stamped 1000000 counts from 1014400 on. The saturating subtraction keeps extreme times from
// wrapping around.
bool daily_pnl_point_due(std::int64_t point_time, std::int64_t now)
{
    auto const local = new_york_time_of(point_time);
    if (!local || !is_weekday(std::chrono::floor<std::chrono::days>(*local)))
        return false;
    return now >= point_time && saturating_difference(now, point_time) >= 14400;
}

// Points must ascend by time, since the first and last selected ones are taken as the ends of the
// range. The steps run in a fixed order: filter by interval, drop leading zeros, then cut to the
// window.
PnlChartSeries pnl_chart_series(
    std::vector<PnlPoint> const& points, PnlInterval interval, std::optional<std::int64_t> window, std::int64_t now)
{
    std::vector<PnlPoint> selected;
    for (auto const& point : points) {
        // Daily points are judged by age and all others by trading session. Zeros are dropped only
        // while nothing has been selected yet, so the values 0, 0, 5, 0, 7 leave 5, 0, 7.
        bool const passes = interval == PnlInterval::OneDay
            ? daily_pnl_point_due(point.time, now)
            : point.time <= now && pnl_session_date(point.time).has_value();
        // A NaN value counts as not zero.
        if (passes && (!selected.empty() || !(point.value == 0)))
            selected.push_back(point);
    }
    PnlChartSeries chart;
    if (selected.empty())
        return chart;
    std::int64_t const last = selected.back().time;

    // With a window of a day or less, intraday points show the whole session of the last point,
    // whatever the exact length of the window.
    if (window && *window <= 86400 && interval != PnlInterval::OneDay) {
        // In this branch every selected point has already passed pnl_session_date, so the session
        // holds a date, and at least the last point survives the cut.
        auto const session = pnl_session_date(last);
        std::erase_if(selected, [&](PnlPoint const& point) { return pnl_session_date(point.time) != session; });
        std::int64_t time_of_day = 0;
        if (auto const local = new_york_time_of(selected.front().time))
            time_of_day = std::chrono::floor<seconds>(*local - std::chrono::floor<std::chrono::days>(*local)).count();
        // Going back by the time of day reaches New York midnight, and 14400 seconds more reach
        // 04:00. For a first point at 09:30, which is 34200 seconds into the day, the start lies
        // 19800 seconds before it. The axis then spans a fixed 24 hours, even if the points fill
        // only part of it.
        chart.start = selected.front().time - time_of_day + 14400;
        chart.end = chart.start + 86400;
        chart.fit_to_data = false;
    } else {
        if (window) {
            // The window counts back from the last point, not from now. With a last time of
            // 1000000 and a window of 172800, points before 827200 go and one exactly there stays.
            std::int64_t const earliest = saturating_difference(last, *window);
            std::erase_if(selected, [&](PnlPoint const& point) { return point.time < earliest; });
            // Only a negative window leaves nothing: the last point is never before itself.
            if (selected.empty())
                return chart;
        }
        chart.start = selected.front().time;
        chart.end = last;
        chart.fit_to_data = true;
    }
    chart.points = std::move(selected);
    return chart;
}

} // namespace kovex::core
