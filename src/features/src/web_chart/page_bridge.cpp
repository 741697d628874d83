// Checking the page's REST requests.
#include <kovex/features/web_chart/page_bridge.h>

#include <kovex/core/orders/chart_proxy_paths.h>

#include <nlohmann/json.hpp>

namespace kovex::features::web_chart {

namespace {

bool order_path(std::string_view path)
{
    return path == "/v1/orders" || path == "/v1/orders/replace" || path == "/v1/orders/cancel";
}

} // namespace

bool page_request_allowed(std::string_view method, std::string_view path)
{
    // An advanced order goes out only from the page's own "advanced" message, after its check.
    return core::chart_proxy_path_allowed(method, path) && !(method == "POST" && !order_path(path));
}

std::variant<PageRequest, std::string> check_page_request(std::string_view method, std::string_view path,
    std::optional<Json> body, std::optional<std::string> const& account_id)
{
    if (!page_request_allowed(method, path))
        return "path not allowed: " + std::string(path);
    if (method == "POST") {
        if (!account_id)
            return std::string("No active account");
        if (!body || !body->is_object())
            return std::string("The order request has no body");
        // The network service checks the order as it checks every order, with the ticket's texts.
        (*body)["accountId"] = *account_id;
    }
    std::optional<std::string> text;
    if (body) {
        text = core::json_dump(*body);
        if (text->size() > max_page_request_body)
            return std::string("request body too large");
    }
    return PageRequest { std::string(method), std::string(path), std::move(text) };
}

} // namespace kovex::features::web_chart
