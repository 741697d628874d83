// The HTTP client against the sandbox back end and a scripted loopback server: answers with
// their status, headers and body, answers cut short, requests sent exactly as given, many at
// once over reused connections or once on a connection of their own, the limits, streaming,
// cancellation, the client's end, and the addresses it refuses.
#include <kovex/net/http_client.h>

#include "refusing_port.h"
#include "running.h"
#include "scripted_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kovex::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;
using namespace boost::asio::experimental::awaitable_operators;
using Clock = std::chrono::steady_clock;

HttpHeader const api_key { "X-API-Key", "sandbox-local-dev" };

template<typename T>
T wait(std::future<T> future)
{
    // A hang is a failure, but the coroutine still refers to the test's objects: stop here.
    if (future.wait_for(60s) != std::future_status::ready) {
        std::fprintf(stderr, "a test's coroutine did not finish within a minute\n");
        std::abort();
    }
    return future.get();
}

// An io_context on four threads, like the network service's.
class Pool {
public:
    Pool()
        : m_work(asio::make_work_guard(m_io))
    {
        for (int i = 0; i < 4; ++i)
            m_threads.emplace_back([this] { m_io.run(); });
    }

    ~Pool()
    {
        // What a test leaves (a closed client's last handlers) runs out on its own first.
        m_work.reset();
        auto const until = Clock::now() + 10s;
        while (!m_io.stopped() && Clock::now() < until)
            std::this_thread::sleep_for(5ms);
        m_io.stop();
        for (auto& thread : m_threads)
            thread.join();
    }

    Pool(Pool const&) = delete;
    Pool& operator=(Pool const&) = delete;

    asio::io_context& io() { return m_io; }
    asio::any_io_executor executor() { return m_io.get_executor(); }

    // Runs a coroutine (or a function making one) on a strand of the pool and waits for it.
    template<typename Task>
    auto run(Task&& task)
    {
        return wait(asio::co_spawn(asio::make_strand(m_io), std::forward<Task>(task), asio::use_future));
    }

private:
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    std::vector<std::thread> m_threads;
};

std::string address(std::uint16_t port, std::string_view path)
{
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

HttpRequest request_to(std::string url, std::vector<HttpHeader> headers = {})
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    return request;
}

std::string cause_of(HttpResult const& result)
{
    return result ? "status " + std::to_string(result->status) : result.error().message;
}

// --- A scripted server ------------------------------------------------------------------

using testing::ScriptedServer;

std::string answer_text(
    int status, std::string_view reason, std::vector<HttpHeader> const& headers, std::string_view body)
{
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    for (auto const& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    text += body;
    return text;
}

std::string const chunked_head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
std::string const last_chunk = "0\r\n\r\n";

std::string chunk(std::string_view data)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx", data.size());
    return std::string(size) + "\r\n" + std::string(data) + "\r\n";
}

ScriptedServer::Script reply(std::string bytes)
{
    return { { { 0ms, std::move(bytes) } }, false };
}

ScriptedServer::Script ok_reply(ScriptedServer::Seen const&)
{
    return reply(answer_text(200, "OK", {}, "ok"));
}

// --- Plain helpers ----------------------------------------------------------------------

TEST(HttpMethod, NamesEachMethodAndReadsOnlyExactUpperCaseNames)
{
    struct Case {
        HttpMethod method;
        std::string_view text;
    };
    for (auto [method, text] : std::array<Case, 7> { {
             { HttpMethod::Get, "GET" },
             { HttpMethod::Post, "POST" },
             { HttpMethod::Put, "PUT" },
             { HttpMethod::Patch, "PATCH" },
             { HttpMethod::Delete, "DELETE" },
             { HttpMethod::Head, "HEAD" },
             { HttpMethod::Options, "OPTIONS" },
         } }) {
        EXPECT_EQ(http_method_text(method), text);
        EXPECT_EQ(parse_http_method(text), method) << text;
    }
    for (std::string_view text : { "get", "Get", " GET", "GET ", "", "CONNECT", "TRACE", "POSTS" })
        EXPECT_EQ(parse_http_method(text), std::nullopt) << text;
}

TEST(HttpHeaders, FindsTheFirstOfANameWithoutRegardToAsciiCase)
{
    std::vector<HttpHeader> const headers { { "Content-Type", "application/json" }, { "X-Id", "1" }, { "x-id", "2" } };
    EXPECT_EQ(find_header(headers, "content-type").value_or("-"), "application/json");
    EXPECT_EQ(find_header(headers, "CONTENT-TYPE").value_or("-"), "application/json");
    EXPECT_EQ(find_header(headers, "X-ID").value_or("-"), "1");
    EXPECT_EQ(find_header(headers, "Content"), std::nullopt);
    EXPECT_EQ(find_header(headers, "Content-Type "), std::nullopt);
    EXPECT_EQ(find_header({}, "X-Id"), std::nullopt);
}

