// Composing, sending and classifying the REST client's requests, and renewing the access token.
#include "net_log.h"

#include <kovex/core/log.h>
#include <kovex/net/rest.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <nlohmann/json.hpp>
#include <vector>

namespace kovex::net {

namespace asio = boost::asio;
using detail::rest_log;

namespace detail {

// One refresh request and everyone waiting for its outcome.
struct RefreshFlight {
    using Bell = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

    // Guards done, result and waiters together, because a waiter must test done and join the list
    // in one step.
    std::mutex mutex;
    // Goes from false to true once, in the same locked block that stores the result.
    bool done { false };
    // The initial false is a placeholder that no waiter sees, since result is read only once done
    // is set.
    RestResult<bool> result { false };
    // Holds the bells of callers that came before the outcome; finish empties it.
    std::vector<std::shared_ptr<Bell>> waiters;

    // Locks are taken only in plain functions: GCC 12 does not always release a lock held in a
    // block that a co_return leaves.
    asio::awaitable<RestResult<bool>> wait()
    {
        auto executor = co_await asio::this_coro::executor;
        // Room for one signal lets finish ring before this coroutine has begun to receive. The
        // signal is then buffered instead of lost.
        auto bell = std::make_shared<Bell>(executor, 1);
        // Checks and registers under one lock, so finish cannot slip in between and leave the bell
        // unrung.
        if (auto outcome = outcome_or_wait(bell))
            co_return std::move(*outcome);
        // as_tuple delivers an error as a value instead of an exception. The value is ignored,
        // because the flight's own state decides what happened.
        co_await bell->async_receive(asio::as_tuple(asio::use_awaitable));
        // Passing null reads the outcome without registering a second time.
        if (auto outcome = outcome_or_wait(nullptr))
            co_return std::move(*outcome);
        co_return rest_failure(RestErrorKind::Transport, "the token refresh was cancelled");
    }

    // The outcome when the flight is done; otherwise `bell` (when given) waits for it.
    std::optional<RestResult<bool>> outcome_or_wait(std::shared_ptr<Bell> const& bell)
    {
        // Held for the whole check. The result is returned as a copy, since several waiters may
        // take it.
        std::lock_guard const hold(mutex);
        if (done)
            return result;
        if (bell)
            waiters.push_back(bell);
        return std::nullopt;
    }

