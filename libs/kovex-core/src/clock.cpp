// The real clock and the driven clock of tests.
#include <kovex/core/clock.h>

namespace kovex::core {

std::int64_t Clock::wall_ms() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point SystemClock::now() const
{
    return std::chrono::system_clock::now();
}

std::chrono::steady_clock::time_point SystemClock::monotonic() const
{
    return std::chrono::steady_clock::now();
}

Clock const& system_clock()
{
    static SystemClock const clock;
    return clock;
}

ManualClock::ManualClock(std::int64_t wall_ms)
    : m_wall_ns(wall_ms * 1'000'000)
{
}

std::chrono::system_clock::time_point ManualClock::now() const
{
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(m_wall_ns.load())));
}

std::chrono::steady_clock::time_point ManualClock::monotonic() const
{
    return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::nanoseconds(m_monotonic_ns.load())));
}

void ManualClock::advance(std::chrono::nanoseconds step)
{
    m_wall_ns += step.count();
    m_monotonic_ns += step.count();
}

void ManualClock::set_wall_ms(std::int64_t wall_ms)
{
    m_wall_ns = wall_ms * 1'000'000;
}

} // namespace kovex::core