TEST(TransportAddress, AllowsHttpsAnywhereAndPlainHttpOnlyToLoopback)
{
    for (std::string_view url : {
             "https://api.kovex.example/v1/orders?x=1",
             "https://example.com",
             "https://user:secret@example.com:8443/path",
             "http://127.0.0.1:18080/v1/auth/rsa/public",
             "http://127.9.8.7/",
             "http://localhost:18080/",
             "http://LOCALHOST:18080/",
             "HTTP://127.0.0.1/",
             "http://[::1]:18080/",
             "http://[0:0:0:0:0:0:0:1]:18080/",
             "http://127.1:18080/",
             "http://user:pw@127.0.0.1:18080/",
         }) {
        auto const checked = check_transport_address(url);
        EXPECT_TRUE(checked) << url << ": " << (checked ? "" : checked.error().message);
    }
    for (std::string_view url : {
             "http://example.com/",
             "http://10.0.0.1/",
             "http://128.0.0.1/",
             "http://127.0.0.1.evil.example/",
             "http://localhost.evil.example/",
             "http://localhost./",
             "http://127.0.0.1@evil.example/",
             "http://user@evil.example:80@127.0.0.1/",
             "http://evil.example#@127.0.0.1/",
             "http://[::ffff:127.0.0.1]/",
             "ftp://127.0.0.1/",
             "file:///etc/passwd",
             "ws://127.0.0.1/",
             "gopher://127.0.0.1/",
             "//127.0.0.1/",
             "127.0.0.1:18080",
             "https://",
             "not an address",
             "",
         }) {
        auto const checked = check_transport_address(url);
        EXPECT_FALSE(checked) << url;
        if (!checked) {
            EXPECT_FALSE(checked.error().message.empty()) << url;
        }
    }
    EXPECT_FALSE(check_transport_address(std::string_view("https://example.com\0.evil", 25)));
}

// --- Against the sandbox ------------------------------------------------------------------

TEST(HttpClient, GetsAnAnswerWithItsStatusHeadersAndBody)
{
    sandbox::Running sandbox;
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    auto const answer
        = pool.run(client->perform(request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key })));
    ASSERT_TRUE(answer) << cause_of(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(find_header(answer->headers, "content-type").value_or("-"), "application/json");
    EXPECT_EQ(find_header(answer->headers, "Server").value_or("-"), "kovex-sandbox");
    auto const json = sandbox::Json::parse(answer->body, nullptr, false);
    ASSERT_TRUE(json.is_object()) << answer->body;
    EXPECT_TRUE(json.contains("pub_key"));
    EXPECT_TRUE(json.contains("sid"));

    // The server's refusal is an answer, not a failure of the transport.
    auto const refused = pool.run(client->perform(request_to(address(sandbox.port(), "/v1/auth/rsa/public"))));
    ASSERT_TRUE(refused) << cause_of(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(client->active_transfers(), 0u);
}

TEST(HttpClient, PostsABodyWithHeadersThatReachTheServer)
{
    sandbox::Running sandbox;
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    std::string const body = R"({"email":"demo@kovex.example","password":"bm90IGl0","sid":"no-such-sid"})";
    auto request
        = request_to(address(sandbox.port(), "/v1/auth/init"), { api_key, { "Content-Type", "application/json" } });
    request.method = HttpMethod::Post;
    request.body = body;
    auto const answer = pool.run(client->perform(request));
    ASSERT_TRUE(answer) << cause_of(answer);
    // The key went through (else 403); the made-up sid and password are the server's to refuse.
    EXPECT_NE(answer->status, 403) << answer->body;
    EXPECT_GE(answer->status, 400) << answer->body;
    EXPECT_FALSE(sandbox::Json::parse(answer->body, nullptr, false).is_discarded()) << answer->body;

    auto const received = pool.run(client->perform(request_to(address(sandbox.port(), "/__sandbox/received"),
        { { sandbox::control_key_header, sandbox.options().control_key } })));
    ASSERT_TRUE(received) << cause_of(received);
    auto const records = sandbox::Json::parse(received->body, nullptr, false);
    ASSERT_TRUE(records.is_array() && !records.empty()) << received->body;
    EXPECT_EQ(records.back()["method"], "POST");
    EXPECT_EQ(records.back()["path"], "/v1/auth/init");
    EXPECT_EQ(records.back()["body"], body);
}

TEST(HttpClient, CompletesManyConcurrentRequestsEachOnItsCallersExecutor)
{
    sandbox::Running sandbox;
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    // Made outside the coroutines: GCC 12 miscompiles braced lists inside them.
    auto const request = request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key });

    std::atomic<int> elsewhere { 0 };
    std::vector<std::future<HttpResult>> answers;
    for (int i = 0; i < 50; ++i) {
        auto strand = asio::make_strand(pool.io());
        answers.push_back(asio::co_spawn(
            strand,
            [client, strand, request, &elsewhere]() -> asio::awaitable<HttpResult> {
                auto result = co_await client->perform(request);
                if (!strand.running_in_this_thread())
                    ++elsewhere;
                co_return result;
            },
            asio::use_future));
    }
    std::set<std::string> sids;
    for (auto& future : answers) {
        auto const answer = wait(std::move(future));
        ASSERT_TRUE(answer) << cause_of(answer);
        EXPECT_EQ(answer->status, 200);
        sids.insert(sandbox::Json::parse(answer->body, nullptr, false).value("sid", ""));
    }
    // Fifty answers, each its own (no body handed to the wrong request).
    EXPECT_EQ(sids.size(), 50u);
    EXPECT_EQ(elsewhere.load(), 0);
    EXPECT_EQ(client->active_transfers(), 0u);
}

