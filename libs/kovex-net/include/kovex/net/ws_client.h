// The WebSocket client of both sockets: Beast over TCP, or over TLS with the peer's
// certificate and host checked. Plain ws goes only to loopback hosts. It offers no extension and
// no subprotocol, and fails a handshake whose answer names either. One read, one write and one
// ping may be under way at once; every operation runs on the strand the client was made on.
#pragma once

#include <kovex/core/result.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::net {

struct WsAddress {
    bool tls { false };
    std::string host;
    std::string port;
    std::string target; // the path, starting with "/"
};

// "ws://host:port/path" or "wss://…"; plain ws only to a loopback host.
Result<WsAddress> parse_ws_address(std::string_view url);

// Whether the address's host is this machine: localhost, 127.0.0.0/8 or ::1.
bool on_loopback(WsAddress const& address);

// What a read gives.
namespace ws_read {
struct Message {
    std::string bytes;
    bool binary { false };
};
// The peer closed the connection with a close frame.
struct Closed {
    std::uint16_t code { 0 };
    std::string reason;
};
// The stream ended without a close frame.
struct Ended { };
struct Failed {
    std::string error;
};
} // namespace ws_read

using WsRead = std::variant<ws_read::Message, ws_read::Closed, ws_read::Ended, ws_read::Failed>;

// Where a handshake failed: before the upgrade (resolving, connecting, TLS) or in it.
enum class WsConnectFailureKind : std::uint8_t { Connect, Upgrade };

struct WsConnectFailure {
    WsConnectFailureKind kind { WsConnectFailureKind::Connect };
    // Beast's or the system's description, or ours.
    std::string message;

    // "connect failed: {message}" or "upgrade failed: {message}".
    std::string to_string() const;
    operator Error() const { return Error { to_string() }; }
};
static_assert(DomainError<WsConnectFailure>);

struct WsOptions {
    std::string user_agent;
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t max_message { std::size_t { 16 } << 20 };
};

class WsClient {
public:
    // Fails only when TLS cannot be set up.
    static Result<std::shared_ptr<WsClient>> create(boost::asio::any_io_executor strand, WsAddress address,
        WsOptions options, std::shared_ptr<boost::asio::ssl::context> tls);
    ~WsClient();

    boost::asio::awaitable<tl::expected<void, WsConnectFailure>> connect();
    boost::asio::awaitable<WsRead> read();
    boost::asio::awaitable<Result<void>> write_binary(std::string bytes);
    boost::asio::awaitable<Result<void>> write_text(std::string text);
    boost::asio::awaitable<Result<void>> ping();
    // Closes the TCP connection without a close frame; operations under way fail.
    void drop();

    struct Streams;

private:
    WsClient(WsAddress address, WsOptions options, std::unique_ptr<Streams> streams);

    WsAddress m_address;
    WsOptions m_options;
    std::unique_ptr<Streams> m_streams;
};

// A TLS client context that checks peers against the system's certificates; none when OpenSSL
// cannot make one.
Result<std::shared_ptr<boost::asio::ssl::context>> make_tls_client_context();

} // namespace kovex::net
