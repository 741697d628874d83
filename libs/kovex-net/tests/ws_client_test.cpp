// The WebSocket client's handshake against a small loopback server that answers the upgrade with
// the headers a test chooses: a server that picks an extension or a subprotocol the client never
// offered fails the connection.
#include <kovex/net/ws_client.h>

#include "loopback_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kovex::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using ::testing::HasSubstr;

// Accepts every upgrade with `extra` headers in its answer, then echoes what it reads.
class UpgradeServer {
public:
    explicit UpgradeServer(std::vector<std::pair<std::string, std::string>> extra)
        : m_extra(std::move(extra))
    {
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(m_server.port()) + "/ws"; }

private:
    asio::awaitable<void> serve(tcp::socket socket)
    {
        websocket::stream<beast::tcp_stream> ws(std::move(socket));
        ws.set_option(websocket::stream_base::decorator([extra = m_extra](websocket::response_type& response) {
            for (auto const& [name, value] : extra)
                response.set(name, value);
        }));
        auto [accept_error] = co_await ws.async_accept(asio::as_tuple(asio::use_awaitable));
        if (accept_error)
            co_return;
        for (;;) {
            beast::flat_buffer buffer;
            auto [read_error, size] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
            if (read_error)
                co_return;
            ws.binary(ws.got_binary());
            auto [write_error, written] = co_await ws.async_write(buffer.data(), asio::as_tuple(asio::use_awaitable));
            if (write_error)
                co_return;
        }
    }

    std::vector<std::pair<std::string, std::string>> m_extra;
    testing::LoopbackServer m_server { [this](tcp::socket socket) { return serve(std::move(socket)); } };
};

struct Outcome {
    tl::expected<void, WsConnectFailure> connected;
    std::optional<WsRead> echo;
};

asio::awaitable<Outcome> connect_and_echo(std::shared_ptr<WsClient> client)
{
    Outcome outcome;
    outcome.connected = co_await client->connect();
    if (!outcome.connected)
        co_return outcome;
    auto written = co_await client->write_text("hello");
    if (written)
        outcome.echo = co_await client->read();
    co_return outcome;
}

Outcome run_client(std::string const& url)
{
    asio::io_context io;
    auto strand = asio::make_strand(io);
    auto address = parse_ws_address(url);
    EXPECT_TRUE(address);
    auto client = WsClient::create(strand, *address, WsOptions { "kovex-test", {}, 1 << 20 }, nullptr);
    EXPECT_TRUE(client);
    auto future = asio::co_spawn(strand, connect_and_echo(*client), asio::use_future);
    io.run();
    return future.get();
}

TEST(WsHandshake, FailsWhenTheServerChoosesAnExtensionOrASubprotocolNeverOffered)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> extra;
        std::string failure;
    };
    for (auto const& [extra, failure] : std::vector<Case> {
             { { { "Sec-WebSocket-Extensions", "permessage-deflate" } },
                 "the server chose an extension the client did not offer: permessage-deflate" },
             { { { "Sec-WebSocket-Protocol", "chat" } },
                 "the server chose a subprotocol the client did not offer: chat" },
             { { { "Sec-WebSocket-Protocol", "chat" }, { "Sec-WebSocket-Extensions", "x-custom; level=2" } },
                 "the server chose an extension the client did not offer: x-custom; level=2" },
         }) {
        UpgradeServer server(extra);
        auto const outcome = run_client(server.url());
        ASSERT_FALSE(outcome.connected) << failure;
        EXPECT_EQ(outcome.connected.error().kind, WsConnectFailureKind::Upgrade);
        EXPECT_EQ(outcome.connected.error().message, failure);
    }
}

TEST(WsHandshake, AcceptsAPlainUpgradeAndTalksOverIt)
{
    UpgradeServer server({});
    auto const outcome = run_client(server.url());
    ASSERT_TRUE(outcome.connected) << outcome.connected.error().to_string();
    ASSERT_TRUE(outcome.echo);
    auto const* message = std::get_if<ws_read::Message>(&*outcome.echo);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->bytes, "hello");
}

} // namespace
} // namespace kovex::net
