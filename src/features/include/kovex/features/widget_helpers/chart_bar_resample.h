// Folding fetched bars into bars of a chosen number of minutes, in local wall-clock time so that
// buckets restart each local day, dropping a leading partial day.
#pragma once

#include <kovex/chart/bar.h>

#include <cstdint>
#include <span>
#include <vector>

namespace kovex::features::chart_bars {

// 240 when it divides the interval, else 60, 30, 15, 5, then 1.
std::uint32_t resample_base_minutes(std::uint32_t interval);

// The bars to draw for `interval` minutes; the input as it is when `off`, for a standard
// interval, or when the fold factor is at most 1.
std::vector<chart::Bar> resample_chart_bars(std::span<chart::Bar const> bars, std::uint32_t interval, bool off);

} // namespace kovex::features::chart_bars
