// Where the balance chart puts things: its plot area inside the element, the screen point of
// each sample, the sample nearest the pointer and the tooltip's box.
#pragma once

#include <kovex/core/accounts/pnl.h>

#include <gui/geometry.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kovex::features {

// 2 px free on the left, 8 on the right, 6 above and below; never narrower or lower than 1.
struct ChartPlot {
    float left { 0 };
    float top { 0 };
    float bottom { 0 };
    float width { 1 };
    float height { 1 };
};

ChartPlot chart_plot(gui::Bounds bounds);

// One point per sample, in order: by index across the plot, or by time between the series'
// start and end. A flat series lies on the middle line.
std::vector<gui::Point<float>> chart_screen_points(core::PnlChartSeries const& series, ChartPlot const& plot);

// The index whose x is closest to `x`; the lower index on a tie. `points` is not empty.
std::size_t nearest_point_index(std::span<gui::Point<float> const> points, float x);

inline constexpr float tooltip_height = 38;

// The tooltip of a point: right of it, or left when it would pass the element's right edge;
// above it, or below when it would pass the top, pushed up to meet the bottom.
gui::Bounds tooltip_box(gui::Point<float> point, float text_width, gui::Bounds element);

// The UTC calendar date of a Unix time, "2024-03-05".
std::string utc_date_text(std::int64_t time);

} // namespace kovex::features
