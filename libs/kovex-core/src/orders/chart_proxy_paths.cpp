// The chart pages' allowed REST calls.
#include <kovex/core/orders/chart_proxy_paths.h>

#include <kovex/core/text.h>

#include <string>

namespace kovex::core {

bool chart_proxy_path_allowed(std::string_view method, std::string_view path)
{
    if (path.size() > 4096)
        return false;
    // Read as unsigned, bytes from 0x80 up compare above 0x20 and pass this check; as signed chars
    // they would be negative and refused.
    for (unsigned char const c : path) {
        if (c < 0x20 || c == 0x7F || c == '\\')
            return false;
    }
    auto const lower = ascii_lower(path);
    if (lower.find("..") != std::string::npos || lower.find("%2e") != std::string::npos
        || lower.find("//") != std::string::npos)
        return false;
    auto const route = path.substr(0, path.find('?'));
    // A GET is matched with its query cut off, a POST on the whole path, so "/v1/orders?x=1" is
    // refused.
    if (method == "GET")
        return route == "/v1/chart/history" || route == "/v1/chart/symbols" || route == "/v1/chart/search";
    if (method == "POST")
        return path == "/v1/orders" || path == "/v1/orders/advanced" || path == "/v1/orders/replace"
            || path == "/v1/orders/cancel";
    return false;
}

} // namespace kovex::core
