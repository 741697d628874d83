// The page's REST requests through the program. The program holds the user's token, so the
// page may reach only the few (method, path) pairs the chart uses; an order, a replace or a
// cancel goes out for the view's own account whatever the page wrote. The network service then
// checks an order or a replace as it checks every order (core/orders/order_gate.h), and refuses
// one that fails with their texts.
#pragma once

#include <kovex/core/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kovex::features::web_chart {

inline constexpr std::size_t max_page_request_body = std::size_t { 1 } << 20;

// Whether the page may send this request: GET of the chart history, symbols and search (any
// query), POST of a plain order, a replace or a cancel. A path with "..", "%2e", "//", a
// backslash or a control character is refused. Linked orders come only through the page's
// own "advanced" message, which checks the group first.
bool page_request_allowed(std::string_view method, std::string_view path);

// A request ready to send: its body as JSON text.
struct PageRequest {
    std::string method;
    std::string path;
    std::optional<std::string> body;
};

// The request, or the text the page is refused with ("path not allowed: …", "No active
// account", …).
std::variant<PageRequest, std::string> check_page_request(std::string_view method, std::string_view path,
    std::optional<Json> body, std::optional<std::string> const& account_id);

} // namespace kovex::features::web_chart
