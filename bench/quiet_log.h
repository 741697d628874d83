// Keeps a log target's lines below errors out of the output while a run lasts: a run repeats what
// it measures thousands of times, and a line for each would be measured and printed with it.
#pragma once

#include <kovex/core/log.h>

#include <spdlog/logger.h>

#include <memory>
#include <string_view>

namespace kovex::bench {

class QuietLog {
public:
    explicit QuietLog(std::string_view target)
        : m_log(kovex::core::logger(target))
        , m_level(m_log->level())
    {
        m_log->set_level(spdlog::level::err);
    }
    ~QuietLog() { m_log->set_level(m_level); }
    QuietLog(QuietLog const&) = delete;
    QuietLog& operator=(QuietLog const&) = delete;

private:
    std::shared_ptr<spdlog::logger> m_log;
    spdlog::level::level_enum m_level;
};

} // namespace kovex::bench
