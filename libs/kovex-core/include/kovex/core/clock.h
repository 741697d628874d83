// An injectable clock: wall time and monotonic time, real in the program, driven in tests, and
// alarms through which a driven clock wakes the threads that wait for its time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kovex::core {

namespace detail {
struct AlarmBoard;
}

// An alarm set on a driven clock; it is cancelled when the handle goes.
class ClockAlarm {
public:
    ClockAlarm(std::shared_ptr<detail::AlarmBoard> board, std::uint64_t id);
    ClockAlarm(ClockAlarm&& other) noexcept;
    ClockAlarm& operator=(ClockAlarm&&) = delete;
    ClockAlarm(ClockAlarm const&) = delete;
    ClockAlarm& operator=(ClockAlarm const&) = delete;
    ~ClockAlarm();

private:
    std::shared_ptr<detail::AlarmBoard> m_board;
    std::uint64_t m_id { 0 };
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual std::chrono::steady_clock::time_point monotonic() const = 0;

    // Milliseconds since the Unix epoch.
    std::int64_t wall_ms() const;

    // Asks a clock that moves only when told to for a call of `wake` once a move brings its
    // monotonic time to `deadline` or past it, on the thread that moved it, unless the alarm
    // went first. A call already under way may finish after the alarm went, so `wake` owns what
    // it touches; a deadline already reached is the caller's to check after setting the alarm.
    // None from a clock that runs by itself (this default): a wait on it ends at the deadline in
    // real time, its monotonic time being the steady clock's.
    virtual std::optional<ClockAlarm> set_alarm(
        std::chrono::steady_clock::time_point deadline, std::function<void()> wake) const;
};

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override;
    std::chrono::steady_clock::time_point monotonic() const override;
};

// The process's real clock. Only the program's entry reads it; every other part is handed the
// clock it reads.
Clock const& system_clock();

// The clock an options record was given. Every record that carries a clock requires one, so a
// record built without it stops the program here, with a message naming `owner` (assert would
// be compiled out of the release builds).
Clock const& expect_clock(Clock const* clock, char const* owner);

// A clock that moves only when told to; safe to read, move and set alarms on from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t wall_ms = 0);

    std::chrono::system_clock::time_point now() const override;
    std::chrono::steady_clock::time_point monotonic() const override;
    std::optional<ClockAlarm> set_alarm(
        std::chrono::steady_clock::time_point deadline, std::function<void()> wake) const override;

    // Moves both times on, then calls the alarms the move made due.
    void advance(std::chrono::nanoseconds step);
    void set_wall_ms(std::int64_t wall_ms);

    // For tests of a thread that waits on this clock, so that they move it only once the thread
    // waits: waits in real time, at most `limit`, until at least `count` alarms are set; true
    // when they are.
    bool wait_for_alarms(std::size_t count, std::chrono::nanoseconds limit) const;

private:
    std::atomic<std::int64_t> m_wall_ns { 0 };
    std::atomic<std::int64_t> m_monotonic_ns { 0 };
    std::shared_ptr<detail::AlarmBoard> m_alarms;
};

} // namespace kovex::core
