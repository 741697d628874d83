// The WebSocket client: Beast over TCP or TLS, and the checks of the server's handshake answer.
#include <kovex/net/ws_client.h>
#include <kovex/storage/config/build_config.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>

namespace kovex::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

struct WsClient::Streams {
    tcp::resolver resolver;
    std::variant<PlainWs, TlsWs> ws;
};

namespace {

constexpr auto as_result = asio::as_tuple(asio::use_awaitable);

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
    return fail("only ws and wss addresses may be used, not \"" + std::string(url.substr(0, url.find(':'))) + "\"");
}

template<typename Ws>
void prepare(Ws& ws, WsOptions const& options)
{
    ws.read_message_max(options.max_message);
    ws.auto_fragment(false);
    ws.set_option(websocket::stream_base::decorator([options](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, options.user_agent);
        for (auto const& [name, value] : options.headers)
            request.set(name, value);
    }));
}

template<typename Ws>
asio::awaitable<WsRead> read_on(Ws& ws)
{
    beast::flat_buffer buffer;
    auto [error, size] = co_await ws.async_read(buffer, as_result);
    (void)size;
    // A close frame that was read counts even when the teardown after it failed: a peer that
    // shuts its socket right after its close frame makes the shutdown here fail with ENOTCONN.
    if (error == websocket::error::closed || (error && ws.reason().code != websocket::close_code::none)) {
        auto const& why = ws.reason();
        co_return ws_read::Closed { static_cast<std::uint16_t>(why.code), std::string(why.reason.c_str()) };
    }
    if (error == asio::error::eof || error == beast::http::error::end_of_stream
        || error == asio::ssl::error::stream_truncated)
        co_return ws_read::Ended {};
    if (error)
        co_return ws_read::Failed { error.message() };
    co_return ws_read::Message { beast::buffers_to_string(buffer.data()), ws.got_binary() };
}

template<typename Ws>
asio::awaitable<Result<void>> write_on(Ws& ws, std::string bytes, bool binary)
{
    ws.binary(binary);
    auto [error, size] = co_await ws.async_write(asio::buffer(bytes), as_result);
    (void)size;
    if (error)
        co_return fail(error.message());
    co_return Result<void> {};
}

template<typename Ws>
asio::awaitable<Result<void>> ping_on(Ws& ws)
{
    websocket::ping_data const empty;
    auto [error] = co_await ws.async_ping(empty, as_result);
    if (error)
        co_return fail(error.message());
    co_return Result<void> {};
}

asio::awaitable<tl::expected<void, WsConnectFailure>> connect_tcp(
    tcp::resolver& resolver, beast::tcp_stream& stream, WsAddress const& address)
{
    auto [resolve_error, endpoints] = co_await resolver.async_resolve(address.host, address.port, as_result);
    if (resolve_error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Connect, resolve_error.message() });
    auto [connect_error, endpoint] = co_await stream.async_connect(endpoints, as_result);
    (void)endpoint;
    if (connect_error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Connect, connect_error.message() });
    stream.socket().set_option(tcp::no_delay(true));
    co_return tl::expected<void, WsConnectFailure> {};
}

// The client offers no extension and no subprotocol, so an answer that names either is one it
// must fail the connection on; Beast itself would go on without a word.
tl::expected<void, WsConnectFailure> check_upgrade_answer(websocket::response_type const& response)
{
    auto const refuse = [](std::string what, beast::string_view value) {
        return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Upgrade,
            "the server chose " + what + " the client did not offer: " + std::string(value) });
    };
    if (auto const found = response.find(beast::http::field::sec_websocket_extensions); found != response.end())
        return refuse("an extension", found->value());
    if (auto const found = response.find(beast::http::field::sec_websocket_protocol); found != response.end())
        return refuse("a subprotocol", found->value());
    return {};
}

template<typename Ws>
asio::awaitable<tl::expected<void, WsConnectFailure>> upgrade_on(Ws& ws, WsAddress const& address)
{
    // An IPv6 address goes in brackets in the Host header.
    std::string const host = address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
    std::string const authority = host + ":" + address.port;
    websocket::response_type response;
    auto [error] = co_await ws.async_handshake(response, authority, address.target, as_result);
    if (error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Upgrade, error.message() });
    auto checked = check_upgrade_answer(response);
    if (!checked) {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
    }
    co_return checked;
}

asio::awaitable<tl::expected<void, WsConnectFailure>> connect_plain(
    tcp::resolver& resolver, PlainWs& ws, WsAddress address, WsOptions options)
{
    auto connected = co_await connect_tcp(resolver, ws.next_layer(), address);
    if (!connected)
        co_return connected;
    prepare(ws, options);
    co_return co_await upgrade_on(ws, address);
}

