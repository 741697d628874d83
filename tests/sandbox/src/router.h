// Handlers by method and path pattern ("/v1/orders/{id}" captures the segment as "id").
#pragma once

#include "http.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kovex::sandbox {

using Handler = std::function<Response(Request& request)>;

class Router {
public:
    void add(std::string method, std::string pattern, Handler handler);
    // The handler's answer; none when no pattern matches the path. A path that matches with
    // another method gets 405.
    std::optional<Response> route(Request& request) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Handler handler;
    };
    std::vector<Route> m_routes;
};

std::vector<std::string> split_path(std::string const& path);

} // namespace kovex::sandbox
