// A sandbox on its own thread and a free loopback port for the tests, with a small HTTP client.
#pragma once

#include "sandbox.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <future>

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

    // Runs `read` on the sandbox's thread and returns what it gives.
    template<typename F>
    auto on_sandbox(F read)
    {
        std::promise<decltype(read(m_sandbox))> answer;
        auto future = answer.get_future();
        asio::post(m_io, [&] { answer.set_value(read(m_sandbox)); });
        return future.get();
    }

    // The demo user's credentials, for tests that sign in with their own values.
    void set_user(std::string email, std::string password, std::string code)
    {
        on_sandbox([&](Sandbox& sandbox) {
            auto& user = sandbox.state().user;
            user.email = email;
            user.password = password;
            user.code = code;
            return 0;
        });
    }

    // Every access and refresh token handed out so far.
    std::vector<std::string> tokens()
    {
        return on_sandbox([](Sandbox& sandbox) {
            std::vector<std::string> out;
            for (auto const& [token, expiry] : sandbox.state().access_tokens)
                out.push_back(token);
            for (auto const& [token, email] : sandbox.state().refresh_tokens)
                out.push_back(token);
            return out;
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
