// An injectable clock: wall time and monotonic time, real in the program, driven in tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kovex::core {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual std::chrono::steady_clock::time_point monotonic() const = 0;

    // Milliseconds since the Unix epoch.
    std::int64_t wall_ms() const;
};

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override;
    std::chrono::steady_clock::time_point monotonic() const override;
};

// The process's real clock.
Clock const& system_clock();

// A clock that moves only when told to; safe to read from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t wall_ms = 0);

    std::chrono::system_clock::time_point now() const override;
    std::chrono::steady_clock::time_point monotonic() const override;

    void advance(std::chrono::nanoseconds step);
    void set_wall_ms(std::int64_t wall_ms);

private:
    std::atomic<std::int64_t> m_wall_ns { 0 };
    std::atomic<std::int64_t> m_monotonic_ns { 0 };
};

} // namespace kovex::core
