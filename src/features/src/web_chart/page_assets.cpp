// The chart page's and the live TV's files from the program's assets.
#include <kovex/features/web_chart/page_assets.h>

#include <kovex/app/assets/app_assets.h>

#include <cstdint>
#include <vector>

namespace kovex::features::web_chart {

namespace {

// Copies the asset's bytes into a vector that is shared without copying again. A null pointer
// means load_asset found nothing, so an asset with no bytes still counts as found.
std::shared_ptr<std::vector<std::uint8_t> const> program_asset(std::string_view source)
{
    auto const bytes = app::load_asset(source);
    return bytes ? std::make_shared<std::vector<std::uint8_t> const>(bytes->begin(), bytes->end())
                 : std::shared_ptr<std::vector<std::uint8_t> const> {};
}

} // namespace

std::shared_ptr<AssetServer const> program_chart_assets()
{
    // Built on the first call and kept for the program's life, so later calls share one server.
    static auto const assets
        = std::make_shared<AssetServer const>(make_asset_server(chart_asset_routes(), program_asset));
    return assets;
}

std::shared_ptr<AssetServer const> program_tv_assets()
{
    static auto const assets = std::make_shared<AssetServer const>(make_asset_server(tv_asset_routes(), program_asset));
    return assets;
}

std::shared_ptr<AssetServer const> program_page_assets(std::string_view host)
{
    // Hosts match by exact text, so "Chart" finds nothing.
    if (host == "chart")
        return program_chart_assets();
    if (host == "tv")
        return program_tv_assets();
    // Callers must expect null for an unknown host.
    return nullptr;
}

} // namespace kovex::features::web_chart
