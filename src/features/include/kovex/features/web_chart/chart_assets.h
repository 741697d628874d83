// The pages' own files, served to the web views through the program's URL scheme, and the
// opening of web addresses in the user's browser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::web_chart {

inline constexpr std::string_view html_type = "text/html; charset=utf-8";
inline constexpr std::string_view script_type = "text/javascript; charset=utf-8";
inline constexpr std::string_view font_type = "font/ttf";

// Where a file is served from and where its bytes come from in the program's assets.
struct AssetRoute {
    std::string_view path; // as requested, without leading slashes
    std::string_view content_type;
    std::string_view source; // the asset's name in the program's asset source
};

// The chart page's and the live-TV page's files.
std::span<AssetRoute const> chart_asset_routes();
std::span<AssetRoute const> tv_asset_routes();

// One served file: its bytes are shared, never copied per request.
struct AssetEntry {
    std::string path;
    std::string content_type;
    std::shared_ptr<std::vector<std::uint8_t> const> body;
};

struct AssetAnswer {
    int status { 200 };
    std::string_view content_type;
    std::span<std::uint8_t const> body;
};

// The path a request asks for: the path of a URI ("kovex://chart/x.js?q" or "/x.js?q") without
// its query or fragment and without any leading "/"; "index.html" when nothing is left.
std::string_view requested_asset_path(std::string_view uri);

// Exact, case-sensitive matching on the requested path: no percent-decoding, no "." or ".."
// resolution, no prefix matching. Anything else is 404 "not found" as text/plain.
class AssetServer {
public:
    explicit AssetServer(std::vector<AssetEntry> entries);

    AssetAnswer serve(std::string_view uri) const;

private:
    std::vector<AssetEntry> m_entries;
};

AssetAnswer asset_response(std::string_view content_type, std::span<std::uint8_t const> body);
AssetAnswer not_found_response();

// A server of the routes whose bytes `load` finds; a route without bytes is left out (it then
// answers 404).
using AssetLoader = std::function<std::shared_ptr<std::vector<std::uint8_t> const>(std::string_view source)>;
AssetServer make_asset_server(std::span<AssetRoute const> routes, AssetLoader const& load);

// Hands a web address to the desktop's opener; whether the opener took it.
using UrlOpener = std::function<bool(std::string const& url)>;

// Opens `url` in the user's browser when it starts with "https://" or "http://" exactly;
// anything else (mail, files, scripts) is ignored. A refused address is logged.
void open_external_url(std::string_view url, UrlOpener const& open);

} // namespace kovex::features::web_chart
