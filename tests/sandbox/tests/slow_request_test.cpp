// A request that does not arrive whole within the sandbox's time limit is answered 408 and its
// connection closed, and nothing it began is done; a connection kept open between requests may
// rest longer. The limit is made short here, so nothing waits long.
#include "running.h"
#include "sandbox_session.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kovex::sandbox {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

using namespace std::chrono_literals;

constexpr auto time_limit = 100ms;

// A connection to the sandbox that writes what it is given as it is.
struct RawConnection {
    explicit RawConnection(std::uint16_t port)
        : stream(io)
    {
        stream.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
    }
    void send(std::string const& bytes) { asio::write(stream, asio::buffer(bytes)); }
    // The next answer: its status and body.
    Answer answer()
    {
        http::response_parser<http::string_body> parser;
        http::read(stream, buffer, parser);
        return { static_cast<int>(parser.get().result_int()), parser.get().body() };
    }
    // Whether the sandbox closed the connection after its answer.
    bool closed()
    {
        char byte = 0;
        beast::error_code error;
        stream.read_some(asio::buffer(&byte, 1), error);
        return error == asio::error::eof;
    }

    asio::io_context io;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
};

Options short_limit()
{
    Options options;
    options.request_time_limit = time_limit;
    return options;
}

TEST(SandboxSlowRequest, ARequestThatDoesNotArriveInTimeIsAnswered408AndClosedAndDoesNothing)
{
    Running sandbox(short_limit());
    auto const session = sign_in(sandbox);
    auto const head = [&](std::string const& length) {
        return "POST /v1/orders HTTP/1.1\r\nHost: 127.0.0.1\r\nX-API-Key: sandbox-local-dev\r\nAuthorization: Bearer "
            + session.access + "\r\nContent-Type: application/json\r\nContent-Length: " + length + "\r\n\r\n";
    };
    struct Case {
        char const* what;
        std::string sent;
    };
    auto const before = sandbox.get("/__sandbox/orders").json();
    for (auto const& [what, sent] : std::vector<Case> {
             { "a body that never comes", head("120") },
             { "a body that stops half way", head("120") + R"({"accountId":"KVX10001","symbol":"TAPE")" },
             { "a head that never ends", "GET /v1/users/me/accounts HTTP/1.1\r\nHost: 127.0.0.1\r\n" },
             { "a connection that sends nothing", "" },
         }) {
        RawConnection connection(sandbox.port());
        if (!sent.empty())
            connection.send(sent);
        auto const answer = connection.answer();
        EXPECT_EQ(answer.status, 408) << what;
        EXPECT_EQ(answer.json().value("error", ""), "the request did not arrive within 100 ms") << what;
        EXPECT_TRUE(connection.closed()) << what;
    }
    EXPECT_EQ(sandbox.get("/__sandbox/orders").json(), before) << "nothing booked";
}

TEST(SandboxSlowRequest, AConnectionKeptOpenBetweenRequestsMayRestLongerThanTheLimit)
{
    Running sandbox(short_limit());
    RawConnection connection(sandbox.port());
    std::string const request
        = "GET /v1/auth/rsa/public HTTP/1.1\r\nHost: 127.0.0.1\r\nX-API-Key: sandbox-local-dev\r\n\r\n";
    connection.send(request);
    EXPECT_EQ(connection.answer().status, 200);
    std::this_thread::sleep_for(3 * time_limit);
    connection.send(request);
    EXPECT_EQ(connection.answer().status, 200) << "the same connection is answered again";
}

} // namespace
} // namespace kovex::sandbox
