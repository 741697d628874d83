// Named loggers over one standard-error sink, with levels from a KOVEX_LOG filter.
#include <kovex/core/log.h>

#include <kovex/core/log_text.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace kovex::core {

namespace {

// Matches whole words without regard to ASCII case. Setting bit 0x20 turns a capital into its
// small letter, so "WARN" compares equal to "warn"; the length test keeps "warning" out.
std::optional<spdlog::level::level_enum> level_from_word(std::string_view word)
{
    using spdlog::level::level_enum;
    static constexpr std::pair<std::string_view, level_enum> levels[] = {
        { "off", level_enum::off },
        { "error", level_enum::err },
        { "warn", level_enum::warn },
        { "info", level_enum::info },
        { "debug", level_enum::debug },
        { "trace", level_enum::trace },
    };
    for (auto const& [name, level] : levels) {
        if (word.size() == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < word.size(); ++i)
                same = same && (word[i] | 0x20) == name[i];
            if (same)
                return level;
        }
    }
    return std::nullopt;
}

std::string_view strip_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The message as one bounded line: whatever a format argument carried from outside is escaped.
class SafeMessage final : public spdlog::custom_flag_formatter {
public:
    void format(spdlog::details::log_msg const& message, std::tm const&, spdlog::memory_buf_t& dest) override
    {
        auto const text = log_text(std::string_view(message.payload.data(), message.payload.size()));
        dest.append(text.data(), text.data() + text.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<SafeMessage>(); }
};

struct LogState {
    // Guards the filter and the logger map; init_logging and logger() hold it for their whole run.
    std::mutex mutex;
    LogFilter filter;
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> sink;
    // The transparent comparison lets find() take a string_view without building a string.
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
};

LogState& state()
{
    // Allocated once and not destroyed, so loggers can still be fetched while other static objects
    // are being torn down at exit.
    static LogState* const instance = [] {
        auto* created = new LogState;
        created->sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(spdlog::color_mode::automatic);
        created->sink->set_formatter(log_line_formatter());
        return created;
    }();
    return *instance;
}

} // namespace

// Reads comma-separated directives. "warn,kovex::net=debug" sets the default level to warn and
// adds one directive for kovex::net. A later lone level replaces an earlier one; an empty target
// or an unknown level after "=" drops that directive without an error.
LogFilter parse_log_filter(std::string_view text)
{
    LogFilter filter;
    while (!text.empty()) {
        auto comma = text.find(',');
        auto directive = strip_blanks(text.substr(0, comma));
        // The last directive has no comma and must end the loop: npos + 1 wraps to 0 and would
        // read the same text again forever.
        text = comma == std::string_view::npos ? std::string_view {} : text.substr(comma + 1);
        if (directive.empty())
            continue;
        auto equals = directive.find('=');
        if (equals == std::string_view::npos) {
            // A lone word is either the default level or a target shown at every level.
            if (auto level = level_from_word(directive))
                filter.default_level = *level;
            else
                filter.directives.emplace_back(std::string(directive), spdlog::level::trace);
            continue;
        }
        auto target = strip_blanks(directive.substr(0, equals));
        auto level = level_from_word(strip_blanks(directive.substr(equals + 1)));
        if (!target.empty() && level)
            filter.directives.emplace_back(std::string(target), *level);
    }
    return filter;
}

// The longest matching prefix wins, and of two equal ones the later. With
// "kovex=warn,kovex::net=debug" the target kovex::net::ws gets debug and kovex::ui gets warn.
// Without a match the default level stands.
spdlog::level::level_enum log_level_for(LogFilter const& filter, std::string_view target)
{
    auto level = filter.default_level;
    std::size_t best = 0;
    for (auto const& [prefix, directive_level] : filter.directives) {
        // A prefix must end at a "::" boundary, so "kovex" covers kovex::net but not kovexnet.
        bool matches = target == prefix
            || (target.size() > prefix.size() + 1 && target.substr(0, prefix.size()) == prefix
                && target.substr(prefix.size(), 2) == "::");
        if (matches && prefix.size() >= best) {
            best = prefix.size();
            level = directive_level;
        }
    }
    return level;
}

// Can run after loggers have been handed out: they are shared objects, so the loop at the end
// brings their levels into line with the new filter. An unset KOVEX_LOG means "info".
void init_logging()
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    char const* filter_text = std::getenv("KOVEX_LOG");
    log.filter = parse_log_filter(filter_text ? filter_text : "info");
    std::string_view style = std::getenv("KOVEX_LOG_STYLE") ? std::getenv("KOVEX_LOG_STYLE") : "auto";
    log.sink->set_color_mode(style == "always" ? spdlog::color_mode::always
            : style == "never"                 ? spdlog::color_mode::never
                                               : spdlog::color_mode::automatic);
    for (auto& [target, logger] : log.loggers)
        logger->set_level(log_level_for(log.filter, target));
}

// The clock is set to UTC because the pattern writes a literal Z after the time. The `*` flag has
// to be added before set_pattern, which looks up custom flags as it compiles the pattern.
std::unique_ptr<spdlog::formatter> log_line_formatter()
{
    auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
    formatter->add_flag<SafeMessage>('*').set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%l%$ %n: %*");
    return formatter;
}

// Returns the same logger for the same target. Lookup and creation share one lock, so two threads
// asking at once can't create it twice.
std::shared_ptr<spdlog::logger> logger(std::string_view target)
{
    auto& log = state();
    std::lock_guard lock(log.mutex);
    if (auto it = log.loggers.find(target); it != log.loggers.end())
        return it->second;
    auto created = std::make_shared<spdlog::logger>(std::string(target), log.sink);
    created->set_level(log_level_for(log.filter, target));
    log.loggers.emplace(std::string(target), created);
    return created;
}

} // namespace kovex::core
