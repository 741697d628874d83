// The bars that a time scale shows: from the bar at the plot's left edge to the one at its
// right edge, both rounded outwards and limited to the data.
#pragma once

#include <kovex/chart/bar_time.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace kovex::chart {

struct VisibleSlice {
    std::size_t first { 0 };
    std::size_t last { 0 };
};

inline std::optional<VisibleSlice> visible_slice(TimeScale const& scale)
{
    auto const n = static_cast<double>(scale.bar_times.size());
    if (n == 0)
        return std::nullopt;
    double const right = n - 1 + scale.right_offset;
    double const left = right - scale.plot_width / scale.bar_spacing;
    double const first = std::max(std::floor(left), 0.0);
    double const last = std::min(std::ceil(right), n - 1);
    if (!std::isfinite(first) || !std::isfinite(last) || last < first)
        return std::nullopt;
    return VisibleSlice { static_cast<std::size_t>(first), static_cast<std::size_t>(last) };
}

} // namespace kovex::chart
