// The calling thread's timing state behind the process-wide switch: each operation here costs
// one flag test when measuring is off, and reads no clock.
#pragma once

#include <kovex/app/perf/perf_timings.h>

#include <gui/executor.h>

#include <string_view>

namespace kovex::app {

// The thread's state when measuring is on, made on first use with its first report window
// starting at the clock's now; null when off.
PerfTimings* thread_perf_timings(gui::Clock const& clock);

// Marks the start of the frame being drawn.
void perf_frame_begin(gui::Clock const& clock);
// Raises the name's counter by 1.
void perf_count(std::string_view name, gui::Clock const& clock);
// Ends the frame and, once a second, logs the report line at info level (kovex::app::perf).
void report_perf_timings(gui::Clock const& clock);
// The same on a given state.
void report_perf_timings(PerfTimings& timings, gui::Clock const& clock);

} // namespace kovex::app
