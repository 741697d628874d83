// The WebSocket client: its address read and checked, and its streams, plain or TLS, made and
// driven.
#include "ws_streams.h"

#include <kovex/net/ws_client.h>
#include <kovex/storage/config/build_config.h>

#include <boost/asio/ssl/context.hpp>

namespace kovex::net {

namespace asio = boost::asio;

namespace {

// Takes off the scheme and sets `tls` from it. The match is case-sensitive, and on failure `tls`
// is left untouched.
Result<std::string> strip_scheme(std::string_view url, bool& tls)
{
    if (url.starts_with("wss://")) {
        tls = true;
        return std::string(url.substr(6));
    }
    if (url.starts_with("ws://")) {
        tls = false;
        return std::string(url.substr(5));
    }
    // Only the part before the first colon is repeated in the message, not the rest of the
    // address.
    return fail("only ws and wss addresses may be used, not \"" + std::string(url.substr(0, url.find(':'))) + "\"");
}

} // namespace

std::string WsConnectFailure::to_string() const
{
    return (kind == WsConnectFailureKind::Upgrade ? "upgrade failed: " : "connect failed: ") + message;
}

Result<WsAddress> parse_ws_address(std::string_view url)
{
    WsAddress address;
    auto rest = KX_TRY(strip_scheme(url, address.tls));
    auto const slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    address.target = slash == std::string::npos ? "/" : rest.substr(slash);
    // Only the authority is searched, so an @ in the target is allowed.
    if (authority.find('@') != std::string::npos)
        return fail("the address may not carry a user name");
    // An IPv6 host is kept without its brackets: "[::1]:8080" gives the host "::1" and the port
    // "8080". After the closing bracket only a colon or the end may follow.
    if (authority.starts_with("[")) {
        auto const close = authority.find(']');
        if (close == std::string::npos)
            return fail("the address's host cannot be read");
        address.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return fail("the address's host cannot be read");
            address.port = authority.substr(close + 2);
        }
    } else {
        // The first colon ends the host, so an IPv6 address without brackets is refused: "::1"
        // leaves an empty host, and "fe80::1" leaves the port ":1", which is not all digits.
        auto const colon = authority.find(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            address.port = authority.substr(colon + 1);
    }
    if (address.host.empty())
        return fail("the address has no host");
    // This also covers a trailing colon, as in "host:", which leaves the port empty.
    if (address.port.empty())
        address.port = address.tls ? "443" : "80";
    if (address.port.find_first_not_of("0123456789") != std::string::npos || address.port.size() > 5)
        return fail("the address's port cannot be read");
    // This needs the finished host, so it comes last; on_loopback reads nothing else from the
    // address.
    if (!address.tls && !on_loopback(address))
        return fail(
            "plain ws goes only to a loopback host (localhost, 127.0.0.0/8, [::1]), not \"" + address.host + "\"");
    return address;
}

bool on_loopback(WsAddress const& address)
{
    auto const& host = address.host;
    // Parsing took the brackets off, and a colon in the host marks an IPv6 address, so they are
    // put back for the check.
    return storage::is_loopback_host(host.find(':') != std::string::npos ? "[" + host + "]" : host);
}

Result<std::shared_ptr<asio::ssl::context>> make_tls_client_context()
{
    boost::system::error_code error;
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    context->set_default_verify_paths(error);
    if (error)
        return fail("the system's certificates cannot be read: " + error.message());
    // Without this a client context does not verify the peer, and the certificates loaded above
    // would go unused in the handshake.
    context->set_verify_mode(asio::ssl::verify_peer, error);
    if (error)
        return fail("TLS peer checks cannot be set: " + error.message());
    return context;
}

WsClient::WsClient(WsAddress address, WsOptions options, std::unique_ptr<Streams> streams)
    : m_address(std::move(address))
    , m_options(std::move(options))
    , m_streams(std::move(streams))
{
}

// Deleting m_streams needs the complete Streams type, which must be known where this is defined.
WsClient::~WsClient() = default;

// A null TLS context is an error only for a wss address; a plain one ignores it. The context is
// made by the caller, so several clients can use the same one.
Result<std::shared_ptr<WsClient>> WsClient::create(
    asio::any_io_executor strand, WsAddress address, WsOptions options, std::shared_ptr<asio::ssl::context> tls)
{
    std::unique_ptr<Streams> streams;
    if (address.tls) {
        if (!tls)
            return fail("no TLS context for a wss address");
        streams = detail::make_tls_streams(std::move(strand), *tls);
    } else {
        streams = detail::make_plain_streams(std::move(strand));
    }
    return std::shared_ptr<WsClient>(new WsClient(std::move(address), std::move(options), std::move(streams)));
}

// This and the calls below hand back the streams' own awaitable and are not coroutines themselves.
// Nothing runs until it is awaited, and the client must stay alive until it finishes.
asio::awaitable<tl::expected<void, WsConnectFailure>> WsClient::connect()
{
    return m_streams->connect(m_address, m_options);
}

asio::awaitable<WsRead> WsClient::read()
{
    return m_streams->read();
}

asio::awaitable<Result<void>> WsClient::write_binary(std::string bytes)
{
    // The flag picks the message type: true sends a binary message, false in write_text a text
    // one.
    return m_streams->write(std::move(bytes), true);
}

asio::awaitable<Result<void>> WsClient::write_text(std::string text)
{
    return m_streams->write(std::move(text), false);
}

asio::awaitable<Result<void>> WsClient::ping()
{
    return m_streams->ping();
}

// In BeastStreams this cancels the lookup and closes the socket without sending a close frame, so
// operations still waiting end with an error.
void WsClient::drop()
{
    m_streams->drop();
}

} // namespace kovex::net
