// The framework's log lines, to the program's sink or standard error.
#include <gui/log.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace gui {

namespace {

struct Sink {
    std::mutex mutex;
    LogSink sink;
};

// Kept to the very end: Qt may still log as the process exits.
Sink& sink()
{
    static Sink* const instance = new Sink;
    return *instance;
}

char const* level_name(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    }
    return "info";
}

} // namespace

void set_log_sink(LogSink replacement)
{
    std::lock_guard lock(sink().mutex);
    sink().sink = std::move(replacement);
}

void log(LogLevel level, std::string_view target, std::string_view message)
{
    // Called outside the lock, so that a sink may log or replace itself.
    LogSink current;
    {
        std::lock_guard lock(sink().mutex);
        current = sink().sink;
    }
    if (current) {
        current(level, target, message);
        return;
    }
    std::string const line = std::string(level_name(level)) + " " + std::string(target) + ": " + std::string(message);
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace gui
