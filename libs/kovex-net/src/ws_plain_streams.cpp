// The WebSocket streams over plain TCP, for loopback hosts.
#include "ws_stream_ops.h"

namespace kovex::net::detail {

namespace {

using PlainWs = websocket::stream<beast::tcp_stream>;

struct PlainStreams final : BeastStreams<PlainWs> {
    using BeastStreams::BeastStreams;

    // The address and options are taken by value so that the coroutine's frame owns them across
    // its suspensions.
    asio::awaitable<tl::expected<void, WsConnectFailure>> connect(WsAddress address, WsOptions options) override
    {
        auto connected = co_await connect_tcp(resolver, ws.next_layer(), address);
        if (!connected)
            co_return connected;
        // The options must be set before the upgrade, because the user agent and extra headers are
        // written into the handshake request.
        prepare(ws, options);
        co_return co_await upgrade_on(ws, address);
    }
};

} // namespace

std::unique_ptr<WsClient::Streams> make_plain_streams(asio::any_io_executor strand)
{
    return std::make_unique<PlainStreams>(std::move(strand));
}

} // namespace kovex::net::detail
