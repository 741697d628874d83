// What every platform's web views share: the scheme names, safe paths below an asset root,
// content types, and the asset server.
#include <gui/web_view.h>

#include <gui/app.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace gui {

namespace {

// Keeps one process-wide list of scheme names and answers web requests from the app's assets. A
// request's path is first reduced to a clean relative one or refused, then joined to the root and
// looked up, and the path's extension picks the content type of the reply.
std::vector<std::string>& schemes()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

void register_web_scheme(std::string name)
{
    auto& names = schemes();
    // Names compare exactly, case included; a repeat changes nothing and the list keeps its order
    // of registration.
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

std::vector<std::string> const& registered_web_schemes()
{
    return schemes();
}

// Rejoins the non-empty segments with single slashes: "/a//b/" gives "a/b", while "" and "/" give
// nothing.
std::optional<std::string> asset_path_below(std::string_view request_path)
{
    // A backslash separates directories on Windows, so "..\x" would slip past the segment check
    // below as one harmless name.
    if (request_path.find('\\') != std::string_view::npos || request_path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string path;
    std::size_t start = 0;
    // A trailing slash leaves start equal to the size, which yields one last empty segment;
    // otherwise start ends one past the size.
    while (start <= request_path.size()) {
        auto end = request_path.find('/', start);
        if (end == std::string_view::npos)
            end = request_path.size();
        auto const segment = request_path.substr(start, end - start);
        start = end + 1;
        // Leading, doubled and trailing slashes give empty segments: they name nothing.
        if (segment.empty())
            continue;
        // Refused, not resolved, so "a/../b" fails too; a name such as "a..b" passes.
        if (segment == "." || segment == "..")
            return std::nullopt;
        if (!path.empty())
            path += '/';
        path += segment;
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

std::string content_type_for(std::string_view path)
{
    struct Type {
        std::string_view extension;
        std::string_view type;
    };
    // The count must match the rows: a spare row would have an empty extension, which every path
    // ends with.
    static constexpr std::array<Type, 16> types { {
        { ".html", "text/html" },
        { ".htm", "text/html" },
        { ".js", "application/javascript" },
        { ".mjs", "application/javascript" },
        { ".css", "text/css" },
        { ".json", "application/json" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".jpg", "image/jpeg" },
        { ".jpeg", "image/jpeg" },
        { ".gif", "image/gif" },
        { ".webp", "image/webp" },
        { ".woff2", "font/woff2" },
        { ".woff", "font/woff" },
        { ".wasm", "application/wasm" },
        { ".txt", "text/plain" },
    } };
    std::string lower(path);
    // Taken as unsigned char because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (auto const& [extension, type] : types) {
        if (lower.size() >= extension.size() && lower.ends_with(extension))
            return std::string(type);
    }
    return "application/octet-stream";
}

WebSchemeHandler serve_assets(App& app, std::string root)
{
    // The handler owns its root but only refers to the app, which must outlive it.
    return [&app, root = std::move(root)](WebRequest const& request) {
        auto const below = asset_path_below(request.path);
        if (!below)
            return WebResponse { 403, "text/plain", {} };
        // An empty root adds no slash, so the lookup path stays relative.
        auto const path = root.empty() ? *below : root + "/" + *below;
        auto const asset = app.asset(path);
        if (!asset)
            return WebResponse { 404, "text/plain", {} };
        return WebResponse { 200, content_type_for(path), asset->bytes };
    };
}

} // namespace gui
