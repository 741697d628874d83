// The lines one log target writes while a test looks, by level.
#pragma once

#include <kovex/core/log.h>

#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::testing {

// Adds a ring buffer sink to the target's logger for its own lifetime, so it must exist before the
// code under test logs. Queries filter the buffer by level without emptying it, so a later query
// returns earlier lines again.
class CapturedLog {
public:
    // The 64 places are shared by all levels: a 65th message pushes out the oldest, even if that
    // was a warning.
    explicit CapturedLog(std::string_view target)
        : m_logger(core::logger(target))
        , m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64))
    {
        m_logger->sinks().push_back(m_sink);
    }
    // Compares sink pointers, so the logger's other sinks stay.
    ~CapturedLog() { std::erase(m_logger->sinks(), m_sink); }
    // A copy would share the sink, and its destructor would detach it while the original still
    // captures.
    CapturedLog(CapturedLog const&) = delete;
    CapturedLog& operator=(CapturedLog const&) = delete;

    std::vector<std::string> warnings() const { return at(spdlog::level::warn); }
    std::vector<std::string> errors() const { return at(spdlog::level::err); }

    // Matches the level exactly, so errors() leaves out critical messages. Lines come oldest
    // first, as raw text without the pattern's time or level.
    std::vector<std::string> at(spdlog::level::level_enum level) const
    {
        std::vector<std::string> lines;
        for (auto const& message : m_sink->last_raw())
            if (message.level == level)
                lines.emplace_back(message.payload.data(), message.payload.size());
        return lines;
    }

private:
    std::shared_ptr<spdlog::logger> m_logger;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

} // namespace kovex::testing
