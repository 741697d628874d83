// The timing state of one thread: the frames, per-name timings and event counters collected
// since the last report, and the step that turns them into the once-a-second report line.
#pragma once

#include <gui/executor.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::app {

// The phase of a timed element a duration belongs to; the values are the counter numbers.
enum class PerfPhase : std::uint8_t { Layout = 0, Paint = 1, Prepaint = 2 };

struct ScopeTiming {
    gui::Duration total {}; // time of the render scopes
    std::uint32_t count { 0 }; // number of render scopes timed
    gui::Duration build {}; // layout requests of timed elements
    gui::Duration prepaint {};
    gui::Duration paint {};

    bool operator==(ScopeTiming const&) const = default;
};

// Ordered by byte-wise comparison of the names.
using ScopeTimings = std::map<std::string, ScopeTiming, std::less<>>;
using PerfCounts = std::map<std::string, std::uint32_t, std::less<>>;

struct PerfTimings {
    std::vector<gui::Duration> frames; // one per frame since the last report
    gui::Instant last_report {};
    std::optional<gui::Instant> frame_start;
    PerfCounts counts;
    ScopeTimings timings;
};

// A state whose first report window starts at `now`.
PerfTimings new_perf_timings(gui::Instant now);

void perf_frame_begin(PerfTimings& state, gui::Instant now);
// Adds the duration to the phase's time under the name.
void perf_add_phase_time(PerfTimings& state, std::string_view name, PerfPhase phase, gui::Duration elapsed);
// Adds the duration of one render scope to the name's total and counts the scope.
void perf_add_scope_time(PerfTimings& state, std::string_view name, gui::Duration elapsed);
// Raises the name's counter by 1 (created at 0).
void perf_count(PerfTimings& state, std::string_view name);

// Ends the frame being drawn, if one was begun; when a second or more has passed since the last
// report, gives the report line and starts a new window at `now` with everything emptied.
std::optional<std::string> report_perf_timings(PerfTimings& state, gui::Instant now);

} // namespace kovex::app
