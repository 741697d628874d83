// The sandbox's HTTP server: Boost.Beast on one io_context, loopback only, keep-alive
// connections closed after resting a while, bodies up to 1 MiB, one Host header, a request's
// head and body within a time limit (408 after it). Each request goes to the dispatcher, which answers through the
// callback it is given (at once or later, for delayed answers).
#pragma once

#include "http.h"
#include "options.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace kovex::sandbox {

using Respond = std::function<void(Response)>;
// The request, whether its peer is on loopback, and where to answer.
using Dispatcher = std::function<void(Request request, bool from_loopback, Respond respond)>;

// A request to become a WebSocket: the upgrader takes the connection (and answers the
// handshake itself) when it knows the path, and says whether it took it.
using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;
using Upgrader = std::function<bool(UpgradeRequest& request, boost::beast::tcp_stream& stream)>;

inline constexpr std::size_t max_body_bytes = 1 << 20;

class Server {
public:
    // Listens on 127.0.0.1 at `port` (0: a free one). A request begun, or a new connection, that
    // has not arrived whole within `request_time_limit` is answered 408 and closed; a connection
    // kept open after an answer that sends nothing for `idle_time_limit` is closed.
    Server(boost::asio::io_context& io, std::uint16_t port, Dispatcher dispatcher, Upgrader upgrader = {},
        std::chrono::milliseconds request_time_limit = default_request_time_limit,
        std::chrono::milliseconds idle_time_limit = default_idle_time_limit);
    ~Server();
    std::uint16_t port() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace kovex::sandbox