TEST(HttpClient, ResumesACallerOnItsOwnExecutorEvenOfAnotherIoContext)
{
    sandbox::Running sandbox;
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    asio::io_context other;
    auto guard = asio::make_work_guard(other);
    std::thread other_thread([&] { other.run(); });
    auto const request = request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key });
    auto const resumed_on = wait(asio::co_spawn(
        other,
        [&]() -> asio::awaitable<std::thread::id> {
            auto const answer = co_await client->perform(request);
            EXPECT_TRUE(answer) << cause_of(answer);
            co_return std::this_thread::get_id();
        },
        asio::use_future));
    EXPECT_EQ(resumed_on, other_thread.get_id());
    guard.reset();
    other_thread.join();
}

TEST(HttpClient, AnAnswerLaterThanTheTotalLimitFailsAsTimeout)
{
    sandbox::Running sandbox;
    ASSERT_EQ(sandbox.post("/__sandbox/delay", sandbox::Json { { "ms", 3000 } }).status, 200);
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    auto request = request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key });
    request.total_timeout = 200ms;
    auto const started = Clock::now();
    auto const answer = pool.run(client->perform(request));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, HttpFailureKind::Timeout) << answer.error().message;
    EXPECT_FALSE(answer.error().message.empty());
    EXPECT_LT(Clock::now() - started, 2500ms);
}

TEST(HttpClient, AClosedPortFailsAsConnect)
{
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    testing::RefusingPort const refusing;
    auto const answer = pool.run(client->perform(request_to(address(refusing.port(), "/"))));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, HttpFailureKind::Connect) << answer.error().message;
    EXPECT_FALSE(answer.error().message.empty());
}

TEST(HttpClient, AnAnswerOverTheCapFailsAsTooLarge)
{
    sandbox::Running sandbox;
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    auto request = request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key });
    request.max_answer_bytes = 16;
    auto const answer = pool.run(client->perform(request));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, HttpFailureKind::TooLarge) << answer.error().message;
    EXPECT_EQ(answer.error().message, "answer larger than 16 bytes");

    // The same answer within its cap.
    request.max_answer_bytes = 1 << 20;
    auto const fits = pool.run(client->perform(request));
    ASSERT_TRUE(fits) << cause_of(fits);
    EXPECT_EQ(fits->status, 200);
}

