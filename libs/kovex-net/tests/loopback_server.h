// A TCP server on a free loopback port and a thread of its own, for the tests' scripted peers:
// each connection it accepts is served by a coroutine of the owner's, until the server goes.
#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace kovex::net::testing {

class LoopbackServer {
public:
    using Serve = std::function<boost::asio::awaitable<void>(boost::asio::ip::tcp::socket)>;

    // Declare it after what `serve` uses: it starts accepting at once.
    explicit LoopbackServer(Serve serve)
        : m_serve(std::move(serve))
        , m_acceptor(m_io, boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0))
        , m_port(m_acceptor.local_endpoint().port())
    {
        boost::asio::co_spawn(m_io, accept(), boost::asio::detached);
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~LoopbackServer()
    {
        m_io.stop();
        m_thread.join();
    }

    LoopbackServer(LoopbackServer const&) = delete;
    LoopbackServer& operator=(LoopbackServer const&) = delete;

    std::uint16_t port() const { return m_port; }
    std::size_t connections() const { return m_connections.load(); }
    boost::asio::io_context& io() { return m_io; }

private:
    boost::asio::awaitable<void> accept()
    {
        for (;;) {
            auto [error, socket] = co_await m_acceptor.async_accept(boost::asio::as_tuple(boost::asio::use_awaitable));
            if (error)
                co_return;
            ++m_connections;
            boost::asio::co_spawn(m_io, m_serve(std::move(socket)), boost::asio::detached);
        }
    }

    Serve m_serve;
    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    std::uint16_t m_port;
    std::atomic<std::size_t> m_connections { 0 };
    std::thread m_thread;
};

} // namespace kovex::net::testing
