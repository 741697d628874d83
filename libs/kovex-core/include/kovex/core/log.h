// Logging: one named spdlog logger per target, filtered by KOVEX_LOG, written to standard
// error. Targets are module paths such as "kovex::core::orders" or "kovex_net::ws".
#pragma once

#include <memory>
#include <optional>
#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovex::core {

// A filter such as "info,kovex_net::ws=debug": a default level and per-target levels. A
// target's level is that of the longest directive that is the target or a parent module of it.
struct LogFilter {
    spdlog::level::level_enum default_level { spdlog::level::info };
    std::vector<std::pair<std::string, spdlog::level::level_enum>> directives;
};

// Unknown words are ignored so that a typo never silences or floods the log.
LogFilter parse_log_filter(std::string_view text);
spdlog::level::level_enum log_level_for(LogFilter const& filter, std::string_view target);

// Reads KOVEX_LOG (default "info") and KOVEX_LOG_STYLE ("auto", "always" or "never" for
// colours). Loggers made before it are set to the new filter too.
void init_logging();

// Each line as the sink writes it: time, level, target and the message, whose outside text is
// escaped and cut (`log_text`), so that a value never starts a line of its own.
std::unique_ptr<spdlog::formatter> log_line_formatter();

// The logger of a target, made on first use.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

} // namespace kovex::core