TEST(HttpClient, StreamsTheAssistantsEventsFromTheSandbox)
{
    sandbox::Running sandbox;
    sandbox.add_token("http-client-token");
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    std::vector<int> statuses;
    std::string content_type;
    std::string events;
    auto request = request_to(address(sandbox.port(), "/v1/chat/stream"),
        { api_key, { "Authorization", "Bearer http-client-token" }, { "Content-Type", "application/json" } });
    request.method = HttpMethod::Post;
    request.body = R"({"user_message":"hello there"})";
    request.total_timeout = 0ms;
    request.sink = std::make_shared<HttpStreamSink>();
    request.sink->on_head = [&](int status, std::vector<HttpHeader> const& headers) {
        statuses.push_back(status);
        content_type = find_header(headers, "Content-Type").value_or("");
        return true;
    };
    request.sink->on_body = [&](std::string_view bytes) {
        events += bytes;
        return true;
    };
    auto const answer = pool.run(client->perform(request));
    ASSERT_TRUE(answer) << cause_of(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_EQ(statuses, std::vector<int> { 200 });
    EXPECT_EQ(content_type, "text/event-stream");
    EXPECT_NE(events.find(R"("type":"meta")"), std::string::npos) << events;
    EXPECT_NE(events.find(R"("type":"done")"), std::string::npos) << events;
}

TEST(HttpClient, CancellationThroughAnAwaitableOperatorAbortsTheTransferAndTheClientGoesOn)
{
    sandbox::Running sandbox;
    ASSERT_EQ(sandbox.post("/__sandbox/delay", sandbox::Json { { "ms", 3000 } }).status, 200);
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const request = request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key });

    auto const started = Clock::now();
    auto const winner = pool.run([&]() -> asio::awaitable<std::size_t> {
        asio::steady_timer timer(co_await asio::this_coro::executor, 100ms);
        auto const first = co_await (client->perform(request) || timer.async_wait(asio::use_awaitable));
        co_return first.index();
    });
    EXPECT_EQ(winner, 1u);
    // Both sides of the operator are done when it completes: the transfer is gone already.
    EXPECT_LT(Clock::now() - started, 2500ms);
    EXPECT_EQ(client->active_transfers(), 0u);

    ASSERT_EQ(sandbox.post("/__sandbox/delay", sandbox::Json { { "ms", 0 } }).status, 200);
    auto const after = pool.run(client->perform(request));
    ASSERT_TRUE(after) << cause_of(after);
    EXPECT_EQ(after->status, 200);
}

TEST(HttpClient, AnEmittedCancellationSlotCompletesTheRequestAsAborted)
{
    sandbox::Running sandbox;
    ASSERT_EQ(sandbox.post("/__sandbox/delay", sandbox::Json { { "ms", 3000 } }).status, 200);
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const request = request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key });

    // Once the request is on the wire, and once at once (before the client has started it).
    for (std::size_t i = 0; i < 2; ++i) {
        auto const strand = asio::make_strand(pool.io());
        asio::cancellation_signal signal;
        std::promise<HttpResult> done;
        auto const started = Clock::now();
        asio::co_spawn(strand, client->perform(request),
            asio::bind_cancellation_slot(
                signal.slot(), [&done](std::exception_ptr, HttpResult result) { done.set_value(std::move(result)); }));
        if (i == 0)
            std::this_thread::sleep_for(150ms);
        // Emitted on the coroutine's own strand, as Asio's cancellation requires.
        asio::post(strand, [&signal] { signal.emit(asio::cancellation_type::terminal); });
        auto const answer = wait(done.get_future());
        // The coroutine ends on its strand after its handler ran: let it, before the signal goes.
        wait(asio::post(strand, asio::use_future));
        ASSERT_FALSE(answer) << i;
        EXPECT_EQ(answer.error().kind, HttpFailureKind::Aborted) << answer.error().message;
        EXPECT_LT(Clock::now() - started, 2500ms);
    }
    EXPECT_EQ(client->active_transfers(), 0u);
}

TEST(HttpClient, DestroyingTheClientFailsItsTransfersAsAborted)
{
    sandbox::Running sandbox;
    ASSERT_EQ(sandbox.post("/__sandbox/delay", sandbox::Json { { "ms", 3000 } }).status, 200);
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const request = request_to(address(sandbox.port(), "/v1/auth/rsa/public"), { api_key });

    std::vector<std::future<HttpResult>> answers;
    for (int i = 0; i < 5; ++i)
        answers.push_back(asio::co_spawn(asio::make_strand(pool.io()), client->perform(request), asio::use_future));
    auto late = client->perform(request);
    for (auto const until = Clock::now() + 10s; client->active_transfers() < 5 && Clock::now() < until;)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(client->active_transfers(), 5u);

    auto const started = Clock::now();
    client.reset();
    for (auto& future : answers) {
        auto const answer = wait(std::move(future));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, HttpFailureKind::Aborted) << answer.error().message;
    }
    EXPECT_LT(Clock::now() - started, 2500ms);
    // An operation made before the end and awaited after it fails the same way.
    auto const after = wait(asio::co_spawn(pool.io(), std::move(late), asio::use_future));
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().kind, HttpFailureKind::Aborted) << after.error().message;
}

// --- Against the scripted server ----------------------------------------------------------

TEST(HttpClient, ByDefaultNamesTheProgramAndItsVersionAsTheUserAgent)
{
    ScriptedServer server([](ScriptedServer::Seen const&) { return reply(answer_text(200, "OK", {}, "")); });
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const answer = pool.run(client->perform(request_to(address(server.port(), "/v1/x"))));
    ASSERT_TRUE(answer) << cause_of(answer);
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(find_header(server.seen()[0].headers, "User-Agent").value_or("-"),
        "kovex-terminal/" + std::string(core::program_version()));
}

