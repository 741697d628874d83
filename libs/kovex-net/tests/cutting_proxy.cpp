/*
 * Pairs every accepted client connection with an upstream connection of its own and passes HTTP
 * messages between them, one exchange at a time. `cut` is asked once a request has been read, but
 * its verdict is applied only after the whole answer has come from upstream; a lost answer is
 * counted and ends the loop, which closes both sockets. The public class only forwards to Relay,
 * whose counter is atomic so that it can be read while connections are being served.
 */
#include "cutting_proxy.h"

#include "loopback_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>

namespace kovex::net::testing {

struct CuttingProxy::Relay {
    // Errors come back as values instead of exceptions, so a peer that hangs up leads to a break
    // and the closing steps at the end of relay().
    static constexpr auto as_result = boost::asio::as_tuple(boost::asio::use_awaitable);

    Relay(std::uint16_t upstream, Cut cut)
        : upstream(boost::asio::ip::address_v4::loopback(), upstream)
        , cut(std::move(cut))
    {
    }

    // One upstream connection for each client connection, one exchange at a time.
    boost::asio::awaitable<void> relay(boost::asio::ip::tcp::socket socket)
    {
        namespace http = boost::beast::http;
        boost::beast::tcp_stream client(std::move(socket));
        boost::beast::tcp_stream server_side(server.io());
        auto [connect_error] = co_await server_side.async_connect(upstream, as_result);
        if (connect_error)
            co_return;
        // Both buffers outlive the loop's rounds: a read may take in bytes of the following
        // message, and these would be lost with a buffer made anew for each exchange.
        boost::beast::flat_buffer from_client;
        boost::beast::flat_buffer from_server;
        for (;;) {
            // A parser handles a single message, so each round needs a new one. The limit of 64 <<
            // 20 bytes, 64 MiB, replaces Beast's smaller default.
            http::request_parser<http::string_body> request;
            request.body_limit(64 << 20);
            auto [read_error, read] = co_await http::async_read(client, from_client, request, as_result);
            if (read_error)
                break;
            bool const lose = cut(request.get().method_string(), request.get().target());
            auto [write_error, written] = co_await http::async_write(server_side, request.get(), as_result);
            if (write_error)
                break;
            http::response_parser<http::string_body> response;
            response.body_limit(64 << 20);
            auto [answer_error, answered] = co_await http::async_read(server_side, from_server, response, as_result);
            if (answer_error)
                break;
            if (lose) {
                // Counted before the sockets close, so a client that has just seen its connection
                // die already finds the loss in cuts().
                ++cuts;
                break;
            }
            auto [back_error, back] = co_await http::async_write(client, response.get(), as_result);
            if (back_error)
                break;
        }
        boost::beast::error_code ignored;
        client.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        client.socket().close(ignored);
        server_side.socket().close(ignored);
    }

    boost::asio::ip::tcp::endpoint upstream;
    Cut cut;
    std::atomic<std::size_t> cuts { 0 };
    // Last, so that it stops (and ends its coroutines) before what they use goes.
    LoopbackServer server { [this](boost::asio::ip::tcp::socket socket) { return relay(std::move(socket)); } };
};

CuttingProxy::CuttingProxy(std::uint16_t upstream, Cut cut)
    : m_relay(std::make_unique<Relay>(upstream, std::move(cut)))
{
}

CuttingProxy::~CuttingProxy() = default;

std::uint16_t CuttingProxy::port() const
{
    return m_relay->server.port();
}

std::size_t CuttingProxy::cuts() const
{
    return m_relay->cuts.load();
}

} // namespace kovex::net::testing
