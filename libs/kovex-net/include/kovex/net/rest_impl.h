// The templates of rest.h, which includes this file at its end.
#pragma once

#include <kovex/net/rest.h>
#include <kovex/net/rest_errors.h>

namespace kovex::net {

namespace detail {
// The status and classification shared by every typed read: the challenge page first, then
// a status outside 200..299; none when the body should be decoded.
std::optional<RestError> classify_answer(HttpResponse const& response);
} // namespace detail

template<typename T>
RestResult<T> read_api_response(HttpResponse const& response, ApiDecoder<T> const& decode, AnswerHolds holds)
{
    if (auto error = detail::classify_answer(response))
        return tl::unexpected(std::move(*error));
    auto decoded = decode(response.body);
    if (!decoded) {
        auto const& failure = decoded.error().message;
        if (holds == AnswerHolds::Secrets && !looks_like_html(response.body))
            return rest_failure(RestErrorKind::Decode, "Failed to decode response (" + failure + ")", response.status);
        return rest_failure(
            RestErrorKind::Decode, json_response_error(response.body, response.status, failure), response.status);
    }
    return std::move(*decoded);
}

template<typename T>
boost::asio::awaitable<RestResult<T>> call_api(RestContext& context, HttpMethod method, std::string path,
    std::optional<std::string> body, ApiDecoder<T> decode, AnswerHolds holds)
{
    auto const renew = is_auth_path(path) ? Renewal::Never : Renewal::OnUnauthorized;
    auto sent = co_await send_with_renewal(context, method, std::move(path), std::move(body), renew);
    if (!sent)
        co_return tl::unexpected(std::move(sent).error());
    co_return read_api_response<T>(sent->response, decode, holds);
}

} // namespace kovex::net
