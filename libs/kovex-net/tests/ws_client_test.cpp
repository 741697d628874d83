// The WebSocket client's handshake against a small loopback server that answers the upgrade with
// the headers a test chooses: a server that picks an extension or a subprotocol the client never
// offered fails the connection.
#include <kovex/net/ws_client.h>

#include "upgrade_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kovex::net {
namespace {

namespace asio = boost::asio;
using testing::UpgradeServer;

struct Outcome {
    tl::expected<void, WsConnectFailure> connected;
    // Set only when the connection and the write both succeeded.
    std::optional<WsRead> echo;
};

// Takes the client by value, so the coroutine frame keeps it alive across every suspension. A
// failed connect returns before anything is written, leaving the error in `connected`.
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
    // Runs the whole exchange on this thread and returns once no work is left, so the future is
    // ready when it is read.
    io.run();
    return future.get();
}

TEST(WsHandshake, FailsWhenTheServerChoosesAnExtensionOrASubprotocolNeverOffered)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> extra;
        std::string failure;
    };
    // In the third case both headers are wrong and the subprotocol comes first in the list, yet
    // the extension is the one reported. The message quotes the header's value whole, parameters
    // such as level=2 included.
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
        // Stops the test on an unexpected success, as error() below may only be read after a
        // failure.
        ASSERT_FALSE(outcome.connected) << failure;
        EXPECT_EQ(outcome.connected.error().kind, WsConnectFailureKind::Upgrade);
        EXPECT_EQ(outcome.connected.error().message, failure);
    }
}

TEST(WsHandshake, AcceptsAPlainUpgradeAndTalksOverIt)
{
    // With no extra headers the same client must connect, which ties the failures above to the
    // added headers.
    UpgradeServer server({});
    auto const outcome = run_client(server.url());
    ASSERT_TRUE(outcome.connected) << outcome.connected.error().to_string();
    ASSERT_TRUE(outcome.echo);
    // Null when the read gave anything other than a message, hence the check before it is used.
    auto const* message = std::get_if<ws_read::Message>(&*outcome.echo);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->bytes, "hello");
}

} // namespace
} // namespace kovex::net
