// Text from outside (a server, a page, a file, the user) made safe for one log line: control
// characters and line breaks written as escapes, and a long text cut with a count of what was
// left out, so that no value can start a line of its own (in a viewer that breaks lines at
// U+0085 or U+2028 too) or flood the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kovex::core {

// Bytes a whole log message keeps before it is cut.
inline constexpr std::size_t log_line_limit = 4096;

// CR, LF, tab and NUL become "\r", "\n", "\t" and "\0", the other C0 control bytes and DEL
// "\xHH", the C1 controls U+0080–U+009F (U+0085 among them) "\u00HH", the line and paragraph
// separators "\u2028" and "\u2029", and a backslash "\\", so that an escape reads back one
// way; beyond `limit` bytes (never inside a UTF-8 sequence) the text ends in "… (N more bytes)".
std::string log_text(std::string_view text, std::size_t limit = log_line_limit);

} // namespace kovex::core
