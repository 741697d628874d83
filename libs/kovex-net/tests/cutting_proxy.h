// A loopback HTTP/1.1 proxy in front of the sandbox that loses chosen answers: every request is
// forwarded and its answer handed back, but a request `cut` picks is forwarded, its answer
// awaited (so the server has acted on it), and then the client's connection closes before any
// byte of that answer reaches it, as a kept-alive connection that dies at the wrong moment.
#pragma once

#include "loopback_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kovex::net::testing {

class CuttingProxy {
public:
    using Cut = std::function<bool(std::string_view method, std::string_view target)>;

    CuttingProxy(std::uint16_t upstream, Cut cut)
        : m_upstream(boost::asio::ip::address_v4::loopback(), upstream)
        , m_cut(std::move(cut))
    {
    }

    std::uint16_t port() const { return m_server.port(); }
    // Answers lost so far.
    std::size_t cuts() const { return m_cuts.load(); }

private:
    static constexpr auto as_result = boost::asio::as_tuple(boost::asio::use_awaitable);

    // One upstream connection for each client connection, one exchange at a time.
    boost::asio::awaitable<void> relay(boost::asio::ip::tcp::socket socket)
    {
        namespace http = boost::beast::http;
        boost::beast::tcp_stream client(std::move(socket));
        boost::beast::tcp_stream server(m_server.io());
        auto [connect_error] = co_await server.async_connect(m_upstream, as_result);
        if (connect_error)
            co_return;
        boost::beast::flat_buffer from_client;
        boost::beast::flat_buffer from_server;
        for (;;) {
            http::request_parser<http::string_body> request;
            request.body_limit(64 << 20);
            auto [read_error, read] = co_await http::async_read(client, from_client, request, as_result);
            if (read_error)
                break;
            bool const cut = m_cut(request.get().method_string(), request.get().target());
            auto [write_error, written] = co_await http::async_write(server, request.get(), as_result);
            if (write_error)
                break;
            http::response_parser<http::string_body> response;
            response.body_limit(64 << 20);
            auto [answer_error, answered] = co_await http::async_read(server, from_server, response, as_result);
            if (answer_error)
                break;
            if (cut) {
                ++m_cuts;
                break;
            }
            auto [back_error, back] = co_await http::async_write(client, response.get(), as_result);
            if (back_error)
                break;
        }
        boost::beast::error_code ignored;
        client.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        client.socket().close(ignored);
        server.socket().close(ignored);
    }

    boost::asio::ip::tcp::endpoint m_upstream;
    Cut m_cut;
    std::atomic<std::size_t> m_cuts { 0 };
    LoopbackServer m_server { [this](boost::asio::ip::tcp::socket socket) { return relay(std::move(socket)); } };
};

} // namespace kovex::net::testing
