// The WebSocket streams over plain TCP, for loopback hosts.
#include "ws_stream_ops.h"
#include "ws_streams.h"

namespace kovex::net::detail {

asio::awaitable<tl::expected<void, WsConnectFailure>> connect_tcp(
    tcp::resolver& resolver, beast::tcp_stream& stream, WsAddress const& address)
{
    auto [resolve_error, endpoints] = co_await resolver.async_resolve(address.host, address.port, as_result);
    if (resolve_error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Connect, resolve_error.message() });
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
    if (auto const found = response.find(beast::http::field::sec_websocket_extensions); found != response.end())
        return refuse("an extension", found->value());
    if (auto const found = response.find(beast::http::field::sec_websocket_protocol); found != response.end())
        return refuse("a subprotocol", found->value());
    return {};
}

namespace {

using PlainWs = websocket::stream<beast::tcp_stream>;

struct PlainStreams final : WsClient::Streams {
    explicit PlainStreams(asio::any_io_executor strand)
        : resolver(strand)
        , ws(beast::tcp_stream(strand))
    {
    }

    asio::awaitable<tl::expected<void, WsConnectFailure>> connect(WsAddress address, WsOptions options) override
    {
        auto connected = co_await connect_tcp(resolver, ws.next_layer(), address);
        if (!connected)
            co_return connected;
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
        ws.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
        ws.next_layer().socket().close(ignored);
    }

    tcp::resolver resolver;
    PlainWs ws;
};

} // namespace

std::unique_ptr<WsClient::Streams> make_plain_streams(asio::any_io_executor strand)
{
    return std::make_unique<PlainStreams>(std::move(strand));
}

} // namespace kovex::net::detail
