// A sandbox on its own thread and a free loopback port for the tests, with a small HTTP client.
#pragma once

#include "sandbox.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <thread>

namespace kovex::sandbox {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

struct Answer {
    int status { 0 };
    std::string body;
    Json json() const { return Json::parse(body, nullptr, false); }
};

// A sandbox on its own thread and a free loopback port, stopped with the fixture.
class Running {
public:
    explicit Running(std::uint64_t seed = 7)
        : m_sandbox(m_io, Options { seed, std::chrono::seconds(3600), "sandbox-local-dev", {} })
        , m_server(
              m_io, 0,
              [this](Request request, bool loopback, Respond respond) {
                  m_sandbox.dispatch(std::move(request), loopback, std::move(respond));
              },
              m_sandbox.upgrader())
        , m_thread([this] { m_io.run(); })
    {
    }

    ~Running()
    {
        m_io.stop();
        m_thread.join();
    }

    Answer call(http::verb method, std::string const& target, std::string const& body = {},
        std::string const& token = {}, std::string const& key = "sandbox-local-dev")
    {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), m_server.port()));
        http::request<http::string_body> request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        if (!key.empty())
            request.set("X-API-Key", key);
        if (!token.empty())
            request.set(http::field::authorization, "Bearer " + token);
        if (!body.empty())
            request.set(http::field::content_type, "application/json");
        request.body() = body;
        request.prepare_payload();
        // A server that refuses the body early stops reading it: its answer is read anyway.
        beast::error_code ignored;
        http::write(stream, request, ignored);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 << 20);
        http::read(stream, buffer, parser);
        return { static_cast<int>(parser.get().result_int()), parser.get().body() };
    }

    Answer get(std::string const& target, std::string const& token = {})
    {
        return call(http::verb::get, target, {}, token);
    }
    Answer post(std::string const& target, Json const& body, std::string const& token = {})
    {
        return call(http::verb::post, target, body.dump(), token);
    }

    std::uint16_t port() const { return m_server.port(); }
    // A session the sandbox knows, without the sign-in steps.
    void add_token(std::string token)
    {
        asio::post(m_io, [this, token = std::move(token)] {
            m_sandbox.state().access_tokens[token] = Clock::now() + std::chrono::hours(1);
        });
    }

private:
    asio::io_context m_io;
    Sandbox m_sandbox;
    Server m_server;
    std::thread m_thread;
};

// Opens a WebSocket to the sandbox at `path` with the API key; the handshake's failure, if any.
inline beast::error_code open_socket(beast::websocket::stream<beast::tcp_stream>& ws, std::uint16_t port,
    char const* path, std::string const& key = "sandbox-local-dev")
{
    ws.next_layer().connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
    ws.set_option(beast::websocket::stream_base::decorator(
        [key](beast::websocket::request_type& request) { request.set("X-API-Key", key); }));
    beast::error_code error;
    ws.handshake("127.0.0.1", path, error);
    return error;
}

} // namespace kovex::sandbox