TEST(HttpClient, SendsTheHeadersAndTheBodyExactlyAsGiven)
{
    ScriptedServer server([](ScriptedServer::Seen const& seen) {
        // A HEAD answer declares a length it does not send.
        if (seen.method == "HEAD")
            return reply("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n");
        return reply(answer_text(200, "OK", { { "X-Answer", "yes" } }, "done"));
    });
    Pool pool;
    HttpClientOptions options;
    options.default_headers = { { "Accept", "application/json" }, { "X-Default", "kept" } };
    options.user_agent = "kovex-test/1";
    auto client = HttpClient::create(pool.executor(), options);

    std::string const body("binary\0body\r\n", 13);
    auto request
        = request_to(address(server.port(), "/submit?x=1&y=%20"), { { "accept", "text/csv" }, { "X-Empty", "" } });
    request.method = HttpMethod::Post;
    request.body = body;
    auto const answer = pool.run(client->perform(request));
    ASSERT_TRUE(answer) << cause_of(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "done");
    EXPECT_EQ(find_header(answer->headers, "x-answer").value_or("-"), "yes");

    auto const seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    auto const& sent = seen[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/submit?x=1&y=%20");
    EXPECT_EQ(sent.body, body);
    auto const count = [&](std::string_view name) {
        return std::count_if(sent.headers.begin(), sent.headers.end(),
            [&](HttpHeader const& h) { return find_header({ h }, name).has_value(); });
    };
    // The request's "accept" replaces the default "Accept"; the other default stays.
    EXPECT_EQ(count("Accept"), 1);
    EXPECT_EQ(find_header(sent.headers, "Accept").value_or("-"), "text/csv");
    EXPECT_EQ(find_header(sent.headers, "X-Default").value_or("-"), "kept");
    EXPECT_EQ(find_header(sent.headers, "X-Empty").value_or("-"), "");
    EXPECT_EQ(find_header(sent.headers, "User-Agent").value_or("-"), "kovex-test/1");
    EXPECT_EQ(find_header(sent.headers, "Content-Length").value_or("-"), "13");
    // Nothing the caller did not ask for.
    EXPECT_EQ(count("Content-Type"), 0);
    EXPECT_EQ(count("Expect"), 0);

    // The caller's Content-Type goes as given, once.
    request.headers = { { "Content-Type", "application/json" } };
    request.body = std::string(2 << 20, 'x'); // large enough that curl would ask to continue
    auto const large = pool.run(client->perform(request));
    ASSERT_TRUE(large) << cause_of(large);
    auto const seen_large = server.seen();
    ASSERT_EQ(seen_large.size(), 2u);
    EXPECT_EQ(seen_large[1].body.size(), std::size_t { 2 << 20 });
    EXPECT_EQ(find_header(seen_large[1].headers, "content-type").value_or("-"), "application/json");
    EXPECT_EQ(find_header(seen_large[1].headers, "expect"), std::nullopt);

    struct Case {
        HttpMethod method;
        std::optional<std::string> body;
        std::optional<std::string> length;
    };
    for (auto const& [method, sent_body, length] : std::vector<Case> {
             { HttpMethod::Put, R"({"a":1})", "7" },
             { HttpMethod::Patch, "x", "1" },
             { HttpMethod::Delete, "{}", "2" },
             { HttpMethod::Delete, std::nullopt, std::nullopt },
             { HttpMethod::Options, std::nullopt, std::nullopt },
             { HttpMethod::Get, std::nullopt, std::nullopt },
             { HttpMethod::Head, std::nullopt, std::nullopt },
             { HttpMethod::Post, std::nullopt, "0" },
             { HttpMethod::Put, std::nullopt, "0" },
         }) {
        auto each = request_to(address(server.port(), "/method"));
        each.method = method;
        each.body = sent_body;
        // A HEAD answer's declared length is not held against the cap.
        if (method == HttpMethod::Head)
            each.max_answer_bytes = 2;
        auto const result = pool.run(client->perform(each));
        auto const text = http_method_text(method);
        ASSERT_TRUE(result) << text << ": " << cause_of(result);
        EXPECT_EQ(result->body, method == HttpMethod::Head ? "" : "done") << text;
        auto const last = server.seen().back();
        EXPECT_EQ(last.method, text);
        EXPECT_EQ(last.body, sent_body.value_or("")) << text;
        auto const sent_length = find_header(last.headers, "Content-Length");
        EXPECT_EQ(sent_length ? std::optional<std::string>(*sent_length) : std::nullopt, length) << text;
    }
}

TEST(HttpClient, KeepsTheFinalHeadAfterInterimAnswers)
{
    ScriptedServer server([](ScriptedServer::Seen const&) {
        return reply("HTTP/1.1 100 Continue\r\n\r\n"
                     "HTTP/1.1 103 Early Hints\r\nLink: </style.css>\r\n\r\n"
            + answer_text(201, "Created", { { "X-Final", "yes" } }, "made"));
    });
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    auto request = request_to(address(server.port(), "/"));
    auto const answer = pool.run(client->perform(request));
    ASSERT_TRUE(answer) << cause_of(answer);
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "made");
    EXPECT_EQ(find_header(answer->headers, "X-Final").value_or("-"), "yes");
    EXPECT_EQ(find_header(answer->headers, "Link"), std::nullopt);

    std::vector<std::pair<int, std::vector<HttpHeader>>> heads;
    request.sink = std::make_shared<HttpStreamSink>();
    request.sink->on_head = [&](int status, std::vector<HttpHeader> const& headers) {
        heads.emplace_back(status, headers);
        return true;
    };
    auto const streamed = pool.run(client->perform(request));
    ASSERT_TRUE(streamed) << cause_of(streamed);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].first, 201);
    EXPECT_EQ(heads[0].second, streamed->headers);
    EXPECT_EQ(find_header(heads[0].second, "Link"), std::nullopt);
}

