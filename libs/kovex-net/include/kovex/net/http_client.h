// The shared HTTP client of the network service: libcurl's multi interface driven from the Asio
// loop (curl's sockets watched by Asio, curl's timer an Asio timer), one connection pool and
// multi handle for every request, HTTP/2 where the server offers it, the system's proxy
// variables honoured, certificate and host checks always on. Plain http goes only to loopback
// hosts. Every request has a connect limit, an overall limit and a cap on the answer's size.
#pragma once

#include <kovex/core/program_version.h>
#include <kovex/core/result.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::net {

enum class HttpMethod : std::uint8_t { Get, Post, Put, Patch, Delete, Head, Options };

// "GET", "POST", ...
std::string_view http_method_text(HttpMethod method);
// The method of an exact, upper-case method name; none for anything else.
std::optional<HttpMethod> parse_http_method(std::string_view text);

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(HttpHeader const&) const = default;
};

// The first header of that name, compared without regard to ASCII case.
std::optional<std::string_view> find_header(std::vector<HttpHeader> const& headers, std::string_view name);

inline constexpr std::size_t default_max_answer_bytes = std::size_t { 16 } << 20;

// What a streaming request is told as its answer arrives. Both run on the client's own strand
// and must not block; returning false stops the transfer (the request then fails as Aborted).
struct HttpStreamSink {
    // The status and headers, once the head is complete (after any 1xx answers).
    std::function<bool(int status, std::vector<HttpHeader> const& headers)> on_head;
    // Each piece of the body as it arrives.
    std::function<bool(std::string_view bytes)> on_body;
};

// Whether the transport may send a request again by itself. curl resends a request whose reused
// connection closed before any byte of the answer came, although the server may have acted on
// it: for a request that must reach the server at most once (an order, a replace, a cancel),
// that is a second order. `Never` sends the request on a connection opened for it alone and
// closed after it, which curl never resends on.
enum class TransportRetry : std::uint8_t { Allowed, Never };

struct HttpRequest {
    HttpMethod method { HttpMethod::Get };
    std::string url;
    // Sent after the client's default headers; a header named here replaces a default one. The
    // client adds only the user agent (unless named here) and the length of a body: never a
    // Content-Type nor an "Expect: 100-continue". A name that is not a token or a value with a
    // line break fails the request (Other) before anything is sent; an empty value is sent empty.
    std::vector<HttpHeader> headers;
    // Sent exactly as given, with any method but HEAD (which fails as Other with a body). POST,
    // PUT and PATCH without one send an empty body ("Content-Length: 0").
    std::optional<std::string> body;
    std::chrono::milliseconds connect_timeout { std::chrono::seconds(10) };
    // From the start of the request to the end of the answer; zero means none (streams).
    std::chrono::milliseconds total_timeout { std::chrono::seconds(30) };
    // The bytes of the body (as decoded), kept or handed to the sink; a declared length over it
    // stops the answer before its body, else the piece that would pass it is refused whole.
    std::size_t max_answer_bytes { default_max_answer_bytes };
    // When set, the body is handed to the sink as it arrives and not kept in the response.
    std::shared_ptr<HttpStreamSink> sink;
    TransportRetry retry { TransportRetry::Allowed };
};

struct HttpResponse {
    int status { 0 };
    std::vector<HttpHeader> headers;
    std::string body;
};

enum class HttpFailureKind : std::uint8_t {
    // The address is not one the client may use (not http(s), plain http to a remote host).
    Refused,
    Connect,
    Tls,
    Timeout,
    // The connection ended before the answer's head or body was complete, or before any of it.
    Incomplete,
    TooLarge,
    // The sink stopped it, or the waiting coroutine was cancelled.
    Aborted,
    Other,
};

struct HttpFailure {
    HttpFailureKind kind { HttpFailureKind::Other };
    // curl's own description, or ours ("answer larger than 16777216 bytes").
    std::string message;

    std::string const& to_string() const { return message; }
    operator Error() const { return Error { message }; }
};
static_assert(DomainError<HttpFailure>);

using HttpResult = tl::expected<HttpResponse, HttpFailure>;

struct HttpClientOptions {
    // Sent with every request unless the request names the header itself.
    std::vector<HttpHeader> default_headers { { "Accept", "application/json, text/plain, */*" } };
    std::string user_agent { core::program_user_agent() };
};

// Whether the client may send to `url`: https anywhere, http only to a loopback host
// ("localhost", 127.0.0.0/8, "[::1]"); the reason when not.
Result<void> check_transport_address(std::string_view url);

class HttpClient {
public:
    // The client's work runs on a strand of `executor`; requests may be made from any
    // coroutine on any executor and complete on the caller's executor. Redirects are not
    // followed (a 3xx is an answer like any other).
    //
    // Dropping the last reference to the client ends it: every request under way completes at
    // once with Aborted ("the HTTP client was closed"), its connections close, and a request
    // made after that fails the same way. A pending request does not keep the client alive.
    static std::shared_ptr<HttpClient> create(boost::asio::any_io_executor executor, HttpClientOptions options = {});

    virtual ~HttpClient() = default;

    // Sends the request and waits for the whole answer (or for its end, with a sink); a status
    // of 4xx or 5xx is an answer, not a failure, but an answer whose connection ends inside its
    // head, or before the end its length or its chunks announce, fails as Incomplete. An address
    // check_transport_address refuses fails as Refused before any network use.
    //
    // A cancellation of the waiting coroutine (asio's per-operation cancellation, of any type,
    // as the awaitable operators and co_spawn with a cancellation slot emit it) removes the
    // transfer at once, and the operation completes normally with Aborted ("the request was
    // cancelled"): it does not throw. Asio's rule holds: emit on the waiting coroutine's own
    // executor (a strand when the pool has several threads).
    //
    // The returned operation may be awaited later, even after the client is gone (it then
    // fails as Aborted).
    virtual boost::asio::awaitable<HttpResult> perform(HttpRequest request) = 0;

    // Requests from the start of their wait to their completion, for tests and diagnostics.
    virtual std::size_t active_transfers() const = 0;

    // From any thread: every transfer under way fails as Aborted and later requests fail at
    // once; done on the client's strand, so it takes effect once that runs.
    virtual void close() = 0;
};

} // namespace kovex::net
