// The log lines of one source held to a bounded rate: at most so many lines in each second of
// the caller's clock. What is left out is counted until the caller takes the count, for a later
// line to tell of, so that a flood from outside writes a few lines a second and loses no count.
#pragma once

#include <chrono>
#include <cstdint>

namespace kovex::core {

enum class LogAdmission : std::uint8_t {
    Write,
    LeftOut,
    // Left out, the first since the count was last taken: a line that tells of it is due.
    FirstLeftOut,
};

class LogRate {
public:
    using Instant = std::chrono::steady_clock::time_point;

    explicit LogRate(std::uint32_t lines_per_second);

    // Whether a line may be written at `now`; a line left out adds `weight` (what it stood for)
    // to the count.
    LogAdmission admit(Instant now, std::uint64_t weight = 1);
    // What was left out since the last call; the count starts again from 0.
    std::uint64_t take_left_out();
    // The end of the second that the last line asked about falls in.
    Instant second_end() const;

private:
    std::uint32_t m_lines_per_second;
    Instant m_second_start {};
    std::uint32_t m_lines { 0 };
    std::uint64_t m_left_out { 0 };
};

} // namespace kovex::core
