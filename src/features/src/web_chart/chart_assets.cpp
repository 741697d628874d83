// The pages' file tables, exact path matching, and the browser opener.
#include <kovex/features/web_chart/chart_assets.h>

#include <kovex/core/log.h>

#include <algorithm>
#include <array>

namespace kovex::features::web_chart {

namespace {

// Turns fixed tables of page files into an in-memory server that answers by exact path. A route
// list goes through make_asset_server, which loads the sources once up front, and serve later
// reduces a request address to a bare path and looks it up among the loaded entries. A path that
// isn't in the table gets a 404, so no request reaches the disk through this code. The address
// opener at the end is separate and shares nothing with the tables but the file's logger.
constexpr std::array chart_routes {
    AssetRoute { "index.html", html_type, "web/chart/index.html" },
    AssetRoute { "zazo_keys.js", script_type, "web/chart/zazo_keys.js" },
    AssetRoute { "zazo_picker_keys.js", script_type, "web/chart/zazo_picker_keys.js" },
    AssetRoute { "zazo_layout.js", script_type, "web/chart/zazo_layout.js" },
    AssetRoute { "zazo_scripts.js", script_type, "web/chart/zazo_scripts.js" },
    AssetRoute { "zazo_flow.js", script_type, "web/chart/zazo_flow.js" },
    AssetRoute { "zazo_drafts.js", script_type, "web/chart/zazo_drafts.js" },
    AssetRoute { "zazo_lists.js", script_type, "web/chart/zazo_lists.js" },
    AssetRoute { "zazo_appearance.js", script_type, "web/chart/zazo_appearance.js" },
    AssetRoute { "zazo_timeframe.js", script_type, "web/chart/zazo_timeframe.js" },
    AssetRoute { "zazo_market_hours.js", script_type, "web/chart/zazo_market_hours.js" },
    AssetRoute { "zazo/zazo.bundle.js", script_type, "web/chart/zazo/zazo.bundle.js" },
    AssetRoute { "zazo/zazo.monaco.js", script_type, "web/chart/zazo/zazo.monaco.js" },
    AssetRoute { "fonts/Inter-Regular.ttf", font_type, "web/fonts/Inter-Regular.ttf" },
    AssetRoute { "fonts/Inter-Medium.ttf", font_type, "web/fonts/Inter-Medium.ttf" },
    AssetRoute { "fonts/Inter-SemiBold.ttf", font_type, "web/fonts/Inter-SemiBold.ttf" },
    AssetRoute { "fonts/Inter-Bold.ttf", font_type, "web/fonts/Inter-Bold.ttf" },
};

// The first field is the path a page asks for, the last is what the loader is given, and the two
// may differ: zazo_keys.js here is loaded from the chart's folder, so a change to that file
// reaches both pages.
constexpr std::array tv_routes {
    AssetRoute { "index.html", html_type, "web/tv/index.html" },
    AssetRoute { "tv_player.js", script_type, "web/tv/tv_player.js" },
    AssetRoute { "zazo_keys.js", script_type, "web/chart/zazo_keys.js" },
    AssetRoute { "hls/hls.min.js", script_type, "web/tv/hls/hls.min.js" },
    AssetRoute { "fonts/Inter-Regular.ttf", font_type, "web/fonts/Inter-Regular.ttf" },
    AssetRoute { "fonts/Inter-Medium.ttf", font_type, "web/fonts/Inter-Medium.ttf" },
    AssetRoute { "fonts/Inter-SemiBold.ttf", font_type, "web/fonts/Inter-SemiBold.ttf" },
    AssetRoute { "fonts/Inter-Bold.ttf", font_type, "web/fonts/Inter-Bold.ttf" },
};

// Has static storage, so the byte span not_found_response makes over it stays valid after that
// call returns.
constexpr std::string_view not_found_body = "not found";

auto& assets_log()
{
    static auto const log = core::logger("kovex::features::chart_view::chart_assets");
    return log;
}

} // namespace

std::span<AssetRoute const> chart_asset_routes()
{
    return chart_routes;
}

std::span<AssetRoute const> tv_asset_routes()
{
    return tv_routes;
}

std::string_view requested_asset_path(std::string_view uri)
{
    auto path = uri;
    // A whole URI: the path starts after the authority.
    if (auto const scheme_end = path.find("://"); scheme_end != std::string_view::npos) {
        path.remove_prefix(scheme_end + 3);
        auto const slash = path.find('/');
        auto const query = path.find_first_of("?#");
        if (slash == std::string_view::npos || (query != std::string_view::npos && query < slash))
            path = {};
        else
            path.remove_prefix(slash);
    }
    path = path.substr(0, path.find_first_of("?#"));
    auto const first = path.find_first_not_of('/');
    path = first == std::string_view::npos ? std::string_view {} : path.substr(first);
    return path.empty() ? std::string_view("index.html") : path;
}

AssetServer::AssetServer(std::vector<AssetEntry> entries)
    : m_entries(std::move(entries))
{
}

AssetAnswer AssetServer::serve(std::string_view uri) const
{
    auto const path = requested_asset_path(uri);
    auto const found
        = std::find_if(m_entries.begin(), m_entries.end(), [&](AssetEntry const& entry) { return entry.path == path; });
    // An entry may exist with an empty body, so the body is tested before it is dereferenced.
    if (found == m_entries.end() || !found->body)
        return not_found_response();
    return asset_response(found->content_type, *found->body);
}

AssetAnswer asset_response(std::string_view content_type, std::span<std::uint8_t const> body)
{
    return AssetAnswer { 200, content_type, body };
}

AssetAnswer not_found_response()
{
    return AssetAnswer { 404, "text/plain",
        std::span(reinterpret_cast<std::uint8_t const*>(not_found_body.data()), not_found_body.size()) };
}

AssetServer make_asset_server(std::span<AssetRoute const> routes, AssetLoader const& load)
{
    std::vector<AssetEntry> entries;
    // A source that fails to load leaves no entry, so its path answers 404 while the other files
    // still work.
    for (auto const& route : routes) {
        if (auto body = load(route.source))
            entries.push_back({ std::string(route.path), std::string(route.content_type), std::move(body) });
    }
    return AssetServer(std::move(entries));
}

void open_external_url(std::string_view url, UrlOpener const& open)
{
    // The match is case-sensitive, and an address with another scheme is dropped without a log
    // line. The opener is therefore never handed a file path or a custom scheme.
    if (!url.starts_with("https://") && !url.starts_with("http://"))
        return;
    // A missing opener is reported the same way as one that returned false.
    if (!open || !open(std::string(url)))
        assets_log()->warn("opening a web address failed: the desktop's opener refused it");
}

} // namespace kovex::features::web_chart
