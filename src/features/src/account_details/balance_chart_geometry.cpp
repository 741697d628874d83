// The balance chart's plot area, screen points, nearest point and tooltip placement.
#include <kovex/features/account_details/balance_chart_geometry.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kovex::features {

// Holds the arithmetic of the balance chart, free of painting and of state. The plot area is cut
// from the element's bounds, samples are scaled into it, and the resulting points serve to find
// the sample nearest the pointer. The tooltip is placed against the whole element, not the plot
// area.
ChartPlot chart_plot(gui::Bounds bounds)
{
    ChartPlot plot;
    float const width = bounds.size.width - 2 - 8;
    float const height = bounds.size.height - 12;
    // Bounds of 200 by 100 at the origin give a plot 190 wide and 88 high, from y 6 to 94. A
    // smaller element still gets at least 1 px each way.
    plot.width = width > 1 ? width : 1;
    plot.height = height > 1 ? height : 1;
    plot.left = bounds.origin.x + 2;
    plot.top = bounds.origin.y + 6;
    plot.bottom = plot.top + plot.height;
    return plot;
}

std::vector<gui::Point<float>> chart_screen_points(core::PnlChartSeries const& series, ChartPlot const& plot)
{
    auto const& points = series.points;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (auto const& point : points) {
        if (std::isnan(point.value))
            continue;
        lo = std::min(lo, point.value);
        hi = std::max(hi, point.value);
    }
    // The lower limits on the spans, and on the last index below, keep the divisions from dividing
    // by zero.
    double const value_span = hi - lo > 1e-9 ? hi - lo : 1e-9;
    double const time_span
        = double(series.end) - double(series.start) > 1 ? double(series.end) - double(series.start) : 1;
    double const last_index = points.size() > 1 ? double(points.size() - 1) : 1;

    std::vector<gui::Point<float>> screen;
    screen.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A flat series, a single sample among them, has no range to scale by and is drawn at
        // mid-height.
        double const fraction = hi > lo ? (points[i].value - lo) / value_span : 0.5;
        // Fitted data is spaced evenly by index, so the second of five points lies at 0.25.
        // Otherwise time decides: 1250 between 1000 and 2000 also gives 0.25.
        double const across
            = series.fit_to_data ? double(i) / last_index : (double(points[i].time) - double(series.start)) / time_span;
        // Screen y grows downwards, hence `1 - fraction`: the highest value lands on the plot's
        // top.
        screen.push_back({ plot.left + static_cast<float>(across) * plot.width,
            plot.top + static_cast<float>(1 - fraction) * plot.height });
    }
    return screen;
}

// Needs at least one point, as the first is read unchecked. Of two points equally near, the
// earlier wins.
std::size_t nearest_point_index(std::span<gui::Point<float> const> points, float x)
{
    std::size_t best = 0;
    float best_distance = std::fabs(points[0].x - x);
    for (std::size_t i = 1; i < points.size(); ++i) {
        float const distance = std::fabs(points[i].x - x);
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

gui::Bounds tooltip_box(gui::Point<float> point, float text_width, gui::Bounds element)
{
    float const width = text_width + 16;
    float x = point.x + 8;
    // At x 180 with a text width of 60, the box would end at 264. In an element ending at 200 it
    // moves to the point's left, starting at 96.
    if (x + width > element.right())
        x = point.x - 8 - width;
    float y = point.y - tooltip_height - 6;
    if (y < element.top())
        y = point.y + 6;
    if (y + tooltip_height > element.bottom())
        y = element.bottom() - tooltip_height;
    return { { x, y }, { width, tooltip_height } };
}

std::string utc_date_text(std::int64_t time)
{
    // Floor division, so that times before 1970 fall on the day they belong to.
    std::int64_t day = time / 86400;
    // Division truncates towards zero: -1 gives day 0 with remainder -1, and the step back makes
    // it 1969-12-31. An exact -86400 has no remainder and stays at day -1.
    if (time % 86400 < 0)
        --day;
    std::chrono::year_month_day const date { std::chrono::sys_days { std::chrono::days { day } } };
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return text;
}

} // namespace kovex::features
