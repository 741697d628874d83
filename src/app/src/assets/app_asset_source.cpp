// The asset source the program gives the App: copies the embedded bytes the framework asks for.
#include <kovex/app/assets/app_asset_source.h>

#include <kovex/app/assets/app_assets.h>

namespace kovex::app {

std::optional<std::vector<std::uint8_t>> AppAssetSource::load(std::string_view path)
{
    auto const bytes = load_asset(path);
    if (!bytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

} // namespace kovex::app
