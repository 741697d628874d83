// The program's assets by path: the application's own drawings first, the kit's icons behind them.
#include <kovex/app/assets/app_assets.h>

#include <kovex/app/assets/embedded_asset.h>
#include <kovex/app/assets/kit_icon_asset.h>

namespace kovex::app {

std::optional<std::span<std::uint8_t const>> load_asset(std::string_view path)
{
    if (auto own = find_embedded_asset(app_own_assets(), path))
        return own;
    return kit_icon_asset(path);
}

std::vector<std::string> list_assets(std::string_view /*prefix*/)
{
    return {};
}

} // namespace kovex::app
