// Collecting render timings and reporting them once a second.
#include <kovex/app/perf/perf_timings.h>

#include <kovex/app/perf/perf_report.h>

#include <chrono>
#include <fmt/format.h>

namespace kovex::app {

namespace {

// Gathers frame times, named timings and event counts in a PerfTimings and turns them into one
// line per interval. The entries grow by name between reports; report_perf_timings ends the
// current frame and, once the interval has passed, formats the line and empties the state. Callers
// pass in the times, so nothing here reads a clock.
constexpr gui::Duration report_interval = std::chrono::seconds(1);

template<typename Map>
typename Map::mapped_type& named_entry(Map& map, std::string_view name)
{
    // Searches with the view itself and builds a std::string only for a name not yet in the map.
    if (auto found = map.find(name); found != map.end())
        return found->second;
    return map.emplace(std::string(name), typename Map::mapped_type {}).first->second;
}

} // namespace

PerfTimings new_perf_timings(gui::Instant now)
{
    PerfTimings state;
    state.last_report = now;
    return state;
}

void perf_frame_begin(PerfTimings& state, gui::Instant now)
{
    state.frame_start = now;
}

void perf_add_phase_time(PerfTimings& state, std::string_view name, PerfPhase phase, gui::Duration elapsed)
{
    ScopeTiming& timing = named_entry(state.timings, name);
    switch (phase) {
    // Layout time is kept under "build", the word the report prints for it.
    case PerfPhase::Layout: timing.build += elapsed; break;
    case PerfPhase::Paint: timing.paint += elapsed; break;
    case PerfPhase::Prepaint: timing.prepaint += elapsed; break;
    }
}

void perf_add_scope_time(PerfTimings& state, std::string_view name, gui::Duration elapsed)
{
    ScopeTiming& timing = named_entry(state.timings, name);
    timing.total += elapsed;
    // Phase times leave the count alone, which is how the report tells calls from frames.
    timing.count += 1;
}

void perf_count(PerfTimings& state, std::string_view name)
{
    named_entry(state.counts, name) += 1;
}

std::optional<std::string> report_perf_timings(PerfTimings& state, gui::Instant now)
{
    // Clearing frame_start keeps a second report in the same frame from counting that frame twice.
    // The frame is stored even when it is too early for a line.
    if (state.frame_start) {
        state.frames.push_back(now - *state.frame_start);
        state.frame_start.reset();
    }
    if (now - state.last_report < report_interval)
        return std::nullopt;
    std::string line = format_perf_report(state.frames, state.timings);
    if (!state.counts.empty()) {
        line += " || events";
        for (auto const& [name, count] : state.counts)
            line += fmt::format(" {} {}", name, count);
    }
    state.frames.clear();
    state.counts.clear();
    state.timings.clear();
    // The next interval runs from this report, so a late one doesn't bring the next forward.
    state.last_report = now;
    return line;
}

} // namespace kovex::app
