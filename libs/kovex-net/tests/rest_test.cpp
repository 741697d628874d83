// Authenticated requests against the sandbox: the address, the headers, one renewal after a
// 401, single-flight refreshes, and the error sentences of the server's failures.
#include "running.h"

#include <kovex/net/rest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace kovex::net {
namespace {

namespace asio = boost::asio;
using ::testing::ElementsAre;

// Sends requests through a RestContext and checks the address, the token, the renewal after a 401
// and the errors that come back. The first tests need no server; the others use a fixture that
// keeps a sandbox server and four io threads running. There run() spawns a coroutine on those
// threads and blocks the test until its result is in. A test sets the session, may order a fault
// with fail_next, makes its call, and then reads from received() which requests arrived and in
// what order.
TEST(RestAddress, TrailingSlashesOfTheBaseGo)
{
    struct Case {
        std::string_view base;
        std::string_view path;
        std::string_view url;
    };
    for (auto [base, path, url] : std::array<Case, 3> { {
             { "https://h/api//", "/v1/orders", "https://h/api/v1/orders" },
             { "https://h", "/v1/orders?x=1", "https://h/v1/orders?x=1" },
             { "https://h/", "//v1", "https://h//v1" },
         } })
        EXPECT_EQ(compose_api_url(base, path), url) << base;
}

TEST(RestAddress, AuthPathsAreAnyPathHoldingAuth)
{
    EXPECT_TRUE(is_auth_path("/v1/auth/verify"));
    // Counts as an auth path although it has nothing to do with signing in. AuthPathsNeverRefresh
    // relies on this to get a path that is not renewed.
    EXPECT_TRUE(is_auth_path("/v1/authors"));
    EXPECT_FALSE(is_auth_path("/v1/orders"));
    // Space and slash are encoded, while the unreserved characters ~ _ . - stay as they are.
    EXPECT_EQ(percent_encode("A 1/b~_.-"), "A%201%2Fb~_.-");
}

TEST(RestAnswers, ADecodeErrorOfAnAnswerWithSecretsLeavesItsTextOut)
{
    HttpResponse response;
    response.status = 200;
    // The body has to hold tokens and still fail to decode, or there would be no error text to
    // look at.
    response.body = R"({"access_token":"tok-secret-41","refresh_token":"rt-secret-41","role":7})";
    // Without the Secrets argument the error quotes the body, tokens included, so answers carrying
    // them need the argument passed.
    auto const open = read_api_response<VerifyAuthResponse>(response, decode_verify_auth_response);
    auto const kept
        = read_api_response<VerifyAuthResponse>(response, decode_verify_auth_response, AnswerHolds::Secrets);
    ASSERT_FALSE(open);
    ASSERT_FALSE(kept);
    EXPECT_THAT(open.error().message, ::testing::HasSubstr("tok-secret-41"));
    EXPECT_THAT(kept.error().message, ::testing::StartsWith("Failed to decode response ("));
    // Both tokens end in the same text, so one search covers the two of them.
    EXPECT_THAT(kept.error().message, ::testing::Not(::testing::HasSubstr("secret-41")));
}

TEST(RestAddress, PlainHttpToARemoteHostIsRefused)
{
    asio::io_context io;
    RestContext context("http://api.example.com", "key", HttpClient::create(io.get_executor()));
    // The context can be built with an address it will not use. The problem is kept, and the
    // request reports it as its error.
    ASSERT_TRUE(context.address_problem());
    auto sent
        = asio::co_spawn(io, send_api_request(context, HttpMethod::Get, "/v1/users/me/accounts"), asio::use_future);
    // No work guard here: run() returns once the coroutine has finished, so get() finds its result
    // ready.
    io.run();
    auto result = sent.get();
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error().message, ::testing::HasSubstr("api_url cannot be used"));
}

// A REST context on four threads against the sandbox.
class RestAgainstSandbox : public ::testing::Test {
protected:
    // The guard keeps the four threads inside run() while no request is under way. They start in
    // the body, when all members exist. The base address ends in a slash, so each call also passes
    // through the trimming.
    RestAgainstSandbox()
        : m_work(asio::make_work_guard(m_io))
        , m_context("http://127.0.0.1:" + std::to_string(m_sandbox.port()) + "/", "sandbox-local-dev",
              HttpClient::create(m_io.get_executor()))
    {
        for (int i = 0; i < 4; ++i)
            m_threads.emplace_back([this] { m_io.run(); });
    }
    ~RestAgainstSandbox() override
    {
        // The threads must be joined before the members go, since they run on m_io and work with
        // m_context.
        m_work.reset();
        m_io.stop();
        for (auto& thread : m_threads)
            thread.join();
    }

    template<typename T>
    T run(asio::awaitable<T> task)
    {
        // Blocks the calling thread until the task is done, and get() rethrows what the task
        // threw. It is meant for the test's thread: called on an io thread it would hold that
        // thread while it waits.
        return asio::co_spawn(m_io, std::move(task), asio::use_future).get();
    }

