/*
 * Starts the core logging, then routes the framework's log lines into it, each to the core logger
 * named by its target and at the matching level.
 */
#include <kovex/app/program/program_log.h>

#include <kovex/core/log.h>

#include <gui/log.h>

#include <spdlog/common.h>

namespace kovex::app {

namespace {

spdlog::level::level_enum spdlog_level(gui::LogLevel level)
{
    switch (level) {
    case gui::LogLevel::Debug: return spdlog::level::debug;
    case gui::LogLevel::Info: return spdlog::level::info;
    case gui::LogLevel::Warn: return spdlog::level::warn;
    case gui::LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

void start_logging()
{
    core::init_logging();
    gui::set_log_sink([](gui::LogLevel level, std::string_view target, std::string_view message) {
        // The message is an argument, not the format string, so braces in it print as they stand.
        core::logger(target)->log(spdlog_level(level), "{}", message);
    });
}

} // namespace kovex::app
