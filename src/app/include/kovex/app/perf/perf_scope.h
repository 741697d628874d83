// Render scopes: a view times its render by holding a scope from its start to its end; the
// time is recorded when the scope goes away, also when the render unwinds on a failure.
#pragma once

#include <kovex/app/perf/perf_timings.h>

#include <gui/executor.h>

#include <optional>
#include <string_view>

namespace kovex::app {

class PerfScope {
public:
    // Records into `timings`; with none (measuring off) the clock is not read and nothing is
    // recorded. `name` is static text.
    PerfScope(std::string_view name, PerfTimings* timings, gui::Clock const& clock);
    ~PerfScope();
    PerfScope(PerfScope const&) = delete;
    PerfScope& operator=(PerfScope const&) = delete;

    std::string_view name;
    std::optional<gui::Instant> start; // none when measuring is off or once finished

private:
    friend void perf_scope_finish(PerfScope& scope);
    PerfTimings* m_timings { nullptr };
    gui::Clock const* m_clock { nullptr };
};

// A scope on the calling thread's timing state when measuring is on:
// `auto scope = perf_scope_start(perf_name::watchlist, cx.app().clock());`
PerfScope perf_scope_start(std::string_view name, gui::Clock const& clock);

// Adds the time since the start to the name's total and counts the scope; a scope finishes
// once, later calls do nothing.
void perf_scope_finish(PerfScope& scope);

} // namespace kovex::app
