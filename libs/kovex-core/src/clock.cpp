// The real clock, the driven clock of tests and the alarms of the driven clock.
#include <kovex/core/clock.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kovex::core {

namespace detail {

// The alarms set on one driven clock, shared with their handles so that either may go first.
struct AlarmBoard {
    struct Alarm {
        std::chrono::steady_clock::time_point deadline;
        std::function<void()> wake;
    };

    std::mutex mutex;
    // Notified whenever an alarm is set, for wait_for_alarms.
    std::condition_variable set;
    std::map<std::uint64_t, Alarm> alarms;
    std::uint64_t last_id { 0 };
};

} // namespace detail

ClockAlarm::ClockAlarm(std::shared_ptr<detail::AlarmBoard> board, std::uint64_t id)
    : m_board(std::move(board))
    , m_id(id)
{
}

ClockAlarm::ClockAlarm(ClockAlarm&& other) noexcept
    : m_board(std::move(other.m_board))
    , m_id(other.m_id)
{
}

ClockAlarm::~ClockAlarm()
{
    if (!m_board)
        return;
    std::lock_guard const hold(m_board->mutex);
    m_board->alarms.erase(m_id);
}

std::int64_t Clock::wall_ms() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

std::optional<ClockAlarm> Clock::set_alarm(std::chrono::steady_clock::time_point, std::function<void()>) const
{
    return std::nullopt;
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

Clock const& expect_clock(Clock const* clock, char const* owner)
{
    if (!clock) {
        std::fprintf(stderr, "no clock was given to %s\n", owner);
        std::abort();
    }
    return *clock;
}

ManualClock::ManualClock(std::int64_t wall_ms)
    : m_wall_ns(wall_ms * 1'000'000)
    , m_alarms(std::make_shared<detail::AlarmBoard>())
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

std::optional<ClockAlarm> ManualClock::set_alarm(
    std::chrono::steady_clock::time_point deadline, std::function<void()> wake) const
{
    std::uint64_t id = 0;
    {
        std::lock_guard const hold(m_alarms->mutex);
        id = ++m_alarms->last_id;
        m_alarms->alarms.emplace(id, detail::AlarmBoard::Alarm { deadline, std::move(wake) });
    }
    m_alarms->set.notify_all();
    return ClockAlarm(m_alarms, id);
}

void ManualClock::advance(std::chrono::nanoseconds step)
{
    m_wall_ns += step.count();
    m_monotonic_ns += step.count();
    // The due alarms are taken out under the board's lock and called after it is released: a
    // wake takes the lock of whoever waits, who may be setting an alarm under that lock.
    std::vector<std::function<void()>> due;
    {
        std::lock_guard const hold(m_alarms->mutex);
        auto const reached = monotonic();
        for (auto alarm = m_alarms->alarms.begin(); alarm != m_alarms->alarms.end();) {
            if (alarm->second.deadline <= reached) {
                due.push_back(std::move(alarm->second.wake));
                alarm = m_alarms->alarms.erase(alarm);
            } else {
                ++alarm;
            }
        }
    }
    for (auto const& wake : due)
        if (wake)
            wake();
}

void ManualClock::set_wall_ms(std::int64_t wall_ms)
{
    m_wall_ns = wall_ms * 1'000'000;
}

bool ManualClock::wait_for_alarms(std::size_t count, std::chrono::nanoseconds limit) const
{
    std::unique_lock hold(m_alarms->mutex);
    return m_alarms->set.wait_for(hold, limit, [&] { return m_alarms->alarms.size() >= count; });
}

} // namespace kovex::core
