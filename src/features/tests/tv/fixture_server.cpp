/*
 * Answers HTTP GET requests out of a fixed map from request target to content type and body, and
 * notes the targets asked for. The public class hands its work to Serve, which owns the map, the
 * notes and the loopback server; a serve coroutine runs one socket until an error or the
 * keep-alive setting ends it. Coroutines and callers of asked() share the notes under the mutex,
 * while the const map is read without it.
 */
#include "fixture_server.h"

#include "loopback_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <mutex>

namespace kovex::features::tv {

namespace http = boost::beast::http;

struct FixtureServer::Serve {
    explicit Serve(std::map<std::string, File> files)
        : files(std::move(files))
    {
    }

    boost::asio::awaitable<void> serve(boost::asio::ip::tcp::socket socket)
    {
        // Kept across requests: a read can take in bytes of the next request on the same
        // connection, and they wait here for the next pass.
        boost::beast::flat_buffer buffer;
        for (;;) {
            http::request<http::empty_body> request;
            auto [read_error, read]
                = co_await http::async_read(socket, buffer, request, boost::asio::as_tuple(boost::asio::use_awaitable));
            if (read_error)
                co_return;
            std::string const target(request.target());
            {
                // Noted before the lookup, so asked() lists targets answered with 404 too, repeats
                // included. The lock is released before the next co_await.
                std::lock_guard lock(mutex);
                asked.push_back(target);
            }
            http::response<http::string_body> response;
            response.version(request.version());
            response.set(http::field::access_control_allow_origin, "*");
            auto const found = files.find(target);
            if (found == files.end() || request.method() != http::verb::get) {
                response.result(http::status::not_found);
            } else {
                response.result(http::status::ok);
                response.set(http::field::content_type, found->second.type);
                response.body() = found->second.body;
            }
            response.keep_alive(request.keep_alive());
            // Sets the content length from the body, so it has to come after the body is filled.
            response.prepare_payload();
            auto [write_error, written]
                = co_await http::async_write(socket, response, boost::asio::as_tuple(boost::asio::use_awaitable));
            if (write_error || !response.keep_alive())
                co_return;
        }
    }

    std::map<std::string, File> const files;
    mutable std::mutex mutex;
    std::vector<std::string> asked;
    // Last, so that it stops (and ends its coroutines) before what they use goes.
    net::testing::LoopbackServer server { [this](boost::asio::ip::tcp::socket s) { return serve(std::move(s)); } };
};

FixtureServer::FixtureServer(std::map<std::string, File> files)
    : m_serve(std::make_unique<Serve>(std::move(files)))
{
}

FixtureServer::~FixtureServer() = default;

std::string FixtureServer::url(std::string const& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_serve->server.port()) + path;
}

std::vector<std::string> FixtureServer::asked() const
{
    std::lock_guard lock(m_serve->mutex);
    return m_serve->asked;
}

} // namespace kovex::features::tv
