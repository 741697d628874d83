// The one adapter between the two layers' test clocks: a models' ManualClock that follows the
// framework's TestClock, so that a view test's advance_clock also moves whatever waits on the
// models' clock (the chart-state writer's coalescing delays among them).
#pragma once

#include <gui/executor.h>
#include <kovex/core/clock.h>

#include <cstdint>

namespace kovex::testing {

// Moves `clock()` by each step of the followed TestClock, on the thread that moved it (which
// calls the alarms the step made due). Both start together at the moment of construction.
// Follows until it goes; the TestClock must outlive it.
class FrameworkClock {
public:
    explicit FrameworkClock(gui::TestClock& followed, std::int64_t wall_ms = 0)
        : m_followed(followed)
        , m_clock(wall_ms)
    {
        m_observer = m_followed.add_advance_observer([this](gui::Duration step) { m_clock.advance(step); });
    }
    ~FrameworkClock() { m_followed.remove_advance_observer(m_observer); }
    FrameworkClock(FrameworkClock const&) = delete;
    FrameworkClock& operator=(FrameworkClock const&) = delete;

    core::ManualClock& clock() { return m_clock; }

private:
    gui::TestClock& m_followed;
    core::ManualClock m_clock;
    std::uint64_t m_observer { 0 };
};

} // namespace kovex::testing
