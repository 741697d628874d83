// The client's streams, plain or TLS, each compiled in a file of its own: the TLS stream's
// coroutines are most of what the client costs to compile.
#pragma once

#include <kovex/net/ws_client.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace kovex::net {

struct WsClient::Streams {
    virtual ~Streams() = default;
    virtual boost::asio::awaitable<tl::expected<void, WsConnectFailure>> connect(WsAddress address, WsOptions options)
        = 0;
    virtual boost::asio::awaitable<WsRead> read() = 0;
    virtual boost::asio::awaitable<Result<void>> write(std::string bytes, bool binary) = 0;
    virtual boost::asio::awaitable<Result<void>> ping() = 0;
    // Cancels a lookup under way and closes the TCP connection.
    virtual void drop() = 0;
};

namespace detail {

std::unique_ptr<WsClient::Streams> make_plain_streams(boost::asio::any_io_executor strand);
std::unique_ptr<WsClient::Streams> make_tls_streams(
    boost::asio::any_io_executor strand, boost::asio::ssl::context& tls);

} // namespace detail
} // namespace kovex::net
