// The symbol key and the comparison of two symbol texts by it.
#include <kovex/core/symbol_key.h>

#include <kovex/core/text.h>

namespace kovex::core {

std::string normalize_symbol_key(std::string_view text)
{
    auto trimmed = trim(text);
    if (auto const colon = trimmed.find(':'); colon != std::string_view::npos)
        trimmed = trim(trimmed.substr(colon + 1));
    return remove_white_space(ascii_upper(trimmed));
}

bool same_symbol(std::string_view a, std::string_view b)
{
    auto const key = normalize_symbol_key(a);
    return !key.empty() && key == normalize_symbol_key(b);
}

} // namespace kovex::core