TEST(HttpClient, AnAnswerCutBeforeItsEndFailsAsATransportFailure)
{
    struct Case {
        std::string_view what;
        std::string bytes;
    };
    for (auto const& [what, bytes] : std::vector<Case> {
             { "the status line alone", "HTTP/1.1 404 Not Found\r\n" },
             { "a status line cut short", "HTTP/1.1 40" },
             { "headers without their blank line", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" },
             { "a body shorter than its length", "HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\n\r\nabc" },
             { "chunks without the last one", chunked_head + chunk("abc") },
             { "a chunk cut inside", chunked_head + "a\r\nabc" },
         }) {
        ScriptedServer server([&](ScriptedServer::Seen const&) {
            auto script = reply(bytes);
            script.close = true;
            return script;
        });
        Pool pool;
        auto client = HttpClient::create(pool.executor());
        auto const answer = pool.run(client->perform(request_to(address(server.port(), "/cut"))));
        ASSERT_FALSE(answer) << what << ": " << cause_of(answer);
        EXPECT_EQ(answer.error().kind, HttpFailureKind::Incomplete) << what << ": " << answer.error().message;
    }
}

TEST(HttpClient, AnAnswerWithoutALengthEndsWithItsConnection)
{
    ScriptedServer server([](ScriptedServer::Seen const&) {
        auto script = reply("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it");
        script.close = true;
        return script;
    });
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const answer = pool.run(client->perform(request_to(address(server.port(), "/whole"))));
    ASSERT_TRUE(answer) << cause_of(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "all of it");
}

TEST(HttpClient, DoesNotFollowRedirects)
{
    ScriptedServer server([](ScriptedServer::Seen const&) {
        return reply(answer_text(302, "Found", { { "Location", "/elsewhere" } }, ""));
    });
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const answer = pool.run(client->perform(request_to(address(server.port(), "/here"))));
    ASSERT_TRUE(answer) << cause_of(answer);
    EXPECT_EQ(answer->status, 302);
    EXPECT_EQ(find_header(answer->headers, "location").value_or("-"), "/elsewhere");
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(server.seen()[0].target, "/here");
}

TEST(HttpClient, ReusesItsConnections)
{
    ScriptedServer server(ok_reply);
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const url = address(server.port(), "/again");

    for (int i = 0; i < 10; ++i) {
        auto const answer = pool.run(client->perform(request_to(url)));
        ASSERT_TRUE(answer) << cause_of(answer);
    }
    EXPECT_EQ(server.connections(), 1u);

    std::vector<std::future<HttpResult>> burst;
    for (int i = 0; i < 20; ++i)
        burst.push_back(
            asio::co_spawn(asio::make_strand(pool.io()), client->perform(request_to(url)), asio::use_future));
    for (auto& future : burst) {
        auto const answer = wait(std::move(future));
        ASSERT_TRUE(answer) << cause_of(answer);
    }
    auto const after_burst = server.connections();
    EXPECT_LE(after_burst, 20u);
    // The pool kept the burst's connections: what follows connects no more.
    for (int i = 0; i < 10; ++i) {
        auto const answer = pool.run(client->perform(request_to(url)));
        ASSERT_TRUE(answer) << cause_of(answer);
    }
    EXPECT_EQ(server.connections(), after_burst);
    EXPECT_EQ(server.seen().size(), 40u);
}

TEST(HttpClient, ARequestThatMustNotBeResentGoesOnAConnectionOfItsOwnThatIsNotPooled)
{
    ScriptedServer server(ok_reply);
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const url = address(server.port(), "/once");
    auto once = request_to(url);
    once.method = HttpMethod::Post;
    once.retry = TransportRetry::Never;

    ASSERT_TRUE(pool.run(client->perform(request_to(url))));
    for (int i = 0; i < 3; ++i) {
        auto const answer = pool.run(client->perform(once));
        ASSERT_TRUE(answer) << cause_of(answer);
    }
    ASSERT_TRUE(pool.run(client->perform(request_to(url))));
    EXPECT_EQ(server.connections(), 4u) << "one pooled connection, and one for each request sent once";
}

TEST(HttpClient, TheCapCountsTheBytesHandedToASinkAndStopsAtThePieceThatWouldPassIt)
{
    ScriptedServer server([](ScriptedServer::Seen const&) {
        return ScriptedServer::Script { { { 0ms, chunked_head + chunk(std::string(10, 'a')) },
                                            { 20ms, chunk(std::string(10, 'b')) + last_chunk } },
            false };
    });
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    auto request = request_to(address(server.port(), "/big"));
    request.max_answer_bytes = 15;
    auto const kept = pool.run(client->perform(request));
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.error().kind, HttpFailureKind::TooLarge) << kept.error().message;
    EXPECT_EQ(kept.error().message, "answer larger than 15 bytes");

    std::string handed;
    request.sink = std::make_shared<HttpStreamSink>();
    request.sink->on_body = [&](std::string_view bytes) {
        handed += bytes;
        return true;
    };
    auto const streamed = pool.run(client->perform(request));
    ASSERT_FALSE(streamed);
    EXPECT_EQ(streamed.error().kind, HttpFailureKind::TooLarge) << streamed.error().message;
    EXPECT_EQ(handed, std::string(10, 'a'));

    // Within the cap, all of it.
    request.max_answer_bytes = 20;
    handed.clear();
    auto const whole = pool.run(client->perform(request));
    ASSERT_TRUE(whole) << cause_of(whole);
    EXPECT_EQ(handed, std::string(10, 'a') + std::string(10, 'b'));
}

