// What both sockets share: the address and key of their endpoint, and the reason a read ended.
#include "socket_tasks.h"

#include <kovex/net/market_socket.h>

namespace kovex::net::detail {

Result<SocketEndpoint> socket_endpoint(std::string const& url, std::string const& api_key)
{
    auto address = parse_ws_address(url);
    if (!address)
        return tl::make_unexpected(address.error());
    SocketEndpoint endpoint { std::move(*address), {}, {} };
    if (endpoint.address.tls) {
        auto tls = make_tls_client_context();
        if (!tls)
            return tl::make_unexpected(tls.error());
        endpoint.tls = std::move(*tls);
    }
    endpoint.options.user_agent = "PostmanRuntime/7.43.0";
    endpoint.options.headers.emplace_back("X-API-Key", api_key);
    return endpoint;
}

std::string read_end_reason(WsRead const& read)
{
    // A close frame without a status code reads as none came.
    if (auto const* closed = std::get_if<ws_read::Closed>(&read))
        return close_reason_text(closed->code != 0, closed->code, closed->reason);
    if (std::holds_alternative<ws_read::Ended>(read))
        return "connection closed without a close frame";
    if (auto const* failed = std::get_if<ws_read::Failed>(&read))
        return "socket error: " + failed->error;
    return "socket error: a message where none was expected";
}

} // namespace kovex::net::detail
