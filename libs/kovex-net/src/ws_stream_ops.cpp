/*
 * Opens the TCP connection under a WebSocket and judges the server's answer to the upgrade. A
 * stream's connect runs connect_tcp first, and upgrade_on calls check_upgrade_answer once the
 * handshake has succeeded. Both report failure as a value whose kind tells a connection that was
 * not made from an upgrade that was refused.
 */
#include "ws_stream_ops.h"

namespace kovex::net::detail {

asio::awaitable<tl::expected<void, WsConnectFailure>> connect_tcp(
    tcp::resolver& resolver, beast::tcp_stream& stream, WsAddress const& address)
{
    auto [resolve_error, endpoints] = co_await resolver.async_resolve(address.host, address.port, as_result);
    if (resolve_error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Connect, resolve_error.message() });
    // The resolved endpoints are tried in turn until one accepts, so an error here means that none
    // did.
    auto [connect_error, endpoint] = co_await stream.async_connect(endpoints, as_result);
    (void)endpoint;
    if (connect_error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Connect, connect_error.message() });
    stream.socket().set_option(tcp::no_delay(true));
    co_return tl::expected<void, WsConnectFailure> {};
}

tl::expected<void, WsConnectFailure> check_upgrade_answer(websocket::response_type const& response)
{
    auto const refuse = [](std::string what, beast::string_view value) {
        return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Upgrade,
            "the server chose " + what + " the client did not offer: " + std::string(value) });
    };
    // The header's presence is enough to refuse, whatever its value. If both headers are present,
    // the extension is the one reported.
    if (auto const found = response.find(beast::http::field::sec_websocket_extensions); found != response.end())
        return refuse("an extension", found->value());
    if (auto const found = response.find(beast::http::field::sec_websocket_protocol); found != response.end())
        return refuse("a subprotocol", found->value());
    return {};
}

} // namespace kovex::net::detail
