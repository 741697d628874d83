// The comparison key of a symbol text as a user or a page may type it, and the symbol
// comparison built on it.
#pragma once

#include <string>
#include <string_view>

namespace kovex::core {

// Trimmed, cut after the first ":" (an exchange prefix such as "NASDAQ:" is dropped) and trimmed
// again, ASCII letters upper-cased, every white-space character removed.
std::string normalize_symbol_key(std::string_view text);

// The key of `a` is not empty and equals the key of `b`.
bool same_symbol(std::string_view a, std::string_view b);

} // namespace kovex::core
