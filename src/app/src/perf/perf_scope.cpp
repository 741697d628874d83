// Render scopes.
#include <kovex/app/perf/perf_scope.h>

#include <kovex/app/perf/perf_thread.h>

namespace kovex::app {

// Times the code between construction and destruction, or up to an earlier perf_scope_finish. The
// clock is read only when there are timings to fill, so a scope does little while measuring is
// off.
PerfScope::PerfScope(std::string_view scope_name, PerfTimings* timings, gui::Clock const& clock)
    : name(scope_name)
    , m_timings(timings)
    , m_clock(&clock)
{
    if (m_timings)
        start = clock.now();
}

PerfScope::~PerfScope()
{
    perf_scope_finish(*this);
}

PerfScope perf_scope_start(std::string_view name, gui::Clock const& clock)
{
    return PerfScope(name, thread_perf_timings(clock), clock);
}

void perf_scope_finish(PerfScope& scope)
{
    // Finishing clears `start`, so the destructor adds nothing after an explicit finish.
    if (!scope.start || !scope.m_timings)
        return;
    perf_add_scope_time(*scope.m_timings, scope.name, scope.m_clock->now() - *scope.start);
    scope.start.reset();
}

} // namespace kovex::app
