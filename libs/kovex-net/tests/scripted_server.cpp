/*
 * Reads HTTP requests on each accepted connection, records them and writes back the pieces that
 * the test's answerer returns. Serve holds the state and the coroutine, and the public class only
 * forwards to it. A request is recorded before its answer is written, so a client that has its
 * answer can count on finding the request in seen(). The server's coroutines and the test's thread
 * share that record, so both sides take the mutex.
 */
#include "scripted_server.h"

#include "loopback_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <mutex>

namespace kovex::net::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;

struct ScriptedServer::Serve {
    Serve(Answerer answerer, std::string greeting)
        : answerer(std::move(answerer))
        , greeting(std::move(greeting))
    {
    }

    asio::awaitable<void> serve(asio::ip::tcp::socket socket)
    {
        if (!greeting.empty()) {
            auto [error, written]
                = co_await asio::async_write(socket, asio::buffer(greeting), asio::as_tuple(asio::use_awaitable));
            if (error)
                co_return;
        }
        // Kept across requests: a read may take in the first bytes of the next request, and the
        // next pass must start from them.
        beast::flat_buffer buffer;
        for (;;) {
            // A parser takes one message only, so each pass needs a new one. The limit of 64 << 20
            // is 67,108,864 bytes; a larger body ends the connection as a read error.
            http::request_parser<http::string_body> parser;
            parser.body_limit(64 << 20);
            auto [read_error, read]
                = co_await http::async_read(socket, buffer, parser, asio::as_tuple(asio::use_awaitable));
            if (read_error)
                co_return;
            auto const& request = parser.get();
            Seen seen { std::string(request.method_string()), std::string(request.target()), {}, request.body() };
            for (auto const& field : request)
                seen.headers.push_back({ std::string(field.name_string()), std::string(field.value()) });
            {
                std::lock_guard lock(mutex);
                seen_so_far.push_back(seen);
            }
            // Runs outside the lock, so an answerer may itself call seen(). The script must
            // outlive the writes below, because asio::buffer refers to its bytes without copying
            // them.
            auto const script = answerer(seen);
            for (auto const& piece : script.pieces) {
                if (piece.pause > 0ms) {
                    asio::steady_timer timer(server.io(), piece.pause);
                    co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
                }
                auto [write_error, written] = co_await asio::async_write(
                    socket, asio::buffer(piece.bytes), asio::as_tuple(asio::use_awaitable));
                if (write_error)
                    co_return;
            }
            // Close wins if both flags are set. With neither, the loop goes on to the next
            // request.
            if (script.close) {
                boost::system::error_code ignored;
                socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                socket.close(ignored);
                co_return;
            }
            if (script.hold) {
                // What arrives during a hold is read and dropped, not recorded; the reads serve to
                // notice the client leaving.
                std::array<char, 256> scratch {};
                for (;;) {
                    auto [error, size]
                        = co_await socket.async_read_some(asio::buffer(scratch), asio::as_tuple(asio::use_awaitable));
                    if (error)
                        co_return;
                }
            }
        }
    }

    Answerer answerer;
    std::string greeting;
    mutable std::mutex mutex;
    std::vector<Seen> seen_so_far;
    // Last, so that it stops (and ends its coroutines) before what they use goes.
    LoopbackServer server { [this](asio::ip::tcp::socket socket) { return serve(std::move(socket)); } };
};

ScriptedServer::ScriptedServer(Answerer answerer, std::string greeting)
    : m_serve(std::make_unique<Serve>(std::move(answerer), std::move(greeting)))
{
}

// Defaulted here because unique_ptr needs the complete Serve to delete it.
ScriptedServer::~ScriptedServer() = default;

std::uint16_t ScriptedServer::port() const
{
    return m_serve->server.port();
}

std::size_t ScriptedServer::connections() const
{
    return m_serve->server.connections();
}

std::vector<ScriptedServer::Seen> ScriptedServer::seen() const
{
    std::lock_guard lock(m_serve->mutex);
    return m_serve->seen_so_far;
}

} // namespace kovex::net::testing