    // A session whose access token the sandbox does not know and whose refresh token it
    // signed (or the one given).
    void stale_session(std::string refresh = {})
    {
        // An empty argument stands for a refresh token the sandbox accepts. A test that wants the
        // refresh to fail passes one of its own.
        if (refresh.empty())
            refresh = m_sandbox.refresh_token();
        m_context.with_session([&](AuthSession& session) {
            session = AuthSession { "at-stale", refresh, m_sandbox_email, std::nullopt };
        });
    }

    // "METHOD path" of every request the sandbox received, and whether it carried a token.
    std::vector<std::string> received()
    {
        std::vector<std::string> out;
        // The list comes in order of arrival, and the sandbox's own control paths are not expected
        // in it. ElementsAre compares it whole, so one extra request fails a test.
        for (auto const& request : m_sandbox.get("/__sandbox/received").json()) {
            out.push_back(request["method"].get<std::string>() + " " + request["path"].get<std::string>()
                + (request["bearer"].get<bool>() ? " +token" : ""));
        }
        return out;
    }

    Result<Json> call(HttpMethod method, std::string path, std::optional<std::string> body = std::nullopt)
    {
        return run(call_api<Json>(m_context, method, std::move(path), std::move(body), decode_json_value));
    }

    // A fault serves one request: the next call to the same path is answered normally again, so
    // each case orders its own.
    void fail_next(std::string path, int status, std::string shape)
    {
        m_sandbox.post("/__sandbox/fail", { { "path", path }, { "status", status }, { "shape", shape } });
    }

    // Declared first because members are initialised in this order and the address in m_context
    // needs the port of a running sandbox.
    sandbox::Running m_sandbox;
    std::string const m_sandbox_email { "demo@kovex.example" };
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    RestContext m_context;
    std::vector<std::thread> m_threads;
};

TEST_F(RestAgainstSandbox, WithoutATokenOnlyTheKeyGoes)
{
    auto key = run(call_api<RsaKeyResponse>(
        m_context, HttpMethod::Get, "/v1/auth/rsa/public", std::nullopt, decode_rsa_key_response));
    ASSERT_TRUE(key) << key.error().message;
    EXPECT_THAT(key->pub_key, ::testing::HasSubstr("BEGIN PUBLIC KEY"));
    // The sandbox has to know the token as well, or the call would be answered with a 401 and
    // start a refresh.
    m_sandbox.add_token("at-live");
    m_context.with_session([](AuthSession& session) { session.access_token = "at-live"; });
    ASSERT_TRUE(call(HttpMethod::Get, "/v1/users/me/accounts"));
    EXPECT_THAT(received(), ElementsAre("GET /v1/auth/rsa/public", "GET /v1/users/me/accounts +token"));
}

TEST_F(RestAgainstSandbox, A401RefreshesOnceAndResendsOnce)
{
    stale_session();
    auto answer = call(HttpMethod::Post, "/v1/orders", "{}");
    // The resend reached the order route, which refuses the empty order itself.
    ASSERT_FALSE(answer);
    // An error that does not speak of the token shows that the second answer came from the order
    // route and was not another 401.
    EXPECT_THAT(answer.error().message, ::testing::Not(::testing::HasSubstr("token")));
    EXPECT_THAT(
        received(), ElementsAre("POST /v1/orders +token", "POST /v1/auth/refresh +token", "POST /v1/orders +token"));
    // The renewed token is kept in the session, so later calls start with it.
    EXPECT_NE(m_context.access_token(), "at-stale");
}

TEST_F(RestAgainstSandbox, AuthPathsNeverRefresh)
{
    stale_session();
    auto answer = call(HttpMethod::Get, "/v1/authors");
    ASSERT_FALSE(answer);
    // One request alone: the 401 goes back to the caller although the session holds a valid
    // refresh token.
    EXPECT_THAT(received(), ElementsAre("GET /v1/authors +token"));
}

TEST_F(RestAgainstSandbox, AFailedRefreshEndsTheCallWithItsError)
{
    stale_session("rt-unknown");
    auto answer = call(HttpMethod::Get, "/v1/users/me/accounts");
    ASSERT_FALSE(answer);
    // There is no third request, as a resend without a new token would only meet the same 401.
    EXPECT_THAT(received(), ElementsAre("GET /v1/users/me/accounts +token", "POST /v1/auth/refresh +token"));
    // A failed refresh leaves the session as it was instead of clearing it.
    EXPECT_EQ(m_context.access_token(), "at-stale");
}

