// The text of one render-timing report: frame count and figures, then the per-name timings.
#pragma once

#include <kovex/app/perf/perf_timings.h>

#include <string>
#include <vector>

namespace kovex::app {

// "perf: 20 frames, frame avg 4.0ms p95 6.1ms max 7.0ms | watchlist 20×1.25ms (build 0.50
// prepaint 0.25 paint 0.50)": names by their phase time (or, without any, their total), largest
// first. Sorts `frame_times` in place.
std::string format_perf_report(std::vector<gui::Duration>& frame_times, ScopeTimings const& timings);

} // namespace kovex::app
