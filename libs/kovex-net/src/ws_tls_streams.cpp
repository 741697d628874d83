// The WebSocket streams over TLS, the server's certificate checked against its host name.
#include "ws_stream_ops.h"
#include "ws_streams.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>

namespace kovex::net::detail {
namespace {

using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

struct TlsStreams final : WsClient::Streams {
    TlsStreams(asio::any_io_executor strand, asio::ssl::context& tls)
        : resolver(strand)
        , ws(beast::tcp_stream(strand), tls)
    {
    }

    asio::awaitable<tl::expected<void, WsConnectFailure>> connect(WsAddress address, WsOptions options) override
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
    asio::awaitable<WsRead> read() override { return read_on(ws); }
    asio::awaitable<Result<void>> write(std::string bytes, bool binary) override
    {
        return write_on(ws, std::move(bytes), binary);
    }
    asio::awaitable<Result<void>> ping() override { return ping_on(ws); }
    void drop() override
    {
        boost::system::error_code ignored;
        resolver.cancel();
        auto& socket = beast::get_lowest_layer(ws).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    tcp::resolver resolver;
    TlsWs ws;
};

} // namespace

std::unique_ptr<WsClient::Streams> make_tls_streams(asio::any_io_executor strand, asio::ssl::context& tls)
{
    return std::make_unique<TlsStreams>(std::move(strand), tls);
}

} // namespace kovex::net::detail
