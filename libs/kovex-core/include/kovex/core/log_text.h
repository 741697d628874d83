// Text from outside (a server, a page, a file, the user) made safe for one log line: control
// characters and line breaks written as escapes, and a long text cut with a count of what was
// left out, so that no value can start a line of its own or flood the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kovex::core {

// Bytes a whole log message keeps before it is cut.
inline constexpr std::size_t log_line_limit = 4096;

// CR, LF, tab and NUL become "\r", "\n", "\t" and "\0", the other control bytes "\xHH"; beyond
// `limit` bytes (never inside a UTF-8 sequence) the text ends in "… (N more bytes)".
std::string log_text(std::string_view text, std::size_t limit = log_line_limit);

} // namespace kovex::core
