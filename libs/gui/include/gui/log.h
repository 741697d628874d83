// Log lines of the framework, Qt's own messages among them: the program points them at its own
// logger as it starts; without a sink (the framework's own tests and tools) they go to standard
// error as they are.
#pragma once

#include <functional>
#include <string_view>

namespace gui {

enum class LogLevel : unsigned char { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel level, std::string_view target, std::string_view message)>;

// Process-wide; any thread may log, so the sink is called from any thread (not under a lock:
// it may log itself).
void set_log_sink(LogSink sink);
void log(LogLevel level, std::string_view target, std::string_view message);

} // namespace gui
