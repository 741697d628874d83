// Routing by method and path segments.
#include "router.h"

#include "errors.h"

namespace kovex::sandbox {

// Matches a request to a handler by path segments rather than whole strings. Patterns are split
// when added and paths when they arrive, by the same function, which drops empty segments, so
// "/v1//orders/" and "/v1/orders" are the same path. Routes are tried in the order they were
// added, and the first that fits both path and method answers.
std::vector<std::string> split_path(std::string const& path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start < path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

void Router::add(std::string method, std::string pattern, Handler handler)
{
    m_routes.push_back({ std::move(method), split_path(pattern), std::move(handler) });
}

std::optional<Response> Router::route(Request& request) const
{
    auto const segments = split_path(request.path);
    bool path_known = false;
    for (auto const& route : m_routes) {
        if (route.segments.size() != segments.size())
            continue;
        std::map<std::string, std::string> params;
        bool matches = true;
        for (std::size_t i = 0; i < segments.size() && matches; ++i) {
            auto const& pattern = route.segments[i];
            // A capture needs a character between its braces: "{}" is compared as plain text.
            if (pattern.size() > 2 && pattern.front() == '{' && pattern.back() == '}')
                params[pattern.substr(1, pattern.size() - 2)] = segments[i];
            else
                matches = pattern == segments[i];
        }
        if (!matches)
            continue;
        // Noted before the method is compared, so a path known only under other methods ends in
        // 405, not in none.
        path_known = true;
        if (route.method != request.method)
            continue;
        request.params = std::move(params);
        return route.handler(request);
    }
    if (path_known)
        return error_string("method not allowed", 405);
    return std::nullopt;
}

} // namespace kovex::sandbox
