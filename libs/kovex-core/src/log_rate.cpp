/*
 * Caps log lines per window of one second: admit spends the window's budget or adds the refused
 * line's weight to a count that take_left_out returns and resets.
 */
#include <kovex/core/log_rate.h>

#include <utility>

namespace kovex::core {

LogRate::LogRate(std::uint32_t lines_per_second)
    : m_lines_per_second(lines_per_second)
{
}

LogAdmission LogRate::admit(Instant now, std::uint64_t weight)
{
    if (now - m_second_start >= std::chrono::seconds(1)) {
        m_second_start = now;
        m_lines = 0;
    }
    if (m_lines < m_lines_per_second) {
        ++m_lines;
        return LogAdmission::Write;
    }
    // The count carries over into the next window; only take_left_out zeroes it.
    bool const first = m_left_out == 0;
    m_left_out += weight;
    return first ? LogAdmission::FirstLeftOut : LogAdmission::LeftOut;
}

std::uint64_t LogRate::take_left_out()
{
    return std::exchange(m_left_out, 0);
}

LogRate::Instant LogRate::second_end() const
{
    return m_second_start + std::chrono::seconds(1);
}

} // namespace kovex::core
