// What the plain and the TLS WebSocket streams share: the options applied before the handshake,
// the handshake and its answer's checks, and one read, write and ping, over either stream type.
#pragma once

#include "ws_streams.h"

#include <kovex/net/ws_client.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdint>
#include <string>

namespace kovex::net::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

inline constexpr auto as_result = asio::as_tuple(asio::use_awaitable);

// Resolves the address and connects the stream, without delay on small writes.
asio::awaitable<tl::expected<void, WsConnectFailure>> connect_tcp(
    tcp::resolver& resolver, beast::tcp_stream& stream, WsAddress const& address);

// The client offers no extension and no subprotocol, so an answer that names either is one it
// must fail the connection on; Beast itself would go on without a word.
tl::expected<void, WsConnectFailure> check_upgrade_answer(websocket::response_type const& response);

template<typename Ws>
void prepare(Ws& ws, WsOptions const& options)
{
    ws.read_message_max(options.max_message);
    ws.auto_fragment(false);
    ws.set_option(websocket::stream_base::decorator([options](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, options.user_agent);
        for (auto const& [name, value] : options.headers)
            request.set(name, value);
    }));
}

template<typename Ws>
asio::awaitable<WsRead> read_on(Ws& ws)
{
    beast::flat_buffer buffer;
    auto [error, size] = co_await ws.async_read(buffer, as_result);
    (void)size;
    // A close frame that was read counts even when the teardown after it failed: a peer that
    // shuts its socket right after its close frame makes the shutdown here fail with ENOTCONN.
    if (error == websocket::error::closed || (error && ws.reason().code != websocket::close_code::none)) {
        auto const& why = ws.reason();
        co_return ws_read::Closed { static_cast<std::uint16_t>(why.code), std::string(why.reason.c_str()) };
    }
    if (error == asio::error::eof || error == beast::http::error::end_of_stream
        || error == asio::ssl::error::stream_truncated)
        co_return ws_read::Ended {};
    if (error)
        co_return ws_read::Failed { error.message() };
    co_return ws_read::Message { beast::buffers_to_string(buffer.data()), ws.got_binary() };
}

template<typename Ws>
asio::awaitable<Result<void>> write_on(Ws& ws, std::string bytes, bool binary)
{
    ws.binary(binary);
    auto [error, size] = co_await ws.async_write(asio::buffer(bytes), as_result);
    (void)size;
    if (error)
        co_return fail(error.message());
    co_return Result<void> {};
}

template<typename Ws>
asio::awaitable<Result<void>> ping_on(Ws& ws)
{
    websocket::ping_data const empty;
    auto [error] = co_await ws.async_ping(empty, as_result);
    if (error)
        co_return fail(error.message());
    co_return Result<void> {};
}

template<typename Ws>
asio::awaitable<tl::expected<void, WsConnectFailure>> upgrade_on(Ws& ws, WsAddress const& address)
{
    // An IPv6 address goes in brackets in the Host header.
    std::string const host = address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
    std::string const authority = host + ":" + address.port;
    websocket::response_type response;
    auto [error] = co_await ws.async_handshake(response, authority, address.target, as_result);
    if (error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Upgrade, error.message() });
    auto checked = check_upgrade_answer(response);
    if (!checked) {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
    }
    co_return checked;
}

// The client's streams over one Beast WebSocket type: its lookup, its reads, writes and pings,
// and its drop; the plain and the TLS streams add their handshakes.
template<typename Ws>
struct BeastStreams : WsClient::Streams {
    // The stream's layers under the WebSocket after its TCP stream (a TLS context, or none).
    template<typename... Layers>
    explicit BeastStreams(asio::any_io_executor const& strand, Layers&... layers)
        : resolver(strand)
        , ws(beast::tcp_stream(strand), layers...)
    {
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
    Ws ws;
};

} // namespace kovex::net::detail
