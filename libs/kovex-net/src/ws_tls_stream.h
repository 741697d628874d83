// The TLS WebSocket stream type, and its handshakes compiled apart from its reads and writes:
// Beast's TLS coroutines are the heaviest code of the network library to compile.
#pragma once

#include <kovex/net/ws_client.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace kovex::net::detail {

using TlsWs = boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

// TCP, then TLS with the server's name and certificate checked, then the upgrade with `options`.
boost::asio::awaitable<tl::expected<void, WsConnectFailure>> connect_tls(
    boost::asio::ip::tcp::resolver& resolver, TlsWs& ws, WsAddress address, WsOptions options);

} // namespace kovex::net::detail
