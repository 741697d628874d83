// A loopback HTTP/1.1 server on its own thread: it records each request as it arrived and
// answers with the bytes a test scripts, piece by piece, so that what the client sends and how
// it reads any answer can be pinned down. Its coroutines stay in scripted_server.cpp.
#pragma once

#include <kovex/net/http_client.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::net::testing {

class ScriptedServer {
public:
    struct Seen {
        std::string method;
        std::string target;
        std::vector<HttpHeader> headers;
        std::string body;
    };
    struct Piece {
        std::chrono::milliseconds pause { 0 };
        std::string bytes;
    };
    struct Script {
        std::vector<Piece> pieces;
        // After the pieces, the connection stays open with nothing more sent until the client
        // leaves.
        bool hold { false };
        // After the pieces, the connection closes.
        bool close { false };
    };
    using Answerer = std::function<Script(Seen const&)>;

    // `greeting`: bytes written to each connection as soon as it is accepted.
    explicit ScriptedServer(Answerer answerer, std::string greeting = {});
    ~ScriptedServer();
    ScriptedServer(ScriptedServer const&) = delete;
    ScriptedServer& operator=(ScriptedServer const&) = delete;

    std::uint16_t port() const;
    std::size_t connections() const;
    std::vector<Seen> seen() const;

private:
    struct Serve;
    std::unique_ptr<Serve> m_serve;
};

} // namespace kovex::net::testing
