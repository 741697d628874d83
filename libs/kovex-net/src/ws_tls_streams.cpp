// The WebSocket streams over TLS (their handshakes are in ws_tls_connect.cpp).
#include "ws_stream_ops.h"
#include "ws_tls_stream.h"

namespace kovex::net::detail {
namespace {

struct TlsStreams final : BeastStreams<TlsWs> {
    using BeastStreams::BeastStreams;

    asio::awaitable<tl::expected<void, WsConnectFailure>> connect(WsAddress address, WsOptions options) override
    {
        return connect_tls(resolver, ws, std::move(address), std::move(options));
    }
};

} // namespace

std::unique_ptr<WsClient::Streams> make_tls_streams(asio::any_io_executor strand, asio::ssl::context& tls)
{
    return std::make_unique<TlsStreams>(std::move(strand), tls);
}

} // namespace kovex::net::detail
