// An assistant turn whose stream goes silent: a chat service that answers the stream's head
// and then sends nothing ends the turn as interrupted once the idle limit has passed on the
// service's clock, and a Stop ends it at once.
#include "loopback_server.h"
#include "net_harness.h"

#include <kovex/core/assistant/chat_stream.h>
#include <kovex/core/clock.h>
#include <kovex/testing/temp_folder.h>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace kovex::net {
namespace {

using namespace net::testing;
using namespace std::chrono_literals;

// Answers every request with the head of an event stream and then holds the connection, silent,
// until the client closes it.
class SilentChatService {
public:
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_server.port()); }
    std::size_t heads() const { return m_heads.load(); }

private:
    boost::asio::awaitable<void> serve(boost::asio::ip::tcp::socket socket)
    {
        namespace http = boost::beast::http;
        auto const as_result = boost::asio::as_tuple(boost::asio::use_awaitable);
        boost::beast::flat_buffer buffer;
        http::request<http::string_body> request;
        auto [read_error, read] = co_await http::async_read(socket, buffer, request, as_result);
        if (read_error)
            co_return;
        std::string const head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n";
        auto [write_error, written] = co_await boost::asio::async_write(socket, boost::asio::buffer(head), as_result);
        if (write_error)
            co_return;
        ++m_heads;
        char byte = 0;
        co_await socket.async_read_some(boost::asio::buffer(&byte, 1), as_result);
    }

    std::atomic<std::size_t> m_heads { 0 };
    LoopbackServer m_server { [this](boost::asio::ip::tcp::socket socket) { return serve(std::move(socket)); } };
};

struct SilentTurn : ::testing::Test {
    void SetUp() override
    {
        std::vector<NetEvent> seen;
        sign_in(net, seen);
        send_net_command(net, command::SendChatMessage { "Get AAPL quote", "key-1", {}, {}, 7 });
        for (int i = 0; i < 2000 && chat.heads() == 0; ++i)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(chat.heads(), 1u) << "the stream's head was sent";
    }

    core::ManualClock clock { 1'767'000'000'000 };
    sandbox::Running sandbox;
    SilentChatService chat;
    kovex::testing::TempFolder folder { "net-chat-turn" };
    NetHandle net { start_service(
        { .port = sandbox.port(), .clock = &clock, .folder = folder.path(), .chat_url = chat.url() }) };
};

TEST_F(SilentTurn, NoByteForTheIdleLimitEndsTheTurnAsInterrupted)
{
    // The client may note the head's bytes only after the test's first step of the clock, so the
    // clock steps on by the idle limit until the turn ends.
    std::optional<event::ChatStreamEvent> ended;
    for (int step = 0; step < 20 && !ended; ++step) {
        clock.advance(65s);
        ended = wait_for<event::ChatStreamEvent>(net.events(), nullptr, 500ms);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->turn_id, 7u);
    auto const* error = std::get_if<core::chat_turn::Error>(&ended->event);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, core::interrupted_turn_error().code);
}

TEST_F(SilentTurn, AStopEndsItAtOnce)
{
    send_net_command(net, command::StopChatTurn { 7 });
    auto const ended = wait_for<event::ChatStreamEvent>(net.events());
    ASSERT_TRUE(ended);
    auto const* error = std::get_if<core::chat_turn::Error>(&ended->event);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, core::interrupted_turn_error().code);
}

} // namespace
} // namespace kovex::net