asio::awaitable<tl::expected<void, WsConnectFailure>> connect_tls(
    tcp::resolver& resolver, TlsWs& ws, WsAddress address, WsOptions options)
{
    auto connected = co_await connect_tcp(resolver, beast::get_lowest_layer(ws), address);
    if (!connected)
        co_return connected;
    auto& tls = ws.next_layer();
    // The server's name for virtual hosting, and the certificate checked against it.
    if (!SSL_set_tlsext_host_name(tls.native_handle(), address.host.c_str()))
        co_return tl::make_unexpected(
            WsConnectFailure { WsConnectFailureKind::Connect, "the TLS server name cannot be set" });
    tls.set_verify_mode(asio::ssl::verify_peer);
    tls.set_verify_callback(asio::ssl::host_name_verification(address.host));
    auto [error] = co_await tls.async_handshake(asio::ssl::stream_base::client, as_result);
    if (error)
        co_return tl::make_unexpected(WsConnectFailure { WsConnectFailureKind::Connect, error.message() });
    prepare(ws, options);
    co_return co_await upgrade_on(ws, address);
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
    if (authority.find('@') != std::string::npos)
        return fail("the address may not carry a user name");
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
        auto const colon = authority.find(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            address.port = authority.substr(colon + 1);
    }
    if (address.host.empty())
        return fail("the address has no host");
    if (address.port.empty())
        address.port = address.tls ? "443" : "80";
    if (address.port.find_first_not_of("0123456789") != std::string::npos || address.port.size() > 5)
        return fail("the address's port cannot be read");
    auto const bracketed = address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
    if (!address.tls && !storage::is_loopback_host(bracketed))
        return fail(
            "plain ws goes only to a loopback host (localhost, 127.0.0.0/8, [::1]), not \"" + address.host + "\"");
    return address;
}

Result<std::shared_ptr<asio::ssl::context>> make_tls_client_context()
{
    boost::system::error_code error;
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    context->set_default_verify_paths(error);
    if (error)
        return fail("the system's certificates cannot be read: " + error.message());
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

WsClient::~WsClient() = default;

Result<std::shared_ptr<WsClient>> WsClient::create(
    asio::any_io_executor strand, WsAddress address, WsOptions options, std::shared_ptr<asio::ssl::context> tls)
{
    std::unique_ptr<Streams> streams;
    if (address.tls) {
        if (!tls)
            return fail("no TLS context for a wss address");
        streams.reset(new Streams { tcp::resolver(strand),
            std::variant<PlainWs, TlsWs>(std::in_place_type<TlsWs>, beast::tcp_stream(strand), *tls) });
    } else {
        streams.reset(new Streams { tcp::resolver(strand),
            std::variant<PlainWs, TlsWs>(std::in_place_type<PlainWs>, beast::tcp_stream(strand)) });
    }
    return std::shared_ptr<WsClient>(new WsClient(std::move(address), std::move(options), std::move(streams)));
}

asio::awaitable<tl::expected<void, WsConnectFailure>> WsClient::connect()
{
    if (auto* plain = std::get_if<PlainWs>(&m_streams->ws))
        co_return co_await connect_plain(m_streams->resolver, *plain, m_address, m_options);
    co_return co_await connect_tls(m_streams->resolver, std::get<TlsWs>(m_streams->ws), m_address, m_options);
}

asio::awaitable<WsRead> WsClient::read()
{
    if (auto* plain = std::get_if<PlainWs>(&m_streams->ws))
        co_return co_await read_on(*plain);
    co_return co_await read_on(std::get<TlsWs>(m_streams->ws));
}

asio::awaitable<Result<void>> WsClient::write_binary(std::string bytes)
{
    if (auto* plain = std::get_if<PlainWs>(&m_streams->ws))
        co_return co_await write_on(*plain, std::move(bytes), true);
    co_return co_await write_on(std::get<TlsWs>(m_streams->ws), std::move(bytes), true);
}

asio::awaitable<Result<void>> WsClient::write_text(std::string text)
{
    if (auto* plain = std::get_if<PlainWs>(&m_streams->ws))
        co_return co_await write_on(*plain, std::move(text), false);
    co_return co_await write_on(std::get<TlsWs>(m_streams->ws), std::move(text), false);
}

asio::awaitable<Result<void>> WsClient::ping()
{
    if (auto* plain = std::get_if<PlainWs>(&m_streams->ws))
        co_return co_await ping_on(*plain);
    co_return co_await ping_on(std::get<TlsWs>(m_streams->ws));
}

void WsClient::drop()
{
    boost::system::error_code ignored;
    m_streams->resolver.cancel();
    auto close = [&ignored](auto& ws) {
        auto& socket = beast::get_lowest_layer(ws).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    };
    std::visit(close, m_streams->ws);
}

} // namespace kovex::net
