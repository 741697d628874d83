// A request that does not arrive whole within the sandbox's time limit is answered 408 and its
// connection closed, and nothing it began is done; a connection kept open between requests may
// rest longer, up to its idle limit, and is then closed. The limits are made short here, so
// nothing waits long.
#include "raw_connection.h"
#include "running.h"
#include "sandbox_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kovex::sandbox {
namespace {

using namespace std::chrono_literals;

// The 408 text checked below spells this out as "100 ms", so a new value here needs that string
// changed too. Three times this must also stay under idle_limit (300 ms against 1 s), or the
// keep-open test would rest past the idle limit.
constexpr auto time_limit = 100ms;
constexpr auto idle_limit = 1s;

Options short_limit()
{
    Options options;
    options.request_time_limit = time_limit;
    options.idle_time_limit = idle_limit;
    return options;
}

TEST(SandboxSlowRequest, ARequestThatDoesNotArriveInTimeIsAnswered408AndClosedAndDoesNothing)
{
    Running sandbox(short_limit());
    auto const session = sign_in(sandbox);
    // The head is whole, blank line included, and announces `length` whatever is then sent, so a
    // case can promise 120 bytes and leave the sandbox waiting for them. The token makes it a
    // signed-in order, not one turned away for want of a session.
    auto const head = [&](std::string const& length) {
        return "POST /v1/orders HTTP/1.1\r\nHost: 127.0.0.1\r\nX-API-Key: sandbox-local-dev\r\nAuthorization: Bearer "
            + session.access + "\r\nContent-Type: application/json\r\nContent-Length: " + length + "\r\n\r\n";
    };
    struct Case {
        char const* what;
        std::string sent;
    };
    // Taken after sign-in and before the first case, to compare the whole order answer at the end.
    auto const before = sandbox.get("/__sandbox/orders").json();
    // The half body is 39 of the 120 bytes announced; the endless head lacks the blank line that
    // would finish it.
    for (auto const& [what, sent] : std::vector<Case> {
             { "a body that never comes", head("120") },
             { "a body that stops half way", head("120") + R"({"accountId":"KVX10001","symbol":"TAPE")" },
             { "a head that never ends", "GET /v1/users/me/accounts HTTP/1.1\r\nHost: 127.0.0.1\r\n" },
             { "a connection that sends nothing", "" },
         }) {
        RawConnection connection(sandbox.port());
        // With nothing sent, the 408 can only come from a limit that runs without waiting for a
        // first byte.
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
    // 300 ms is past the request limit but short of the idle limit, so only the latter may govern
    // the rest between requests.
    std::this_thread::sleep_for(3 * time_limit);
    connection.send(request);
    EXPECT_EQ(connection.answer().status, 200) << "the same connection is answered again";
}

TEST(SandboxSlowRequest, AConnectionLeftIdleAfterAnAnswerIsClosed)
{
    Running sandbox(short_limit());
    RawConnection connection(sandbox.port());
    connection.send("GET /v1/auth/rsa/public HTTP/1.1\r\nHost: 127.0.0.1\r\nX-API-Key: sandbox-local-dev\r\n\r\n");
    // Asserted, so that the close checked next follows an answered request.
    ASSERT_EQ(connection.answer().status, 200);
    EXPECT_TRUE(connection.closed()) << "kept alive, then left idle past " << idle_limit.count() << " s";
}

} // namespace
} // namespace kovex::sandbox