    // Publishes the outcome under the lock but rings the bells after releasing it, so no waiter is
    // woken into a mutex still held here.
    void finish(RestResult<bool> outcome)
    {
        std::vector<std::shared_ptr<Bell>> woken;
        {
            std::lock_guard const hold(mutex);
            done = true;
            result = std::move(outcome);
            woken.swap(waiters);
        }
        // The shared pointer keeps a bell alive even if its waiter has gone; the signal then
        // simply goes unread.
        for (auto const& bell : woken)
            bell->try_send(boost::system::error_code {});
    }
};

// Gives no value for a status from 200 to 299 unless the body is a challenge page. That test comes
// first, so a 403 carrying such a page is reported as Challenge and not as Status.
std::optional<RestError> classify_answer(HttpResponse const& response)
{
    if (is_waf_challenge_page(response.body))
        return RestError { RestErrorKind::Challenge, waf_challenge_message(response.status), response.status };
    if (response.status < 200 || response.status > 299)
        return RestError { RestErrorKind::Status, api_error_message(response.status, response.body), response.status };
    return std::nullopt;
}

} // namespace detail

// An unusable address does not make construction fail. The reason is stored, and each send then
// answers Refused with it.
RestContext::RestContext(std::string api_url, std::string api_key, std::shared_ptr<HttpClient> http)
    : m_api_url(std::move(api_url))
    , m_api_key(std::move(api_key))
    , m_http(std::move(http))
{
    // Reads the member, because the parameter has already been moved from.
    if (auto allowed = check_transport_address(m_api_url); !allowed)
        m_address_problem = "api_url cannot be used: " + allowed.error().message;
}

// The first caller for a refresh token creates the flight and is told it leads; later callers get
// the same flight. The returned pointer keeps the flight alive after its map entry is erased.
std::pair<std::shared_ptr<detail::RefreshFlight>, bool> RestContext::join_refresh_flight(
    std::string const& refresh_token)
{
    std::lock_guard const hold(m_flights_mutex);
    // Indexing inserts a null pointer for an unknown token, and that null is what marks the
    // leader.
    auto& slot = m_flights[refresh_token];
    bool const leader = !slot;
    if (leader)
        slot = std::make_shared<detail::RefreshFlight>();
    return { slot, leader };
}

void RestContext::end_refresh_flight(std::string const& refresh_token)
{
    std::lock_guard const hold(m_flights_mutex);
    m_flights.erase(refresh_token);
}

std::optional<std::string> RestContext::access_token()
{
    return with_session([](AuthSession& session) { return session.access_token; });
}

std::optional<std::string> RestContext::selected_account_id()
{
    return with_session([](AuthSession& session) { return session.selected_account_id; });
}

// Drops every trailing slash of the base but adds none: "host//" with "/v1/auth/refresh" gives
// "host/v1/auth/refresh". The path must bring its own leading slash.
std::string compose_api_url(std::string_view base, std::string_view path)
{
    while (base.ends_with('/'))
        base.remove_suffix(1);
    std::string url(base);
    url += path;
    return url;
}

bool is_auth_path(std::string_view path)
{
    return path.find("/auth") != std::string_view::npos;
}

// An answer of any HTTP status counts as success here; only a refused address or a transport
// failure is an error. Callers must check the status themselves.
asio::awaitable<RestResult<SentRequest>> send_api_request(
    RestContext& context, HttpMethod method, std::string path, std::optional<std::string> body, TransportRetry retry)
{
    if (context.address_problem())
        co_return rest_failure(RestErrorKind::Refused, *context.address_problem());
    HttpRequest request;
    request.method = method;
    request.url = compose_api_url(context.api_url(), path);
    request.retry = retry;
    request.headers.push_back({ "X-API-Key", context.api_key() });
    // Read afresh on each send, so a repeat after a renewal carries the new token.
    auto token = context.access_token();
    if (token)
        request.headers.push_back({ "Authorization", "Bearer " + *token });
    if (body) {
        request.headers.push_back({ "Content-Type", "application/json" });
        request.body = std::move(body);
    }
    auto answer = co_await context.http().perform(std::move(request));
    if (!answer) {
        // The path is left out: it may name the account.
        rest_log()->debug("{} request failed: {}", http_method_text(method), answer.error().message);
        co_return rest_failure(RestErrorKind::Transport, "HTTP request failed");
    }
    // The token used goes back with the answer, so that a 401 can be compared with the token the
    // session holds by then.
    co_return SentRequest { std::move(*answer), std::move(token) };
}

Decoded<Json> decode_json_value(std::string_view body)
{
    return decoded_json(core::json_read(body));
}

namespace {

// The refresh request itself, made once per flight.
asio::awaitable<RestResult<bool>> refresh_once(RestContext& context, std::string email, std::string refresh_token)
{
    Json body = Json::object();
    body["email"] = email;
    body["refresh_token"] = refresh_token;
    // Sent without the renewal wrapper: a 401 to the refresh itself must not start another
    // refresh.
    auto sent = co_await send_api_request(context, HttpMethod::Post, "/v1/auth/refresh", core::json_dump(body));
    if (!sent)
        co_return tl::unexpected(std::move(sent).error());
    auto answer
        = read_api_response<RefreshAuthResponse>(sent->response, decode_refresh_auth_response, AnswerHolds::Secrets);
    if (!answer)
        co_return tl::unexpected(std::move(answer).error());
    // An answer without a token means not renewed, which is not an error.
    if (!answer->access_token)
        co_return false;
    // The session may have changed while the request was under way. The new token is stored only
    // if the refresh token is still the one sent; otherwise it is dropped.
    co_return context.with_session([&](AuthSession& session) {
        if (session.refresh_token != refresh_token)
            return false;
        session.access_token = std::move(answer->access_token);
        return true;
    });
}

// The flight's one request, then its outcome for every waiter.
asio::awaitable<void> fly(RestContext& context, std::shared_ptr<detail::RefreshFlight> flight,
    std::pair<std::string, std::string> credentials)
{
    auto outcome = co_await refresh_once(context, credentials.first, credentials.second);
    // Taken off the map before the outcome is published, so a caller arriving afterwards starts a
    // new flight instead of joining one already finished.
    context.end_refresh_flight(credentials.second);
    flight->finish(std::move(outcome));
}

} // namespace

// Three outcomes: true when renewed, false when there is nothing to renew with or no token was
// gained, and an error when the request failed.
asio::awaitable<RestResult<bool>> refresh_access_token(RestContext& context)
{
    auto credentials
        = context.with_session([](AuthSession& session) -> std::optional<std::pair<std::string, std::string>> {
              if (!session.refresh_token || !session.email)
                  return std::nullopt;
              return std::pair { *session.email, *session.refresh_token };
          });
    if (!credentials)
        co_return false;

    auto [flight, leader] = context.join_refresh_flight(credentials->second);
    if (leader) {
        // Its own task, so that a waiter that goes away never strands the others.
        auto executor = co_await asio::this_coro::executor;
        // The credentials are moved only after the join has used them as its key. The task is
        // detached, so the context must outlive it.
        asio::co_spawn(executor, fly(context, flight, std::move(*credentials)), asio::detached);
    }
    co_return co_await flight->wait();
}

asio::awaitable<bool> refresh_access_token_logged(RestContext& context)
{
    auto refreshed = co_await refresh_access_token(context);
    if (!refreshed) {
        rest_log()->warn("session restore refresh failed: {}", refreshed.error().message);
        co_return false;
    }
    co_return *refreshed;
}

// If the session's token already differs from the one refused, another request has renewed it.
// Sent with A and now holding B gives true at once; still holding A, or none, leads to a refresh.
asio::awaitable<RestResult<bool>> renew_after_unauthorized(RestContext& context, std::optional<std::string> sent_token)
{
    auto const current = context.access_token();
    if (current && current != sent_token)
        co_return true;
    co_return co_await refresh_access_token(context);
}

asio::awaitable<RestResult<SentRequest>> send_with_renewal(RestContext& context, HttpMethod method, std::string path,
    std::optional<std::string> body, Renewal renewal, TransportRetry retry)
{
    // Path and body are copied here because a second send may need them.
    auto sent = co_await send_api_request(context, method, path, body, retry);
    if (!sent || sent->response.status != 401 || renewal == Renewal::Never)
        co_return sent;
    auto renewed = co_await renew_after_unauthorized(context, sent->token);
    if (!renewed)
        co_return tl::unexpected(std::move(renewed).error());
    // Without a new token the caller gets the original 401 answer, not an error.
    if (!*renewed)
        co_return sent;
    // The server answered the first send with a 401 (it refused it): sending it again is safe.
    co_return co_await send_api_request(context, method, std::move(path), std::move(body), retry);
}

asio::awaitable<RestResult<std::string>> fetch_json(
    RestContext& context, HttpMethod method, std::string path, std::optional<std::string> body, TransportRetry retry)
{
    auto sent
        = co_await send_with_renewal(context, method, std::move(path), std::move(body), Renewal::OnUnauthorized, retry);
    if (!sent)
        co_return tl::unexpected(std::move(sent).error());
    co_return answer_body(std::move(sent->response));
}

// Applies the same tests in the same order as classify_answer, but with the shorter challenge
// sentence.
RestResult<std::string> answer_body(HttpResponse response)
{
    if (is_waf_challenge_page(response.body))
        return rest_failure(RestErrorKind::Challenge, waf_challenge_short_message(response.status), response.status);
    if (response.status < 200 || response.status > 299)
        return rest_failure(RestErrorKind::Status, api_error_message(response.status, response.body), response.status);
    // The explicit move is needed: a member of a parameter would otherwise be copied into the
    // result.
    return std::move(response.body);
}

} // namespace kovex::net
