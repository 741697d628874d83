// The WebSocket streams over TLS: reads, writes and pings (the handshakes are in ws_tls_connect.cpp).
#include "ws_stream_ops.h"
#include "ws_streams.h"
#include "ws_tls_stream.h"

namespace kovex::net::detail {
namespace {

struct TlsStreams final : WsClient::Streams {
    TlsStreams(asio::any_io_executor strand, asio::ssl::context& tls)
        : resolver(strand)
        , ws(beast::tcp_stream(strand), tls)
    {
    }

    asio::awaitable<tl::expected<void, WsConnectFailure>> connect(WsAddress address, WsOptions options) override
    {
        return connect_tls(resolver, ws, std::move(address), std::move(options));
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
