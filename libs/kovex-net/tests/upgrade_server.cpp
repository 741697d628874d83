/*
 * Accepts WebSocket upgrades on a loopback port, sets the caller's headers on each answer and
 * sends every message back in the type it came in. LoopbackServer hands a socket to Echo::serve, a
 * coroutine that runs one connection from the accept to the first error, a close by the peer
 * included. Connections share only the header list, which is filled at construction and copied for
 * each.
 */
#include "upgrade_server.h"

#include "loopback_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace kovex::net::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

struct UpgradeServer::Echo {
    explicit Echo(std::vector<std::pair<std::string, std::string>> extra)
        : extra(std::move(extra))
    {
    }

    asio::awaitable<void> serve(tcp::socket socket)
    {
        websocket::stream<beast::tcp_stream> ws(std::move(socket));
        // Must be set before async_accept, which builds the answer it decorates.
        ws.set_option(websocket::stream_base::decorator([headers = extra](websocket::response_type& response) {
            for (auto const& [name, value] : headers)
                response.set(name, value);
        }));
        auto [accept_error] = co_await ws.async_accept(asio::as_tuple(asio::use_awaitable));
        if (accept_error)
            co_return;
        for (;;) {
            // A fresh buffer each round: async_read appends, so a kept one would echo earlier
            // messages again.
            beast::flat_buffer buffer;
            auto [read_error, size] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
            if (read_error)
                co_return;
            ws.binary(ws.got_binary());
            auto [write_error, written] = co_await ws.async_write(buffer.data(), asio::as_tuple(asio::use_awaitable));
            if (write_error)
                co_return;
        }
    }

    std::vector<std::pair<std::string, std::string>> extra;
    // Last, so that it stops (and ends its coroutines) before what they use goes.
    LoopbackServer server { [this](tcp::socket socket) { return serve(std::move(socket)); } };
};

UpgradeServer::UpgradeServer(std::vector<std::pair<std::string, std::string>> extra)
    : m_echo(std::make_unique<Echo>(std::move(extra)))
{
}

// Defined here, where Echo is complete, as unique_ptr needs in order to delete it.
UpgradeServer::~UpgradeServer() = default;

std::string UpgradeServer::url() const
{
    return "ws://127.0.0.1:" + std::to_string(m_echo->server.port()) + "/ws";
}

} // namespace kovex::net::testing
