// Authenticated requests to the broker's REST interface: the shared context (base address, API
// key, HTTP client, the signed-in session), composing and sending a request, one renewal of the
// access token after a 401, and turning each answer into its record or one error sentence.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/json.h>
#include <kovex/core/percent_encode.h>
#include <kovex/core/result.h>
#include <kovex/net/api_records.h>
#include <kovex/net/http_client.h>
#include <kovex/net/rest_errors.h>

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kovex::net {

// The signed-in session in memory.
struct AuthSession {
    std::optional<std::string> access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::string> email;
    std::optional<std::string> selected_account_id;
};

namespace detail {
struct RefreshFlight;
}

// Shared by every task of the network service. The session lock is held only to copy or store
// fields, never across a wait, so a plain mutex serves as the tasks' lock.
class RestContext {
public:
    RestContext(std::string api_url, std::string api_key, std::shared_ptr<HttpClient> http);

    std::string const& api_url() const { return m_api_url; }
    std::string const& api_key() const { return m_api_key; }
    HttpClient& http() const { return *m_http; }
    std::shared_ptr<HttpClient> const& http_client() const { return m_http; }
    // Why the base address may not be used (plain http to a remote host), if it may not.
    std::optional<std::string> const& address_problem() const { return m_address_problem; }

    // Runs `change` on the session under its lock and returns what it returns.
    template<typename F>
    auto with_session(F&& change) -> decltype(change(std::declval<AuthSession&>()))
    {
        std::lock_guard const hold(m_session_mutex);
        return change(m_session);
    }

    std::optional<std::string> access_token();
    std::optional<std::string> selected_account_id();

    // The refresh under way for this refresh token, and whether the caller starts it.
    std::pair<std::shared_ptr<detail::RefreshFlight>, bool> join_refresh_flight(std::string const& refresh_token);
    void end_refresh_flight(std::string const& refresh_token);

private:
    std::string m_api_url;
    std::string m_api_key;
    std::shared_ptr<HttpClient> m_http;
    std::optional<std::string> m_address_problem;

    std::mutex m_session_mutex;
    AuthSession m_session;

    std::mutex m_flights_mutex;
    std::map<std::string, std::shared_ptr<detail::RefreshFlight>, std::less<>> m_flights;
};

// The base address with every trailing "/" removed, then the path.
std::string compose_api_url(std::string_view base, std::string_view path);

// The path holds "/auth" anywhere; such requests never cause a refresh.
bool is_auth_path(std::string_view path);

// The answer of one send, with the access token it carried (to tell whether a later 401 is
// already mended by a refresh made meanwhile).
struct SentRequest {
    HttpResponse response;
    std::optional<std::string> token;
};

// One request: X-API-Key, the bearer token when the session has one, the body as JSON. A
// transport failure is "HTTP request failed" (its cause logged at debug level), of kind
// Transport; an address the client may not use fails as Refused before anything is sent.
boost::asio::awaitable<RestResult<SentRequest>> send_api_request(RestContext& context, HttpMethod method,
    std::string path, std::optional<std::string> body = std::nullopt, TransportRetry retry = TransportRetry::Allowed);

template<typename T>
using ApiDecoder = std::function<Decoded<T>(std::string_view body)>;

// A JSON reader's answer as a decoded record: its error's text is the decode error.
template<typename T>
Decoded<T> decoded_json(tl::expected<T, core::JsonError> read)
{
    if (!read)
        return fail(read.error().to_string());
    return std::move(*read);
}

// The whole body as one JSON value, for answers the caller reads further.
Decoded<Json> decode_json_value(std::string_view body);

// Whether a 2xx answer may hold secrets (the sign-in and refresh answers carry tokens): then a
// decode error leaves the body's text out.
enum class AnswerHolds : std::uint8_t { Data, Secrets };

// The long challenge sentence (Challenge); a non-2xx answer's error text (Status); the record,
// or the decode error (Decode).
template<typename T>
RestResult<T> read_api_response(
    HttpResponse const& response, ApiDecoder<T> const& decode, AnswerHolds holds = AnswerHolds::Data);

// Renews the access token with the refresh token: true when a new token was stored. Callers
// that ask for the same refresh token at once share one request.
boost::asio::awaitable<RestResult<bool>> refresh_access_token(RestContext& context);

// As refresh_access_token, but a failure is logged ("session restore refresh failed: ...") and
// reported as false.
boost::asio::awaitable<bool> refresh_access_token_logged(RestContext& context);

// After a 401 to a request that carried `sent_token`: true when a token other than it is now in
// the session (another task renewed it meanwhile) or a refresh stored one.
boost::asio::awaitable<RestResult<bool>> renew_after_unauthorized(
    RestContext& context, std::optional<std::string> sent_token);

enum class Renewal : std::uint8_t { Never, OnUnauthorized };

// send_api_request, then after a 401 (when `renewal` allows) at most one renewal and one
// second send, whose answer stands whatever its status.
boost::asio::awaitable<RestResult<SentRequest>> send_with_renewal(RestContext& context, HttpMethod method,
    std::string path, std::optional<std::string> body, Renewal renewal, TransportRetry retry = TransportRetry::Allowed);

// send_with_renewal (never on a path holding "/auth"), then read_api_response.
template<typename T>
boost::asio::awaitable<RestResult<T>> call_api(RestContext& context, HttpMethod method, std::string path,
    std::optional<std::string> body, ApiDecoder<T> decode, AnswerHolds holds = AnswerHolds::Data);

// The same for callers that decode the answer themselves: the body text of a 2xx answer. Every
// 401 renews; a challenge page gives the short sentence.
boost::asio::awaitable<RestResult<std::string>> fetch_json(RestContext& context, HttpMethod method, std::string path,
    std::optional<std::string> body = std::nullopt, TransportRetry retry = TransportRetry::Allowed);

// The body text of a 2xx answer; a challenge page gives the short sentence, another status the
// answer's error text.
RestResult<std::string> answer_body(HttpResponse response);

// One path segment, or one query value: the core's single encoder.
using core::percent_encode;

} // namespace kovex::net

#include <kovex/net/rest_impl.h>