TEST_F(RestAgainstSandbox, ConcurrentUnauthorizedRequestsShareOneRefresh)
{
    stale_session();
    // All ten calls are started before the first is waited for. Waiting inside the first loop
    // would run them one by one, and there would be nothing to share.
    std::vector<std::future<RestResult<Json>>> calls;
    for (int i = 0; i < 10; ++i) {
        calls.push_back(asio::co_spawn(m_io,
            call_api<Json>(m_context, HttpMethod::Get, "/v1/users/me/accounts", std::nullopt, decode_json_value),
            asio::use_future));
    }
    for (auto& answer : calls)
        EXPECT_TRUE(answer.get());
    auto const requests = received();
    // Only the refreshes are counted. How many calls meet a 401 before the new token is there
    // depends on timing, so the full list cannot be fixed.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "POST /v1/auth/refresh +token"), 1);
}

TEST_F(RestAgainstSandbox, ServerFailuresBecomeOneSentence)
{
    m_sandbox.add_token("at-live");
    m_context.with_session([](AuthSession& session) { session.access_token = "at-live"; });
    auto const path = "/v1/users/me/accounts";
    auto const waf_long
        = "Request blocked by a WAF/Cloudflare challenge (HTTP 403). Native clients can't solve the "
          "interactive challenge — verify `api_url` and that `x_api_key` is set correctly so the request "
          "is allow-listed.";
    struct Case {
        std::string shape;
        int status;
        std::string message;
    };
    // Each shape leads to another source of the message: two codes are joined by a line break, and
    // the plain text is cut after 200 characters behind its status.
    for (auto const& [shape, status, message] : std::vector<Case> {
             { "waf", 403, waf_long },
             { "object", 400, "sandbox fault" },
             { "codes", 422, "SANDBOX_FAULT\nRETRY_LATER" },
             { "error", 409, "sandbox fault" },
             { "text", 500, "HTTP 500: " + std::string(200, 'x') + "…" },
         }) {
        fail_next(path, status, shape);
        auto answer = call(HttpMethod::Get, path);
        ASSERT_FALSE(answer) << shape;
        EXPECT_EQ(answer.error().message, message) << shape;
    }
    fail_next(path, 403, "waf");
    // The same fault gives the short sentence through fetch_json, where call_api gave the long
    // one.
    auto fetched = run(fetch_json(m_context, HttpMethod::Get, path));
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().message, "Request blocked by a WAF/Cloudflare challenge (HTTP 403 Forbidden)");
}

TEST_F(RestAgainstSandbox, EachFailureCarriesItsKindAndTheAnswersStatus)
{
    m_sandbox.add_token("at-live");
    m_context.with_session([](AuthSession& session) { session.access_token = "at-live"; });
    auto const path = "/v1/users/me/accounts";
    struct Case {
        std::string shape;
        int status;
        RestErrorKind kind;
    };
    // The kind tells how the call failed, and the status stays that of the answer, so a caller
    // need not read the message to tell a challenge from an ordinary refusal.
    for (auto const& [shape, status, kind] : std::vector<Case> {
             { "waf", 403, RestErrorKind::Challenge },
             { "text", 500, RestErrorKind::Status },
             { "error", 409, RestErrorKind::Status },
         }) {
        fail_next(path, status, shape);
        auto answer = run(call_api<Json>(m_context, HttpMethod::Get, path, std::nullopt, decode_json_value));
        ASSERT_FALSE(answer) << shape;
        EXPECT_EQ(answer.error().kind, kind) << shape;
        EXPECT_EQ(answer.error().status, status) << shape;
    }
    // No fault is ordered, so the path answers with its normal 200 and valid JSON, which is not a
    // key record. The status stays 200 although the call failed.
    auto unreadable
        = run(call_api<RsaKeyResponse>(m_context, HttpMethod::Get, path, std::nullopt, decode_rsa_key_response));
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind, RestErrorKind::Decode);
    EXPECT_EQ(unreadable.error().status, 200);

    // Nothing is expected to listen on this port. With no answer there is no status either, hence
    // the 0.
    RestContext unreachable("http://127.0.0.1:1", "sandbox-local-dev", HttpClient::create(m_io.get_executor()));
    auto lost = run(fetch_json(unreachable, HttpMethod::Get, path));
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error().kind, RestErrorKind::Transport);
    EXPECT_EQ(lost.error().status, 0);

    // Plain http to a host that is not loopback is turned down for its address, which has a kind
    // of its own apart from Transport.
    RestContext remote("http://api.example.com", "sandbox-local-dev", HttpClient::create(m_io.get_executor()));
    auto refused = run(fetch_json(remote, HttpMethod::Get, path));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, RestErrorKind::Refused);
}

TEST_F(RestAgainstSandbox, TransportFailureIsHttpRequestFailed)
{
    RestContext unreachable("http://127.0.0.1:1", "sandbox-local-dev", HttpClient::create(m_io.get_executor()));
    auto answer
        = run(call_api<Json>(unreachable, HttpMethod::Get, "/v1/users/me/accounts", std::nullopt, decode_json_value));
    ASSERT_FALSE(answer);
    // The message is this fixed sentence and gives neither the address nor the cause of the
    // failure.
    EXPECT_EQ(answer.error().message, "HTTP request failed");
}

} // namespace
} // namespace kovex::net
