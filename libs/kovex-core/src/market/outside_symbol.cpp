// The symbol rule of layouts, presets, cloud sync and the web chart page.
#include <kovex/core/market/outside_symbol.h>

#include <kovex/core/market/watchlist.h>
#include <kovex/core/market/watchlist_csv.h>
#include <kovex/core/text.h>

namespace kovex::core {

namespace {

constexpr char index_mark = '$';
constexpr std::size_t max_symbol_bytes = 24;

} // namespace

std::optional<std::string> normalize_outside_symbol(std::string_view text)
{
    auto const trimmed = trim(text);
    if (!trimmed.starts_with(index_mark))
        return normalize_import_symbol(trimmed);
    auto const name = trimmed.substr(1);
    auto taken = normalize_import_symbol(name);
    // The name must be taken as it stands: an exchange prefix the import rule would drop, or a
    // second mark, makes no index symbol.
    if (!taken || *taken != clean_watchlist_symbol(name) || taken->size() + 1 > max_symbol_bytes)
        return std::nullopt;
    return std::string(1, index_mark) + *taken;
}

} // namespace kovex::core
