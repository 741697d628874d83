// The TLS connection's handshakes: TCP, TLS with the server's certificate checked against its
// host name, then the WebSocket upgrade.
#include "ws_stream_ops.h"
#include "ws_tls_stream.h"

#include <openssl/ssl.h>

namespace kovex::net::detail {

asio::awaitable<tl::expected<void, WsConnectFailure>> connect_tls(
    tcp::resolver& resolver, TlsWs& ws, WsAddress address, WsOptions options)
{
    auto connected = co_await connect_tcp(resolver, beast::get_lowest_layer(ws), address);
    if (!connected)
        co_return connected;
    auto& tls = ws.next_layer();
    // The server's name for virtual hosting, and the certificate checked against it.
    if (!SSL_set_tlsext_host_name(tls.native_handle(), address.host.c_str()))
        co_return tl::make_unexpected(
            WsConnectFailure { WsConnectFailureKind::Connect, "the TLS server name cannot be set" });
    tls.set_verify_mode(asio::ssl::verify_peer);
    tls.set_verify_callback(asio::ssl::host_name_verification(address.host));
    auto [error] = co_await tls.async_handshake(asio::ssl::stream_base::client, as_result);
    if (error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Connect, error.message() });
    prepare(ws, options);
    co_return co_await upgrade_on(ws, address);
}

} // namespace kovex::net::detail
