// Exact lookup of a path in a table of embedded assets.
#include <kovex/app/assets/embedded_asset.h>

#include <algorithm>

namespace kovex::app {

std::optional<std::span<std::uint8_t const>> find_embedded_asset(
    std::span<EmbeddedAsset const> table, std::string_view path)
{
    // A whole-path comparison: no folder logic, no case folding, no file system.
    auto const it = std::ranges::find(table, path, &EmbeddedAsset::path);
    if (it == table.end())
        return std::nullopt;
    return it->bytes();
}

} // namespace kovex::app