TEST(HttpClient, StreamsTheHeadThenTheBodyPiecesToASink)
{
    ScriptedServer server([](ScriptedServer::Seen const&) {
        return ScriptedServer::Script { { { 0ms, chunked_head + chunk("alpha") }, { 30ms, chunk("beta") },
                                            { 30ms, chunk("gamma") + last_chunk } },
            false };
    });
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    std::vector<std::string> events;
    auto request = request_to(address(server.port(), "/stream"));
    request.total_timeout = 0ms;
    request.sink = std::make_shared<HttpStreamSink>();
    request.sink->on_head = [&](int status, std::vector<HttpHeader> const& headers) {
        events.push_back(
            "head " + std::to_string(status) + " " + std::string(find_header(headers, "content-type").value_or("")));
        return true;
    };
    request.sink->on_body = [&](std::string_view bytes) {
        events.push_back("body " + std::string(bytes));
        return true;
    };
    auto const answer = pool.run(client->perform(request));
    ASSERT_TRUE(answer) << cause_of(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_EQ(find_header(answer->headers, "transfer-encoding").value_or("-"), "chunked");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "head 200 text/plain");
    std::string body;
    for (auto it = events.begin() + 1; it != events.end(); ++it) {
        ASSERT_TRUE(it->starts_with("body ")) << *it;
        body += it->substr(5);
    }
    EXPECT_EQ(body, "alphabetagamma");
}

TEST(HttpClient, ASinkSeesTheHeadOfAnAnswerWithoutBody)
{
    ScriptedServer server([](ScriptedServer::Seen const& seen) {
        if (seen.target == "/none")
            return reply("HTTP/1.1 204 No Content\r\nX-Kind: none\r\n\r\n");
        return reply(answer_text(200, "OK", { { "X-Kind", "empty" } }, ""));
    });
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    for (auto const& [path, status, kind] : std::vector<std::tuple<std::string, int, std::string>> {
             { "/none", 204, "none" }, { "/empty", 200, "empty" } }) {
        std::vector<std::string> events;
        auto request = request_to(address(server.port(), path));
        request.sink = std::make_shared<HttpStreamSink>();
        request.sink->on_head = [&](int seen_status, std::vector<HttpHeader> const& headers) {
            events.push_back(
                std::to_string(seen_status) + " " + std::string(find_header(headers, "X-Kind").value_or("")));
            return true;
        };
        request.sink->on_body = [&](std::string_view bytes) {
            events.push_back("body " + std::string(bytes));
            return true;
        };
        auto const answer = pool.run(client->perform(request));
        ASSERT_TRUE(answer) << path << ": " << cause_of(answer);
        EXPECT_EQ(answer->status, status);
        EXPECT_EQ(events, std::vector<std::string> { std::to_string(status) + " " + kind }) << path;
    }
}

