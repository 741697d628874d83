// The kit's icon drawings: only the paths of the kit's icon table are served from its folder.
#include <kovex/app/assets/kit_icon_asset.h>

#include <kovex/app/assets/embedded_asset.h>
#include <kovex/kit/prim/icon.h>

namespace kovex::app {

std::optional<std::span<std::uint8_t const>> kit_icon_asset(std::string_view path)
{
    for (std::size_t i = 0; i < kit::icon_name_count; ++i) {
        if (kit::icon_asset_path(static_cast<kit::IconName>(i)) == path)
            return find_embedded_asset(kit_icon_files(), path);
    }
    return std::nullopt;
}

} // namespace kovex::app
