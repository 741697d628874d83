// The program's assets by path: the application's own drawings first, the web pages' files, then
// the kit's icons.
#include <kovex/app/assets/app_assets.h>

#include <kovex/app/assets/embedded_asset.h>
#include <kovex/app/assets/kit_icon_asset.h>

namespace kovex::app {

std::optional<std::span<std::uint8_t const>> load_asset(std::string_view path)
{
    if (auto own = find_embedded_asset(app_own_assets(), path))
        return own;
    if (auto page = find_embedded_asset(web_page_files(), path))
        return page;
    return kit_icon_asset(path);
}

} // namespace kovex::app