TEST(HttpClient, ASinkThatSaysNoStopsTheTransferAsAborted)
{
    // The first piece, then nothing: only the sink's refusal ends the transfer.
    ScriptedServer server([](ScriptedServer::Seen const&) {
        return ScriptedServer::Script { { { 0ms, chunked_head + chunk("first") } }, true };
    });
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    auto request = request_to(address(server.port(), "/held"));
    request.total_timeout = 0ms;
    std::vector<std::string> pieces;
    request.sink = std::make_shared<HttpStreamSink>();
    request.sink->on_head = [](int, std::vector<HttpHeader> const&) { return true; };
    request.sink->on_body = [&](std::string_view bytes) {
        pieces.emplace_back(bytes);
        return false;
    };
    auto const started = Clock::now();
    auto const by_body = pool.run(client->perform(request));
    ASSERT_FALSE(by_body);
    EXPECT_EQ(by_body.error().kind, HttpFailureKind::Aborted) << by_body.error().message;
    EXPECT_EQ(pieces, std::vector<std::string> { "first" });
    EXPECT_LT(Clock::now() - started, 5s);

    pieces.clear();
    request.sink->on_head = [](int, std::vector<HttpHeader> const&) { return false; };
    auto const by_head = pool.run(client->perform(request));
    ASSERT_FALSE(by_head);
    EXPECT_EQ(by_head.error().kind, HttpFailureKind::Aborted) << by_head.error().message;
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(client->active_transfers(), 0u);
}

TEST(HttpClient, RefusesAddressesItMayNotUseWithoutContactingThem)
{
    ScriptedServer server(ok_reply);
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const port = std::to_string(server.port());

    for (auto const& url : std::vector<std::string> {
             "http://example.com:" + port + "/",
             "ftp://127.0.0.1:" + port + "/",
             "gopher://127.0.0.1:" + port + "/",
             "file:///etc/passwd",
             "http://user@evil.example:80@127.0.0.1:" + port + "/",
             "http://127.0.0.1@evil.example:" + port + "/",
             "http://127.0.0.1.nip.io:" + port + "/",
             "http://localhost.:" + port + "/",
             "http://[::ffff:127.0.0.1]:" + port + "/",
             "127.0.0.1:" + port + "/",
             "not an address",
         }) {
        auto const answer = pool.run(client->perform(request_to(url)));
        ASSERT_FALSE(answer) << url;
        EXPECT_EQ(answer.error().kind, HttpFailureKind::Refused) << url << ": " << answer.error().message;
        EXPECT_FALSE(answer.error().message.empty()) << url;
    }
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_EQ(client->active_transfers(), 0u);

    // The same server by a loopback name is fine.
    auto const allowed = pool.run(client->perform(request_to("http://localhost:" + port + "/")));
    ASSERT_TRUE(allowed) << cause_of(allowed);
    EXPECT_EQ(allowed->status, 200);
}

TEST(HttpClient, AServerThatSpeaksNoTlsToAnHttpsRequestFailsAsTls)
{
    ScriptedServer server(ok_reply, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
    Pool pool;
    auto client = HttpClient::create(pool.executor());
    auto const answer
        = pool.run(client->perform(request_to("https://127.0.0.1:" + std::to_string(server.port()) + "/")));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, HttpFailureKind::Tls) << answer.error().message;
    EXPECT_FALSE(answer.error().message.empty());
}

TEST(HttpClient, RefusesHeadersThatWouldSplitTheRequest)
{
    ScriptedServer server(ok_reply);
    Pool pool;
    auto client = HttpClient::create(pool.executor());

    for (auto const& header : std::vector<HttpHeader> { { "X-Note", "a\r\nX-Injected: 1" }, { "X-Note", "a\nb" },
             { "Bad Name", "x" }, { "", "x" }, { "X:Y", "x" } }) {
        auto const answer = pool.run(client->perform(request_to(address(server.port(), "/"), { header })));
        ASSERT_FALSE(answer) << header.name;
        EXPECT_EQ(answer.error().kind, HttpFailureKind::Other) << answer.error().message;
    }
    EXPECT_EQ(server.connections(), 0u);
}

} // namespace
} // namespace kovex::net
