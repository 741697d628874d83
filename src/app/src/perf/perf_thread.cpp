// The calling thread's timing state behind the process-wide switch.
#include <kovex/app/perf/perf_thread.h>

#include <kovex/app/perf/perf_switch.h>
#include <kovex/core/log.h>

#include <optional>

namespace kovex::app {

namespace {

// Only the UI thread measures; each thread would keep its own.
thread_local std::optional<PerfTimings> thread_state;

} // namespace

PerfTimings* thread_perf_timings(gui::Clock const& clock)
{
    if (!perf_enabled())
        return nullptr;
    if (!thread_state)
        thread_state = new_perf_timings(clock.now());
    return &*thread_state;
}

void perf_frame_begin(gui::Clock const& clock)
{
    if (auto* state = thread_perf_timings(clock))
        perf_frame_begin(*state, clock.now());
}

void perf_count(std::string_view name, gui::Clock const& clock)
{
    if (auto* state = thread_perf_timings(clock))
        perf_count(*state, name);
}

void report_perf_timings(gui::Clock const& clock)
{
    if (auto* state = thread_perf_timings(clock))
        report_perf_timings(*state, clock);
}

void report_perf_timings(PerfTimings& timings, gui::Clock const& clock)
{
    if (auto line = report_perf_timings(timings, clock.now()))
        core::logger("kovex::app::perf")->info("{}", *line);
}

} // namespace kovex::app
